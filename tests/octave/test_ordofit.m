% ordofit called from Octave as a user calls it: both argument lists, the
% shape test, every class of bad input, and a round trip through ordoeval.

%!shared x, nx, n, C, args
%! nx = 3; n = 8;
%! t = linspace (0, 1, n);
%! x = [t; t.^2; sin(3*t)];          % ranked best first by position
%! C = 1e3 * ones (n-1, 1);
%! args = {x, nx, n, 5000, 1, C, 0, eye(nx), 0.5, 1, zeros(nx,1), 1, 0, 1, 0};

%!test
%! [xe, alpha, ks, xmin, xmax] = ordofit (args{:});
%! assert (xe, x);
%! assert (size (alpha), [n-1, 1]);
%! assert (all (alpha >= 0 & alpha <= C));
%! assert (ks > 0);
%! assert (xmin, zeros (nx, 1));
%! assert (xmax, zeros (nx, 1));

## The trained model ranks its own training points in their given order.
%!test
%! [xe, alpha, ks] = ordofit (args{:});
%! f = ordoeval (xe, x, n, nx, n, alpha, ks, eye(nx), zeros(nx,1), 1, 0, ks, 1, 0, 0, 0);
%! assert (all (diff (f) < 0));
%! assert (orderloss (-f, n), 0);

## Normalisation: every row spans [0, 1]; the bounds come back for ordoeval.
%!test
%! a = args; a{15} = 1;
%! [xe, alpha, ks, xmin, xmax] = ordofit (a{:});
%! assert (min (xe, [], 2), zeros (nx, 1));
%! assert (max (xe, [], 2), ones (nx, 1));
%! assert (xmin, min (x, [], 2));
%! assert (xmax, max (x, [], 2));
%! f = ordoeval (xe, x, n, nx, n, alpha, ks, eye(nx), zeros(nx,1), 1, 0, ks, 1, 1, xmin, xmax);
%! assert (all (diff (f) < 0));

## Encoding off trains on the points themselves, the same as an identity encoding.
%!test
%! a = args; a{12} = 0; a{8} = []; a{11} = [];
%! [xe0, alpha0, ks0] = ordofit (a{:});
%! [xe1, alpha1, ks1] = ordofit (args{:});
%! assert (xe0, x);
%! assert (alpha0, alpha1);
%! assert (ks0, ks1);

