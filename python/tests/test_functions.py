"""The Python binding's own rules: argument lists and keywords, which values
an input takes, the shapes and types of outputs, errors, the console text."""
import subprocess
import sys

import numpy as np
import pytest

import ordo
from ordo import _ordo
from conftest import module_environment


def ranking_inputs(d=2, n=6, seed=0):
    rng = np.random.RandomState(seed)
    x = rng.uniform(0, 1, (d, n))
    return [x, d, n, 200, 1.0, np.full(n - 1, 10.0), 0, np.eye(d), 1.0, 1.0, np.zeros(d), 0, 0.0, 1.0, 0]


def identifier_of(call):
    with pytest.raises((TypeError, ValueError, MemoryError)) as info:
        call()
    assert str(info.value).startswith(info.value.identifier + ": ")
    return type(info.value), info.value.identifier


def test_the_number_of_inputs_picks_the_form_and_keywords_take_table_names():
    full = ranking_inputs()
    outputs = ordo.ordofit(*full)
    assert len(outputs) == 5
    compact = full[:12] + [0, 5]
    assert len(ordo.ordofit(*compact)) == 3
    # the same call, the last inputs by keyword, in any order
    again = ordo.ordofit(*compact[:11], doEncoding=compact[11], seed=5, verbose=0)
    assert np.array_equal(again[1], ordo.ordofit(*compact)[1])

    assert identifier_of(lambda: ordo.ordofit(*full[:14], verbose=0, seed=1, foo=2)) == (TypeError, "ordofit:nargin")
    # keywords name inputs of the form the count picks
    assert identifier_of(lambda: ordo.ordofit(*full[:14], verbose=0)) == (TypeError, "ordofit:keyword")
    assert identifier_of(lambda: ordo.ordofit(*full[:14], nx=2)) == (TypeError, "ordofit:keyword")
    # a keyword past the count leaves a hole
    assert identifier_of(lambda: ordo.ordofit(*compact[:12], seed=5)) == (TypeError, "ordofit:keyword")
    with pytest.raises(TypeError, match=r"^ordofit:keyword: input 2 \(nx\) is given twice"):
        ordo.ordofit(*full[:14], nx=2)


def test_array_inputs_take_real_array_likes_and_refuse_the_rest():
    ranking = [3, 1, 2]
    expected = ordo.orderloss(np.array(ranking, dtype=float), 3)
    assert expected == 2 / 3
    for value in ([3, 1, 2], (3, 1, 2), np.array([3, 1, 2], dtype=np.int16),
                  np.array([[3], [1], [2]], dtype=np.float32), np.array([3, 1, 2], dtype=np.uint8)):
        assert ordo.orderloss(value, 3) == expected
    assert ordo.orderloss(np.array([True, False]), 2) == 1.0
    for bad, given in ((np.array([1j, 2, 3]), "complex128 array of shape (3,)"), ("abc", "str"), (None, "NoneType"),
                       ([1, "a", 2], "list of shape (3,) and dtype <U21"), ({"a": 1}, "dict"),
                       (np.array([1, None, 3], dtype=object), "object array of shape (3,)")):
        with pytest.raises(TypeError) as info:
            ordo.orderloss(bad, 3)
        assert str(info.value) == ("orderloss:notDouble: input 1 (ranking) must be a real, non-sparse double "
                                   "array; got " + given)


def test_scalar_inputs_take_any_real_number_or_one_element():
    for npoints in (3, 3.7, np.int64(3), np.float32(3.5), np.array(3), np.array([[3]]), [3]):
        assert ordo.orderloss([3, 1, 2], npoints) == 2 / 3
    assert np.isnan(ordo.orderloss([3, 1, 2], True))  # one value: no pair, 0/0
    for bad, given in ((np.array([3, 3]), "int64 array of shape (2,)"), (2 + 0j, "complex"), ("3", "str"),
                       (None, "NoneType"), (2 ** 70, "int"), (np.zeros((0, 1)), "float64 array of shape (0, 1)")):
        with pytest.raises(TypeError) as info:
            ordo.orderloss([3, 1, 2], bad)
        assert str(info.value) == ("orderloss:notScalar: input 2 (npoints) must be a real numeric or logical "
                                   "scalar; got " + given)


