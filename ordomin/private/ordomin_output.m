function [xmin, fmin, counteval, out] = ordomin_output (state, options, history, rows, runs)
% The outputs of ordomin from a finished state, its options and what its steps reported:
% history (one row per evaluation), rows (one per generation: evaluations,
% onModel, modelError, modelRun, sigma, best, run) and runs.
  xmin = state.xmin;
  fmin = state.fmin;
  counteval = state.counteval;
  out.stopReason = state.stopReason;
  out.history = history;
  out.generations = size (rows, 1);
  out.modelGenerations = sum (rows(:, 2));
  out.perGeneration = struct ('evaluations', rows(:, 1)', 'onModel', rows(:, 2)' == 1, ...
                              'modelError', rows(:, 3)', 'modelRun', rows(:, 4)', 'sigma', rows(:, 5)', ...
                              'best', rows(:, 6)', 'run', rows(:, 7)');
  out.modelTime = state.modelTime;
  out.mean = state.mean;
  out.sigma = state.sigma;
  out.C = state.C;
  out.seed = options.Seed;
  out.runs = runs;
end
