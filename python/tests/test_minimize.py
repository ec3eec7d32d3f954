"""ordo.minimize and ordo.Ordomin: the same run as Octave's ordomin to the bit,
ask and tell equal to the one-call form, parallel evaluation equal to serial,
the box never left, restarts within the budget."""
import concurrent.futures
import math
import struct
import subprocess

import numpy as np
import pytest

import ordo

SCALES = 10.0 ** (3 * np.arange(5) / 4)


def ellipsoid(x):
    return float(np.sum(SCALES * (np.asarray(x) - 0.3) ** 2))


def awkward(x):
    # Unusable (NaN) in part of the space, so points are redrawn.
    return math.nan if x[0] > 0.9 else ellipsoid(x)


def failing(x):
    if x[1] > 0.6:
        raise RuntimeError("the simulation crashed")
    return ellipsoid(x)


def rastrigin(x):
    x = np.asarray(x)
    return float(10 * x.size + np.sum(x ** 2 - 10 * np.cos(2 * np.pi * x)))


def hexes(a):
    return [struct.pack(">d", v).hex() for v in np.asarray(a, dtype=float).ravel(order="F")]


OCTAVE_CASES = {
    # name: (Octave function, Python function, options)
    "model_and_redraws": ("@(x) awkward_fun (x)", awkward, dict(Seed=11, MaxFunEvals=700)),
    "restarts_in_a_box": ("@(x) ellipsoid_fun (x)", ellipsoid,
                          dict(Seed=5, MaxFunEvals=900, Restarts=2, TolX=1e-3, BIPOP=True,
                               LowerBounds=[-1, -1, 0.5, -np.inf, -1], UpperBounds=1)),
    "active_and_quadratic": ("@(x) ellipsoid_fun (x)", ellipsoid,
                             dict(Seed=3, MaxFunEvals=800, ActiveCovariance=True, QuadraticModel=True)),
}


def test_octave_and_python_give_the_same_run(octave, tmp_path):
    cli, mexdir = octave
    # The scales as Python computed them, digit for digit: Octave's 10 .^ p
    # and numpy's 10.0 ** p differ in the last bit for some p.
    scales = "; ".join(repr(float(v)) for v in SCALES)
    (tmp_path / "ellipsoid_fun.m").write_text(
        "function v = ellipsoid_fun (x)\n  v = sum ([%s] .* (x - 0.3) .^ 2);\nend\n" % scales)
    (tmp_path / "awkward_fun.m").write_text(
        "function v = awkward_fun (x)\n  if x(1) > 0.9\n    v = NaN;\n  else\n    v = ellipsoid_fun (x);\n  end\nend\n")
    script = ["addpath('%s'); addpath('%s');" % (mexdir, tmp_path)]
    for name, (fun, _, opts) in OCTAVE_CASES.items():
        fields = []
        for key, value in opts.items():
            value = np.atleast_1d(np.asarray(value, dtype=float))
            fields.append("'%s', [%s]" % (key, " ".join(repr(float(v)).replace("inf", "Inf") for v in value)))
        script.append("[x, f, c, out] = ordomin (%s, 0.5 * ones (5, 1), 0.4, struct (%s));" % (fun, ", ".join(fields)))
        script.append("printf ('%s %%s\\n', strjoin (cellstr (num2hex ([x; f; c; out.history(:); "
                      "out.perGeneration.sigma(:)]))', ' '));" % name)
    run = subprocess.run([cli, "--norc", "--no-history", "--quiet", "--no-window-system", "--eval", "\n".join(script)],
                         capture_output=True, text=True, timeout=300, check=True)
    lines = dict(line.split(" ", 1) for line in run.stdout.splitlines() if line.split(" ", 1)[0] in OCTAVE_CASES)
    for name, (_, fun, opts) in OCTAVE_CASES.items():
        r = ordo.minimize(fun, 0.5 * np.ones(5), 0.4, **opts)
        mine = hexes(np.concatenate([r.x, [r.fun, r.nfev], r.history.ravel(order="F"),
                                     r.per_generation["sigma"]]))
        assert lines[name].split() == mine, name
        assert r.nfev > 100 and np.isnan(r.history[:, 1]).any() == (name == "model_and_redraws")


