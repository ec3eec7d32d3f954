"""The estimator classes: each fits and predicts what the functions give for
the same problem, ranks or predicts well on a smooth problem, and follows
scikit-learn's conventions (with scikit-learn, where installed: clone,
Pipeline, cross-validation)."""
import numpy as np
import pytest

import ordo


def sphere(X):
    return ((X - 0.3) ** 2).sum(1)


def wave(X):
    return np.sin(3 * X[:, 0]) + X[:, 1] ** 2


@pytest.fixture
def data():
    rng = np.random.RandomState(0)
    return rng.rand(30, 2), rng.rand(200, 2)


def test_ranking_model_is_ordofit_and_ordoeval_on_the_points_sorted_best_first(data):
    X, Z = data
    y = sphere(X)
    model = ordo.RankingModel(normalize=True)
    assert model.fit(X, y) is model
    best_first = X[np.argsort(y)].T
    n = X.shape[0]
    x_enc, alpha, scale, lo, hi = ordo.ordofit(best_first, 2, n, 1000000, 1.0, np.full(n - 1, 1e6), 0, 0, 1.0, 1.0,
                                               0, 0, 1.0, 2.0, 1)
    assert np.array_equal(model.x_encoded_, x_enc) and np.array_equal(model.alpha_, alpha)
    expected = ordo.ordoeval(x_enc, Z.T, len(Z), 2, n, alpha, scale, 0, 0, 0, 0, scale, 2.0, 1, lo, hi).ravel()
    assert np.array_equal(model.score_samples(Z), expected)
    # higher ranks better: new points come out in nearly the right order
    assert model.score(Z, sphere(Z)) > 0.95
    assert model.score(Z, -sphere(Z)) < 0.05


def test_regression_model_is_regrofit_and_regroeval(data):
    X, Z = data
    model = ordo.RegressionModel(kernel="polynomial", poly_power=3, C=10.0).fit(X, wave(X))
    n = X.shape[0]
    x_enc, alpha, scale, bias = ordo.regrofit(X.T, wave(X), 2, n, 1000000, 1e-3, 0.1, np.full(n, 10.0), 1, 0, 1.0,
                                              1.0, 0, 0, 1.0, 3)
    assert np.array_equal(model.alpha_, alpha) and model.intercept_ == bias
    expected = ordo.regroeval(x_enc, Z.T, len(Z), 2, n, alpha, scale, 0, 0, 0, bias, 1, 1.0, 3).ravel()
    assert np.array_equal(model.predict(Z), expected)
    assert ordo.RegressionModel().fit(X, wave(X)).score(Z, wave(Z)) > 0.9


def test_regression_with_a_small_kernel_cache_gives_the_same_model():
    # 400 points: the whole kernel matrix takes 1.2 MB; 0.01 MB keeps 3 columns.
    X = np.random.RandomState(1).rand(400, 2)
    whole = ordo.RegressionModel(C=10.0).fit(X, wave(X))
    cached = ordo.RegressionModel(C=10.0, cache_size=0.01).fit(X, wave(X))
    assert np.array_equal(whole.alpha_, cached.alpha_) and whole.intercept_ == cached.intercept_
    assert np.count_nonzero(whole.alpha_) > 3  # more support vectors than cached columns
    n = len(X)
    raw = ordo.regrofit(X.T, wave(X), 2, n, 1000000, 1e-3, 0.1, np.full(n, 10.0), 0, 0, 1.0, 1.0, 0, 0, 1.0, 2.0,
                        cacheSize=0.01)
    assert np.array_equal(raw[1], whole.alpha_)


def test_pair_model_takes_pairs_or_a_margin_matrix_and_keeps_them(data):
    X, Z = data
    X = X[:12]
    order = np.argsort(sphere(X))
    pairs = np.stack([order[:-1], order[1:]], axis=1)  # (better, worse), neighbours in rank
    model = ordo.PairRankingModel(margin=0.5).fit(X, pairs)
    P = np.zeros((12, 12))
    P[order[1:], order[:-1]] = 0.5                    # P[worse, better]
    by_matrix = ordo.PairRankingModel().fit(X, margins=P)
    assert model.npairs_ == by_matrix.npairs_ == 11
    assert np.array_equal(model.alpha_pairs_, by_matrix.alpha_pairs_)
    f = model.score_samples(X)
    assert np.all(f[pairs[:, 0]] > f[pairs[:, 1]])
    with pytest.raises(ValueError):
        model.fit(X, pairs, margins=P)
    with pytest.raises(ValueError):
        model.fit(X, [[0, 0]])


def test_parameters_follow_scikit_learn_conventions(data):
    X, Z = data
    for cls in (ordo.RankingModel, ordo.RegressionModel, ordo.PairRankingModel):
        model = cls()
        params = model.get_params()
        assert params == cls(**params).get_params()
        assert not [k for k in vars(model) if k.endswith("_")]  # __init__ fits nothing
        with pytest.raises(ordo.NotFittedError):
            model.score_samples(Z) if hasattr(model, "score_samples") else model.predict(Z)
        assert model.set_params(kernel="polynomial", niter=50) is model
        assert model.get_params()["kernel"] == "polynomial" and repr(model).startswith(cls.__name__ + "(")
        with pytest.raises(ValueError, match="invalid parameter 'nonsense'"):
            model.set_params(nonsense=1)
    model = ordo.RankingModel().fit(X, sphere(X))
    gaussian = model.score_samples(Z)
    assert not np.array_equal(model.set_params(kernel="polynomial").fit(X, sphere(X)).score_samples(Z), gaussian)
    with pytest.raises(ValueError, match="features"):
        model.score_samples(Z[:, :1])
    with pytest.raises(ValueError, match="kernel must be one of"):
        ordo.RankingModel(kernel="linear").fit(X, sphere(X))


def test_clone_pipeline_and_cross_validation_with_scikit_learn(data):
    base = pytest.importorskip("sklearn.base")
    from sklearn.model_selection import cross_val_score
    from sklearn.pipeline import make_pipeline
    from sklearn.preprocessing import StandardScaler

    X, Z = data
    original = ordo.RankingModel(sigma_A=0.5, encoding=np.eye(2)).fit(X, sphere(X))
    copy = base.clone(original)
    assert not hasattr(copy, "alpha_") and copy.get_params()["sigma_A"] == 0.5
    assert np.array_equal(copy.fit(X, sphere(X)).score_samples(Z), original.score_samples(Z))

    pipe = make_pipeline(StandardScaler(), ordo.RankingModel()).fit(X, sphere(X))
    scaler = StandardScaler().fit(X)
    alone = ordo.RankingModel().fit(scaler.transform(X), sphere(X))
    assert np.array_equal(pipe.score_samples(Z), alone.score_samples(scaler.transform(Z)))

    pipe = make_pipeline(StandardScaler(), ordo.RegressionModel(C=10.0))
    scores = cross_val_score(pipe, X, wave(X), cv=3)
    assert scores.shape == (3,) and scores.min() > 0.5
    pairs = make_pipeline(StandardScaler(), ordo.PairRankingModel()).fit(X, [[0, 1], [2, 3]])
    f = pairs.score_samples(X)
    assert f[0] > f[1] and f[2] > f[3]
