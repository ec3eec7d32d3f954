% ordomin with and without the ranking model on six 10-D functions: calls of
% the function until a value at most 1e-8 above the optimum, over seeds 1 to
% nseeds (15 by default). Each run starts at a uniformly random point of
% [-4, 4]^10 with sigma0 = 2. Prints, per function and mode, the success rate
% and the median and quartiles of the evaluations (nearest rank over all runs,
% a failed run counting as infinitely many), the ratio of the medians
% (plain / model), and the model's time per generation (ordofit, ordoeval,
% orderloss) beside the time per generation of the whole run.
%
%   bench_ordomin          % the full table, 15 seeds (about 7 minutes on 2 cores)
%   bench_ordomin (3)      % a quick look, 3 seeds
% scripts/bench.sh runs it with ORDOMIN_BENCH_SEEDS as the number of seeds
% when that variable is set.
function bench_ordomin (nseeds)
  if nargin < 1
    nseeds = str2double (getenv ('ORDOMIN_BENCH_SEEDS'));
    if isnan (nseeds)
      nseeds = 15;
    end
  end
  n = 10;
  target = 1e-8;
  problems = test_problems (n);
  fprintf ('ordomin, %d-D, target %g, seeds 1..%d, x0 uniform in [-4,4]^%d, sigma0 2\n', n, target, nseeds, n);
  fprintf ('%-11s %4s | %-28s | %-28s | %6s | %-19s\n', '', '', ...
           'plain CMA-ES', 'with the ranking model', 'ratio', 'ms per generation');
  fprintf ('%-11s %4s | %5s %22s | %5s %22s | %6s | %9s %9s\n', 'function', 'pop', ...
           'succ', 'median [q1, q3]', 'succ', 'median [q1, q3]', 'plain/', 'model', 'run');
  for i = 1:numel (problems)
    p = problems(i);
    evals = zeros (2, nseeds);
    model_ms = 0;
    run_ms = 0;
    generations = 0;
    for mode = 1:2
      for seed = 1:nseeds
        x0 = 8 * uniform_start (n, seed) - 4;
        opts = struct ('Surrogate', mode == 2, 'Seed', seed, 'StopFitness', target, ...
                       'MaxFunEvals', p.budget, 'PopSize', p.popsize);
        t0 = tic;
        [~, fmin, counteval, out] = ordomin (p.fun, x0, 2, opts);
        t = toc (t0);
        if fmin <= target
          evals(mode, seed) = counteval;
        else
          evals(mode, seed) = Inf;
        end
        if mode == 2
          model_ms = model_ms + 1000 * out.modelTime;
          run_ms = run_ms + 1000 * t;
          generations = generations + out.generations;
        end
      end
    end
    q = zeros (2, 3);
    for mode = 1:2
      q(mode, :) = nearest_rank (evals(mode, :), [0.5 0.25 0.75]);
    end
    fprintf ('%-11s %4d | %2d/%-2d %6.0f [%6.0f, %6.0f] | %2d/%-2d %6.0f [%6.0f, %6.0f] | %6.2f | %9.2f %9.2f\n', ...
             p.name, p.popsize, sum (isfinite (evals(1, :))), nseeds, q(1, :), ...
             sum (isfinite (evals(2, :))), nseeds, q(2, :), q(1, 1) / q(2, 1), ...
             model_ms / generations, run_ms / generations);
  end
  fprintf (['reference: default CMA-ES in 10-D is commonly reported to need about 1,500 evaluations on the\n' ...
            'sphere and about 6,000 on the ellipsoid of condition 1e6 (the plain columns above)\n']);
end

function problems = test_problems (n)
  % Optimum value 0 for all; the ill-conditioned ones are rotated by a fixed
  % random rotation.
  R = rotation (n);
  scales = 10 .^ (6 * (0:n - 1)' / (n - 1));
  problems = struct ('name', {}, 'fun', {}, 'popsize', {}, 'budget', {});
  default_pop = 4 + floor (3 * log (n));
  problems(end + 1) = struct ('name', 'sphere', 'fun', @(x) sum (x .^ 2), 'popsize', default_pop, 'budget', 5e4);
  problems(end + 1) = struct ('name', 'ellipsoid', 'fun', @(x) sum (scales .* (R * x) .^ 2), ...
                              'popsize', default_pop, 'budget', 5e4);
  problems(end + 1) = struct ('name', 'rosenbrock', 'fun', ...
                              @(x) sum (100 * (x(2:end) - x(1:end - 1) .^ 2) .^ 2 + (1 - x(1:end - 1)) .^ 2), ...
                              'popsize', default_pop, 'budget', 5e4);
  problems(end + 1) = struct ('name', 'discus', 'fun', @(x) discus (R * x), 'popsize', default_pop, 'budget', 5e4);
  problems(end + 1) = struct ('name', 'bent cigar', 'fun', @(x) bent_cigar (R * x), ...
                              'popsize', default_pop, 'budget', 5e4);
  problems(end + 1) = struct ('name', 'rastrigin', 'fun', @(x) 10 * numel (x) + sum (x .^ 2 - 10 * cos (2 * pi * x)), ...
                              'popsize', 200, 'budget', 3e5);
end

function f = discus (y)
  f = 1e6 * y(1)^2 + sum (y(2:end) .^ 2);
end

function f = bent_cigar (y)
  f = y(1)^2 + 1e6 * sum (y(2:end) .^ 2);
end

function v = nearest_rank (x, p)
  % The ceil(p*N)-th smallest of the N values (the nearest-rank quantile).
  x = sort (x);
  v = x(max (1, ceil (p * numel (x))));
end

function R = rotation (n)
  R = orthonormal_from (randn_seeded (n, n, 42));
end

function Q = orthonormal_from (A)
  [Q, T] = qr (A);
  Q = Q * diag (sign (diag (T)));
end

function x = uniform_start (n, seed)
  if exist ('OCTAVE_VERSION', 'builtin')
    rand ('state', seed);
    x = rand (n, 1);
  else
    rng (seed, 'twister');
    x = rand (n, 1);
  end
end

function A = randn_seeded (r, c, seed)
  if exist ('OCTAVE_VERSION', 'builtin')
    randn ('state', seed);
    A = randn (r, c);
  else
    rng (seed, 'twister');
    A = randn (r, c);
  end
end
