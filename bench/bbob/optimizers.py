"""Optimizers under benchmark, behind one small interface.

An optimizer has a ``name`` and a ``run(tasks)`` method that runs each task
(one function instance, start point, step size, budget and seed) and returns
one ``Run`` per task: the evaluations it made and, for each target
f - f_opt <= 10^k (k = 2 ... -8), the evaluations it needed to reach it.
``run`` is called in a worker process, so optimizers hold only plain,
picklable settings.
"""

import dataclasses
import os
import subprocess
import tempfile
import time

TARGET_EXPONENTS = tuple(range(2, -9, -1))  # 1e2, 1e1, ..., 1e-8
FINAL_TARGET = 1e-8


@dataclasses.dataclass
class Task:
    fid: int
    dim: int
    instance: int
    x0: list
    sigma0: float
    budget: int
    seed: int


@dataclasses.dataclass
class Run:
    optimizer: str
    fid: int
    dim: int
    instance: int
    evals: int = 0  # evaluations the run made in all
    hits: list = None  # per target: evaluations to reach it, None when not reached
    gap: float = float("inf")  # best f - f_opt
    seconds: float = 0.0
    stop: str = ""
    error: str = ""  # a run that raised: left out of the figures


def evaluations_to_targets(improvements, fopt):
    """improvements: (evaluation count, best value so far) pairs in order.
    Returns, per target of TARGET_EXPONENTS, the first count whose best value
    lies within the target of fopt, or None."""
    hits = [None] * len(TARGET_EXPONENTS)
    for count, best in improvements:
        gap = best - fopt
        for k, e in enumerate(TARGET_EXPONENTS):
            if hits[k] is None and gap <= 10.0 ** e:
                hits[k] = int(count)
    return hits


def improvements_of(history):
    """The rows of a history (count, value, best so far) where the best improves."""
    out, last = [], float("inf")
    for row in history:
        if row[2] < last:
            last = row[2]
            out.append((int(row[0]), float(row[2])))
    return out


class OctaveOrdomin:
    """ordomin of the Octave toolbox (ordomin/ordomin.m over the MEX
    modules), run by octave-cli in batch, one Octave process per call of
    run(), on the Octave function bbob_eval."""

    def __init__(self, surrogate, mex_dir, bbob_dir, octave_cli="octave-cli", extra=None):
        self.surrogate = bool(surrogate)
        self.extra = dict(extra or {})
        self.mex_dir = mex_dir
        self.bbob_dir = bbob_dir
        self.octave_cli = octave_cli
        self.name = "model" if surrogate else "plain"

    def script(self, tasks):
        lines = ["addpath('%s'); addpath('%s');" % (self.mex_dir, self.bbob_dir)]
        more = "".join(", '%s', %s" % (k, str(v).lower() if isinstance(v, bool) else repr(v))
                       for k, v in sorted(self.extra.items()))
        for i, t in enumerate(tasks):
            x0 = " ".join("%.17g" % v for v in t.x0)
            lines.append(
                f"""try
  fopt = bbob_eval({t.fid}, {t.dim}, {t.instance});
  opts = struct('Surrogate', {str(self.surrogate).lower()}, 'Seed', {t.seed}, 'MaxFunEvals', {t.budget}, 'StopFitness', fopt + {FINAL_TARGET!r}{more});
  t0 = tic;
  [~, ~, counteval, out] = ordomin(@(x) bbob_eval({t.fid}, {t.dim}, {t.instance}, x), [{x0}]', {t.sigma0!r}, opts);
  seconds = toc(t0);
  h = out.history;
  better = [true; h(2:end, 3) < h(1:end - 1, 3)] & isfinite(h(:, 3));
  fprintf('RUN {i} %d %.6f %s\\n', counteval, seconds, out.stopReason);
  fprintf('H {i}'); fprintf(' %d %.17g', [h(better, 1)'; h(better, 3)']); fprintf('\\n');
catch err
  fprintf('ERR {i} %s\\n', strrep(err.message, sprintf('\\n'), ' '));
end""")
        return "\n".join(lines) + "\n"

    def run(self, tasks):
        import ordo_bbob

        with tempfile.NamedTemporaryFile("w", suffix=".m", prefix="bbob_", delete=False) as f:
            f.write(self.script(tasks))
            path = f.name
        env = dict(os.environ, ORDO_NUM_THREADS="1")
        try:
            done = subprocess.run([self.octave_cli, "--norc", "--no-history", "--quiet", "--no-window-system", path],
                                  capture_output=True, text=True, env=env)
        finally:
            os.unlink(path)
        runs = {}
        for line in done.stdout.splitlines():
            words = line.split()
            if len(words) < 2 or words[0] not in ("RUN", "H", "ERR"):
                continue
            i = int(words[1])
            t = tasks[i]
            r = runs.setdefault(i, Run(self.name, t.fid, t.dim, t.instance))
            if words[0] == "RUN":
                r.evals, r.seconds, r.stop = int(words[2]), float(words[3]), " ".join(words[4:])
            elif words[0] == "H":
                values = words[2:]
                improvements = [(int(values[j]), float(values[j + 1])) for j in range(0, len(values), 2)]
                fopt = ordo_bbob.Problem(t.fid, t.dim, t.instance).fopt
                r.hits = evaluations_to_targets(improvements, fopt)
                if improvements:
                    r.gap = improvements[-1][1] - fopt
            else:
                r.error = " ".join(words[2:])
        out = []
        for i, t in enumerate(tasks):
            r = runs.get(i) or Run(self.name, t.fid, t.dim, t.instance,
                                   error="no output from Octave: " + done.stderr.strip()[-300:])
            if r.hits is None:
                r.hits = [None] * len(TARGET_EXPONENTS)
                r.error = r.error or "no history"
            out.append(r)
        return out


