% ORDOPLEXFIT  Train a structured ranking model from stated pair constraints.
%
%   [x_encoded, alpha_pairs, kernelScale, npairs] = ordoplexfit (x_training,
%       P_margins, nx, ntraining, niter, epsilon, C_bounds, kernel, M_encoding,
%       sigma_A, sigma_Pow, x_center, doEncoding, poly_offset, poly_power)
%
%   model = ordoplexfit (x_training, P_margins, opts)
%
%   Every nonzero entry (r, i) of P_margins is one constraint: training point i
%   must score at least P_margins(r, i) above training point r. The model is
%       f(x) = sum over t of alpha_t * (k(x, x_better_t) - k(x, x_worse_t))
%   and is trained by cyclic coordinate ascent on its dual problem. Evaluate it
%   with ORDOPLEXEVAL.
%
%   Inputs, in order:
%     x_training   nx-by-ntraining points, one per column
%     P_margins    ntraining-by-ntraining: a nonzero entry (r, i) asks point i
%                  to score P_margins(r, i) above point r (negative and NaN
%                  entries count)
%     nx           dimension of a point; the rows of x_training
%     ntraining    number of training points; the columns of x_training
%     niter        number of single coordinate steps (not sweeps); 0 or less:
%                  none
%     epsilon      read and not used (the margins come from P_margins)
%     C_bounds     ntraining-by-ntraining: entry (r, i) is the upper bound and
%                  the start value of the coefficient of constraint (r, i)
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
%
%   Outputs:
%     x_encoded    nx-by-ntraining training points as the kernel saw them
%     alpha_pairs  3*ntraining^2-by-1: the first npairs triples are (better
%                  index, worse index, coefficient), indices 0-based, in the
%                  order of P_margins' nonzero entries column by column; the
%                  rest is 0
%     kernelScale  2*sigma^2, the Gaussian divisor (pass it as kernelParam)
%     npairs       the number of triples (nonzero entries of P_margins)
%
%   By name, model = ordoplexfit (x_training, P_margins, opts) takes the inputs
%   of the first form as the fields of opts (a struct), each optional; the
%   counts nx and ntraining are the size of x_training. An unknown field is
%   ordoplexfit:unknownField. model holds the outputs above, the inputs its
%   evaluator reads (kernel, poly_offset, poly_power, doEncoding, M_encoding,
%   x_center, doNormalization as the call used them) and version, the layout of
%   the model; the evaluator's named form reads it. The results are those of
%   the first form with the same values, bit for bit. Left out, an input takes:
%     niter        1000000
%     epsilon      0
%     C_bounds     1000000 each
%     kernel       0; also 'gaussian' (0) or 'polynomial' (1)
%     M_encoding   none: no encoding (with doEncoding 1, the identity)
%     sigma_A      1
%     sigma_Pow    1
%     x_center     0 each
%     doEncoding   1 when M_encoding is given, else 0
%     poly_offset  1
%     poly_power   2
%
%   A call whose x_training is not nx-by-ntraining returns no output.
%
%   Training points, the stated margins (every nonzero entry of P_margins, NaN
%   included), the bounds of stated pairs, and the encoding and kernel
%   parameters the call uses must be finite (ordoplexfit:notFinite); those
%   bounds must be non-negative (ordoplexfit:badBound). Bounds where no pair is
%   stated, and epsilon, are not read. The optimizer stops early once a whole
%   sweep changes nothing, which cannot change the result. Ctrl-C stops a long
%   call (ordoplexfit:interrupted); a call that needs more memory than the
%   system can give is refused first (ordoplexfit:outOfMemory).
%
%   Example:
%     x = [0 1 2 3];                      % four points in one dimension
%     P = zeros (4);  P(2, 1) = 1;  P(4, 3) = 1;  % 1 above 2, 3 above 4
%     C = 10 * ones (4);
%     [xe, ap, ks, np] = ordoplexfit (x, P, 1, 4, 100, 0, C, 0, 1, 1, 1, 0, ...
%                                     1, 0, 0);
%     f = ordoplexeval (xe, x, 4, 1, 4, np, ap, ks, 1, 0, 1, 0, ks, 0)
%     % f(1) > f(2) and f(3) > f(4)
%     model = ordoplexfit (x, P, struct ('niter', 100, 'C_bounds', C));
%     isequal (ordoplexeval (model, x), f)  % the same model by name
%
%   See also ORDOPLEXEVAL, ORDOFIT.
%
%   ordo @ORDO_VERSION@
