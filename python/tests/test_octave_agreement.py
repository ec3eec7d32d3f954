"""The same calls through Octave's MEX modules and through Python: every
output, every printed character and every error must agree to the last bit.

Inputs and outputs cross between the hosts as the hex of their 64 bits
(num2hex in Octave), so nothing is rounded on the way.
"""
import contextlib
import io
import os
import struct
import subprocess

import numpy as np
import pytest

import ordo
from ordo import _ordo

from conftest import TESTS_DIR


def to_hex(values):
    return " ".join(struct.pack(">d", v).hex() for v in values)


def from_hex(words):
    return np.array([struct.unpack(">d", bytes.fromhex(w))[0] for w in words])


def text_of(hexed):
    return "" if hexed == "-" else bytes.fromhex(hexed).decode()


def as_matrix(value):
    """An input as Octave sees it: a 1-d array is a row, a number 1-by-1."""
    a = np.asarray(value, dtype=float)
    if a.ndim == 0:
        a = a.reshape(1, 1)
    elif a.ndim == 1:
        a = a.reshape(1, -1)
    return a


def run_python(fn, inputs, kwargs):
    """(outputs as a list, None) or (None, exception), and the console text."""
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        try:
            result = _ordo.call(fn, tuple(inputs), kwargs)
            error = None
        except (ValueError, TypeError, MemoryError) as e:
            result, error = None, e
    if result is not None and not isinstance(result, tuple):
        result = (result,)
    return result, error, out.getvalue()


def run_octave(octave, cases, tmp_path):
    cli, mexdir = octave
    infile, outfile = tmp_path / "cases.txt", tmp_path / "results.txt"
    with open(infile, "w") as f:
        for fn, nout, inputs in cases:
            f.write("case %s %d %d\n" % (fn, nout, len(inputs)))
            for value in inputs:
                m = as_matrix(value)
                f.write("%d %d %s\n" % (m.shape[0], m.shape[1], to_hex(m.ravel(order="F"))))
    subprocess.run([cli, "--norc", "--no-history", "--quiet", "--no-window-system", "--eval",
                    "addpath('%s'); addpath('%s'); octave_cases('%s', '%s');" % (mexdir, TESTS_DIR, infile, outfile)],
                   check=True, timeout=120, stdout=subprocess.DEVNULL)
    results = []
    with open(outfile) as f:
        lines = iter(f.read().splitlines())
    for _ in cases:
        head = next(lines).split()
        if head[0] == "ok":
            outputs = []
            for _ in range(int(head[1])):
                words = next(lines).split()
                if words[0] == "m":
                    rows, cols = int(words[1]), int(words[2])
                    outputs.append(from_hex(words[3:]).reshape((rows, cols), order="F"))
                elif words[0] == "s":
                    outputs.append(text_of(words[1]))
                else:
                    outputs.append({words[k]: text_of(words[k + 1]) for k in range(1, len(words), 2)})
            error = None
        else:
            outputs, error = None, (head[1], text_of(head[2]))
        text = text_of(next(lines).split()[1])
        results.append((outputs, error, text))
    return results


def bits(a):
    return np.asarray(a, dtype=float).view(np.uint64)


def assert_same_output(py, oct_, where):
    if isinstance(oct_, str) or isinstance(oct_, dict):
        assert py == oct_, where
        return
    if isinstance(py, float):
        assert oct_.shape == (1, 1), where
        py = np.array([[py]])
    assert py.shape == oct_.shape, where
    assert np.array_equal(bits(py), bits(oct_)), "%s: values differ\npython %r\noctave %r" % (where, py, oct_)


