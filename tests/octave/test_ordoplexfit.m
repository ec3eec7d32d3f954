% ordoplexfit called from Octave as a user calls it, with round trips through
% ordoplexeval; the shape test and every class of bad input.

%!shared x, nx, n, P, C, args
%! nx = 2; n = 6;
%! x = [0 1 2 3 4 5; 0 1 0 1 0 1];
%! P = zeros (n);
%! P(3, 1) = 1;  P(2, 4) = 1;  P(6, 5) = 0.5;  P(1, 6) = 1;   % 1>3, 4>2, 5>6, 6>1
%! C = 100 * ones (n);
%! args = {x, P, nx, n, 500, 0, C, 0, eye(nx), 1, 1, zeros(nx,1), 1, 0, 0};

## The pairs come back column by column, and the model respects them.
%!test
%! [xe, ap, ks, np] = ordoplexfit (args{:});
%! assert (xe, x);
%! assert (np, 4);
%! assert (size (ap), [3*n*n, 1]);
%! assert (ap(1:3:12)', [0 3 4 5]);      % better: column indices, 0-based
%! assert (ap(2:3:12)', [2 1 5 0]);      % worse: row indices
%! assert (all (ap(3:3:12) >= 0 & ap(3:3:12) <= 100));
%! assert (all (ap(13:end) == 0));
%! assert (ks > 0);
%! f = ordoplexeval (xe, x, n, nx, n, np, ap, ks, eye(nx), zeros(nx,1), 1, 0, ks, 0);
%! assert (size (f), [1 n]);
%! assert (f(1) > f(3) && f(4) > f(2) && f(5) > f(6) && f(6) > f(1));

## Encoding on, with a non-trivial map: the evaluator encodes its queries the
## same way, so the caller's points give the values of the encoded ones.
%!test
%! M = [2 1; -1 1]; c = [0.5; 0.5];
%! a = args; a{9} = M; a{12} = c;
%! [xe, ap, ks, np] = ordoplexfit (a{:});
%! assert (xe, M' * (x - c), 1e-12);
%! f1 = ordoplexeval (xe, x, n, nx, n, np, ap, ks, M, c, 1, 0, ks, 0);
%! f2 = ordoplexeval (xe, xe, n, nx, n, np, ap, ks, M, c, 0, 0, ks, 0);
%! assert (f1, f2, 1e-12);
%! assert (f1(1) > f1(3) && f1(4) > f1(2));

## Encoding off trains on the points themselves (M and centre not read).
%!test
%! a = args; a{13} = 0; a{9} = []; a{12} = [];
%! [xe, ap, ks, np] = ordoplexfit (a{:});
%! [xe1, ap1, ks1, np1] = ordoplexfit (args{:});
%! assert (xe, x);
%! assert ([ap; ks; np], [ap1; ks1; np1]);

## The worked case: two points at 0 and 3.
%!test
%! [xe, ap, ks, np] = ordoplexfit ([0 3], [0 0; 1 0], 1, 2, 3, 0, [0 0; 10 0], 0, 1, 1, 1, 0, 1, 0, 0);
%! assert (ks, 18);
%! assert (np, 1);
%! assert (ap', [0 1 1/(2 - 2*exp(-0.5)) zeros(1, 9)], 1e-12);

## No step, no pair, epsilon and truncated scalars.
%!test
%! a = args; a{5} = 0;
%! [~, ap] = ordoplexfit (a{:});
%! assert (ap(3:3:12)', [100 100 100 100]);
%! a = args; a{2} = zeros (n);
%! [~, ap, ~, np] = ordoplexfit (a{:});
%! assert (np, 0);
%! assert (all (ap == 0));
%! a = args; a{6} = 1e6; a{4} = n + 0.9; a{5} = 500.7;
%! [~, ap2] = ordoplexfit (a{:});
%! [~, ap1] = ordoplexfit (args{:});
%! assert (ap2, ap1);

## Polynomial kernel, returned with its kernelScale of 0.
%!test
%! a = args; a{8} = 1; a{14} = 1; a{15} = 2;
%! [xe, ap, ks, np] = ordoplexfit (a{:});
%! assert (ks, 0);
%! f = ordoplexeval (xe, x, n, nx, n, np, ap, ks, eye(nx), zeros(nx,1), 1, 1, 1, 2);
%! t = reshape (ap(1:3*np), 3, np);
%! k = @(j) (x' * x(:, j + 1) + 1) .^ 2;
%! want = zeros (n, 1);
%! for p = 1:np
%!   want += (k (t(1, p)) - k (t(2, p))) * t(3, p);
%! end
%! assert (f, want', 1e-9 * max (abs (want)));

## Shape test: no outputs at all.
%!error <undefined> [a, b] = ordoplexfit (x(:, 1:5), P, nx, n, 5, 0, C, 0, eye(2), 1, 1, [0;0], 1, 0, 0);
%!error <undefined> a = ordoplexfit ([x; x], P, nx, n, 5, 0, C, 0, eye(2), 1, 1, [0;0], 1, 0, 0);

## Bad input: an error with an identifier, and the session goes on.
%!error id=ordoplexfit:nargin ordoplexfit (x, P, nx, n, 5, 0, C, 0, eye(2), 1, 1, [0;0], 1, 0)
%!error id=ordoplexfit:nargout [a, b, c, d, e] = ordoplexfit (x, P, nx, n, 5, 0, C, 0, eye(2), 1, 1, [0;0], 1, 0, 0)
%!error id=ordoplexfit:notDouble ordoplexfit (x, int8 (P), nx, n, 5, 0, C, 0, eye(2), 1, 1, [0;0], 1, 0, 0)
%!error id=ordoplexfit:tooShort ordoplexfit (x, P(1:end-1), nx, n, 5, 0, C, 0, eye(2), 1, 1, [0;0], 1, 0, 0)
%!error id=ordoplexfit:tooShort ordoplexfit (x, P, nx, n, 5, 0, C(1:n), 0, eye(2), 1, 1, [0;0], 1, 0, 0)
%!error id=ordoplexfit:tooShort ordoplexfit (x, P, nx, n, 5, 0, C, 0, [1 0 0], 1, 1, [0;0], 1, 0, 0)
%!error id=ordoplexfit:badInteger ordoplexfit (x, P, nx, n, NaN, 0, C, 0, eye(2), 1, 1, [0;0], 1, 0, 0)
%!error id=ordoplexfit:notScalar ordoplexfit (x, P, nx, n, 5, 'e', C, 0, eye(2), 1, 1, [0;0], 1, 0, 0)
%!test
%! try
%!   ordoplexfit (x, P, nx, n, 5, 0, C(1:3), 0, eye(2), 1, 1, [0;0], 1, 0, 0);
%! catch err
%!   assert (err.identifier, 'ordoplexfit:tooShort');
%!   assert (! isempty (strfind (err.message, 'C_bounds')));
%! end
%! [~, ~, ~, np] = ordoplexfit (args{:});   % the session goes on
%! assert (np, 4);

## Only stated pairs' bounds are read, and checked; a NaN margin states a pair.
%!test
%! P = zeros (3); P(2, 1) = 1; C = NaN (3); C(2, 1) = 4;
%! [~, ap, ~, np] = ordoplexfit ([0 1 2], P, 1, 3, 10, NaN, C, 0, 1, 1, 1, 0, 1, 0, 0);
%! assert (np, 1);
%!error id=ordoplexfit:badBound ordoplexfit ([0 1 2], [0 0 0; 1 0 0; 0 0 0], 1, 3, 10, 0, -ones (3), 0, 1, 1, 1, 0, 1, 0, 0)
%!error <element 3 is NaN> ordoplexfit ([0 1 2], [0 0 NaN; 1 0 0; 0 0 0]', 1, 3, 10, 0, ones (3), 0, 1, 1, 1, 0, 1, 0, 0)
%!error id=ordoplexeval:notFinite ordoplexeval ([0 1 2], 1, 1, 1, 3, 1, [0; 1; NaN], 0, 1, 0, 0, 0, 1, 0)
