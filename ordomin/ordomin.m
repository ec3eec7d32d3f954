function [xmin, fmin, counteval, out] = ordomin (fun, x0, sigma0, opts)
% ORDOMIN  Minimize a function with CMA-ES, saving evaluations with a ranking model.
%
%   [xmin, fmin, counteval, out] = ordomin (fun, x0, sigma0)
%   [xmin, fmin, counteval, out] = ordomin (fun, x0, sigma0, opts)
%
%   Minimizes fun from the start point x0 with the covariance matrix adaptation
%   evolution strategy (weighted recombination, cumulative step-size adaptation,
%   rank-one and rank-mu covariance update, default parameters). With the
%   surrogate on, a ranking model (ORDOFIT) is trained after every generation
%   of true evaluations on the most recent evaluated points, best first, in the
%   metric of the current search distribution: points are encoded as
%   C^(-1/2) * (x - mean) / sigma, so the Gaussian kernel follows the shape the
%   strategy has learned. The model's ranking error (ORDERLOSS) on the next
%   freshly evaluated generation, which it has not seen, decides how many
%   generations in a row may then be ranked by the model (ORDOEVAL) alone,
%   without calling fun: up to 20 when it ranks well, none when its smoothed
%   error is 0.3 or more. Any model failure falls back to plain generations;
%   Ctrl-C during a step of the strategy ends the run with the error
%   ordomin:interrupted (during fun, with the host's own interrupt).
%
%   Inputs:
%     fun     function handle; fun(x) with x an n-by-1 column returns a real
%             scalar to minimize (with opts.Vectorized, fun(X) takes an n-by-k
%             matrix and returns k values, one per column)
%     x0      start point, a real finite vector of n values (n >= 1), or a
%             function handle x0() that returns one, called for every run
%     sigma0  initial step size, a real finite scalar > 0 (about a quarter to
%             a third of the width of the region to search)
%     opts    struct; every field is optional (an unknown field is an error):
%       Surrogate    true: use the ranking model; false: plain CMA-ES  (true)
%       PopSize      points per generation, an integer >= 2  (4 + floor(3*log(n)))
%       MaxFunEvals  most calls of fun, an integer >= 1 or Inf  (1e4*n)
%       StopFitness  stop once a true value is at or below it  (-Inf)
%       TolX         stop when every coordinate's step (sigma times the
%                    square root of the variance, and sigma times the
%                    evolution path) is below it  (1e-11*sigma0)
%       TolFun       stop when the best values of the last 10+ceil(30*n/PopSize)
%                    evaluated generations and all values of the latest one
%                    lie within TolFun  (1e-12)
%       Seed         integer in [0, 2^32): the same seed gives the same run, bit
%                    for bit  ([]: a seed from the clock, returned in out.seed)
%       Display      'off' or 'iter': a progress line every 10 generations with
%                    evaluations, best value, sigma and model error  ('off')
%       Vectorized   true: fun takes all points of a generation at once  (false)
%       Restarts     runs after the first, each from a fresh distribution
%                    and a fresh model archive, when a run stops with TolX,
%                    TolFun or ConditionCov  (0)
%       IncPopSize   factor of the population from one large run to the
%                    next (IPOP)  (2)
%       BIPOP        true: restarts alternate large populations with small
%                    ones of smaller step size, whichever regime has used
%                    fewer evaluations  (false)
%       ActiveCovariance  true: the worst PopSize - floor(PopSize/2) points
%                    of each generation enter the covariance update with
%                    negative weights, shrinking it along their steps
%                    (active CMA-ES)  (false)
%       QuadraticModel  true: in at most 40 variables, in place of the
%                    Gaussian ranking model, a least-squares quadratic
%                    fitted to the archive points nearest the mean (once
%                    they are 1.2 times its (n+1)(n+2)/2 terms; before,
%                    once they are 1.2 times 2n+1, one without cross
%                    terms in the variables as scaled) screens each
%                    generation: its best-scored points are
%                    evaluated, max(1, floor(PopSize/10)) first, then twice
%                    as many each time, until it misorders at most 10% of
%                    the pairs of the newest max(30, PopSize) points and
%                    its best point evaluated so far is no worse than the
%                    best of the latest generation evaluated in full; it
%                    ranks the rest. Its minimizer, where it has one,
%                    replaces a drawn point (true; false, and above 40
%                    variables: the Gaussian model ranks whole generations
%                    while its error on fresh ones is low)
%       LowerBounds, UpperBounds  the box, scalars or n values, -Inf/Inf
%                    for none  (-Inf, Inf): every evaluated point lies in
%                    it (the strategy samples unbounded; each point is
%                    mapped into the box by periodic reflection at the
%                    bounds, the identity inside it; xmin and the model's
%                    points are the points as evaluated)
%
%   Values of fun: a real scalar (double, single, integer or logical) is
%   usable; +Inf ranks after every finite value; -Inf is the best value and
%   ends the run. NaN, a complex value, an empty or non-scalar result (in
%   vectorized mode: a result without exactly k real values makes all k points
%   unusable; a NaN entry makes its point unusable) or a non-numeric result
%   marks the point infeasible: the call is counted, the point is redrawn from
%   the same distribution and evaluated again. When 10*PopSize calls in a row
%   give nothing usable, or the run ends without any usable value, ordomin
%   raises ordomin:badFunctionValue. Errors raised by fun pass through.
%
%   Outputs:
%     xmin       n-by-1, the best truly evaluated point
%     fmin       its value fun(xmin)
%     counteval  number of calls of fun (in vectorized mode: points evaluated)
%     out        struct:
%       stopReason     'StopFitness', 'MaxFunEvals', 'TolX', 'TolFun' or
%                      'ConditionCov' (covariance condition above 1e14);
%                      with restarts, the last run's
%       history        counteval-by-3, one row per call of fun: evaluation
%                      count, value (NaN when unusable), best value so far
%                      (Inf before the first usable value)
%       generations    generations run
%       modelGenerations  generations the model ranked, all their points or
%                      the ones left unevaluated
%       perGeneration  struct of 1-by-generations rows: evaluations (count
%                      at the end of the generation), onModel (true when the
%                      model ranked points of it), modelError (ranking
%                      error of the model on the generation's fresh points;
%                      of a screened one, on the newest points; NaN where
%                      not measured), modelRun (model-only generations granted
%                      after it), sigma, best (best true value so far),
%                      run (the run it belongs to)
%       modelTime      seconds spent training, scoring and measuring models
%       mean, sigma, C the final search distribution
%       seed           the seed of the run
%       runs           struct array, one element per run: popSize, sigma0,
%                      small (a BIPOP small run), startEvaluations,
%                      evaluations, generations, fmin, stopReason
%
%   Identifiers of errors: ordomin:nargin, ordomin:badFun, ordomin:badX0,
%   ordomin:badSigma0, ordomin:unknownOption, ordomin:badOption,
%   ordomin:badFunctionValue. The strategy draws from a generator of its own
%   (the same seed gives the same points, to the bit, in Octave, MATLAB and
%   Python's ordo.minimize), so the caller's random state (rand, randn, rng)
%   is never touched.
%
%   To evaluate the points yourself (a cluster, a simulation), use ask and
%   tell: ORDOMIN_START, ORDOMIN_ASK, ORDOMIN_TELL, ORDOMIN_STOP,
%   ORDOMIN_RESULT; ORDOMIN_PLOT draws a result.
%
%   Example:
%     R = orth (randn (10));  ell = @(x) sum (10.^(6*(0:9)'/9) .* (R*x).^2);
%     x0 = 4 * rand (10, 1) - 2;
%     opts = struct ('StopFitness', 1e-8, 'Seed', 1);
%     [x, f, evals] = ordomin (ell, x0, 2, opts);           % about 1700
%     opts.Surrogate = false;
%     [xp, fp, evals_plain] = ordomin (ell, x0, 2, opts);   % about 5500
%     fprintf ('%d evaluations with the model, %d without\n', evals, evals_plain);
%
%   See also ORDOMIN_START, ORDOMIN_PLOT, ORDOFIT, ORDOEVAL, ORDERLOSS.
%
%   ordo @ORDO_VERSION@

  if nargin < 3 || nargin > 4
    error ('ordomin:nargin', 'ordomin takes 3 or 4 inputs (fun, x0, sigma0, opts), got %d', nargin);
  end
  if ~isa (fun, 'function_handle')
    error ('ordomin:badFun', 'fun must be a function handle, got a %s', class (fun));
  end
  if nargin < 4
    opts = struct ();
  end
  start_fun = [];
  if isa (x0, 'function_handle')
    start_fun = x0;
    x0 = start_fun ();
  end
  [state, rec] = ordomin_core ('start', x0, sigma0, opts);
  options = state.options;
  vectorized = options.Vectorized;
  stop_fitness = options.StopFitness;

  % What the steps report, in blocks that double as they fill.
  history = zeros (0, 3);
  rows = zeros (0, 7);
  nh = 0;
  nr = 0;
  runs = rec.runs;
  X = [];
  first = true;
  while true
    fprintf ('%s', rec.display);
    k = size (rec.history, 1);
    if nh + k > size (history, 1)
      history = [history; zeros(max (nh, 64) + k, 3)]; %#ok<AGROW>
    end
    history(nh + 1:nh + k, :) = rec.history;
    nh = nh + k;
    k = size (rec.generations, 1);
    if nr + k > size (rows, 1)
      rows = [rows; zeros(max (nr, 64) + k, 7)]; %#ok<AGROW>
    end
    rows(nr + 1:nr + k, :) = rec.generations;
    nr = nr + k;
    runs = [runs, rec.runs]; %#ok<AGROW>
    if ~isempty (state.stopReason)
      break
    end
    if first
      [X, state, rec] = ordomin_core ('ask', state);
      first = false;
      continue
    end
    if vectorized
      values = call_fun (fun, X, true);
    else
      % One point at a time, up to the first unusable value or the first at
      % or below StopFitness: told together, they leave the state telling
      % each one would (an unusable point is redrawn and asked for first).
      values = zeros (1, size (X, 2));
      for j = 1:size (X, 2)
        values(j) = call_fun (fun, X(:, j), false);
        if isnan (values(j)) || values(j) <= stop_fitness
          break
        end
      end
      X = X(:, 1:j);
      values = values(1:j);
    end
    % The values, and the next points to evaluate, in one step.
    [state, rec, X] = ordomin_core ('tell', state, X, values);
    if state.restartDue
      if ~isempty (start_fun)
        state = ordomin_core ('setstart', state, start_fun ());
      end
      [X, state, rec2] = ordomin_core ('ask', state);
      rec = merge_records (rec, rec2);
    end
  end
  [xmin, fmin, counteval, out] = ordomin_output (state, options, history(1:nh, :), rows(1:nr, :), runs);
end

function values = call_fun (fun, X, vectorized)
  % Values of fun at the columns of X, NaN for every unusable result.
  k = size (X, 2);
  v = fun (X);
  if vectorized
    if (isnumeric (v) || islogical (v)) && isreal (v) && numel (v) == k
      values = reshape (double (v), 1, k);
    else
      values = NaN (1, k);
    end
  elseif (isnumeric (v) || islogical (v)) && isreal (v) && isscalar (v)
    values = double (v);
  else
    values = NaN;
  end
end

function rec = merge_records (rec, later)
  % What two steps reported, in order.
  rec.history = [rec.history; later.history];
  rec.generations = [rec.generations; later.generations];
  rec.runs = [rec.runs, later.runs];
  rec.display = [rec.display, later.display];
end
