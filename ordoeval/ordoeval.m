% ORDOEVAL  Evaluate a ranking model trained by ORDOFIT.
%
%   f = ordoeval (x_training, x_eval, neval, nx, ntraining, alpha, kernelScale,
%                 M_encoding, x_center, doEncoding, kernel, kernelParam,
%                 poly_power, doNormalization, x_min, x_max)
%
%   f = ordoeval (x_training, x_eval, nx, ntraining, alpha, kernelScale,
%                 M_encoding, x_center, doEncoding)
%
%   Returns f(z) = sum_j alpha(j) * (k(z, x_j) - k(z, x_j+1)) for each query
%   point z; a higher value ranks the point better.
%
%   Inputs, in order (first form):
%     x_training       the model's points: x_encoded from ORDOFIT
%     x_eval           nx-by-neval query points, one per column
%     neval            number of points to evaluate (not negative)
%     nx, ntraining    dimension and number of training points
%     alpha            the ntraining-1 coefficients from ORDOFIT
%     kernelScale      accepted and not used by this form
%     M_encoding, x_center, doEncoding   the encoding given to ORDOFIT
%     kernel           0 Gaussian, 1 polynomial, other: constant -1
%     kernelParam      Gaussian: kernelScale from ORDOFIT; polynomial: poly_offset
%     poly_power       polynomial exponent
%     doNormalization, x_min, x_max      the rescaling from ORDOFIT
%   The second form evaluates one point with the Gaussian kernel, kernelScale
%   being the divisor, and prints a message when x_training does not have nx
%   rows and ntraining columns.
%
%   Output: a 1-by-neval row of values (1-by-1 for the second form).
%
%   The model (training points, coefficients, the divisor or offset and power
%   the kernel uses, M_encoding and x_center when encoding, x_min and x_max
%   when rescaling) must be finite (ordoeval:notFinite); query points may hold
%   NaN, which makes that point's value NaN. A zero Gaussian divisor gives 1
%   where a query meets a training point and 0 elsewhere; a coordinate whose
%   range is 0 maps its own value to 0. Ctrl-C stops a long call
%   (ordoeval:interrupted).
%
%   Example:
%     [xe, alpha, ks] = ordofit (x, nx, n, 20000, 1, 1e3 * ones (n-1, 1), 0, ...
%                                eye (nx), 1, 1, zeros (nx, 1), 1, 0, 1, 0);
%     f = ordoeval (xe, candidates, columns (candidates), nx, n, alpha, ks, ...
%                   eye (nx), zeros (nx, 1), 1, 0, ks, 1, 0, 0, 0);
%     [~, best_first] = sort (f, 'descend');
%
%   See also ORDOFIT, ORDERLOSS.
%
%   ordo @ORDO_VERSION@
