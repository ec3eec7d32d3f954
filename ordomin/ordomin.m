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
%   Ctrl-C during a model call ends the run with that module's
%   <module>:interrupted error.
%
%   Inputs:
%     fun     function handle; fun(x) with x an n-by-1 column returns a real
%             scalar to minimize (with opts.Vectorized, fun(X) takes an n-by-k
%             matrix and returns k values, one per column)
%     x0      start point, a real finite vector of n values (n >= 1)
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
%                      'ConditionCov' (covariance condition above 1e14)
%       history        counteval-by-3, one row per call of fun: evaluation
%                      count, value (NaN when unusable), best value so far
%                      (Inf before the first usable value)
%       generations    generations run (true and model-only)
%       modelGenerations  generations ranked by the model alone
%       perGeneration  struct of 1-by-generations rows: evaluations (count
%                      at the end of the generation), onModel (true when the
%                      model alone ranked it), modelError (ranking error of
%                      the model on the generation's fresh points, NaN where
%                      not measured), modelRun (model-only generations granted
%                      after it), sigma, best (best true value so far)
%       modelTime      seconds spent in ordofit, ordoeval and orderloss
%       mean, sigma, C the final search distribution
%       seed           the seed of the run
%
%   Identifiers of errors: ordomin:nargin, ordomin:badFun, ordomin:badX0,
%   ordomin:badSigma0, ordomin:unknownOption, ordomin:badOption,
%   ordomin:badFunctionValue. The caller's random state (rand, randn, rng) is
%   the same after the call as before it, also when the call ends in an error.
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
%   See also ORDOFIT, ORDOEVAL, ORDERLOSS.
%
%   ordo @ORDO_VERSION@

  if nargin < 3 || nargin > 4
    error ('ordomin:nargin', 'ordomin takes 3 or 4 inputs (fun, x0, sigma0, opts), got %d', nargin);
  end
  if ~isa (fun, 'function_handle')
    error ('ordomin:badFun', 'fun must be a function handle, got a %s', class (fun));
  end
  if ~(isnumeric (x0) || islogical (x0)) || ~isreal (x0) || isempty (x0) || ~isvector (x0) ...
      || issparse (x0) || ~all (isfinite (x0))
    error ('ordomin:badX0', 'x0 must be a non-empty real vector of finite values');
  end
  x0 = double (x0(:));
  if ~(isnumeric (sigma0) || islogical (sigma0)) || ~isreal (sigma0) || ~isscalar (sigma0) ...
      || ~isfinite (sigma0) || ~(sigma0 > 0)
    error ('ordomin:badSigma0', 'sigma0 must be a finite real scalar above 0');
  end
  sigma0 = double (sigma0);
  if nargin < 4
    opts = struct ();
  end
  n = numel (x0);
  o = read_options (opts, n, sigma0);

  % Take the random stream for the run; the caller's state comes back however the run ends.
  restore_random = take_random_state (o.Seed); %#ok<NASGU> (restores on cleanup)

  s = strategy_parameters (n, o.PopSize);
  ms = model_settings (n, o.PopSize);
  lambda = s.lambda;
  mu = s.mu;

  m = x0;
  sigma = sigma0;
  C = eye (n);
  B = eye (n);
  D = ones (n, 1);
  pc = zeros (n, 1);
  ps = zeros (n, 1);
  eigen_generation = 0;

  counteval = 0;
  history = zeros (max (64, 4 * lambda), 3);
  xmin = [];
  fmin = Inf;
  bad_in_a_row = 0;
  stop_reason = '';

  % Evaluated points for the model, oldest first, at most ms.ntrain of them.
  archive_x = zeros (n, 0);
  archive_f = zeros (1, 0);
  model = [];
  model_error = NaN;   % smoothed ranking error on fresh points
  model_left = 0;      % model-only generations still granted
  model_time = 0;

  tolfun_window = 10 + ceil (30 * n / lambda);
  true_bests = zeros (1, 0);
  per = struct ('evaluations', zeros (1, 0), 'onModel', false (1, 0), 'modelError', zeros (1, 0), ...
                'modelRun', zeros (1, 0), 'sigma', zeros (1, 0), 'best', zeros (1, 0));
  g = 0;
  if strcmp (o.Display, 'iter')
    fprintf ('%6s %8s %13s %11s %9s %6s\n', 'gen', 'evals', 'best', 'sigma', 'modelerr', 'onmod');
  end

  while true
    g = g + 1;
    Z = randn (n, lambda);
    Y = B * bsxfun (@times, D, Z);
    X = bsxfun (@plus, m, sigma * Y);
    on_model = false;
    measured = NaN;

    if model_left > 0 && ~isempty (model)
      t0 = tic;
      score = model_score (model, X);
      model_time = model_time + toc (t0);
      if isempty (score)
        model = [];
        model_left = 0;
      else
        on_model = true;
        model_left = model_left - 1;
        [~, order] = sort (-score);
      end
    end

    if ~on_model
      % One generation of true evaluations; unusable points are redrawn.
      f = zeros (1, lambda);
      pending = 1:lambda;
      while ~isempty (pending) && isempty (stop_reason)
        room = o.MaxFunEvals - counteval;
        if room < 1
          stop_reason = 'MaxFunEvals';
          break
        end
        if o.Vectorized
          todo = pending(1:min (numel (pending), room));
        else
          todo = pending(1);
        end
        values = call_fun (fun, X(:, todo), o.Vectorized);
        for j = 1:numel (todo)
          counteval = counteval + 1;
          v = values(j);
          if isnan (v)
            bad_in_a_row = bad_in_a_row + 1;
          else
            bad_in_a_row = 0;
            f(todo(j)) = v;
            if v < fmin || isempty (xmin)
              fmin = v;
              xmin = X(:, todo(j));
            end
            if v <= o.StopFitness
              stop_reason = 'StopFitness';
            end
          end
          if counteval > size (history, 1)
            history = [history; zeros(size (history, 1), 3)]; %#ok<AGROW>
          end
          history(counteval, :) = [counteval, v, fmin];
        end
        if bad_in_a_row >= 10 * lambda
          error ('ordomin:badFunctionValue', ...
                 'fun returned nothing usable (a real scalar that is not NaN) in %d calls in a row', bad_in_a_row);
        end
        bad = todo(isnan (values));
        pending = [bad, pending(numel (todo) + 1:end)];
        if ~isempty (bad)
          Z(:, bad) = randn (n, numel (bad));
          Y(:, bad) = B * bsxfun (@times, D, Z(:, bad));
          X(:, bad) = bsxfun (@plus, m, sigma * Y(:, bad));
        end
      end
      if ~isempty (stop_reason)
        per = record_generation (per, g, counteval, on_model, measured, model_left, sigma, fmin);
        show_progress (o.Display, true, g, counteval, fmin, sigma, model_error, on_model);
        break
      end
      [~, order] = sort (f);

      % The model saw none of these points: its ranking of them measures its quality.
      if ~isempty (model)
        t0 = tic;
        err = model_ranking_error (model, X(:, order));
        model_time = model_time + toc (t0);
        measured = err;
        if isnan (err)
          model = [];
          model_error = NaN;
        elseif isnan (model_error)
          model_error = err;
        else
          model_error = (1 - ms.smoothing) * model_error + ms.smoothing * err;
        end
      end
      archive_x = [archive_x, X]; %#ok<AGROW>
      archive_f = [archive_f, f]; %#ok<AGROW>
      if size (archive_x, 2) > ms.ntrain
        archive_x = archive_x(:, end - ms.ntrain + 1:end);
        archive_f = archive_f(end - ms.ntrain + 1:end);
      end
      true_bests(end + 1) = f(order(1)); %#ok<AGROW>
    end

    % Recombination, evolution paths, covariance matrix and step size.
    sel = order(1:mu);
    yw = Y(:, sel) * s.weights;
    m = m + sigma * yw;
    ps = (1 - s.cs) * ps + sqrt (s.cs * (2 - s.cs) * s.mueff) * (B * (Z(:, sel) * s.weights));
    ps_norm = norm (ps);
    hsig = ps_norm / sqrt (1 - (1 - s.cs)^(2 * g)) / s.chiN < 1.4 + 2 / (n + 1);
    pc = (1 - s.cc) * pc + hsig * sqrt (s.cc * (2 - s.cc) * s.mueff) * yw;
    Ysel = Y(:, sel);
    C = (1 - s.c1 - s.cmu) * C + s.c1 * (pc * pc' + (1 - hsig) * s.cc * (2 - s.cc) * C) ...
        + s.cmu * (bsxfun (@times, Ysel, s.weights') * Ysel');
    sigma = sigma * exp ((s.cs / s.ds) * (ps_norm / s.chiN - 1));

    if g - eigen_generation > lambda / (s.c1 + s.cmu) / n / 10
      eigen_generation = g;
      C = triu (C) + triu (C, 1)';
      if ~all (isfinite (C(:)))
        stop_reason = 'ConditionCov';
      else
        [B, E] = eig (C);
        e = diag (E);
        if min (e) <= 0 || max (e) > 1e14 * min (e)
          stop_reason = 'ConditionCov';
        else
          D = sqrt (e);
        end
      end
    end

    if ~on_model && isempty (stop_reason)
      % Train a model for the next generations on the points evaluated so far.
      model_left = 0;
      if o.Surrogate && size (archive_x, 2) >= ms.nfirst
        t0 = tic;
        model = train_model (archive_x, archive_f, m, sigma, B, D, ms);
        model_time = model_time + toc (t0);
        if ~isnan (model_error) && ~isempty (model)
          model_left = floor (ms.maxrun * (ms.threshold - model_error) / ms.threshold);
          model_left = max (0, min (ms.maxrun, model_left));
        end
      end
    end

    if isempty (stop_reason)
      if counteval >= o.MaxFunEvals
        stop_reason = 'MaxFunEvals';
      elseif all (sigma * sqrt (diag (C)) < o.TolX) && all (sigma * abs (pc) < o.TolX)
        stop_reason = 'TolX';
      elseif ~on_model && numel (true_bests) >= tolfun_window ...
          && max (true_bests(end - tolfun_window + 1:end)) - min (true_bests(end - tolfun_window + 1:end)) <= o.TolFun ...
          && max (f) - min (f) <= o.TolFun
        stop_reason = 'TolFun';
      end
    end
    per = record_generation (per, g, counteval, on_model, measured, model_left, sigma, fmin);
    show_progress (o.Display, mod (g, 10) == 0 || ~isempty (stop_reason), g, counteval, fmin, sigma, ...
                   model_error, on_model);
    if ~isempty (stop_reason)
      break
    end
  end

  if isempty (xmin)
    error ('ordomin:badFunctionValue', 'fun returned nothing usable (a real scalar that is not NaN) in %d calls', ...
           counteval);
  end
  out.stopReason = stop_reason;
  out.history = history(1:counteval, :);
  out.generations = g;
  out.modelGenerations = sum (per.onModel);
  out.perGeneration = per;
  out.modelTime = model_time;
  out.mean = m;
  out.sigma = sigma;
  out.C = C;
  out.seed = o.Seed;
end

function per = record_generation (per, g, counteval, on_model, measured, model_left, sigma, fmin)
  per.evaluations(g) = counteval;
  per.onModel(g) = on_model;
  per.modelError(g) = measured;
  per.modelRun(g) = model_left;
  per.sigma(g) = sigma;
  per.best(g) = fmin;
end

function show_progress (display, due, g, counteval, fmin, sigma, model_error, on_model)
  if due && strcmp (display, 'iter')
    fprintf ('%6d %8d %13.6e %11.4e %9.3f %6d\n', g, counteval, fmin, sigma, model_error, on_model);
  end
end

function values = call_fun (fun, X, vectorized)
  % Values of fun at the columns of X, NaN for every unusable result.
  k = size (X, 2);
  if vectorized
    v = fun (X);
    if (isnumeric (v) || islogical (v)) && isreal (v) && numel (v) == k
      values = reshape (double (v), 1, k);
    else
      values = NaN (1, k);
    end
  else
    v = fun (X);
    if (isnumeric (v) || islogical (v)) && isreal (v) && isscalar (v)
      values = double (v);
    else
      values = NaN;
    end
  end
end

function s = strategy_parameters (n, lambda)
  % Default CMA-ES parameters for dimension n and population lambda.
  s.lambda = lambda;
  s.mu = floor (lambda / 2);
  w = log ((lambda + 1) / 2) - log ((1:s.mu)');
  s.weights = w / sum (w);
  s.mueff = 1 / sum (s.weights .^ 2);
  s.cs = (s.mueff + 2) / (n + s.mueff + 5);
  s.ds = 1 + 2 * max (0, sqrt ((s.mueff - 1) / (n + 1)) - 1) + s.cs;
  s.cc = (4 + s.mueff / n) / (n + 4 + 2 * s.mueff / n);
  s.c1 = 2 / ((n + 1.3)^2 + s.mueff);
  s.cmu = min (1 - s.c1, 2 * (s.mueff - 2 + 1 / s.mueff) / ((n + 2)^2 + s.mueff));
  s.chiN = sqrt (n) * (1 - 1 / (4 * n) + 1 / (21 * n^2));
end

function ms = model_settings (n, lambda)
  % The ranking model's training set, optimizer and control rule, chosen by
  % measurement on 5-D and 10-D test functions (see bench/bench_ordomin.m).
  % Training set: the most recent evaluated points, 40 + 4*n^1.7 of them (100
  % in 5-D, 240 in 10-D: the best measured sizes; smaller sets rank fresh
  % points worse, larger ones cost time for little gain), at least two
  % generations; the first model once two generations are evaluated.
  ms.ntrain = max (2 * lambda, floor (40 + 4 * n^1.7));
  ms.nfirst = 2 * lambda;
  % Optimizer: 100 passes over the pairs; bounds 1e6*(N-p) on pair p (nearly
  % hard constraints, heavier on the better pairs); kernel width the mean
  % distance between the encoded points.
  ms.passes = 100;
  ms.cbase = 1e6;
  ms.cpow = 1;
  ms.sigmaA = 1;
  % Control: the smoothed error e (half the latest measurement, half the
  % previous smoothed value) grants floor(20*(0.3 - e)/0.3) model-only generations.
  ms.threshold = 0.3;
  ms.maxrun = 20;
  ms.smoothing = 0.5;
end

function model = train_model (archive_x, archive_f, m, sigma, B, D, ms)
  % Ranking model on the archive, best first, encoded as C^(-1/2)*(x - m)/sigma.
  % Empty when the model cannot be trained or comes out non-finite.
  model = [];
  [f, order] = sort (archive_f);
  x = archive_x(:, order);
  [n, N] = size (x);
  % ordofit encodes with M' * (x - m). The kernel width follows the mean
  % distance of the encoded points, so only the shape of C matters to the
  % model; dividing by sigma keeps the encoded values near unit scale.
  M = (B * diag (1 ./ D) * B' / sigma)';
  if N < 3 || ~all (isfinite (M(:))) || ~all (isfinite (m)) || ~all (isfinite (x(:)))
    return
  end
  % Heavier bounds on the better pairs; no constraint between equal values.
  C_bounds = ms.cbase * ((N - 1:-1:1)') .^ ms.cpow;
  C_bounds(f(1:end - 1) == f(2:end)) = 0;
  try
    [xe, alpha, ks] = ordofit (x, n, N, ms.passes * (N - 1), 1, C_bounds, 0, M, ms.sigmaA, 1, m, 1, 0, 1, 0);
  catch err
    rethrow_if_interrupted (err);
    return
  end
  if ~all (isfinite (alpha)) || ~isfinite (ks) || ~(ks > 0) || ~all (isfinite (xe(:)))
    return
  end
  model = struct ('x', xe, 'alpha', alpha, 'scale', ks, 'M', M, 'center', m, 'n', n, 'N', N);
end

function score = model_score (model, X)
  % The model's scores at the columns of X (higher is better); empty on any failure.
  score = [];
  if ~all (isfinite (X(:)))
    return
  end
  try
    v = ordoeval (model.x, X, size (X, 2), model.n, model.N, model.alpha, model.scale, model.M, ...
                  model.center, 1, 0, model.scale, 1, 0, 0, 0);
  catch err
    rethrow_if_interrupted (err);
    return
  end
  if all (isfinite (v))
    score = v;
  end
end

function err = model_ranking_error (model, X_best_first)
  % Fraction of pairs of the given points, best first, that the model orders wrongly.
  err = NaN;
  score = model_score (model, X_best_first);
  if isempty (score)
    return
  end
  try
    err = orderloss (-score, numel (score));
  catch failure
    rethrow_if_interrupted (failure);
    err = NaN;
  end
end

function rethrow_if_interrupted (err)
  % Ctrl-C during a module's call ends the whole run, not just the model's
  % part in it: a model failure falls back to plain generations, a stop does not.
  id = err.identifier;
  if numel (id) >= 12 && strcmp (id(end - 11:end), ':interrupted')
    rethrow (err);
  end
end

function o = read_options (opts, n, sigma0)
  % Defaults, overridden by the fields of opts after checking each one.
  o.Surrogate = true;
  o.PopSize = 4 + floor (3 * log (n));
  o.MaxFunEvals = 1e4 * n;
  o.StopFitness = -Inf;
  o.TolX = 1e-11 * sigma0;
  o.TolFun = 1e-12;
  o.Seed = [];
  o.Display = 'off';
  o.Vectorized = false;
  if ~isstruct (opts) || ~isscalar (opts)
    error ('ordomin:badOption', 'opts must be a scalar struct, got a %s', class (opts));
  end
  names = fieldnames (opts);
  for i = 1:numel (names)
    name = names{i};
    v = opts.(name);
    switch name
      case {'Surrogate', 'Vectorized'}
        if ~is_real_scalar (v) || ~(v == 0 || v == 1)
          bad_option (name, 'true or false');
        end
        v = logical (v);
      case 'PopSize'
        if ~is_real_scalar (v) || ~isfinite (v) || v ~= floor (v) || v < 2
          bad_option (name, 'an integer of at least 2');
        end
        v = double (v);
      case 'MaxFunEvals'
        if ~is_real_scalar (v) || isnan (v) || v ~= floor (v) || v < 1
          bad_option (name, 'an integer of at least 1, or Inf');
        end
        v = double (v);
      case 'StopFitness'
        if ~is_real_scalar (v) || isnan (v)
          bad_option (name, 'a real scalar');
        end
        v = double (v);
      case {'TolX', 'TolFun'}
        if ~is_real_scalar (v) || isnan (v) || v < 0
          bad_option (name, 'a real scalar of at least 0');
        end
        v = double (v);
      case 'Seed'
        if ~isempty (v) && (~is_real_scalar (v) || ~isfinite (v) || v ~= floor (v) || v < 0 || v >= 2^32)
          bad_option (name, 'an integer in [0, 2^32) or []');
        end
        v = double (v);
      case 'Display'
        if ~ischar (v) || ~any (strcmp (v, {'off', 'iter'}))
          bad_option (name, '''off'' or ''iter''');
        end
      otherwise
        error ('ordomin:unknownOption', 'unknown option ''%s''', name);
    end
    o.(name) = v;
  end
  if isempty (o.Seed)
    o.Seed = mod (floor (now * 864e5), 2^32);
  end
end

function ok = is_real_scalar (v)
  ok = (isnumeric (v) || islogical (v)) && isreal (v) && isscalar (v) && ~issparse (v);
end

function bad_option (name, what)
  error ('ordomin:badOption', 'option %s must be %s', name, what);
end

function guard = take_random_state (seed)
  % Seeds the normal generator for the run; the returned object puts the
  % caller's state back when it is cleared (normal return or error).
  if exist ('OCTAVE_VERSION', 'builtin')
    saved_randn = randn ('state');
    saved_rand = rand ('state');
    guard = onCleanup (@() restore_octave_state (saved_rand, saved_randn));
    randn ('state', seed);
  else
    saved = rng ();
    guard = onCleanup (@() rng (saved));
    rng (seed, 'twister');
  end
end

function restore_octave_state (saved_rand, saved_randn)
  rand ('state', saved_rand);
  randn ('state', saved_randn);
end
