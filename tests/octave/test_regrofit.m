% regrofit and regroeval called from Octave as a user calls them.

%!function [xe, alpha, ks, b, x, y] = fit_sine (n, kernel, poly_offset, poly_power)
%!  x = linspace (0, 2*pi, n);
%!  y = sin (x);
%!  [xe, alpha, ks, b] = regrofit (x, y, 1, n, 100000, 1e-6, 0.05, 10 * ones (n, 1), kernel, 1, 0.5, 1, 0, 0, ...
%!                                 poly_offset, poly_power);
%!endfunction

%!test
%! ## Round trip on a smooth function: points whose coefficient is free lie on
%! ## the tube's edge, the others within it or beyond by their bound.
%! n = 40;
%! [xe, alpha, ks, b, x, y] = fit_sine (n, 0, 0, 0);
%! assert (size (xe), [1 n]);
%! assert (xe, x);
%! assert (size (alpha), [n 1]);
%! assert (ks > 0);
%! assert (abs (sum (alpha)) < 1e-9);
%! f = regroeval (xe, x, n, 1, n, alpha, ks, 1, 0, 0, b, 0, ks, 0);
%! assert (size (f), [1 n]);
%! free = alpha != 0 & abs (alpha) < 10;
%! assert (any (free));
%! assert (abs (f - y)(alpha == 0) <= 0.05 + 1e-6);
%! assert (abs (abs (f - y)(free') - 0.05) < 1e-6);
%! ## Between the training points the model still follows the function.
%! xq = linspace (0.1, 6.1, 25);
%! assert (regroeval (xe, xq, 25, 1, n, alpha, ks, 1, 0, 0, b, 0, ks, 0), sin (xq), 0.1);

%!test
%! ## The polynomial kernel: offset and power pass to regroeval as kernelParam and poly_power.
%! n = 30;
%! x = linspace (-1, 1, n);
%! y = x .^ 3 - x;
%! [xe, alpha, ks, b] = regrofit (x, y, 1, n, 100000, 1e-6, 0.01, 100 * ones (n, 1), 1, 1, 1, 1, 0, 0, 1, 3);
%! assert (ks, 0);
%! f = regroeval (xe, x, n, 1, n, alpha, ks, 1, 0, 0, b, 1, 1, 3);
%! assert (f, y, 0.01 + 1e-6);

%!test
%! ## kernelScale (input 7) is read and not used; encoding is applied to the queries.
%! n = 20;
%! X = [linspace(0, 1, n); cos(linspace(0, 3, n))];
%! y = X(1,:) + X(2,:) .^ 2;
%! M = [2 0.5; -1 1];
%! c = [0.3; -0.2];
%! [xe, alpha, ks, b] = regrofit (X, y, 2, n, 100000, 1e-6, 0.02, ones (n, 1), 0, M, 1, 1, c, 1, 0, 0);
%! assert (xe, M' * (X - c), 1e-12);
%! Q = rand (2, 7);
%! f1 = regroeval (xe, Q, 7, 2, n, alpha, ks, M, c, 1, b, 0, ks, 0);
%! f2 = regroeval (xe, Q, 7, 2, n, alpha, -1e6, M, c, 1, b, 0, ks, 0);
%! assert (f2, f1);
%! assert (regroeval (xe, M' * (Q - c), 7, 2, n, alpha, ks, M, c, 0, b, 0, ks, 0), f1, 1e-12);

%!test
%! ## Degenerate calls: no step, no point, a shape mismatch.
%! [xe, alpha, ks, b] = regrofit ([0 3], [1 2], 1, 2, 0, 1e-3, 0.1, [1 1], 0, 1, 1, 1, 0, 0, 0, 0);
%! assert (alpha, [0; 0]);
%! assert (b, 0);
%! assert (ks, 18);
%! [xe, alpha, ks, b] = regrofit (zeros (3, 0), [], 3, 0, 100, 1e-3, 0.1, [], 0, eye (3), 1, 1, zeros (3, 1), 1, 0, 0);
%! assert (size (xe), [3 0]);
%! assert (size (alpha), [0 1]);
%! assert (b, 0);
%! assert (regroeval (zeros (1, 0), [1 2 3], 3, 1, 0, [], 1, 1, 0, 0, 2.5, 0, 1, 0), [2.5 2.5 2.5]);
%! assert (size (regroeval ([0 1], [], 0, 1, 2, [1 1], 1, 1, 0, 0, 0, 0, 1, 0)), [1 0]);
%! f = @() regrofit ([0 3], [1 2], 1, 3, 10, 1e-3, 0.1, [1 1], 0, 1, 1, 1, 0, 0, 0, 0);
%! f ();  # returns nothing, raises nothing
%! fail ("x = regrofit ([0 3], [1 2], 1, 3, 10, 1e-3, 0.1, [1 1], 0, 1, 1, 1, 0, 0, 0, 0);", "undefined");

%!error <16 inputs> regrofit (1, 1, 1, 1)
%!error id=regrofit:tooShort regrofit ([0 1 2], [1 2], 1, 3, 10, 1e-3, 0.1, [1 1 1], 0, 1, 1, 1, 0, 0, 0, 0)
%!error <C_bounds> regrofit ([0 1 2], [1 2 3], 1, 3, 10, 1e-3, 0.1, [1 1], 0, 1, 1, 1, 0, 0, 0, 0)
%!error <M_encoding> regrofit ([0 1; 2 3], [1 2], 2, 2, 10, 1e-3, 0.1, [1 1], 0, 1, 1, 1, [0; 0], 1, 0, 0)
%!error id=regrofit:notDouble regrofit (int32 ([0 1]), [1 2], 1, 2, 10, 1e-3, 0.1, [1 1], 0, 1, 1, 1, 0, 0, 0, 0)
%!error id=regrofit:notScalar regrofit ([0 1], [1 2], 1, 2, 10, "tol", 0.1, [1 1], 0, 1, 1, 1, 0, 0, 0, 0)
%!error id=regrofit:badInteger regrofit ([0 1], [1 2], 1, 2, NaN, 1e-3, 0.1, [1 1], 0, 1, 1, 1, 0, 0, 0, 0)
%!error id=regrofit:nargout [a, b, c, d, e] = regrofit ([0 1], [1 2], 1, 2, 10, 1e-3, 0.1, [1 1], 0, 1, 1, 1, 0, 0, 0, 0)
% 5e6 points would need a 200 TB Gram matrix: asked to keep it whole, the
% call is refused; by default it trains on columns computed when needed.
%!error id=regrofit:outOfMemory regrofit (zeros (0, 5e6), zeros (1, 5e6), 0, 5e6, 10, 1e-3, 0.1, ones (1, 5e6), 0, 1, 1, 1, 0, 0, 0, 0, 1e12)
%!test
%! y = [zeros(1, 5e6 - 1), 1];
%! [xe, alpha, ks, b] = regrofit (zeros (0, 5e6), y, 0, 5e6, 10, 1e-3, 0.1, ones (1, 5e6), 0, 1, 1, 1, 0, 0, 0, 0);
%! assert (size (xe), [0 5e6]);
%! assert (size (alpha), [5e6 1]);
%! assert (ks, 0);
%! assert (nnz (alpha) > 0 && all (isfinite (alpha)) && isfinite (b));
%!error id=regroeval:nargin regroeval (1)
%!error <x_eval> regroeval ([0 1], [1 2], 3, 1, 2, [1 1], 1, 1, 0, 0, 0, 0, 1, 0)
%!error <alpha> regroeval ([0 1], [1 2], 2, 1, 2, 1, 1, 1, 0, 0, 0, 0, 1, 0)
%!error id=regroeval:negativeCount regroeval ([0 1], [1 2], -1, 1, 2, [1 1], 1, 1, 0, 0, 0, 0, 1, 0)
%!error id=regroeval:notScalar regroeval ([0 1], [1 2], 2, 1, 2, [1 1], 1, 1, 0, 0, {0}, 0, 1, 0)

%!test
%! ## After every refused call the session goes on and the modules still work.
%! for k = 1:3
%!   try
%!     regrofit (zeros (0, 5e6), zeros (1, 5e6), 0, 5e6, 10, 1e-3, 0.1, ones (1, 5e6), 0, 1, 1, 1, 0, 0, 0, 0, 1e12);
%!   catch err
%!     assert (err.identifier, "regrofit:outOfMemory");
%!   end_try_catch
%!   try
%!     regroeval ([0 1], [1 2], 3, 1, 2, [1 1], 1, 1, 0, 0, 0, 0, 1, 0);
%!   catch err
%!     assert (err.identifier, "regroeval:tooShort");
%!   end_try_catch
%! endfor
%! [xe, alpha, ks, b] = regrofit ([0 1], [0 1], 1, 2, 100, 1e-3, 0.1, [10 10], 0, 1, 1, 1, 0, 0, 0, 0);
%! assert (regroeval (xe, [0 1], 2, 1, 2, alpha, ks, 1, 0, 0, b, 0, ks, 0), [0.1 0.9], 1e-12);

%!test
%! ## help prints the usage with an example.
%! text = evalc ("help regrofit");
%! assert (! isempty (strfind (text, "[x_encoded, alpha, kernelScale, bias] = regrofit")));
%! assert (! isempty (strfind (text, "Example")));
%! text = evalc ("help regroeval");
%! assert (! isempty (strfind (text, "f = regroeval")));

## Numbers that would spoil the model are refused; the session goes on.
%!shared xr, yr
%! xr = linspace (0, 1, 6); yr = sin (xr);
%!error <input 2 \(y_training\) must be finite; element 3 is NaN> ...
%!  regrofit (xr, [yr(1:2) NaN yr(4:6)], 1, 6, 100, 1e-3, 0.1, ones (6, 1), 0, 1, 1, 1, 0, 0, 0, 0)
%!error id=regrofit:badBound regrofit (xr, yr, 1, 6, 100, 1e-3, 0.1, [1 1 -1 1 1 1], 0, 1, 1, 1, 0, 0, 0, 0)
%!error id=regrofit:notFinite regrofit (xr, yr, 1, 6, 100, NaN, 0.1, ones (6, 1), 0, 1, 1, 1, 0, 0, 0, 0)
%!error id=regroeval:notFinite regroeval (xr, xr, 6, 1, 6, ones (6, 1), 0, 1, 0, 0, NaN, 0, 1, 0)
%!test  # query points may hold NaN: only that value is NaN
%! [xe, alpha, ks, b] = regrofit (xr, yr, 1, 6, 100, 1e-3, 0.1, ones (6, 1), 0, 1, 1, 1, 0, 0, 0, 0);
%! f = regroeval (xe, [0.5 NaN 0.2], 3, 1, 6, alpha, ks, 1, 0, 0, b, 0, ks, 0);
%! assert (isnan (f(2)) && all (isfinite (f([1 3]))));

%!test
%! ## The optional 17th input: a kernel budget far below the Gram matrix
%! ## computes columns on demand into a small cache, with every output the
%! ## same bits as the 16-input call that holds the whole matrix.
%! n = 300;
%! x = [linspace(0, 2*pi, n); cos(linspace(0, 5, n))];
%! y = sin (x(1, :)) .* x(2, :);
%! args = {x, y, 2, n, 100000, 1e-6, 0.05, 10 * ones(n, 1), 0, eye(2), 0.5, 1, [0; 0], 0, 0, 0};
%! [xe, alpha, ks, b] = regrofit (args{:});
%! [xe2, alpha2, ks2, b2] = regrofit (args{:}, 0.01);
%! [xe3, alpha3, ks3, b3] = regrofit (args{:}, 0);
%! assert (isequal (xe2, xe) && isequal (alpha2, alpha) && isequal (ks2, ks) && isequal (b2, b));
%! assert (isequal (alpha3, alpha) && isequal (b3, b));
%! assert (nnz (alpha) > 4);  # more support vectors than the 4 cached columns

%!error id=regrofit:notFinite regrofit (1, 1, 1, 1, 10, 1e-3, 0.1, 1, 0, 1, 1, 1, 0, 0, 0, 0, NaN)
%!error id=regrofit:nargin regrofit (1, 1, 1, 1, 10, 1e-3, 0.1, 1, 0, 1, 1, 1, 0, 0, 0, 0, 100, 1)
