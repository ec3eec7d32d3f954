% The named forms: a learner called as (x[, y or P], opts) and an evaluator
% as (model, x_eval) give the bits of the positional calls with the same
% values, the defaults are the documented ones, and calls that are not named
% calls are refused with their own identifiers.

%!shared x, z, M, c
%! rand ("seed", 7);
%! x = rand (3, 12);  [~, order] = sort (sum ((x - 0.4).^2));  x = x(:, order);
%! z = rand (3, 9);
%! M = rand (3) + eye (3);  c = rand (3, 1);

%!test
%! ## ordofit / ordoeval, every switch on: encoding, the polynomial kernel by
%! ## name, rescaling; the model reaches ordoeval without the caller's help.
%! C = 50 * rand (11, 1);
%! [xe, alpha, ks, lo, hi] = ordofit (x, 3, 12, 3000, 0.5, C, 1, M, 0.7, 1.3, c, 1, 0.25, 3, 1);
%! model = ordofit (x, struct ('niter', 3000, 'epsilon', 0.5, 'C_bounds', C, 'kernel', 'polynomial', ...
%!                             'M_encoding', M, 'sigma_A', 0.7, 'sigma_Pow', 1.3, 'x_center', c, ...
%!                             'poly_offset', 0.25, 'poly_power', 3, 'doNormalization', 1));
%! assert (isequal (model.x_encoded, xe) && isequal (model.alpha, alpha) && isequal (model.kernelScale, ks));
%! assert (isequal (model.x_min, lo) && isequal (model.x_max, hi));
%! assert ([model.kernel, model.doEncoding, model.doNormalization, model.version], [1 1 1 1]);
%! assert (isequal (model.M_encoding, M) && isequal (model.x_center, c));
%! f = ordoeval (xe, z, 9, 3, 12, alpha, ks, M, c, 1, 1, 0.25, 3, 1, lo, hi);
%! assert (isequal (ordoeval (model, z), f));

%!test
%! ## An empty opts is the positional call with the documented defaults:
%! ## niter 1e6, epsilon 1, bounds 1e6, Gaussian sigma_A = sigma_Pow = 1, no
%! ## encoding and no rescaling.
%! [xe, alpha, ks] = ordofit (x, 3, 12, 1e6, 1, 1e6 * ones (11, 1), 0, [], 1, 1, [], 0, 1, 2, 0);
%! model = ordofit (x, struct ());
%! assert (isequal (model.alpha, alpha) && isequal (model.kernelScale, ks) && isequal (model.x_encoded, x));
%! assert ([model.kernel, model.doEncoding, model.doNormalization], [0 0 0]);
%! assert (isequal (ordoeval (model, z), ordoeval (xe, z, 9, 3, 12, alpha, ks, [], [], 0, 0, ks, 2, 0, [], [])));
%! ## doEncoding 1 without M_encoding encodes by the identity, about zeros.
%! enc = ordofit (x, struct ('doEncoding', 1, 'niter', 500));
%! [xe1, alpha1] = ordofit (x, 3, 12, 500, 1, 1e6 * ones (11, 1), 0, eye (3), 1, 1, zeros (3, 1), 1, 1, 2, 0);
%! assert (isequal (enc.alpha, alpha1) && isequal (enc.M_encoding, eye (3)) && isequal (enc.x_center, zeros (3, 1)));

%!test
%! ## regrofit / regroeval: polynomial kernel, encoding, a kernel-column cache.
%! rand ("seed", 3);
%! y = sin (3 * x(1, :)) + x(2, :);  C = 5 * rand (12, 1);
%! [xe, alpha, ks, b] = regrofit (x, y, 3, 12, 5000, 1e-6, 0.01, C, 1, M, 1, 1, c, 1, 0.5, 2, 1e-3);
%! model = regrofit (x, y, struct ('niter', 5000, 'tolerance', 1e-6, 'epsilon', 0.01, 'C_bounds', C, ...
%!                                 'kernel', 1, 'M_encoding', M, 'x_center', c, 'poly_offset', 0.5, ...
%!                                 'cacheSize', 1e-3));
%! assert (isequal (model.alpha, alpha) && isequal (model.bias, b) && isequal (model.x_encoded, xe));
%! assert (isequal (regroeval (model, z), regroeval (xe, z, 9, 3, 12, alpha, ks, M, c, 1, b, 1, 0.5, 2)));
%! ## Gaussian, defaults: tolerance 1e-3, epsilon 0.1, bounds 1.
%! [xe, alpha, ks, b] = regrofit (x, y, 3, 12, 1e6, 1e-3, 0.1, ones (12, 1), 0, [], 1, 1, [], 0, 1, 2);
%! model = regrofit (x, y, struct ());
%! assert (isequal (model.alpha, alpha) && isequal (model.bias, b) && isequal (model.kernelScale, ks));
%! assert (isequal (regroeval (model, z), regroeval (xe, z, 9, 3, 12, alpha, ks, [], [], 0, b, 0, ks, 2)));