def make_cases():
    """(function, nargout, inputs, keyword names used from Python) per call.

    The evaluators' cases are filled in later from the learners' Python
    outputs (equal to Octave's, or the learners' cases fail).
    """
    rng = np.random.RandomState(9)
    d, n = 3, 14
    x = rng.uniform(-1, 1, (d, n))
    M = rng.uniform(-1, 1, (d, d))
    c = rng.uniform(-0.5, 0.5, d)
    C = rng.uniform(1, 20, n - 1)
    y = np.sin(3 * x[0]) + x[1] ** 2 - x[2]
    q = rng.uniform(-1.5, 1.5, (d, 9))
    q[1, 4] = np.nan                         # a query point may hold NaN
    P = np.where(rng.rand(n, n) < 0.2, rng.uniform(0.5, 2, (n, n)), 0.0)
    np.fill_diagonal(P, 0)
    same = np.tile([[0.25], [0.5], [0.75]], (1, 5))
    return {
        # ordofit, full form: Gaussian with encoding and rescaling; polynomial without
        "fit_gauss": ("ordofit", 5, [x, d, n, 400, 0.7, C, 0, M, 1.3, 0.8, c, 1, 0, 0, 1]),
        "fit_poly": ("ordofit", 5, [x, d, n, 400, 0.5, C, 1, 0, 0, 0, 0, 0, 0.4, 3, 0]),
        # ordofit, compact form with a seed and its printed trace
        "fit_compact": ("ordofit", 3, [x, d, n, 300, 1, C, 0, M, 1, 1, c, 1, 1, 17]),
        # equal points: the zero-divisor limit
        "fit_equal": ("ordofit", 5, [same, 3, 5, 50, 1, np.ones(4), 0, 0, 1, 1, 0, 0, 0, 0, 0]),
        "regro_gauss": ("regrofit", 4, [x, y, d, n, 5000, 1e-4, 0.05, np.full(n, 5.0), 0, M, 1, 1, c, 1, 0, 0]),
        "regro_poly": ("regrofit", 4, [x, y, d, n, 5000, 1e-4, 0.05, np.full(n, 5.0), 1, 0, 0, 0, 0, 0, 1.5, 2]),
        "plex": ("ordoplexfit", 4, [x, P, d, n, 500, 0, np.full((n, n), 3.0), 0, M, 1, 1, c, 1, 0, 0]),
        "loss": ("orderloss", 1, [np.array([3, 1, 2, 2, np.nan, 5, 0.5]), 7]),
        "version": ("ordo_version", 2, []),
        # failures: the same identifier and message
        "err_nan": ("ordofit", 5, [np.where(np.arange(d * n).reshape(d, n) == 7, np.nan, x), d, n, 10, 1, C, 0,
                                   0, 1, 1, 0, 0, 0, 0, 0]),
        "err_bound": ("regrofit", 4, [x, y, d, n, 10, 1e-3, 0.1, -np.ones(n), 0, 0, 1, 1, 0, 0, 0, 0]),
        "err_short": ("ordofit", 5, [x, d, n, 10, 1, C[:5], 0, 0, 1, 1, 0, 0, 0, 0, 0]),
        "err_integer": ("orderloss", 1, [np.ones(3), 3e9]),
        "err_count": ("regroeval", 1, [x, q, -1, d, n, np.ones(n), 1, 0, 0, 0, 0, 0, 1, 0]),
        "err_index": ("ordoplexeval", 1, [x, q, 9, d, n, 1, np.array([0, n + 3, 1.0]), 1, 0, 0, 0, 0, 1, 0]),
        "err_nargin": ("regroeval", 1, [x, q, 9]),
        "err_trace": ("ordofit", 3, [x, d, n, 10, np.inf, C, 0, 0, 1, 1, 0, 0, 1]),
        # a point set of the wrong size: no output in Octave (and its message)
        "shape": ("ordofit", 0, [x, d, n + 1, 10, 1, C, 0, 0, 1, 1, 0, 0, 0]),
    }