# ordo.minimize's option names, in one place for when its interface settles.
PYTHON_OPTION_NAMES = {"surrogate": "Surrogate", "seed": "Seed", "budget": "MaxFunEvals", "stop": "StopFitness"}


def python_minimize_available():
    try:
        import ordo
    except ImportError:
        return False
    return hasattr(ordo, "minimize")


class PythonOrdomin:
    """ordo.minimize of the Python module, on ordo_bbob's problems. Only
    usable where the module offers minimize (python_minimize_available)."""

    def __init__(self, surrogate, extra=None):
        self.surrogate = bool(surrogate)
        self.extra = dict(extra or {})
        self.name = "model" if surrogate else "plain"

    def run(self, tasks):
        import numpy as np
        import ordo
        import ordo_bbob

        os.environ["ORDO_NUM_THREADS"] = "1"
        names = PYTHON_OPTION_NAMES
        out = []
        for t in tasks:
            p = ordo_bbob.Problem(t.fid, t.dim, t.instance)
            r = Run(self.name, t.fid, t.dim, t.instance)
            options = {names["surrogate"]: self.surrogate, names["seed"]: t.seed,
                       names["budget"]: t.budget, names["stop"]: p.fopt + FINAL_TARGET, **self.extra}
            t0 = time.perf_counter()
            try:
                result = ordo.minimize(p, np.asarray(t.x0, dtype=float), t.sigma0, **options)
            except Exception as e:  # recorded and left out of the figures, not hidden
                r.error = "%s: %s" % (type(e).__name__, e)
                r.hits = [None] * len(TARGET_EXPONENTS)
                out.append(r)
                continue
            r.seconds = time.perf_counter() - t0
            improvements = improvements_of(np.asarray(result.history))
            r.evals = int(result.nfev)
            r.stop = str(getattr(result, "message", ""))
            r.hits = evaluations_to_targets(improvements, p.fopt)
            if improvements:
                r.gap = improvements[-1][1] - p.fopt
            out.append(r)
        return out
