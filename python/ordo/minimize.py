"""ordomin for Python: minimize(fun, x0, sigma0, **options) and the ask-and-tell class Ordomin.

The strategy is the compiled core that Octave's ordomin runs: the same seed
gives the same points and the same result, to the bit. Options take Octave's
names (PopSize, MaxFunEvals, ...) or their snake_case forms (pop_size,
max_fun_evals, ...); see ``options_help()``.
"""
import math
import numbers
import sys

import numpy as np

from . import _ordo

__all__ = ["minimize", "Ordomin", "OrdominResult", "options_help"]


def options_help():
    """ordomin's options, one line each: keyword, Octave name, doc and default."""
    return "\n".join("    %-15s (%s) %s  [%s]" % (o["python_name"], o["name"], o["doc"], o["default"])
                     for o in _ordo.ordomin_options())


class OrdominResult(dict):
    """The result of a run, as scipy.optimize.OptimizeResult: a dict whose keys are also attributes.

    x, fun: the best point evaluated and its value; nfev: evaluations; nit:
    generations; status: 0 when the target (StopFitness) was reached, else 1
    (the other stop reasons), message and stop_reason: the stop reason;
    success: status == 0; history: nfev-by-3 (count, value or NaN, best so
    far); per_generation: dict of arrays (evaluations, on_model, model_error,
    model_run, sigma, best, run); runs: one dict per run; model_generations,
    model_time; mean, sigma, C: the last search distribution; seed.
    """

    def __getattr__(self, name):
        try:
            return self[name]
        except KeyError:
            raise AttributeError(name) from None

    __setattr__ = dict.__setitem__

    def __repr__(self):
        keys = ("message", "success", "fun", "x", "nfev", "nit", "model_generations")
        return "\n".join("%17s: %r" % (k, self[k]) for k in keys if k in self)

    def plot(self, filename=None, ax=None):
        """Best value and sigma against evaluations, model generations marked (needs matplotlib).

        Saves to `filename` when given; returns the matplotlib Figure.
        """
        try:
            import matplotlib
            if filename is not None and ax is None:
                matplotlib.use("Agg", force=False)
            import matplotlib.pyplot as plt
        except ImportError as e:
            raise ImportError("OrdominResult.plot needs matplotlib (Debian: python3-matplotlib)") from e
        per = self["per_generation"]
        if ax is None:
            fig, ax = plt.subplots(figsize=(7, 4.5))
        else:
            fig = ax.figure
        best = np.asarray(per["best"], dtype=float)
        finite = np.isfinite(best) & (best > 0)
        ax.semilogy(per["evaluations"][finite], best[finite], "-", color="C0", label="best value")
        ax.semilogy(per["evaluations"], per["sigma"], "-", color="C1", label="sigma")
        on = np.asarray(per["on_model"], dtype=bool)
        if on.any():
            ax.semilogy(per["evaluations"][on], per["sigma"][on], "o", ms=3, color="C2",
                        label="ranked by the model")
        for run in self["runs"][1:]:
            ax.axvline(run["start_evaluations"], color="0.7", lw=0.8)
        ax.set_xlabel("evaluations")
        ax.set_title("ordomin: %s after %d evaluations" % (self["message"], self["nfev"]))
        ax.legend()
        ax.grid(True, which="major", alpha=0.3)
        if filename is not None:
            fig.savefig(filename, dpi=100)
        return fig


def _result(core):
    r = OrdominResult(core.result())
    reason = r["stop_reason"]
    r["message"] = reason
    r["status"] = 0 if reason == "StopFitness" else 1
    r["success"] = reason == "StopFitness"
    return r


