% ORDOPLEXEVAL  Evaluate a structured kernel ranking model from ordoplexfit.
%
%   f = ordoplexeval (x_training, x_eval, neval, nx, ntraining, npairs, alpha_pairs, ...
%                     kernelScale, M_encoding, x_center, doEncoding, kernel, kernelParam, poly_power)
%
%   Returns, for each of the first neval columns z of x_eval,
%       f(z) = sum over t < npairs of (k(z, x_better_t) - k(z, x_worse_t)) * alpha_t
%   where x_k is column k (0-based) of x_training. Higher values rank better.
%
%   Inputs, in order:
%     x_training   nx-by-ntraining, the model's training points (ordoplexfit's x_encoded)
%     x_eval       nx rows, at least neval columns: the points to evaluate
%     neval        number of points to evaluate (not negative)
%     nx           dimension of a point (rows of x_training)
%     ntraining    number of training points (columns of x_training)
%     npairs       number of triples to use (ordoplexfit's npairs); <= 0: f is 0
%     alpha_pairs  at least 3*npairs values: triples (better index, worse index,
%                  coefficient); indices 0-based, truncated toward zero, and each
%                  must select a column of x_training
%     kernelScale  read and not used (pass ordoplexfit's kernelScale as kernelParam)
%     M_encoding   nx-by-nx encoding matrix, as given to ordoplexfit
%     x_center     nx values, the encoding centre, as given to ordoplexfit
%     doEncoding   1: encode each point as M_encoding' * (z - x_center) first;
%                  else use the points as they are
%     kernel       0 Gaussian, 1 polynomial, other: the constant kernel -1
%     kernelParam  Gaussian: the divisor of the squared distance (ordoplexfit's
%                  kernelScale); polynomial: poly_offset
%     poly_power   exponent of the polynomial kernel (ignored by the Gaussian one)
%
%   Output:
%     f            1-by-neval row of values
%
%   The model (training points, the npairs coefficients, the divisor or offset
%   and power the kernel uses, M_encoding and x_center when encoding) must be
%   finite (ordoplexeval:notFinite); query points may hold NaN, which makes
%   that point's value NaN. A zero Gaussian divisor takes its limit instead of
%   NaN. Ctrl-C stops a long call (ordoplexeval:interrupted).
%
%   Example:
%     x = [0 1 2 3];
%     P = zeros (4);  P(2, 1) = 1;  P(4, 3) = 1;
%     [xe, ap, ks, np] = ordoplexfit (x, P, 1, 4, 100, 0, 10 * ones (4), 0, 1, 1, 1, 0, 1, 0, 0);
%     f = ordoplexeval (xe, [0.5 2.5], 2, 1, 4, np, ap, ks, 1, 0, 1, 0, ks, 0)
%
%   See also ordoplexfit, ordoeval.
%
%   ordo @ORDO_VERSION@
