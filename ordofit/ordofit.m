% ORDOFIT  Train a pairwise ranking model on points given best first.
%
%   [x_encoded, alpha, kernelScale, x_min, x_max] = ordofit (x_training, nx,
%       ntraining, niter, epsilon, C_bounds, kernel, M_encoding, sigma_A,
%       sigma_Pow, x_center, doEncoding, poly_offset, poly_power,
%       doNormalization)
%
%   [x_encoded, alpha, kernelScale] = ordofit (x_training, nx, ntraining,
%       niter, epsilon, C_bounds, kernel, M_encoding, sigma_A, sigma_Pow,
%       x_center, doEncoding, verbose)
%   [x_encoded, alpha, kernelScale] = ordofit (x_training, nx, ntraining,
%       niter, epsilon, C_bounds, kernel, M_encoding, sigma_A, sigma_Pow,
%       x_center, doEncoding, verbose, seed)
%
%   model = ordofit (x_training, opts)
%
%   The model f(x) = sum_p alpha(p) * (k(x_p, x) - k(x_p+1, x)) scores every
%   training point at least epsilon above the next one (as far as the bounds
%   allow); evaluate it with ORDOEVAL.
%
%   Inputs of the full form (15 inputs), in order:
%     x_training       nx-by-ntraining points, one per column, best first
%     nx               dimension of a point; the rows of x_training
%     ntraining        number of training points; the columns of x_training
%     niter            number of coordinate steps of the optimizer
%     epsilon          required score margin between consecutive points
%     C_bounds         ntraining-1 upper bounds of alpha, also its start
%     kernel           0 Gaussian exp(-|a-b|^2 / kernelScale), 1 polynomial
%                      (a'*b + poly_offset)^poly_power, other: the constant -1
%     M_encoding       nx-by-nx matrix; points are encoded as M_encoding' * (x
%                      - x_center); read only when doEncoding is 1
%     sigma_A          Gaussian width multiplier
%     sigma_Pow        Gaussian width exponent: sigma = sigma_A *
%                      mean_distance^sigma_Pow
%     x_center         nx values, the centre of the encoding; read only when
%                      doEncoding is 1
%     doEncoding       1 to encode the points first; any other value: no
%                      encoding
%     poly_offset      polynomial kernel (x'*y + poly_offset)^poly_power
%     poly_power       exponent of the polynomial kernel
%     doNormalization  1 to rescale each coordinate to [0, 1] after encoding
%
%   Inputs of the compact form (13 or 14 inputs) not described above:
%     verbose          1 to print the arguments; any other value: print nothing
%     seed             optional: seeds the random start, so the same seed gives
%                      the same result
%   It always uses the Gaussian kernel, starts from random coefficients between
%   0.95 and 1 times the bounds, accepts a step with epsilon added to its gain,
%   and, when verbose is 1, prints its arguments. With 13 inputs the start
%   comes from the C library's rand(), which the process shares and nothing
%   seeds, so repeated calls differ and Octave's own rand seeding has no
%   effect. Pass a 14th input, an integer seed, to draw the start from the
%   call's own generator (mt19937): the same seed gives the same result to the
%   last bit.
%
%   Outputs:
%     x_encoded        nx-by-ntraining training points as the kernel saw them
%     alpha            (ntraining-1)-by-1 coefficients, one per consecutive
%                      pair
%     kernelScale      2*sigma^2, the Gaussian divisor (pass it as kernelParam)
%     x_min            per-coordinate lower bounds of the rescaling (zeros when
%                      off)
%     x_max            per-coordinate upper bounds of the rescaling (zeros when
%                      off)
%
%   By name, model = ordofit (x_training, opts) takes the inputs of the first
%   form as the fields of opts (a struct), each optional; the counts nx and
%   ntraining are the size of x_training. An unknown field is
%   ordofit:unknownField. model holds the outputs above, the inputs its
%   evaluator reads (kernel, poly_offset, poly_power, doEncoding, M_encoding,
%   x_center, doNormalization as the call used them) and version, the layout of
%   the model; the evaluator's named form reads it. The results are those of
%   the first form with the same values, bit for bit. Left out, an input takes:
%     niter            1000000
%     epsilon          1
%     C_bounds         1000000 each
%     kernel           0; also 'gaussian' (0) or 'polynomial' (1)
%     M_encoding       none: no encoding (with doEncoding 1, the identity)
%     sigma_A          1
%     sigma_Pow        1
%     x_center         0 each
%     doEncoding       1 when M_encoding is given, else 0
%     poly_offset      1
%     poly_power       2
%     doNormalization  0
%
%   When x_training does not have nx rows and ntraining columns, no output is
%   returned (the compact form prints a message).
%
%   The optimizer stops early once a whole sweep over the coefficients changes
%   nothing, which cannot change the result. Training points, epsilon, the
%   bounds, and the encoding and kernel parameters the call uses must be finite
%   (ordofit:notFinite) and the bounds non-negative (ordofit:badBound). A zero
%   Gaussian divisor (all points equal, sigma_A 0) and a coordinate that is
%   constant under rescaling take their limits instead of NaN. Ctrl-C stops a
%   long call (ordofit:interrupted); a call that needs more memory than the
%   system can give is refused first (ordofit:outOfMemory).
%
%   Example:
%     x = rand (2, 20);  [~, order] = sort (sum (x.^2));  x = x(:, order);
%     [xe, alpha, ks] = ordofit (x, 2, 20, 20000, 1, 1e3 * ones (19, 1), 0, ...
%                                eye (2), 1, 1, zeros (2, 1), 1, 0, 1, 0);
%     f = ordoeval (xe, x, 20, 2, 20, alpha, ks, eye (2), zeros (2, 1), 1, ...
%                   0, ks, 1, 0, 0, 0);     % decreasing from best to worst
%     C = 1e3 * ones (19, 1);
%     model = ordofit (x, struct ('niter', 20000, 'C_bounds', C));
%     isequal (ordoeval (model, x), f)     % the same model by name
%
%   See also ORDOEVAL, ORDERLOSS.
%
%   ordo @ORDO_VERSION@
