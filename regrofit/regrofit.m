% REGROFIT  Train an epsilon-insensitive support vector regression model.
%
%   [x_encoded, alpha, kernelScale, bias] = regrofit (x_training, y_training, nx, ntraining, niter,
%       tolerance, epsilon, C_bounds, kernel, M_encoding, sigma_A, sigma_Pow, x_center, doEncoding,
%       poly_offset, poly_power)
%   [x_encoded, alpha, kernelScale, bias] = regrofit (x_training, y_training, nx, ntraining, niter,
%       tolerance, epsilon, C_bounds, kernel, M_encoding, sigma_A, sigma_Pow, x_center, doEncoding,
%       poly_offset, poly_power, cacheSize)
%
%   Learns f(x) = bias + sum_i alpha(i) * k(x_encoded(:,i), x) so that f follows the targets
%   to within epsilon wherever the bounds C_bounds allow. The dual problem is solved by
%   steps on the most violating pair of variables until the violation gap is below
%   tolerance or niter steps are taken. Evaluate the model with regroeval.
%
%   Inputs (the first sixteen are required):
%     x_training   nx-by-ntraining matrix, one training point per column
%     y_training   ntraining target values
%     nx           dimension of a point (rows of x_training)
%     ntraining    number of training points (columns of x_training)
%     niter        largest number of optimizer steps (0 or less: no step)
%     tolerance    stop once the violation gap is below this value (e.g. 1e-3)
%     epsilon      half-width of the insensitive tube
%     C_bounds     ntraining bounds: point i's coefficient lies in [-C_bounds(i), C_bounds(i)]
%     kernel       0 Gaussian exp(-|a-b|^2 / kernelScale), 1 polynomial (a'*b + poly_offset)^poly_power
%     M_encoding   nx-by-nx encoding matrix; points are encoded as M_encoding' * (x - x_center)
%     sigma_A      kernel width multiplier
%     sigma_Pow    kernel width exponent: sigma = sigma_A * (mean pairwise distance)^sigma_Pow
%     x_center     nx values, the encoding centre
%     doEncoding   1: encode the training points first; anything else: use them unchanged
%     poly_offset  constant of the polynomial kernel
%     poly_power   exponent of the polynomial kernel
%     cacheSize    optional: megabytes for the kernel matrix. When the whole matrix
%                  needs more, kernel columns are computed when needed and the most
%                  recently used are kept, with the same results. 0, less or absent:
%                  the whole matrix while it takes at most half the free memory, else
%                  1024 (at most a quarter of the free memory)
%     (M_encoding and x_center are read only when doEncoding is 1.)
%
%   Outputs:
%     x_encoded    nx-by-ntraining: the training points as the kernel saw them
%     alpha        ntraining-by-1 coefficients (above-tube minus below-tube dual variable)
%     kernelScale  2*sigma^2, the Gaussian divisor to pass to regroeval as kernelParam
%     bias         the constant term of the model
%
%   A call whose x_training is not nx-by-ntraining returns no outputs.
%   Bad input raises an error with an identifier regrofit:<reason>.
%
%   Training points, targets, tolerance, epsilon, the bounds, and the encoding
%   and kernel parameters the call uses must be finite (regrofit:notFinite);
%   the bounds must be non-negative (regrofit:badBound). A zero Gaussian
%   divisor takes its limit (1 for equal points, 0 otherwise) instead of NaN.
%   Ctrl-C stops a long call (regrofit:interrupted); a call that needs more
%   memory than the system can give is refused first (regrofit:outOfMemory).
%
%   Example:
%     x = linspace (0, 2*pi, 40);  y = sin (x);  n = numel (x);
%     [xe, alpha, ks, b] = regrofit (x, y, 1, n, 10000, 1e-3, 0.05, 10*ones(n,1), 0, 1, 1, 1, 0, 0, 0, 0);
%     xq = linspace (0, 2*pi, 7);
%     f = regroeval (xe, xq, numel (xq), 1, n, alpha, ks, 1, 0, 0, b, 0, ks, 0)
%
%   See also regroeval.
%
%   ordo @ORDO_VERSION@
