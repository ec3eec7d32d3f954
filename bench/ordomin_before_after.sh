#!/usr/bin/env bash
# ordomin's strategy as it was in Octave code (the last commit before the C++
# core) against the C++ core, run in turn in one Octave process over the same
# modules: median evaluations to 1e-8 over seeds 1..N, the model's time per
# generation and the whole run's, and the ratios old/new.
#   bench/ordomin_before_after.sh <build dir> [seeds]   (5 seeds: about 3 minutes)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
seeds=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git -C "$root" show 77b3148e68b0d770e8ad37344e4c82208f618421:ordomin/ordomin.m |
  sed 's/^function \[xmin, fmin, counteval, out\] = ordomin (/function [xmin, fmin, counteval, out] = ordomin_old (/' \
  > "$work/ordomin_old.m"
cat > "$work/compare_ordomin.m" <<'MFILE'
% Old .m strategy against the C++ core, in turn in one process: evaluations
% to 1e-8, model ms per generation, run ms per generation.
function compare_ordomin (nseeds)
  n = 10;
  randn ('state', 42); [R, ~] = qr (randn (n));
  w = 10 .^ (6 * (0:n-1)' / (n-1));
  probs = {'sphere', @(x) sum (x .^ 2), 10, 5e4; 'ellipsoid', @(x) sum (w .* (R * x) .^ 2), 10, 5e4; ...
           'rosenbrock', @(x) sum (100 * (x(2:end) - x(1:end-1) .^ 2) .^ 2 + (1 - x(1:end-1)) .^ 2), 10, 5e4; ...
           'rastrigin', @(x) 10 * numel (x) + sum (x .^ 2 - 10 * cos (2 * pi * x)), 200, 3e5};
  fprintf ('%-11s | %-7s %8s %10s %10s | %-7s %8s %10s %10s | %s\n', 'function', 'old', 'evals', 'model ms', 'run ms', ...
           'new', 'evals', 'model ms', 'run ms', 'model old/new, run old/new');
  for i = 1:rows (probs)
    e = zeros (2, nseeds); mt = zeros (2, 1); rt = zeros (2, 1); g = zeros (2, 1);
    for seed = 1:nseeds
      rand ('state', seed); x0 = 8 * rand (n, 1) - 4;
      opts = struct ('Seed', seed, 'StopFitness', 1e-8, 'MaxFunEvals', probs{i, 4}, 'PopSize', probs{i, 3});
      for k = 1:2
        t0 = tic;
        if k == 1
          [~, f, c, out] = ordomin_old (probs{i, 2}, x0, 2, opts);
        else
          [~, f, c, out] = ordomin (probs{i, 2}, x0, 2, opts);
        end
        rt(k) = rt(k) + toc (t0); mt(k) = mt(k) + out.modelTime; g(k) = g(k) + out.generations;
        e(k, seed) = c;
        if f > 1e-8
          e(k, seed) = Inf;
        end
      end
    end
    m = 1000 * mt ./ g; r = 1000 * rt ./ g;
    fprintf ('%-11s | %7s %8.0f %10.2f %10.2f | %7s %8.0f %10.2f %10.2f | %.2f, %.2f\n', probs{i, 1}, '', median (e(1, :)), ...
             m(1), r(1), '', median (e(2, :)), m(2), r(2), m(1) / m(2), r(1) / r(2));
  end
end
MFILE
cd "$work"
octave-cli --norc --no-history --quiet --no-window-system \
  --eval "addpath('$build/mex'); addpath('$work'); compare_ordomin($seeds)"