## An affine encoding: x_encoded is M' * (x - c).
%!test
%! M = [1 2 0; 0 1 0; 1 0 3]; c = [0.5; 0; -1];
%! a = args; a{8} = M; a{11} = c;
%! xe = ordofit (a{:});
%! assert (xe, M' * (x - c), 1e-14);

%!test  # no step, a constant kernel: alpha is C_bounds
%! a = args; a{4} = 0;
%! [~, alpha] = ordofit (a{:});
%! assert (alpha, C);
%! a = args; a{7} = 2;
%! [~, alpha] = ordofit (a{:});
%! assert (alpha, C);

%!test  # polynomial kernel: no width is computed
%! a = args; a{7} = 1; a{13} = 1; a{14} = 2;
%! [xe, alpha, ks] = ordofit (a{:});
%! assert (ks, 0);
%! f = ordoeval (xe, x, n, nx, n, alpha, ks, eye(nx), zeros(nx,1), 1, 1, 1, 2, 0, 0, 0);
%! assert (all (isfinite (f)));

%!test  # fewer than two points: nothing to train, an empty alpha
%! [xe, alpha, ks] = ordofit (x(:,1), nx, 1, 100, 1, [], 0, eye(nx), 1, 1, zeros(nx,1), 1, 0, 1, 1);
%! assert (size (alpha), [0, 1]);
%! assert (isfinite (ks));

%!test  # compact form: three outputs, a start just below the bounds
%! [xe, alpha, ks] = ordofit (x, nx, n, 0, 1, C, 0, eye(nx), 0.5, 1, zeros(nx,1), 1, 0);
%! assert (xe, x);
%! assert (all (alpha >= 0.95 * C & alpha < C));
%! [~, ~, ks_full] = ordofit (args{:});
%! assert (ks, ks_full);
%! [~, alpha2] = ordofit (x, nx, n, 0, 1, C, 0, eye(nx), 0.5, 1, zeros(nx,1), 1, 0);
%! assert (any (alpha2 != alpha));   # the random sequence goes on between calls

%!test  # compact form ignores the kernel selector: always the Gaussian width
%! [~, ~, ks0] = ordofit (x, nx, n, 10, 1, C, 0, eye(nx), 0.5, 1, zeros(nx,1), 1, 0);
%! [~, ~, ks1] = ordofit (x, nx, n, 10, 1, C, 1, eye(nx), 0.5, 1, zeros(nx,1), 1, 0);
%! assert (ks1, ks0);
%! assert (ks1 > 0);

%!test  # compact trace: ten lines, doubles with six decimals
%! out = evalc ("ordofit (x, nx, n, 0, 0.1, C, 0, eye(nx), 0.5, 1, zeros(nx,1), 1, 1);");
%! want = sprintf (["nx = 3\nntraining = 8\nniter = 0\nepsilon = 0.100000\nkernel = 0\n", ...
%!                  "sigma_A = 0.500000\nsigma_Pow = 1.000000\ndoEncoding = 1\nrowLen=8\ncolLen=3\n"]);
%! assert (out, want);

%!test  # shape test: no outputs; the compact form prints its message
%! out = evalc ("ordofit (x, nx, n+1, 0, 1, [C; 1], 0, eye(nx), 1, 1, zeros(nx,1), 1, 0);");
%! assert (out, "Small error: the matrix 'x_training' should have 'nx' rows and 'ntraining' columns");
%! a = args; a{3} = n - 1;
%! out = evalc ("ordofit (a{:});");
%! assert (out, "");
%!error <undefined> xe = ordofit (x, nx, n-1, 0, 1, C, 0, eye(nx), 1, 1, zeros(nx,1), 1, 0, 1, 0);
%!error <undefined> xe = ordofit (x, nx+1, n, 0, 1, C, 0, eye(nx+1), 1, 1, zeros(nx+1,1), 1, 0, 1, 0);

## Bad input: a clear error with an identifier, and the session goes on.
%!error id=ordofit:nargin ordofit (x, nx, n)
%!error id=ordofit:nargin ordofit ()
%!error id=ordofit:nargout [a, b, c, d] = ordofit (x, nx, n, 0, 1, C, 0, eye(nx), 1, 1, zeros(nx,1), 1, 0)
%!error id=ordofit:notDouble ordofit (single (x), nx, n, 0, 1, C, 0, eye(nx), 1, 1, zeros(nx,1), 1, 0, 1, 0)
%!error id=ordofit:notDouble ordofit (x, nx, n, 0, 1, C*1i, 0, eye(nx), 1, 1, zeros(nx,1), 1, 0, 1, 0)
%!error id=ordofit:notDouble ordofit (x, nx, n, 0, 1, sparse (C), 0, eye(nx), 1, 1, zeros(nx,1), 1, 0, 1, 0)
%!error id=ordofit:notDouble ordofit (x, nx, n, 0, 1, int32 (C), 0, eye(nx), 1, 1, zeros(nx,1), 1, 0, 1, 0)
%!error id=ordofit:notScalar ordofit (x, nx, n, 0, 1i, C, 0, eye(nx), 1, 1, zeros(nx,1), 1, 0, 1, 0)
%!error id=ordofit:notScalar ordofit (x, nx, n, 0, 1, C, 0, eye(nx), 'a', 1, zeros(nx,1), 1, 0, 1, 0)
%!error id=ordofit:notScalar ordofit (x, nx, n, 0, 1, C, 0, eye(nx), 1, {1}, zeros(nx,1), 1, 0, 1, 0)
%!error id=ordofit:notScalar ordofit (x, nx, n, [], 1, C, 0, eye(nx), 1, 1, zeros(nx,1), 1, 0, 1, 0)
%!error id=ordofit:notScalar ordofit (x, nx, n, 0, 1, C, 0, eye(nx), 1, 1, zeros(nx,1), struct (), 0, 1, 0)
%!error id=ordofit:badInteger ordofit (x, nx, n, NaN, 1, C, 0, eye(nx), 1, 1, zeros(nx,1), 1, 0, 1, 0)
%!error id=ordofit:badInteger ordofit (x, nx, n, Inf, 1, C, 0, eye(nx), 1, 1, zeros(nx,1), 1, 0, 1, 0)
%!error id=ordofit:badInteger ordofit (x, nx, n, 1e10, 1, C, 0, eye(nx), 1, 1, zeros(nx,1), 1, 0, 1, 0)
%!error id=ordofit:tooShort ordofit (x, nx, n, 0, 1, C(1:end-1), 0, eye(nx), 1, 1, zeros(nx,1), 1, 0, 1, 0)
%!error id=ordofit:tooShort ordofit (x, nx, n, 0, 1, C, 0, eye(nx-1), 1, 1, zeros(nx,1), 1, 0, 1, 0)
%!error id=ordofit:tooShort ordofit (x, nx, n, 0, 1, C, 0, eye(nx), 1, 1, [], 1, 0, 1, 0)
%!error id=ordofit:tooShort ordofit (x, nx, n, 0, 1, C(1:2), 0, eye(nx), 1, 1, zeros(nx,1), 1, 0)

%!test  # a block that cannot be had is an error, not a crash
%! m = 200000;   # the Gram matrix alone would need 320 GB
%! try
%!   ordofit (zeros (0, m), 0, m, 1, 1, ones (m-1, 1), 0, [], 1, 1, [], 0, 0, 1, 0);
%!   error ("no error raised");
%! catch err
%!   assert (err.identifier, "ordofit:outOfMemory");
%! end
%! [~, alpha] = ordofit (args{:});   # the session goes on
%! assert (numel (alpha), n - 1);

%!test  # fewer outputs than the module computes: only those are returned
%! xe = ordofit (args{:});
%! assert (xe, x);
%! ordofit (args{:});
%! assert (ans, x);

## Numbers that would spoil the model are refused, naming the input and element.
%!error <input 1 \(x_training\) must be finite; element 4 is NaN> ...
%!  ordofit ([1 2 3; 4 NaN 6], 2, 3, 10, 1, [1 1], 0, 1, 1, 1, 0, 0, 0, 0, 0)
%!error id=ordofit:notFinite ordofit (x, nx, n, 10, Inf, C, 0, eye(nx), 1, 1, zeros(nx,1), 1, 0, 1, 0)
%!error <element 2 is -1> ordofit (x, nx, n, 10, 1, [1; -1; NaN; C(4:end)], 0, eye(nx), 1, 1, zeros(nx,1), 1, 0, 1, 0)
%!error id=ordofit:badBound ordofit (x, nx, n, 10, 1, -C, 0, eye(nx), 1, 1, zeros(nx,1), 1, 0, 1, 0)
%!error id=ordofit:notFinite ordofit (x, nx, n, 10, 1, C, 0, eye(nx), NaN, 1, zeros(nx,1), 1, 0)
%!test  # inputs the call does not use are not checked
%! a = args; a{8} = NaN (nx); a{12} = 0;    # encoding off: M_encoding unused
%! ordofit (a{:});
%! a = args; a{9} = NaN; a{7} = 1;           # polynomial kernel: no width
%! ordofit (a{:});

## Degenerate kernels take their limits: identical points and a constant
## coordinate under rescaling leave the model finite.
%!test
%! xs = [x, x(:, end)];                      # the last point twice
%! xs(2, :) = 7;                             # one coordinate constant
%! [xe, alpha, ks, xmin, xmax] = ordofit (xs, nx, n+1, 500, 1, ones (n, 1), 0, eye(nx), 1, 1, zeros(nx,1), 1, 0, 1, 1);
%! assert (xe(2, :), zeros (1, n+1));
%! assert (all (isfinite (alpha)));
%! f = ordoeval (xe, xs, n+1, nx, n+1, alpha, ks, eye(nx), zeros(nx,1), 1, 0, ks, 1, 1, xmin, xmax);
%! assert (all (isfinite (f)));
%! [~, alpha0, ks0] = ordofit (xs, nx, n+1, 500, 1, ones (n, 1), 0, eye(nx), 0, 1, zeros(nx,1), 1, 0, 1, 1);
%! assert (ks0, 0);                          # sigma_A 0: a zero divisor
%! assert (all (isfinite (alpha0)));

## A converged problem ends early: the largest step budget returns at once,
## with the bits of a smaller budget that runs to the same end.
%!test
%! a = args; a{4} = intmax ("int32");
%! tic; [~, alpha] = ordofit (a{:}); t = toc;
%! a{4} = 200000;
%! [~, alpha2] = ordofit (a{:});
%! assert (alpha, alpha2);
%! assert (t < 5);

## A seed makes the compact form's random start repeatable and leaves rand() alone.
%!test
%! s = {x, nx, n, 0, 1, C, 0, eye(nx), 0.5, 1, zeros(nx,1), 1, 0};
%! [~, a1] = ordofit (s{:}, 42);
%! [~, a2] = ordofit (s{:}, 42);
%! [~, a3] = ordofit (s{:}, 43);
%! assert (a1, a2);
%! assert (any (a1 != a3));
%! assert (all (a1 >= 0.95 * C & a1 < C));
%!error id=ordofit:badInteger ordofit (x, nx, n, 0, 1, C, 0, eye(nx), 0.5, 1, zeros(nx,1), 1, 0, NaN)