%!test
%! ## ordoplexfit / ordoplexeval, Gaussian with encoding.
%! P = zeros (12);  P(2, 1) = 1;  P(5, 3) = 0.5;  P(12, 7) = 2;  P(4, 9) = 1;
%! C = 20 * rand (12);
%! [xe, ap, ks, np] = ordoplexfit (x, P, 3, 12, 400, 0, C, 0, M, 0.8, 1, c, 1, 1, 2);
%! model = ordoplexfit (x, P, struct ('niter', 400, 'C_bounds', C, 'M_encoding', M, 'sigma_A', 0.8, ...
%!                                    'x_center', c, 'kernel', 'gaussian'));
%! assert (isequal (model.alpha_pairs, ap) && isequal (model.npairs, np) && isequal (model.kernelScale, ks));
%! assert (isequal (ordoplexeval (model, z), ordoplexeval (xe, z, 9, 3, 12, np, ap, ks, M, c, 1, 0, ks, 2)));

%!test
%! ## Errors name the field; the positional forms keep their own.
%! m = ordofit (x, struct ('niter', 100));
%! fails = {@() ordofit (x, struct ('nx', 3)), 'ordofit:unknownField';
%!          @() ordofit (x, struct ('verbose', 1)), 'ordofit:unknownField';
%!          @() ordofit (x, struct ('kernel', 'rbf')), 'ordofit:badOption';
%!          @() ordofit (x, struct ('epsilon', NaN)), 'ordofit:notFinite';
%!          @() ordofit (x, struct ('C_bounds', ones (3, 1))), 'ordofit:tooShort';
%!          @() ordofit (x, 5), 'ordofit:nargin';
%!          @() ordoeval (rmfield (m, 'version'), z), 'ordoeval:badModel';
%!          @() ordoeval (setfield (m, 'version', 2), z), 'ordoeval:badModel';
%!          @() ordoeval (rmfield (m, 'x_min'), z), 'ordoeval:badModel';
%!          @() ordoplexeval (m, z), 'ordoplexeval:badModel';
%!          @() ordoeval (m, rand (2, 4)), 'ordoeval:badSize';
%!          @() ordoeval (z, m), 'ordoeval:nargin'};
%! for k = 1:rows (fails)
%!   try
%!     fails{k, 1} ();
%!     error ('no error for case %d', k);
%!   catch err
%!     assert (err.identifier, fails{k, 2});
%!   end
%! end
%! try
%!   ordofit (x, struct ('C_bounds', -ones (11, 1)));
%! catch err
%!   assert (err.identifier, 'ordofit:badBound');
%!   assert (! isempty (strfind (err.message, 'opts.C_bounds')));
%! end
%!test
%! ## A stored index out of range names the model's field.
%! P = zeros (12);  P(2, 1) = 1;
%! m = ordoplexfit (x, P, struct ('niter', 10));
%! m.alpha_pairs(1) = 40;
%! try
%!   ordoplexeval (m, z);
%!   error ('no error');
%! catch err
%!   assert (err.identifier, 'ordoplexeval:badIndex');
%!   assert (! isempty (strfind (err.message, 'model.alpha_pairs')), err.message);
%! end
%!error id=ordofit:nargout [a, b] = ordofit (x, struct ())
%!error <input 2 \(opts\) must be a 1x1 struct; got 1x2 struct> ordofit (rand (2, 6), struct ('niter', {1, 2}))
%!error id=regrofit:notScalar regrofit (rand (2, 6), rand (1, 6), struct ('niter', {}))
%!error id=ordoeval:notScalar ordoeval (struct ('alpha', {1, 2}), rand (2, 3))
