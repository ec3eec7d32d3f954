% ORDOEVAL  Evaluate a ranking model trained by ORDOFIT.
%
%   f = ordoeval (x_training, x_eval, neval, nx, ntraining, alpha, kernelScale,
%       M_encoding, x_center, doEncoding, kernel, kernelParam, poly_power,
%       doNormalization, x_min, x_max)
%
%   f = ordoeval (x_training, x_eval, nx, ntraining, alpha, kernelScale,
%       M_encoding, x_center, doEncoding)
%
%   f = ordoeval (model, x_eval)
%
%   Returns f(z) = sum_j alpha(j) * (k(z, x_j) - k(z, x_j+1)) for each query
%   point z; a higher value ranks the point better. Pass ORDOFIT's x_encoded as
%   x_training, its alpha, its kernelScale as kernelParam (Gaussian kernel; for
%   the polynomial kernel its poly_offset), the encoding given to it
%   (M_encoding, x_center, doEncoding), and its rescaling (doNormalization,
%   x_min, x_max).
%
%   Inputs of the form for a matrix of points (16 inputs), in order:
%     x_training       the model's training points: x_encoded from ordofit
%     x_eval           points to evaluate, one per column (nx rows, at least
%                      neval columns); may hold NaN
%     neval            number of points to evaluate (not negative)
%     nx               dimension of a point; the rows of x_training
%     ntraining        number of training points; the columns of x_training
%     alpha            ntraining-1 coefficients from ordofit
%     kernelScale      read and not used: pass the learner's kernelScale as
%                      kernelParam
%     M_encoding       nx-by-nx encoding matrix, as given to the learner; read
%                      only when doEncoding is 1
%     x_center         nx values, the encoding centre, as given to the learner;
%                      read only when doEncoding is 1
%     doEncoding       1 to encode each point as M_encoding' * (z - x_center)
%                      first; any other value: use the points as they are
%     kernel           0 Gaussian, 1 polynomial, other: the constant -1; as
%                      given to the learner
%     kernelParam      Gaussian: the divisor (the learner's kernelScale);
%                      polynomial: poly_offset
%     poly_power       exponent of the polynomial kernel (the Gaussian kernel
%                      does not read it)
%     doNormalization  1 to rescale each coordinate by x_min and x_max
%     x_min            nx lower bounds of the rescaling, from ordofit
%     x_max            nx upper bounds of the rescaling, from ordofit
%
%   Inputs of the one-point form (9 inputs) not described above:
%     x_eval           one point, nx values; may hold NaN
%     kernelScale      the Gaussian divisor from ordofit
%   It evaluates one point with the Gaussian kernel, kernelScale being the
%   divisor, and prints a message when x_training does not have nx rows and
%   ntraining columns.
%
%   Outputs:
%     f                1-by-neval: the model's value at each point; higher
%                      ranks better
%     f                (one-point form) the model's value at the point; higher
%                      ranks better
%
%   By name, f = ordoeval (model, x_eval) takes the model (a struct) that a
%   learner's named form returns and the points x_eval, one per column; neval
%   is their number, and every other input is the model's fields of the same
%   name (x_training is its x_encoded, kernelParam its kernelScale or, for the
%   polynomial kernel, its poly_offset). The values are those of the first
%   form, bit for bit. A model without a field this form reads is
%   ordoeval:badModel, as is one of another version; x_eval without nx rows is
%   ordoeval:badSize.
%
%   A call whose x_training is not nx-by-ntraining returns no output.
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
%     [xe, alpha, ks] = ordofit (x, nx, n, 20000, 1, 1e3 * ones (n-1, 1), ...
%                                0, eye (nx), 1, 1, zeros (nx, 1), 1, 0, 1, 0);
%     f = ordoeval (xe, candidates, columns (candidates), nx, n, alpha, ks, ...
%                   eye (nx), zeros (nx, 1), 1, 0, ks, 1, 0, 0, 0);
%     [~, best_first] = sort (f, 'descend');
%
%   See also ORDOFIT, ORDERLOSS.
%
%   ordo @ORDO_VERSION@
