% ordoeval called from Octave: both argument lists against the model formula
% written out in Octave, and every class of bad input.

%!function f = model (xt, alpha, z, k)
%!  % f(z) = sum over pairs with alpha ~= 0 of alpha(j) * (k(z, x_j) - k(z, x_j+1))
%!  f = zeros (1, columns (z));
%!  for i = 1:columns (z)
%!    kz = zeros (1, columns (xt));
%!    for j = 1:columns (xt)
%!      kz(j) = k (z(:,i), xt(:,j));
%!    end
%!    for j = 1:columns (xt) - 1
%!      if (alpha(j) != 0)
%!        f(i) += alpha(j) * (kz(j) - kz(j+1));
%!      end
%!    end
%!  end
%!endfunction

%!shared xt, alpha, q, M, c
%! xt = [0 1 2 4; 0 1 0 3];
%! alpha = [0.5; 0; 2];
%! q = [0.5 1 -1 4; 0.25 2 0 3];
%! M = [1 0.5; 0 2]; c = [0.5; -1];

%!test  # Gaussian kernel, encoded queries
%! f = ordoeval (xt, q, 4, 2, 4, alpha, 0, M, c, 1, 0, 1.7, 0, 0, 0, 0);
%! want = model (xt, alpha, M' * (q - c), @(a, b) exp (-sum ((a - b).^2) / 1.7));
%! assert (size (f), [1, 4]);
%! assert (f, want, 1e-14);

%!test  # polynomial kernel, rescaled queries, no encoding
%! lo = [-1; 0]; hi = [4; 3];
%! f = ordoeval (xt, q, 4, 2, 4, alpha, 0, M, c, 0, 1, 0.5, 2, 1, lo, hi);
%! want = model (xt, alpha, (q - lo) ./ (hi - lo), @(a, b) (a' * b + 0.5)^2);
%! assert (f, want, 1e-12);

%!test  # a query equal to a training point gets kernel value 1 there
%! f = ordoeval (xt, xt(:,4), 1, 2, 4, [0; 0; 1], 0, M, c, 0, 0, 2, 0, 0, 0, 0);
%! assert (f, exp (-sum ((xt(:,3) - xt(:,4)).^2) / 2) - 1, 1e-15);

%!test  # one-point form equals the matrix form, kernelScale as the divisor
%! f = ordoeval (xt, q, 4, 2, 4, alpha, 99, M, c, 1, 0, 1.7, 0, 0, 0, 0);
%! for i = 1:4
%!   assert (ordoeval (xt, q(:,i), 2, 4, alpha, 1.7, M, c, 1), f(i));
%! end

%!test  # kernelScale is not used by the matrix form; doEncoding must be exactly 1
%! f1 = ordoeval (xt, q, 4, 2, 4, alpha, 1, M, c, 1, 0, 1.7, 0, 0, 0, 0);
%! f2 = ordoeval (xt, q, 4, 2, 4, alpha, -5, M, c, 1, 0, 1.7, 0, 0, 0, 0);
%! assert (f1, f2);
%! plain = ordoeval (xt, q, 4, 2, 4, alpha, 1, M, c, 0, 0, 1.7, 0, 0, 0, 0);
%! assert (ordoeval (xt, q, 4, 2, 4, alpha, 1, M, c, 0.5, 0, 1.7, 0, 0, 0, 0), plain);
%! assert (ordoeval (xt, q, 4, 2, 4, alpha, 1, M, c, 2, 0, 1.7, 0, 0, 0, 0), plain);

%!test  # edge cases: no point, no pair, a constant kernel
%! assert (size (ordoeval (xt, q, 0, 2, 4, alpha, 1, M, c, 1, 0, 1.7, 0, 0, 0, 0)), [1, 0]);
%! assert (ordoeval (xt(:,1), q, 4, 2, 1, [], 1, M, c, 1, 0, 1.7, 0, 0, 0, 0), zeros (1, 4));
%! assert (ordoeval (xt, q, 4, 2, 4, alpha, 1, M, c, 1, 7, 1.7, 0, 0, 0, 0), zeros (1, 4));
%! assert (ordoeval (xt, q, 2, 2, 4, alpha, 1, M, c, 1, 0, 1.7, 0, 0, 0, 0), ...
%!         ordoeval (xt, q(:,1:2), 2, 2, 4, alpha, 1, M, c, 1, 0, 1.7, 0, 0, 0, 0));

%!test  # shape test: silent in the matrix form, a message in the one-point form
%! out = evalc ("ordoeval (xt, q, 4, 2, 3, alpha, 1, M, c, 1, 0, 1.7, 0, 0, 0, 0);");
%! assert (out, "");
%! out = evalc ("ordoeval (xt, q(:,1), 3, 4, alpha, 1.7, M, c, 1);");
%! assert (out, "Small error: the matrix 'x_training' should have 'nx' rows and 'ntraining' columns");
%!test  # no output to assign, after the message (caught, so that a test run prints nothing)
%! out = evalc ("try, f = ordoeval (xt, q(:,1), 2, 5, alpha, 1.7, M, c, 1); catch err, end");
%! assert (out, "Small error: the matrix 'x_training' should have 'nx' rows and 'ntraining' columns");
%! assert (! isempty (strfind (err.message, "undefined")));

%!error id=ordoeval:nargin ordoeval (xt, q, 4)
%!error id=ordoeval:nargout [a, b] = ordoeval (xt, q(:,1), 2, 4, alpha, 1.7, M, c, 1)
%!error id=ordoeval:negativeCount ordoeval (xt, q, -1, 2, 4, alpha, 1, M, c, 1, 0, 1.7, 0, 0, 0, 0)
%!error id=ordoeval:tooShort ordoeval (xt, q, 5, 2, 4, alpha, 1, M, c, 1, 0, 1.7, 0, 0, 0, 0)
%!error id=ordoeval:tooShort ordoeval (xt, q, 4, 2, 4, alpha(1:2), 1, M, c, 1, 0, 1.7, 0, 0, 0, 0)
%!error id=ordoeval:tooShort ordoeval (xt, q, 4, 2, 4, alpha, 1, M, c, 1, 0, 1.7, 0, 1, 0, [1; 1])
%!error id=ordoeval:tooShort ordoeval (xt, q, 4, 2, 4, alpha, 1, 1, c, 1, 0, 1.7, 0, 0, 0, 0)
%!error id=ordoeval:tooShort ordoeval (xt, 1, 2, 4, alpha, 1.7, M, c, 1)
%!error id=ordoeval:notDouble ordoeval (xt, int8 (q), 4, 2, 4, alpha, 1, M, c, 1, 0, 1.7, 0, 0, 0, 0)
%!error id=ordoeval:notDouble ordoeval (xt, q, 4, 2, 4, single (alpha), 1, M, c, 1, 0, 1.7, 0, 0, 0, 0)
%!error id=ordoeval:notScalar ordoeval (xt, q, 4, 2, 4, alpha, 1, M, c, 1, 0, 'g', 0, 0, 0, 0)
%!error id=ordoeval:badInteger ordoeval (xt, q, Inf, 2, 4, alpha, 1, M, c, 1, 0, 1.7, 0, 0, 0, 0)
%!test  # the session goes on after the errors above
%! assert (numel (ordoeval (xt, q, 4, 2, 4, alpha, 1, M, c, 1, 0, 1.7, 0, 0, 0, 0)), 4);

## A model with a non-finite part is refused; query points may hold NaN.
%!error id=ordoeval:notFinite ordoeval ([0 1 2], 0.5, 1, 1, 3, [1; NaN], 2, 1, 0, 0, 0, 2, 0, 0, 0, 0)
%!error id=ordoeval:notFinite ordoeval ([0 1 2], 0.5, 1, 3, [1; 1], Inf, 1, 0, 0)
%!error id=ordoeval:notFinite ordoeval ([0 1 2], 0.5, 1, 1, 3, [1; 1], 2, 1, 0, 0, 0, 2, 0, 1, 0, NaN)
%!assert (isnan (ordoeval ([0 1 2], NaN, 1, 1, 3, [1; 1], 2, 1, 0, 0, 0, 2, 0, 0, 0, 0)))
## A zero divisor takes its limit: 1 at the training point the query meets.
%!assert (ordoeval ([0 1 2], [0 1 0.5], 3, 1, 3, [1; 2], 2, 1, 0, 0, 0, 0, 0, 0, 0, 0), [1 1 0])
