% REGROEVAL  Evaluate a support vector regression model from regrofit.
%
%   f = regroeval (x_training, x_eval, neval, nx, ntraining, alpha, kernelScale, M_encoding,
%       x_center, doEncoding, bias, kernel, kernelParam, poly_power)
%
%   Returns the 1-by-neval row f(i) = bias + sum over j with alpha(j) ~= 0 of
%   k(z_i, x_training(:,j)) * alpha(j), where z_i is column i of x_eval, encoded as
%   M_encoding' * (x - x_center) when doEncoding is 1. Terms whose coefficient is 0
%   cost nothing.
%
%   Inputs (all fourteen are required):
%     x_training   nx-by-ntraining: the model's training points (regrofit's x_encoded)
%     x_eval       nx rows, at least neval columns: the points to evaluate
%     neval        number of points to evaluate
%     nx           dimension of a point
%     ntraining    number of training points (columns of x_training)
%     alpha        ntraining coefficients (regrofit's alpha)
%     kernelScale  accepted and not used (pass regrofit's kernelScale as kernelParam)
%     M_encoding   nx-by-nx encoding matrix, as given to regrofit
%     x_center     nx values, the encoding centre, as given to regrofit
%     doEncoding   1: encode each point first; anything else: use the points unchanged
%     bias         constant term (regrofit's bias)
%     kernel       0 Gaussian, 1 polynomial, as given to regrofit
%     kernelParam  Gaussian: regrofit's kernelScale; polynomial: regrofit's poly_offset
%     poly_power   exponent of the polynomial kernel (ignored by the Gaussian kernel)
%     (M_encoding and x_center are read only when doEncoding is 1.)
%
%   Output:
%     f            1-by-neval predicted values
%
%   A call whose x_training is not nx-by-ntraining returns no output.
%   Bad input raises an error with an identifier regroeval:<reason>.
%
%   The model (training points, coefficients, bias, the divisor or offset and
%   power the kernel uses, M_encoding and x_center when encoding) must be
%   finite (regroeval:notFinite); query points may hold NaN, which makes that
%   point's value NaN. A zero Gaussian divisor takes its limit instead of NaN.
%   Ctrl-C stops a long call (regroeval:interrupted).
%
%   Example:
%     x = linspace (0, 2*pi, 40);  y = sin (x);  n = numel (x);
%     [xe, alpha, ks, b] = regrofit (x, y, 1, n, 10000, 1e-3, 0.05, 10*ones(n,1), 0, 1, 1, 1, 0, 0, 0, 0);
%     xq = linspace (0, 2*pi, 7);
%     f = regroeval (xe, xq, numel (xq), 1, n, alpha, ks, 1, 0, 0, b, 0, ks, 0)
%
%   See also regrofit.
%
%   ordo @ORDO_VERSION@
