"""The optimizer benchmark: the Python and Octave bindings of the test
functions, the figures (aRT, ratios) and the optimizer adapters."""
import math
import os
import subprocess
import sys
import types

import numpy as np
import pytest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ordo_bbob  # noqa: E402
import optimizers  # noqa: E402
import report  # noqa: E402
from optimizers import Run, Task  # noqa: E402

OCTAVE = os.environ.get("ORDO_OCTAVE_CLI")
MEX_DIR = os.environ.get("ORDO_MEX_DIR")
BBOB_DIR = os.environ.get("ORDO_BBOB_DIR")
needs_octave = pytest.mark.skipif(not (OCTAVE and MEX_DIR and BBOB_DIR), reason="Octave modules not built")


def test_python_binding_point_batch_and_errors():
    rng = np.random.default_rng(1)
    for fid in (1, 7, 12, 21, 24):
        p = ordo_bbob.Problem(fid, 4, 3)
        assert p(p.xopt) == pytest.approx(p.fopt, abs=1e-9)
        X = rng.uniform(-5, 5, (4, 6))
        batch = p(X)  # one point per column
        assert batch.shape == (6,)
        assert list(batch) == [p(X[:, k]) for k in range(6)]
        assert list(p(np.ascontiguousarray(X))) == list(batch)  # C or Fortran order alike
    with pytest.raises(ValueError):
        ordo_bbob.Problem(25, 4, 1)
    with pytest.raises(ValueError):
        ordo_bbob.Problem(1, 4, 1)(np.zeros(3))
    with pytest.raises(ValueError):
        ordo_bbob.Problem(1, 4, 1)(np.zeros((3, 4)))


@needs_octave
def test_octave_binding_gives_the_same_bits():
    X = np.random.default_rng(2).uniform(-5, 5, (5, 3))
    literal = "[" + ";".join(" ".join("%.17g" % v for v in row) for row in X) + "]"
    out = subprocess.run([OCTAVE, "--norc", "--quiet", "--no-window-system", "--eval",
                          "addpath('%s'); [fopt, xopt] = bbob_eval(15, 5, 2); f = bbob_eval(15, 5, 2, %s);"
                          "printf('%%.17g ', fopt, xopt, f)" % (BBOB_DIR, literal)],
                         capture_output=True, text=True, check=True).stdout.split()
    p = ordo_bbob.Problem(15, 5, 2)
    assert [float(v) for v in out] == [p.fopt] + list(p.xopt) + list(p(X))


def fake_run(hits_at, evals, optimizer="plain", fid=1):
    """A run reaching the targets down to 10^k at the evaluations hits_at[k]."""
    hits = [hits_at.get(e) for e in optimizers.TARGET_EXPONENTS]
    return Run(optimizer, fid, 2, 1, evals=evals, hits=hits)


def test_targets_art_and_ratio():
    # Best values 150, 50, 0.5, 5e-5, 1e-9 above f_opt = -3 at evaluations 1, 4, 9, 20, 31.
    improvements = [(1, 147.0), (4, 47.0), (9, -2.5), (20, -3 + 5e-5), (31, -3 + 1e-9)]
    hits = optimizers.evaluations_to_targets(improvements, -3.0)
    assert hits == [4, 9, 9, 20, 20, 20, 20, 31, 31, 31, 31]
    assert optimizers.improvements_of([[1, 5, 5], [2, 7, 5], [3, 2, 2], [4, np.nan, 2]]) == [(1, 5.0), (3, 2.0)]

    # aRT: evaluations of all runs over the successful ones.
    runs = [fake_run({-8: 100, -3: 50}, 100), fake_run({-3: 400}, 1000), fake_run({-8: 300, -3: 70}, 300)]
    assert report.art(runs, -8) == (1400 / 2, 2, 3)
    assert report.art(runs, -3) == (520 / 3, 3, 3)
    assert report.art(runs[1:2], -8) == (math.inf, 0, 1)

    # The table's ratio is plain / model, and the geometric mean is over
    # the functions both solve.
    plain = [fake_run({-8: 600, -3: 300}, 600, "plain", fid) for fid in (1, 2)]
    model = [fake_run({-8: 200, -3: 150}, 200, "model", 1), fake_run({-8: 300, -3: 300}, 300, "model", 2)]
    lines = report.table(plain + model, {1: "sphere", 2: "ellipsoid"})
    assert "| f1 sphere | 2 | 600 (1/1) | 200 (1/1) | 3.00 | 300 (1/1) | 150 (1/1) | 2.00 | 1e-8: 3.00 |" in lines
    assert any(line.startswith("geometric mean") and "1e-8: %.2f over 2" % math.sqrt(6) in line for line in lines)
    assert "| f2 ellipsoid | 600 (1/1) / 300 (1/1) = 2.00 |" in report.ratio_table(plain + model, {2: "ellipsoid"})
    reached, total = report.ecdf_points(plain, 2)
    assert total == 22 and reached == sorted(reached) and len(reached) == 4


