% Demo: minimize a 10-D rotated ellipsoid (condition 1e6) with ordomin, with
% and without the ranking model, over five seeds; print the evaluations each
% run needed to reach 1e-8 and the ratio of the medians, and draw the best
% value against the evaluations of the median runs into a PNG.
%
% Run from Octave or MATLAB with the build's mex folder on the path, or by
% scripts/demo.sh. Set png_file before running to choose where the plot goes
% (default: ordomin_demo.png in the current folder).

if ~exist ('png_file', 'var')
  png_file = 'ordomin_demo.png';
end
n = 10;
target = 1e-8;
seeds = 1:5;

% A fixed random rotation, drawn without touching the caller's random state.
if exist ('OCTAVE_VERSION', 'builtin')
  saved_state = randn ('state');
  randn ('state', 2026);
  A = randn (n);
  randn ('state', saved_state);
else
  saved_state = rng ();
  rng (2026, 'twister');
  A = randn (n);
  rng (saved_state);
end
[R, T] = qr (A);
R = R * diag (sign (diag (T)));
scales = 10 .^ (6 * (0:n - 1)' / (n - 1));
ellipsoid = @(x) sum (scales .* (R * x) .^ 2);

fprintf ('ordomin demo: %d-D rotated ellipsoid, condition 1e6, target %g, x0 = 3*ones, sigma0 = 2\n', n, target);
fprintf ('%6s %14s %14s\n', 'seed', 'plain CMA-ES', 'with model');
evals = zeros (numel (seeds), 2);
runs = cell (numel (seeds), 2);
seconds = zeros (1, 2);
for i = 1:numel (seeds)
  for mode = 1:2
    opts = struct ('Surrogate', mode == 2, 'Seed', seeds(i), 'StopFitness', target, 'MaxFunEvals', 3e4);
    t0 = tic;
    [~, fmin, evals(i, mode), runs{i, mode}] = ordomin (ellipsoid, 3 * ones (n, 1), 2, opts);
    seconds(mode) = seconds(mode) + toc (t0);
    if fmin > target
      evals(i, mode) = Inf;
    end
  end
  fprintf ('%6d %14d %14d\n', seeds(i), evals(i, 1), evals(i, 2));
end
med = median (evals, 1);
fprintf ('median evaluations: %d plain, %d with the ranking model: %.2f times fewer\n', ...
         med(1), med(2), med(1) / med(2));
fprintf ('time per run: %.2f s plain, %.2f s with the model\n', seconds(1) / numel (seeds), seconds(2) / numel (seeds));

% The run closest to each median, drawn without a display: Octave through
% gnuplot's cairo PNG terminal (needs only gnuplot-nox and fonts), MATLAB as is.
device = '-dpng';
resolution = '-r110';
font_sizes = [9 10];
if exist ('OCTAVE_VERSION', 'builtin')
  warning ('off', 'Octave:gnuplot-graphics');
  warning ('off', 'print:nogs');
  graphics_toolkit ('gnuplot');
  device = '-dpngcairo';
  resolution = '-S880,550';
  font_sizes = [6 7];   % gnuplot scales fonts with the image size
end
fig = figure ('visible', 'off', 'PaperUnits', 'inches', 'PaperPosition', [0 0 8 5]);
colors = [0.8 0.3 0.1; 0.1 0.35 0.75];
names = {'plain CMA-ES', 'CMA-ES with the ranking model'};
for mode = 1:2
  [~, i] = min (abs (evals(:, mode) - med(mode)));
  h = runs{i, mode}.history;
  semilogy (h(:, 1), h(:, 3), 'Color', colors(mode, :), 'LineWidth', 2);
  hold on
end
hold off
grid on
xlabel ('evaluations of the function');
ylabel ('best value so far');
set (gca, 'FontSize', font_sizes(1));
title (sprintf ('10-D rotated ellipsoid, median runs of %d: %d against %d evaluations', ...
               numel (seeds), med(1), med(2)), 'FontSize', font_sizes(2));
legend (names, 'Location', 'northeast', 'FontSize', font_sizes(1));
print (fig, device, resolution, png_file);
close (fig);
fprintf ('plot written to %s\n', png_file);