def test_points_are_columns_and_a_1d_array_is_one_row():
    # one-dimensional points: a 1-d array of n values is 1-by-n
    x = np.linspace(0, 1, 5)
    row = ordo.ordofit(x, 1, 5, 100, 1.0, np.ones(4), 0, 1, 1, 1, 0, 0, 0, 0, 0)
    column_major = ordo.ordofit(x.reshape(1, 5), 1, 5, 100, 1.0, np.ones(4), 0, 1, 1, 1, 0, 0, 0, 0, 0)
    assert row[0].shape == (1, 5)
    assert np.array_equal(row[1], column_major[1])
    with pytest.raises(ValueError, match=r"^ordofit:shape: input 1 \(x_training\) must have nx = 5 rows and "
                                         r"ntraining = 1 columns; it is 1x5"):
        ordo.ordofit(x, 5, 1, 100, 1.0, np.ones(4), 0, 1, 1, 1, 0, 0, 0, 0, 0)
    # a C-ordered and a Fortran-ordered array of the same points agree
    inputs = ranking_inputs(3, 7)
    c_order = ordo.ordofit(*inputs)
    inputs[0] = np.asfortranarray(inputs[0])
    assert np.array_equal(c_order[1], ordo.ordofit(*inputs)[1])
    # the transpose of the points is a different point set
    inputs[0] = np.ascontiguousarray(inputs[0].T).reshape(3, 7)
    assert not np.array_equal(c_order[1], ordo.ordofit(*inputs)[1])


def test_every_layout_and_dtype_of_a_matrix_reads_the_same_values():
    # Inputs that are not column-major float64 are copied (strided float64
    # matrices by the module itself, in tiles of 64 by 64): every layout must
    # give the bits of the column-major array of the same values.
    d, n, m = 70, 9, 130
    inputs = ranking_inputs(d, n, seed=4)
    rng = np.random.RandomState(5)
    big_x = rng.uniform(-2, 2, (2 * d, 3 * n))
    big_eval = rng.uniform(-2, 2, (2 * d, 2 * m))
    x, x_eval = big_x[::-2, ::3], big_eval[1::2, ::-2]  # negative and odd strides

    def model_and_values(x, x_eval):
        inputs[0] = x
        x_encoded, alpha, scale, _, _ = ordo.ordofit(*inputs)
        f = ordo.ordoeval(x, x_eval, m, d, n, alpha, scale, 0, 0, 0, 0, scale, 0, 0, 0, 0)
        return alpha, f

    want = model_and_values(np.asfortranarray(x), np.asfortranarray(x_eval))
    for layout in (np.ascontiguousarray, lambda a: a, lambda a: np.ascontiguousarray(a.T).T):
        got = model_and_values(layout(x), layout(x_eval))
        assert all(np.array_equal(w, g) for w, g in zip(want, got))
    ints = np.ascontiguousarray(np.round(8 * x).astype(np.int32))
    assert np.array_equal(model_and_values(ints, x_eval)[0], model_and_values(np.asfortranarray(ints, float), x_eval)[0])


def test_outputs_have_octave_shapes_and_always_1_by_1_ones_are_floats():
    inputs = ranking_inputs(2, 6)
    x_encoded, alpha, scale, x_min, x_max = ordo.ordofit(*inputs)
    assert x_encoded.shape == (2, 6) and alpha.shape == (5, 1) and x_min.shape == (2, 1)
    assert x_encoded.dtype == np.float64 and x_encoded.flags.f_contiguous and x_encoded.flags.writeable
    assert isinstance(scale, float)
    f = ordo.ordoeval(x_encoded, np.zeros((2, 1)), 1, 2, 6, alpha, scale, 0, 0, 0, 0, scale, 0, 0, 0, 0)
    assert isinstance(f, np.ndarray) and f.shape == (1, 1)  # 1-by-neval, whatever neval is
    point = ordo.ordoeval(x_encoded, np.zeros(2), 2, 6, alpha, scale, 0, 0, 0)
    assert isinstance(point, float) and point == f[0, 0]
    assert ordo.ordo_version() == ordo.__version__
    info = ordo.build_info()
    assert set(info) == {"version", "compiler", "flags", "build"} and "-ffp-contract=off" in info["flags"]
    with open(__import__("conftest").SOURCE_DIR + "/VERSION") as f:
        assert ordo.__version__ == f.read().strip()


