#!/usr/bin/env bash
# The Python binding against the MEX modules on the same calls (the same
# input bits in both hosts): the best of 5 runs of a long training call from
# Octave and from Python, where Python's main thread asks its signal handlers
# every 100 ms under the GIL (Ctrl-C) and another thread does not ask; the
# same two while a second Python thread spins, so that each ask waits for
# the GIL (the spinning thread takes a core in both); and the time of a tiny
# call; the copy of a C-ordered matrix input against numpy's own. Prints each
# figure and its ratio to its baseline.
#   bench/bench_python.sh <build folder>
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
[ -d "$build/python/ordo" ] || { echo "no Python module in $build/python: skipped"; exit 0; }

octave_times=$(octave-cli --norc --no-history --quiet --no-window-system --eval "
  addpath('$build/mex');
  N = 2000; x = reshape(mod((1:10*N) * 7919, 1009) / 1009, 10, N); y = sum(x.^2);
  t1 = Inf; t2 = Inf;
  for k = 1:5
    tic; regrofit(x, y, 10, N, 20000, 0, 0.1, 100 * ones(N, 1), 0, 1, 1, 1, 0, 0, 0, 0); t1 = min(t1, toc);
    tic; ordofit(x(:, 1:1000), 10, 1000, 3000000, 1, 1e6 * ones(999, 1), 0, 1, 1, 1, 0, 0, 0, 0, 0); t2 = min(t2, toc);
  end
  r = rand(1, 10); tic; for k = 1:20000, orderloss(r, 10); end; t3 = toc / 20000;
  printf('%.6f %.6f %.9f\\n', t1, t2, t3);" 2>/dev/null | grep -E '^[0-9]' | tail -n 1)

PYTHONPATH="$build/python" /usr/bin/python3 - "$octave_times" <<'EOF'
import sys, threading, time
import numpy as np
import ordo

oct_regro, oct_rank, oct_tiny = map(float, sys.argv[1].split())
N = 2000
x = (np.mod(np.arange(1, 10 * N + 1) * 7919, 1009) / 1009).reshape(N, 10).T
y = (x ** 2).sum(0)
calls = {
    "regrofit, 2000 points, 20000 steps": (
        lambda: ordo.regrofit(x, y, 10, N, 20000, 0, 0.1, 100 * np.ones(N), 0, 1, 1, 1, 0, 0, 0, 0), oct_regro),
    "ordofit, 1000 points, until converged": (
        lambda: ordo.ordofit(x[:, :1000], 10, 1000, 3000000, 1, 1e6 * np.ones(999), 0, 1, 1, 1, 0, 0, 0, 0, 0),
        oct_rank),
}


def best(f, runs=5):
    times = []
    for _ in range(runs):
        t = time.perf_counter()
        f()
        times.append(time.perf_counter() - t)
    return min(times)


def run(f, in_main, spinning):
    """Best time of f from the main thread or another, with or without a
    second Python thread spinning meanwhile."""
    stop, box = threading.Event(), []

    def spin():
        while not stop.is_set():
            pass

    def measure():
        box.append(best(f))
        stop.set()

    helper = threading.Thread(target=spin if in_main else measure)
    if spinning or not in_main:
        helper.start()
    if in_main:
        measure()
    elif spinning:
        spin()
    if spinning or not in_main:
        helper.join()
    return box[0]


for name, (f, octave) in calls.items():
    print(name)
    print("  %-44s %7.3f s" % ("Octave", octave))
    main = run(f, True, False)
    print("  %-44s %7.3f s   ratio to Octave %.2f" % ("Python, main thread (asks every 100 ms)", main, main / octave))
    other = run(f, False, False)
    print("  %-44s %7.3f s   ratio to Octave %.2f" % ("Python, other thread (never asks)", other, other / octave))
    busy_main = run(f, True, True)
    busy_other = run(f, False, True)
    print("  %-44s %7.3f s" % ("Python, other thread, main thread spinning", busy_other))
    print("  %-44s %7.3f s   ratio to the line above %.2f"
          % ("Python, main thread, 2nd thread spinning", busy_main, busy_main / busy_other))
r = np.random.rand(10)
n = 20000
t = time.perf_counter()
for _ in range(n):
    ordo.orderloss(r, 10)
tiny = (time.perf_counter() - t) / n
print("orderloss of 10 values, per call: Octave %.1f us, Python %.1f us, ratio %.2f"
      % (oct_tiny * 1e6, tiny * 1e6, tiny / oct_tiny))

# Reading a C-ordered matrix: the binding copies it to column-major order with
# the GIL released. A call that reads one value of a 10-by-2e6 input against
# the same call on the column-major array (no copy), and numpy's own copy.
c_order = np.ascontiguousarray(np.random.default_rng(1).standard_normal((10, 2000000)))
f_order = np.asfortranarray(c_order)
no_copy = best(lambda: ordo.orderloss(f_order, 1))
copied = best(lambda: ordo.orderloss(c_order, 1))
numpy_copy = best(lambda: np.asfortranarray(c_order))
print("C-ordered 10x2e6 input: read in %.3f s (column-major: %.4f s); numpy's copy %.3f s, ratio %.2f"
      % (copied, no_copy, numpy_copy, copied / numpy_copy))
EOF