class Ordomin:
    """ordomin by ask and tell, for functions you evaluate yourself.

        es = ordo.Ordomin(x0, sigma0, seed=1, stop_fitness=1e-8)
        while not es.stop():
            X = es.ask()                       # k-by-n, one point per row
            es.tell(X, [f(x) for x in X])      # NaN: unusable, redrawn
        es.result                              # an OrdominResult

    ask() returns the points of the current generation that still need a
    value (generations the ranking model ranks alone run inside it); tell(X,
    f) takes values for the first k of them, in order. stop() is the stop
    reason, '' (false) while the run goes on. x0 may be a function returning
    a start point, called for every run (restarts).
    """

    def __init__(self, x0, sigma0, **options):
        self._start = x0 if callable(x0) else None
        self._core = _ordo.OrdominCore(x0() if self._start else x0, sigma0, options)
        self._show()

    def _show(self):
        text = self._core.take_display()
        if text:
            sys.stdout.write(text)

    @property
    def n(self):
        return self._core.n

    def ask(self):
        X = self._core.ask()
        self._show()
        return X

    def tell(self, X, f):
        f = np.asarray([_usable(v) for v in np.atleast_1d(np.asarray(f, dtype=object))], dtype=float)
        self._core.tell(np.asarray(X, dtype=float).reshape(len(f), -1), f)
        self._show()
        if self._start is not None and self._core.restart_due():
            self._core.set_start(self._start())

    def stop(self):
        return self._core.stop_reason()

    @property
    def result(self):
        return _result(self._core)


def _usable(v):
    """A value of fun as a float; NaN when it is not one real number."""
    if isinstance(v, (bool, np.bool_)):
        return float(v)
    if isinstance(v, numbers.Real):
        return float(v)
    try:
        a = np.asarray(v)
    except Exception:
        return math.nan
    if a.size == 1 and a.dtype.kind in "biuf":
        return float(a.reshape(()))
    return math.nan


def _vector_values(v, k):
    """k values of a vectorized fun, all NaN unless it gave exactly k."""
    try:
        v = np.asarray(v, dtype=object).ravel()
    except Exception:
        return [math.nan] * k
    return [_usable(a) for a in v] if v.size == k else [math.nan] * k


def _gather_raw(future, timeout):
    """The future's result; None when it failed or was lost."""
    try:
        return future.result(timeout=timeout)
    except Exception:
        return None


def _gather(futures, timeout):
    values = []
    for fut in futures:
        try:
            values.append(_usable(fut.result(timeout=timeout)))
        except BaseException as e:  # a failed or lost evaluation is unusable
            if isinstance(e, KeyboardInterrupt):
                raise
            values.append(math.nan)
    return values


def minimize(fun, x0, sigma0, executor=None, timeout=None, **options):
    """Minimize fun with CMA-ES, letting a ranking model stand in for fun while it ranks well.

    fun(x) takes a 1-d array of n values and returns a real number (with
    vectorized=True, fun(X) takes a k-by-n array and returns k values). x0:
    the start point (or a function returning one, called for every run),
    sigma0 the initial step size. executor: any concurrent.futures.Executor
    (a ProcessPoolExecutor, a Dask distributed Client or its executor,
    mpi4py's MPIPoolExecutor): the points of a generation are evaluated on
    it at once; an evaluation that fails, or gives no result within
    `timeout` seconds, counts as unusable and its point is redrawn. Without
    an executor, errors raised by fun pass through.

    Returns an OrdominResult (scipy's OptimizeResult style). Options:

    """
    es = Ordomin(x0, sigma0, **options)
    vectorized = es._core.vectorized
    stop_fitness = es._core.stop_fitness
    while not es.stop():
        X = es.ask()
        if len(X) == 0:
            continue
        if executor is not None:
            if vectorized:
                values = _vector_values(_gather_raw(executor.submit(fun, X), timeout), len(X))
            else:
                values = _gather([executor.submit(fun, x) for x in X], timeout)
        elif vectorized:
            values = _vector_values(fun(X), len(X))
        else:
            # One point at a time, up to the first unusable value or the first
            # at or below the target: told together, they leave the state that
            # telling each one would (an unusable point is redrawn and asked first).
            values = []
            for x in X:
                values.append(_usable(fun(x)))
                if math.isnan(values[-1]) or values[-1] <= stop_fitness:
                    break
            X = X[:len(values)]
        es.tell(X, values)
    return es.result


minimize.__doc__ = minimize.__doc__.rstrip(" ") + options_help() + "\n"