def evaluator_cases(fits, rng_seed=4):
    rng = np.random.RandomState(rng_seed)
    g, p, r, rp, pl = (fits[k] for k in ("fit_gauss", "fit_poly", "regro_gauss", "regro_poly", "plex"))
    base = make_cases()
    x, d = base["fit_gauss"][2][0], 3
    n = x.shape[1]
    M, c = base["fit_gauss"][2][7], base["fit_gauss"][2][10]
    q = rng.uniform(-1.5, 1.5, (d, 9))
    q[2, 3] = np.nan
    return {
        "eval_gauss": ("ordoeval", 1, [g[0], q, 9, d, n, g[1], g[2], M, c, 1, 0, g[2], 0, 1, g[3], g[4]]),
        "eval_poly": ("ordoeval", 1, [p[0], q, 9, d, n, p[1], p[2], 0, 0, 0, 1, 0.4, 3, 0, 0, 0]),
        "eval_point": ("ordoeval", 1, [g[0], q[:, 1], d, n, g[1], g[2], M, c, 1]),
        "regroeval_gauss": ("regroeval", 1, [r[0], q, 9, d, n, r[1], r[2], M, c, 1, r[3], 0, r[2], 0]),
        "regroeval_poly": ("regroeval", 1, [rp[0], q, 9, d, n, rp[1], rp[2], 0, 0, 0, rp[3], 1, 1.5, 2]),
        "plexeval": ("ordoplexeval", 1, [pl[0], q, 9, d, n, pl[3], pl[1], pl[2], M, c, 1, 0, pl[2], 0]),
    }


def check_all(octave, tmp_path, cases):
    """Runs `cases` in both hosts, compares, and returns Python's outputs by name."""
    names = list(cases)
    octave_results = run_octave(octave, [cases[k] for k in names], tmp_path)
    python_results = {}
    for name, (oct_out, oct_error, oct_text) in zip(names, octave_results):
        fn, nout, inputs = cases[name]
        outputs, error, text = run_python(fn, inputs, {})
        if oct_error is not None:
            identifier, message = oct_error
            assert error is not None, "%s: Octave raised %s, Python did not" % (name, identifier)
            assert error.identifier == identifier, name
            # Octave puts the function's name in front of the message.
            assert message.startswith(fn + ": "), message
            assert str(error) == identifier + ": " + message[len(fn) + 2:], name
        elif nout == 0:
            # No output in Octave: a ValueError in Python, after the same text.
            assert isinstance(error, ValueError) and error.identifier == fn + ":shape", name
        else:
            assert error is None, "%s: %s" % (name, error)
            assert len(outputs) == nout
            for k in range(nout):
                assert_same_output(outputs[k], oct_out[k], "%s output %d" % (name, k + 1))
        assert text == oct_text, "%s: printed text differs" % name
        python_results[name] = outputs
    return python_results


def test_every_function_agrees_with_octave_to_the_bit(octave, tmp_path):
    fits = check_all(octave, tmp_path, make_cases())
    # Some calls must print, some must fail: a runner that ignored its
    # cases would not pass the checks above.
    assert fits["version"][0] == ordo.ordo_version()
    (tmp_path / "eval").mkdir()
    check_all(octave, tmp_path / "eval", evaluator_cases(fits))


def test_keywords_and_python_values_give_the_same_bits():
    """Keywords, ints, bools, numpy scalars, float32 and 1-d arrays are read
    as the positional float64 call reads them."""
    cases = make_cases()
    fn, _, inputs = cases["fit_gauss"]
    reference = _ordo.call(fn, tuple(inputs), {})
    names = [i["name"] for i in _ordo.functions()[0]["forms"][0]["inputs"]]
    assert _ordo.functions()[0]["name"] == "ordofit"
    by_name = dict(zip(names, inputs))
    by_name["nx"] = np.int8(3)
    by_name["doEncoding"] = True
    by_name["epsilon"] = np.array([[0.7]])
    by_name["C_bounds"] = list(inputs[5])
    by_name["x_center"] = inputs[10].reshape(-1, 1)
    again = ordo.ordofit(inputs[0], **{k: v for k, v in by_name.items() if k != "x_training"})
    for a, b in zip(reference, again):
        assert np.array_equal(bits(a), bits(b))
    # float32 points are widened exactly: the same bits as the widened array
    x32 = inputs[0].astype(np.float32)
    r32 = ordo.ordofit(x32, *inputs[1:])
    r64 = ordo.ordofit(x32.astype(np.float64), *inputs[1:])
    assert np.array_equal(bits(r32[1]), bits(r64[1]))
