% REGROFIT  Train an epsilon-insensitive support vector regression model.
%
%   [x_encoded, alpha, kernelScale, bias] = regrofit (x_training, y_training,
%       nx, ntraining, niter, tolerance, epsilon, C_bounds, kernel, M_encoding,
%       sigma_A, sigma_Pow, x_center, doEncoding, poly_offset, poly_power)
%   [x_encoded, alpha, kernelScale, bias] = regrofit (x_training, y_training,
%       nx, ntraining, niter, tolerance, epsilon, C_bounds, kernel, M_encoding,
%       sigma_A, sigma_Pow, x_center, doEncoding, poly_offset, poly_power,
%       cacheSize)
%
%   model = regrofit (x_training, y_training, opts)
%
%   Learns f(x) = bias + sum_i alpha(i) * k(x_encoded(:,i), x) so that f
%   follows the targets to within epsilon wherever the bounds C_bounds allow.
%   The dual problem is solved by steps on the most violating pair of variables
%   until the violation gap is below tolerance or niter steps are taken.
%   Evaluate the model with REGROEVAL.
%
%   Inputs, in order:
%     x_training   nx-by-ntraining points, one per column
%     y_training   ntraining targets, one per point
%     nx           dimension of a point; the rows of x_training
%     ntraining    number of training points; the columns of x_training
%     niter        largest number of optimizer steps (0 or less: no step)
%     tolerance    the optimizer stops once its violation gap is below this
%                  (e.g. 1e-3)
%     epsilon      half-width of the tube within which deviations cost nothing
%     C_bounds     ntraining bounds: alpha(i) lies in [-C_bounds(i),
%                  C_bounds(i)]
%     kernel       0 Gaussian exp(-|a-b|^2 / kernelScale), 1 polynomial (a'*b +
%                  poly_offset)^poly_power, other: the constant -1
%     M_encoding   nx-by-nx matrix; points are encoded as M_encoding' * (x -
%                  x_center); read only when doEncoding is 1
%     sigma_A      Gaussian width multiplier
%     sigma_Pow    Gaussian width exponent: sigma = sigma_A *
%                  mean_distance^sigma_Pow
%     x_center     nx values, the centre of the encoding; read only when
%                  doEncoding is 1
%     doEncoding   1 to encode the points first; any other value: no encoding
%     poly_offset  polynomial kernel (x'*y + poly_offset)^poly_power
%     poly_power   exponent of the polynomial kernel
%     cacheSize    optional: megabytes for the kernel matrix; above them,
%                  kernel columns are computed when needed and the most
%                  recently used kept (same results); 0, less or absent: the
%                  whole matrix while it takes at most half the free memory,
%                  else 1024 (at most a quarter of the free memory)
%
%   Outputs:
%     x_encoded    nx-by-ntraining training points as the kernel saw them
%     alpha        ntraining-by-1 coefficients (above-tube minus below-tube
%                  dual variable)
%     kernelScale  2*sigma^2, the Gaussian divisor (pass it as kernelParam)
%     bias         the constant term of the model
%
%   By name, model = regrofit (x_training, y_training, opts) takes the inputs
%   of the first form as the fields of opts (a struct), each optional; the
%   counts nx and ntraining are the size of x_training. An unknown field is
%   regrofit:unknownField. model holds the outputs above, the inputs its
%   evaluator reads (kernel, poly_offset, poly_power, doEncoding, M_encoding,
%   x_center, doNormalization as the call used them) and version, the layout of
%   the model; the evaluator's named form reads it. The results are those of
%   the first form with the same values, bit for bit. Left out, an input takes:
%     niter        1000000
%     tolerance    0.001
%     epsilon      0.1
%     C_bounds     1 each
%     kernel       0; also 'gaussian' (0) or 'polynomial' (1)
%     M_encoding   none: no encoding (with doEncoding 1, the identity)
%     sigma_A      1
%     sigma_Pow    1
%     x_center     0 each
%     doEncoding   1 when M_encoding is given, else 0
%     poly_offset  1
%     poly_power   2
%     cacheSize    0
%
%   A call whose x_training is not nx-by-ntraining returns no outputs. Bad
%   input raises an error with an identifier regrofit:<reason>.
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
%     [xe, alpha, ks, b] = regrofit (x, y, 1, n, 10000, 1e-3, 0.05, ...
%                                    10*ones(n,1), 0, 1, 1, 1, 0, 0, 0, 0);
%     xq = linspace (0, 2*pi, 7);
%     f = regroeval (xe, xq, numel (xq), 1, n, alpha, ks, 1, 0, 0, b, 0, ks, 0)
%     model = regrofit (x, y, struct ('niter', 10000, 'epsilon', 0.05, ...
%                                     'C_bounds', 10*ones(n,1)));
%     isequal (regroeval (model, xq), f)   % the same model by name
%
%   See also REGROEVAL.
%
%   ordo @ORDO_VERSION@