def test_failures_carry_octave_identifiers_and_messages():
    inputs = ranking_inputs(2, 6)
    inputs[0][1, 2] = np.nan
    with pytest.raises(ValueError) as info:
        ordo.ordofit(*inputs)
    assert str(info.value) == "ordofit:notFinite: input 1 (x_training) must be finite; element 6 is NaN"
    assert info.value.identifier == "ordofit:notFinite"
    assert identifier_of(lambda: ordo.regroeval(1)) == (TypeError, "regroeval:nargin")
    assert identifier_of(lambda: ordo.orderloss([1, 2], -1e12)) == (ValueError, "orderloss:badInteger")
    # points of dimension 0, so the inputs stay small while the whole Gram
    # matrix of a million points, asked for by a cache size above it, cannot
    # be had
    n = 1000000
    with pytest.raises(MemoryError, match=r"^regrofit:outOfMemory: out of memory: this call needs \d+ bytes"):
        ordo.regrofit(np.zeros((0, n)), np.zeros(n), 0, n, 1, 0, 0.1, np.ones(n), 0, 1, 1, 1, 0, 0, 0, 0, 1e12)
    with pytest.raises(ValueError, match="no function named"):
        _ordo.call("nosuch", (), {})


def test_printed_text_goes_to_sys_stdout(capsys):
    inputs = ranking_inputs(2, 6)
    ordo.ordofit(*inputs[:12], 1, 3)
    printed = capsys.readouterr().out
    assert printed.startswith("nx = 2\nntraining = 6\nniter = 200\n") and printed.endswith("colLen=2\n")
    with pytest.raises(ValueError, match="ordofit:shape"):
        ordo.ordofit(inputs[0], 2, 5, *inputs[3:12], 0)
    assert capsys.readouterr().out.startswith("Small error: the matrix 'x_training'")


def test_copies_of_the_inputs_are_refused_before_they_are_made():
    # A C-ordered view that holds no memory of its own (a broadcast) reads as a
    # copy larger than the child's address space: MemoryError with the
    # function's identifier, before numpy or the module touches any of it;
    # likewise for an array in a named form's dict.
    script = "\n".join([
        "import resource, numpy as np, ordo",
        "resource.setrlimit(resource.RLIMIT_AS, (4 << 30, resource.getrlimit(resource.RLIMIT_AS)[1]))",
        "try:",
        "    ordo.orderloss(np.broadcast_to(0.0, (2, 400000000)), 1)",
        "except MemoryError as e:",
        "    print(e.identifier, 'copies of the inputs' in str(e))",
        "try:",
        "    ordo.ordofit(np.zeros((1, 3)), {'C_bounds': np.broadcast_to(1.0, (800000000,))})",
        "except MemoryError as e:",
        "    print(e.identifier, 'copies of the inputs' in str(e))",
    ])
    run = subprocess.run([sys.executable, "-c", script], env=module_environment(), capture_output=True, text=True,
                         timeout=60)
    assert run.stdout == "orderloss:outOfMemory True\nordofit:outOfMemory True\n", run.stderr


def test_docstrings_carry_the_text_of_the_octave_help_files():
    # Between the usage lines and the example, a help file holds what the
    # tables and the prose say: the docstring holds the same words in order.
    import os
    from conftest import SOURCE_DIR
    for entry in _ordo.functions():
        name = entry["name"]
        with open(os.path.join(SOURCE_DIR, name, name + ".m")) as f:
            lines = [line[1:] for line in f.read().splitlines()]
        end = next(i for i, line in enumerate(lines) if line.strip() in ("Example:", "ordo @ORDO_VERSION@"))
        last_usage = max(i for i, line in enumerate(lines[:end])
                         if " = " + name in line and (name + " (" in line or line.endswith("= " + name)))
        start = lines.index("", last_usage)
        body = " ".join(" ".join(lines[start:end]).split())
        doc = getattr(ordo, name).__doc__ if name != "ordo_version" else _ordo.help(name)
        assert body and body in " ".join(doc.split()), name
        # One call line per argument list, and one for the named form.
        assert doc.count(name + "(") == len(entry["forms"]) + (entry["named"] is not None), name
