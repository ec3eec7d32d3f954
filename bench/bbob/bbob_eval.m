% BBOB_EVAL  The noiseless BBOB test functions, for benchmarking optimizers.
%
%   f = bbob_eval (fid, dim, instance, X)
%   [fopt, xopt] = bbob_eval (fid, dim, instance)
%
%   fid is the function, 1 to 24 (1 sphere ... 24 Lunacek bi-Rastrigin), dim
%   the dimension (2 or more) and instance a number (0 or more) that seeds
%   the instance: its optimum xopt, its optimal value fopt and its rotations.
%   X is dim-by-k, one point per column; f is 1-by-k. The instances are
%   drawn by ordo's own generator as the functions' definitions describe;
%   they are not the instances of other benchmark platforms.
%
%   Example:
%     [fopt, xopt] = bbob_eval (10, 5, 1);
%     bbob_eval (10, 5, 1, xopt) - fopt      % 0
%     fun = @(x) bbob_eval (10, 5, 1, x);    % for an optimizer
