% ORDOPLEXEVAL  Evaluate a structured kernel ranking model from ORDOPLEXFIT.
%
%   f = ordoplexeval (x_training, x_eval, neval, nx, ntraining, npairs,
%       alpha_pairs, kernelScale, M_encoding, x_center, doEncoding, kernel,
%       kernelParam, poly_power)
%
%   f = ordoplexeval (model, x_eval)
%
%   Returns, for each of the first neval columns z of x_eval,
%       f(z) = sum over t < npairs of (k(z, x_better_t) - k(z, x_worse_t)) *
%              alpha_t
%   where x_k is column k (0-based) of x_training. Higher values rank better.
%   Pass ORDOPLEXFIT's x_encoded as x_training, its npairs and alpha_pairs
%   unchanged, and its kernelScale as kernelParam (Gaussian kernel; for the
%   polynomial kernel its poly_offset and poly_power).
%
%   Inputs, in order:
%     x_training   the model's training points: x_encoded from ordoplexfit
%     x_eval       points to evaluate, one per column (nx rows, at least neval
%                  columns); may hold NaN
%     neval        number of points to evaluate (not negative)
%     nx           dimension of a point; the rows of x_training
%     ntraining    number of training points; the columns of x_training
%     npairs       number of triples to use (ordoplexfit's npairs); 0 or less:
%                  f is 0
%     alpha_pairs  at least 3*npairs values: triples (better index, worse
%                  index, coefficient) from ordoplexfit; indices 0-based,
%                  truncated toward zero, and each must select a column of
%                  x_training (ordoplexeval:badIndex)
%     kernelScale  read and not used: pass the learner's kernelScale as
%                  kernelParam
%     M_encoding   nx-by-nx encoding matrix, as given to the learner; read only
%                  when doEncoding is 1
%     x_center     nx values, the encoding centre, as given to the learner;
%                  read only when doEncoding is 1
%     doEncoding   1 to encode each point as M_encoding' * (z - x_center)
%                  first; any other value: use the points as they are
%     kernel       0 Gaussian, 1 polynomial, other: the constant -1; as given
%                  to the learner
%     kernelParam  Gaussian: the divisor (the learner's kernelScale);
%                  polynomial: poly_offset
%     poly_power   exponent of the polynomial kernel (the Gaussian kernel does
%                  not read it)
%
%   Output:
%     f            1-by-neval: the model's value at each point; higher ranks
%                  better
%
%   By name, f = ordoplexeval (model, x_eval) takes the model (a struct) that a
%   learner's named form returns and the points x_eval, one per column; neval
%   is their number, and every other input is the model's fields of the same
%   name (x_training is its x_encoded, kernelParam its kernelScale or, for the
%   polynomial kernel, its poly_offset). The values are those of the first
%   form, bit for bit. A model without a field this form reads is
%   ordoplexeval:badModel, as is one of another version; x_eval without nx rows
%   is ordoplexeval:badSize.
%
%   A call whose x_training is not nx-by-ntraining returns no output.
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
%     [xe, ap, ks, np] = ordoplexfit (x, P, 1, 4, 100, 0, 10 * ones (4), ...
%                                     0, 1, 1, 1, 0, 1, 0, 0);
%     f = ordoplexeval (xe, [0.5 2.5], 2, 1, 4, np, ap, ks, 1, 0, 1, 0, ks, 0)
%
%   See also ORDOPLEXFIT, ORDOEVAL.
%
%   ordo @ORDO_VERSION@
