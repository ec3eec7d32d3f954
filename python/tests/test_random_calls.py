"""Every function, called many times with valid argument lists in which a few
arguments are replaced by random Python values or keywords: each call must
return or raise ValueError, TypeError or MemoryError carrying the function's
own identifier. Anything else (another exception, a crash of the process)
fails."""
import numpy as np

import ordo
from ordo import _ordo


def valid_call(form, ninputs, rng):
    """A valid call of `form` with `ninputs` inputs, from its table: scalars
    take their example values, arrays the length their rule reads (the point
    set nx-by-ntraining), filled with values in [0.1, 1)."""
    inputs = form["inputs"]
    args = []
    for i, entry in enumerate(inputs[:ninputs]):
        if entry["kind"] != "array":
            args.append(entry["example"])
        elif i == form["points"]:
            shape = (int(inputs[form["nx"]]["example"]), int(inputs[form["ntraining"]]["example"]))
            args.append(rng.uniform(0.1, 1.0, shape))
        else:
            args.append(rng.uniform(0.1, 1.0, entry["example_length"]))
    return args


EDGE_VALUES = [0, 1, 2, 3, 4, 5, -1, 0.5, 2.9, -0.7, 100, np.nan, np.inf, -np.inf, 3e9, -3e9, 1e300, True,
               np.int8(-3), np.float32(2.5), 2 ** 80]


def random_value(rng):
    what = rng.randint(12)
    if what < 4:
        return EDGE_VALUES[rng.randint(len(EDGE_VALUES))]
    if what < 7:
        shape = tuple(rng.randint(0, 5, size=rng.randint(0, 4)))
        values = np.asarray(rng.uniform(-2, 2, shape))
        mask = np.asarray(rng.uniform(0, 1, shape) < 0.25)
        values[mask] = rng.choice([0, -1, 3, np.nan, np.inf, 1e300], size=int(mask.sum()))
        return values
    others = [lambda: None, lambda: "abc", lambda: b"\x00", lambda: [1.0, 2.0], lambda: [[1, 2], [3]],
              lambda: {"a": 1}, lambda: object(), lambda: 1 + 2j, lambda: np.array([1j, 2]),
              lambda: np.array(["x", "y"]), lambda: np.array([1, None], dtype=object),
              lambda: np.zeros((2, 0, 3)), lambda: np.ones((2, 2), dtype=bool), lambda: np.datetime64("2024-01-01")]
    return others[rng.randint(len(others))]()


def test_every_function_returns_or_raises_its_own_error():
    rng = np.random.RandomState(2026)
    targets = []
    for entry in _ordo.functions():
        for form in entry["forms"]:
            for n in range(form["required"], len(form["inputs"]) + 1):
                targets.append((entry["name"], form, n))
    assert len(targets) == 12  # the 8 functions' 10 argument lists, the seed optional in one, cacheSize in another
    outcomes = {"returned": 0, "raised": 0}
    for name, form, n in targets:
        names = [i["name"] for i in form["inputs"]]
        valid = valid_call(form, n, rng)
        assert _ordo.call(name, tuple(valid), {}) is not None
        for trial in range(300):
            args = list(valid)
            for _ in range(1 + rng.randint(3)):
                if args:
                    args[rng.randint(len(args))] = random_value(rng)
            if rng.randint(20) == 0:
                args = args[:rng.randint(len(args) + 1)] + [1] * rng.randint(3)
            kwargs = {}
            if rng.randint(4) == 0 and args:
                # the last few inputs by keyword, sometimes a wrong one
                k = rng.randint(len(args))
                for i in range(k, len(args)):
                    key = names[i] if i < len(names) and rng.randint(10) else "bogus"
                    kwargs[key] = args[i]
                args = args[:k]
            try:
                _ordo.call(name, tuple(args), kwargs)
                outcomes["returned"] += 1
            except (ValueError, TypeError, MemoryError) as e:
                assert str(e).startswith(name + ":"), repr(e)
                assert e.identifier == str(e).split(": ")[0]
                outcomes["raised"] += 1
    assert outcomes["returned"] > 100 and outcomes["raised"] > 1000, outcomes


def test_the_functions_of_the_module_are_those_of_the_tables():
    names = {entry["name"] for entry in _ordo.functions()}
    assert names == {"ordofit", "ordoeval", "regrofit", "regroeval", "ordoplexfit", "ordoplexeval", "orderloss",
                     "ordo_version"}
    for name in names - {"ordo_version"}:
        assert getattr(ordo, name).__name__ == name and name in ordo.__all__
        assert all(i["name"] in getattr(ordo, name).__doc__ for f in [s for s in _ordo.functions()
                                                                      if s["name"] == name][0]["forms"]
                   for i in f["inputs"])