def test_ask_and_tell_is_the_one_call_form():
    opts = dict(seed=3, max_fun_evals=800)
    for vectorized in (False, True):
        if vectorized:
            one_call = ordo.minimize(lambda X: [awkward(x) for x in X], 0.5 * np.ones(5), 0.5, vectorized=True, **opts)
        else:
            one_call = ordo.minimize(awkward, 0.5 * np.ones(5), 0.5, **opts)
        es = ordo.Ordomin(0.5 * np.ones(5), 0.5, **opts)
        while not es.stop():
            X = es.ask()
            X = X if vectorized else X[:1]  # the one-call form evaluates one point at a time
            es.tell(X, [awkward(x) for x in X])
        r = es.result
        assert r.nit > 50 and np.isnan(r.history[:, 1]).any()
        for key in ("x", "history", "C", "mean"):
            assert np.array_equal(r[key], one_call[key], equal_nan=True), key
        assert r.per_generation["on_model"].sum() == one_call.model_generations > 0
    with pytest.raises(ValueError, match="ordomin:badTell"):
        es = ordo.Ordomin(0.5 * np.ones(5), 0.5, **opts)
        X = es.ask()
        es.tell(X + 1e-9, np.ones(len(X)))


@pytest.mark.parametrize("kind", ["process_pool", "dask"])
def test_executor_equals_serial(kind):
    opts = dict(seed=8, max_fun_evals=600)
    serial = ordo.minimize(ellipsoid, 0.5 * np.ones(5), 0.4, **opts)
    if kind == "process_pool":
        with concurrent.futures.ProcessPoolExecutor(2) as pool:
            parallel = ordo.minimize(ellipsoid, 0.5 * np.ones(5), 0.4, executor=pool, **opts)
            crashed = ordo.minimize(failing, 0.5 * np.ones(5), 0.4, executor=pool, **opts)
    else:
        distributed = pytest.importorskip("distributed")
        with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                      dashboard_address=None) as cluster, distributed.Client(cluster) as client:
            parallel = ordo.minimize(ellipsoid, 0.5 * np.ones(5), 0.4, executor=client, **opts)
            crashed = ordo.minimize(failing, 0.5 * np.ones(5), 0.4, executor=client, **opts)
    assert np.array_equal(parallel.history, serial.history) and np.array_equal(parallel.x, serial.x)
    assert parallel.model_generations > 0
    # A crashed evaluation is unusable: counted, its point redrawn, the run goes on.
    assert np.isnan(crashed.history[:, 1]).sum() >= 3 and crashed.fun < 1e-8
    assert crashed.stop_reason in ("TolFun", "TolX", "MaxFunEvals") and crashed.nfev == len(crashed.history)


def test_points_never_leave_the_box():
    lower = np.array([-1.0, 0.5, -np.inf, -2.0, 0.45])
    upper = np.array([0.2, 1.0, 0.1, np.inf, 0.45])
    seen = []

    def shifted_sphere(x):
        seen.append(np.array(x))
        return float(np.sum((np.asarray(x) - 3.0) ** 2))

    r = ordo.minimize(shifted_sphere, np.zeros(5), 2.0, seed=2, lower_bounds=lower, upper_bounds=upper,
                      max_fun_evals=1500)
    X = np.array(seen)
    assert len(X) == r.nfev and (X >= lower).all() and (X <= upper).all()
    # The box's corner nearest the optimum (3, ...) is found.
    assert np.allclose(r.x[[0, 1, 2, 4]], [0.2, 1.0, 0.1, 0.45], atol=1e-4) and abs(r.x[3] - 3) < 1e-3


def test_restarts_share_the_budget():
    r = ordo.minimize(rastrigin, 3 * np.ones(5), 1.0, seed=4, restarts=9, max_fun_evals=6000, tol_x=1e-6,
                      surrogate=False)
    runs = r.runs
    assert len(runs) >= 3 and r.nfev <= 6000
    assert sum(run["evaluations"] for run in runs) == r.nfev
    assert [run["pop_size"] for run in runs[:3]] == [8, 16, 32]
    assert np.all(np.diff(r.per_generation["run"]) >= 0)
    assert min(run["fun"] for run in runs) == r.fun


def test_progress_lines_and_a_start_function_per_run(capsys):
    starts = []

    def start():
        starts.append(np.full(5, 3.0 + len(starts)))
        return starts[-1]

    r = ordo.minimize(rastrigin, start, 1.0, seed=4, restarts=2, max_fun_evals=3000, tol_x=1e-6,
                      surrogate=False, display="iter")
    lines = capsys.readouterr().out.splitlines()
    assert lines[0].split() == ["gen", "evals", "best", "sigma", "modelerr", "onmod"]
    assert sum(line.startswith("restart") for line in lines) == len(r.runs) - 1 >= 1
    assert len(starts) == len(r.runs)
    last = [float(v) for v in lines[-1].split()]
    assert last[1] == r.nfev and abs(last[2] - r.fun) <= 1e-6 * abs(r.fun)
    with pytest.raises(TypeError, match="ordomin:unknownOption"):
        ordo.minimize(rastrigin, np.ones(2), 1.0, popsize=6)
