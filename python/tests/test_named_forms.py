"""The named forms from Python: a learner called as (x[, y or P], opts dict)
returns a model dict that its evaluator takes as (model, x_eval), with the
bits of the positional calls with the same values."""
import numpy as np
import pytest

import ordo


@pytest.fixture
def data():
    rng = np.random.RandomState(11)
    x = rng.uniform(0, 1, (3, 10))
    x = x[:, np.argsort(((x - 0.4) ** 2).sum(axis=0))]
    return x, rng.uniform(0, 1, (3, 7)), rng.uniform(0, 1, (3, 3)) + np.eye(3), rng.uniform(0, 1, 3), rng


def test_ordofit_and_ordoeval_by_name_give_the_positional_bits(data):
    x, z, M, c, rng = data
    C = 50 * rng.uniform(0, 1, 9)
    xe, alpha, ks, lo, hi = ordo.ordofit(x, 3, 10, 3000, 0.5, C, 1, M, 0.7, 1.3, c, 1, 0.25, 3, 1)
    model = ordo.ordofit(x, {"niter": 3000, "epsilon": 0.5, "C_bounds": C, "kernel": "polynomial", "M_encoding": M,
                             "sigma_A": 0.7, "sigma_Pow": 1.3, "x_center": c, "poly_offset": 0.25,
                             "poly_power": 3, "doNormalization": 1})
    assert np.array_equal(model["alpha"], alpha) and model["kernelScale"] == ks
    assert np.array_equal(model["x_encoded"], xe) and np.array_equal(model["x_min"], lo)
    assert (model["kernel"], model["doEncoding"], model["version"]) == (1.0, 1.0, 1.0)
    f = ordo.ordoeval(xe, z, 7, 3, 10, alpha, ks, M, c, 1, 1, 0.25, 3, 1, lo, hi)
    assert np.array_equal(ordo.ordoeval(model, z), f)
    # The defaults, and a model made by hand from the positional outputs.
    xe, alpha, ks, lo, hi = ordo.ordofit(x, 3, 10, 10 ** 6, 1, np.full(9, 1e6), 0, [], 1, 1, [], 0, 1, 2, 0)
    model = ordo.ordofit(x, {})
    assert np.array_equal(model["alpha"], alpha) and model["kernelScale"] == ks
    by_hand = dict(x_encoded=xe, alpha=alpha, kernelScale=ks, x_min=lo, x_max=hi, kernel=0, poly_offset=1,
                   poly_power=2, doEncoding=0, M_encoding=[], x_center=[], doNormalization=0, version=1)
    assert np.array_equal(ordo.ordoeval(by_hand, z), ordo.ordoeval(model, z))


def test_regrofit_and_ordoplexfit_by_name_give_the_positional_bits(data):
    x, z, M, c, rng = data
    y = np.sin(3 * x[0]) + x[1]
    C = 5 * rng.uniform(0, 1, 10)
    xe, alpha, ks, b = ordo.regrofit(x, y, 3, 10, 5000, 1e-6, 0.01, C, 1, M, 1, 1, c, 1, 0.5, 2, 1e-3)
    model = ordo.regrofit(x, y, {"niter": 5000, "tolerance": 1e-6, "epsilon": 0.01, "C_bounds": C, "kernel": 1,
                                 "M_encoding": M, "x_center": c, "poly_offset": 0.5, "cacheSize": 1e-3})
    assert np.array_equal(model["alpha"], alpha) and model["bias"] == b
    assert np.array_equal(ordo.regroeval(model, z), ordo.regroeval(xe, z, 7, 3, 10, alpha, ks, M, c, 1, b, 1, 0.5, 2))
    P = np.zeros((10, 10))
    P[1, 0], P[4, 2], P[9, 6] = 1, 0.5, 2
    C = 20 * rng.uniform(0, 1, (10, 10))
    xe, ap, ks, npairs = ordo.ordoplexfit(x, P, 3, 10, 400, 0, C, 0, M, 0.8, 1, c, 1, 1, 2)
    model = ordo.ordoplexfit(x, P, {"niter": 400, "C_bounds": C, "M_encoding": M, "sigma_A": 0.8, "x_center": c})
    assert np.array_equal(model["alpha_pairs"], ap) and model["npairs"] == npairs == 3
    assert np.array_equal(ordo.ordoplexeval(model, z),
                          ordo.ordoplexeval(xe, z, 7, 3, 10, npairs, ap, ks, M, c, 1, 0, ks, 2))


def test_calls_that_are_not_named_calls_are_refused(data):
    x, z = data[0], data[1]
    model = ordo.ordofit(x, {"niter": 100})

    def identifier(call):
        with pytest.raises((TypeError, ValueError)) as info:
            call()
        return info.value.identifier

    assert identifier(lambda: ordo.ordofit(x, {"nx": 3})) == "ordofit:unknownField"
    assert identifier(lambda: ordo.ordofit(x, {"kernel": "rbf"})) == "ordofit:badOption"
    assert identifier(lambda: ordo.ordofit(x, {"epsilon": np.nan})) == "ordofit:notFinite"
    assert identifier(lambda: ordo.ordofit(x, 5)) == "ordofit:nargin"
    assert identifier(lambda: ordo.ordoeval(dict(model, version=2), z)) == "ordoeval:badModel"
    assert identifier(lambda: ordo.ordoplexeval(model, z)) == "ordoplexeval:badModel"
    assert identifier(lambda: ordo.ordoeval(model, z[:2])) == "ordoeval:badSize"
    with pytest.raises(ValueError, match="opts.C_bounds"):
        ordo.ordofit(x, {"C_bounds": -np.ones(9)})