@needs_octave
def test_octave_adapter_runs_and_reports():
    opt = optimizers.OctaveOrdomin(False, MEX_DIR, BBOB_DIR, OCTAVE)
    good = Task(1, 2, 1, [3.0, -2.0], 2.0, 4000, seed=7)
    bad = Task(25, 2, 1, [0.0, 0.0], 2.0, 100, seed=7)  # no such function: recorded, not fatal
    run, failed = opt.run([good, bad])
    assert not run.error and run.gap <= 1e-8
    assert run.stop == "StopFitness" and run.hits[-1] == run.evals  # stops at the first hit of 1e-8
    assert all(a <= b for a, b in zip(run.hits, run.hits[1:]))
    assert failed.error and failed.fid == 25


def test_python_adapter_reads_a_minimize_result(monkeypatch):
    # A stand-in for ordo.minimize with its result's interface (a random
    # search), so the adapter is ready for the real one.
    calls = {}

    def minimize(fun, x0, sigma0, **options):
        calls.update(options)
        rng = np.random.default_rng(options["Seed"])
        history, best = [], math.inf
        for k in range(1, 201):
            f = fun(x0 + sigma0 * rng.standard_normal(x0.size) / k)
            best = min(best, f)
            history.append((k, f, best))
        return types.SimpleNamespace(nfev=200, message="MaxFunEvals", history=np.array(history))

    monkeypatch.setitem(sys.modules, "ordo", types.SimpleNamespace(minimize=minimize))
    assert optimizers.python_minimize_available()
    p = ordo_bbob.Problem(1, 3, 2)
    (run,) = optimizers.PythonOrdomin(True).run([Task(1, 3, 2, list(p.xopt + 0.5), 0.5, 200, seed=4)])
    assert calls == {"Surrogate": True, "Seed": 4, "MaxFunEvals": 200, "StopFitness": p.fopt + 1e-8}
    assert run.evals == 200 and run.hits[0] == 1 and run.gap < 0.75


class NamedOptimizer:
    """Runs nothing: one run per task, 1 evaluation, under its name."""

    def __init__(self, name):
        self.name = name

    def run(self, tasks):
        return [Run(self.name, t.fid, t.dim, t.instance, evals=1, hits=[None] * len(optimizers.TARGET_EXPONENTS))
                for t in tasks]


def test_reuse_plain_takes_stored_batches_and_refuses_other_settings(tmp_path):
    import run_bbob
    batches = run_bbob.tasks_for([1, 2], [2], [1, 2], 2.0, 10)
    stored = fake_run({}, 7)
    stored.instance = 1
    second = fake_run({}, 7)
    second.instance = 2
    lone = fake_run({}, 7, fid=2)  # f2 lacks instance 2: its batch runs again
    reuse = {(r.fid, r.dim, r.instance): r for r in (stored, second, lone)}
    runs = run_bbob.run_all([NamedOptimizer("plain"), NamedOptimizer("model")], batches, 1, reuse)
    plain = sorted((r.fid, r.instance, r.evals) for r in runs if r.optimizer == "plain")
    assert plain == [(1, 1, 7), (1, 2, 7), (2, 1, 1), (2, 2, 1)]
    assert sorted((r.fid, r.instance) for r in runs if r.optimizer == "model") == [(1, 1), (1, 2), (2, 1), (2, 2)]

    run_bbob.save(runs, str(tmp_path))
    settings = {"optimizer": "python", "sigma0": 2.0, "budget_factor": 10, "options": {}}
    (tmp_path / "settings.json").write_text(run_bbob.json.dumps(settings))
    assert len(run_bbob.stored_plain(str(tmp_path), settings)) == 4
    with pytest.raises(SystemExit, match="other settings"):
        run_bbob.stored_plain(str(tmp_path), dict(settings, options={"ActiveCovariance": True}))
