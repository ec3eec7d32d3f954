% REGROEVAL  Evaluate a support vector regression model from REGROFIT.
%
%   f = regroeval (x_training, x_eval, neval, nx, ntraining, alpha,
%       kernelScale, M_encoding, x_center, doEncoding, bias, kernel,
%       kernelParam, poly_power)
%
%   f = regroeval (model, x_eval)
%
%   Returns the 1-by-neval row f(i) = bias + sum over j with alpha(j) ~= 0 of
%   k(z_i, x_training(:,j)) * alpha(j), where z_i is column i of x_eval,
%   encoded as M_encoding' * (x - x_center) when doEncoding is 1. Terms whose
%   coefficient is 0 cost nothing. Pass REGROFIT's x_encoded as x_training, its
%   alpha and bias, the same M_encoding, x_center, doEncoding and kernel, and
%   as kernelParam its kernelScale (Gaussian) or its poly_offset (polynomial).
%
%   Inputs, in order:
%     x_training   the model's training points: x_encoded from regrofit
%     x_eval       points to evaluate, one per column (nx rows, at least neval
%                  columns); may hold NaN
%     neval        number of points to evaluate (not negative)
%     nx           dimension of a point; the rows of x_training
%     ntraining    number of training points; the columns of x_training
%     alpha        ntraining coefficients from regrofit
%     kernelScale  read and not used: pass the learner's kernelScale as
%                  kernelParam
%     M_encoding   nx-by-nx encoding matrix, as given to the learner; read only
%                  when doEncoding is 1
%     x_center     nx values, the encoding centre, as given to the learner;
%                  read only when doEncoding is 1
%     doEncoding   1 to encode each point as M_encoding' * (z - x_center)
%                  first; any other value: use the points as they are
%     bias         the constant term from regrofit
%     kernel       0 Gaussian, 1 polynomial, other: the constant -1; as given
%                  to the learner
%     kernelParam  Gaussian: the divisor (the learner's kernelScale);
%                  polynomial: poly_offset
%     poly_power   exponent of the polynomial kernel (the Gaussian kernel does
%                  not read it)
%
%   Output:
%     f            1-by-neval: the model's prediction at each point
%
%   By name, f = regroeval (model, x_eval) takes the model (a struct) that a
%   learner's named form returns and the points x_eval, one per column; neval
%   is their number, and every other input is the model's fields of the same
%   name (x_training is its x_encoded, kernelParam its kernelScale or, for the
%   polynomial kernel, its poly_offset). The values are those of the first
%   form, bit for bit. A model without a field this form reads is
%   regroeval:badModel, as is one of another version; x_eval without nx rows is
%   regroeval:badSize.
%
%   A call whose x_training is not nx-by-ntraining returns no output. Bad input
%   raises an error with an identifier regroeval:<reason>.
%
%   The model (training points, coefficients, bias, the divisor or offset and
%   power the kernel uses, M_encoding and x_center when encoding) must be
%   finite (regroeval:notFinite); query points may hold NaN, which makes that
%   point's value NaN. A zero Gaussian divisor takes its limit instead of NaN.
%   Ctrl-C stops a long call (regroeval:interrupted).
%
%   Example:
%     x = linspace (0, 2*pi, 40);  y = sin (x);  n = numel (x);
%     [xe, alpha, ks, b] = regrofit (x, y, 1, n, 10000, 1e-3, 0.05, ...
%                                    10*ones(n,1), 0, 1, 1, 1, 0, 0, 0, 0);
%     xq = linspace (0, 2*pi, 7);
%     f = regroeval (xe, xq, numel (xq), 1, n, alpha, ks, 1, 0, 0, b, 0, ks, 0)
%
%   See also REGROFIT.
%
%   ordo @ORDO_VERSION@
