"""The estimators against scikit-learn's own conformance suite
(check_estimator, the peer's tests, not ours), and the rules they add over
the functions: input checks with check_array's wording, scikit-learn's
NotFittedError and ConvergenceWarning, column names, the fitted regression
model reduced to its support vectors, and ties in y."""
import pickle
import warnings

import numpy as np
import pytest

import ordo

ESTIMATORS = [ordo.RegressionModel, ordo.RankingModel, ordo.PairRankingFromValues]


def fitted(cls, X, y):
    return cls().fit(X, y)


def predictor(model):
    return model.predict if hasattr(model, "predict") else model.score_samples


@pytest.fixture
def data():
    rng = np.random.RandomState(3)
    X = rng.rand(25, 3)
    return X, np.sin(3 * X[:, 0]) + X[:, 1] ** 2


@pytest.mark.parametrize("cls", ESTIMATORS, ids=lambda c: c.__name__)
def test_scikit_learn_check_estimator_passes(cls):
    pytest.importorskip("sklearn")
    from sklearn.base import is_regressor
    from sklearn.utils.estimator_checks import check_dataframe_column_names_consistency, check_estimator

    assert is_regressor(cls()) == (cls is ordo.RegressionModel)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # the suite's own warnings about its data
        check_estimator(cls())
    pytest.importorskip("pandas")
    check_dataframe_column_names_consistency(cls.__name__, cls())


def test_tags_for_scikit_learn_from_1_6_on(monkeypatch):
    """__sklearn_tags__ builds scikit-learn's Tags objects (recorded here as
    dicts, since the installed version may predate them)."""
    utils = pytest.importorskip("sklearn.utils")
    for name in ("Tags", "TargetTags", "InputTags", "RegressorTags"):
        monkeypatch.setattr(utils, name, lambda _name=name, **fields: dict(fields, kind=_name), raising=False)
    tags = ordo.RegressionModel().__sklearn_tags__()
    assert tags["estimator_type"] == "regressor" and tags["regressor_tags"]["kind"] == "RegressorTags"
    assert tags["target_tags"] == {"required": True, "kind": "TargetTags"}
    ranking = ordo.RankingModel().__sklearn_tags__()
    assert ranking["estimator_type"] is None and ranking["regressor_tags"] is None
    assert ranking["target_tags"]["required"] and not ordo.PairRankingModel().__sklearn_tags__()["target_tags"]["required"]
    assert ordo.RegressionModel()._more_tags() == {"requires_y": True}


@pytest.mark.parametrize("cls", ESTIMATORS, ids=lambda c: c.__name__)
def test_bad_input_is_refused_at_fit_and_at_predict(cls, data):
    X, y = data
    model = fitted(cls, X, y)
    bad_X = [
        (X + 1j, ValueError, "Complex data not supported"),
        (X[:0], ValueError, r"0 sample\(s\) \(shape=\(0, 3\)\) while a minimum of 1 is required"),
        (X[:, :0], ValueError, r"0 feature\(s\) \(shape=\(25, 0\)\) while a minimum of 1 is required"),
        (X[:, 0], ValueError, "Expected 2D array, got 1D array instead"),
        (np.where(X > 0.9, np.nan, X), ValueError, "^Input X contains NaN.$"),
        (np.where(X > 0.9, -np.inf, X), ValueError, r"Input X contains infinity"),
    ]
    sparse = pytest.importorskip("scipy.sparse")
    bad_X.append((sparse.csr_matrix(X), TypeError, "sparse input is not supported"))
    for value, error, message in bad_X:
        with pytest.raises(error, match=message):
            cls().fit(value, y[:value.shape[0]] if value.ndim else y)
        with pytest.raises(error, match=message):
            predictor(model)(value)
    for value, message in [(np.where(y > 1, np.nan, y), "^Input y contains NaN.$"),
                           (np.where(y > 1, np.inf, y),
                            r"^Input y contains infinity or a value too large for dtype\('float64'\).$"),
                           (y[:-1], r"inconsistent numbers of samples: \[25, 24\]"),
                           (y + 1j, "Complex data not supported"),
                           (np.stack([y, y], 1), r"y should be a 1d array, got an array of shape \(25, 2\)")]:
        with pytest.raises(ValueError, match=message):
            cls().fit(X, value)
        with pytest.raises(ValueError, match=message):
            model.score(X, value)
    # The functions keep their rule: a NaN query point gives NaN.
    with_nan = X.copy()
    with_nan[4, 1] = np.nan
    if cls is ordo.RegressionModel:
        raw = ordo.regroeval(model.support_vectors_.T, with_nan.T, 25, 3, len(model.support_), model.dual_coef_,
                             model.kernel_scale_, 0, 0, 0, model.intercept_, 0, model.kernel_scale_, 0)
        assert np.isnan(raw[0, 4]) and np.isfinite(np.delete(raw, 4)).all()


def test_not_fitted_error_is_also_scikit_learns():
    for cls in ESTIMATORS + [ordo.PairRankingModel]:
        with pytest.raises(ordo.NotFittedError, match="not fitted yet"):
            predictor(cls())(np.ones((2, 2)))
    try:
        ordo.RegressionModel().predict(np.ones((2, 2)))
    except ordo.NotFittedError as e:
        error = e
    assert isinstance(error, ValueError) and isinstance(error, AttributeError)
    copy = pickle.loads(pickle.dumps(error))  # as joblib's workers send it
    assert type(copy) is type(error) and copy.args == error.args
    exceptions = pytest.importorskip("sklearn.exceptions")
    assert isinstance(error, exceptions.NotFittedError)


WITHOUT_SKLEARN = """
import sys, warnings
sys.modules["sklearn"] = None  # as if scikit-learn were not installed
import numpy as np, ordo
X = np.random.RandomState(1).rand(20, 2)
try:
    ordo.RankingModel().score_samples(X)
except ordo.NotFittedError as e:
    assert type(e) is ordo.NotFittedError
with warnings.catch_warnings(record=True) as caught:
    warnings.simplefilter("always")
    ordo.RegressionModel(niter=2).fit(X, X.sum(1).reshape(-1, 1))
print(sorted(type(w.message).__module__ + "." + type(w.message).__name__ for w in caught))
"""


def test_without_scikit_learn_the_estimators_use_their_own_classes():
    import subprocess
    import sys
    from conftest import module_environment
    out = subprocess.run([sys.executable, "-c", WITHOUT_SKLEARN], env=module_environment(), check=True,
                         capture_output=True, text=True).stdout
    assert out.split("\n")[0] == "['ordo.estimators.ConvergenceWarning', 'ordo.estimators.DataConversionWarning']"


def test_a_fit_that_overflows_fails_at_fit(data):
    X, y = data
    with pytest.raises(ValueError, match="RegressionModel: the fitted .* not finite"):
        ordo.RegressionModel(kernel="polynomial", poly_power=400.0, C=10.0).fit(X * 50, y)
    # The ranking coefficients stay at their bounds; the values overflow.
    for cls in (ordo.RankingModel, ordo.PairRankingFromValues):
        with pytest.raises(ValueError, match=cls.__name__ + ": the polynomial kernel's values .* not finite"):
            cls(kernel="polynomial", poly_power=400.0).fit(X * 50, y)
    ordo.RankingModel(kernel="polynomial", poly_power=4.0).fit(X * 50, y)


@pytest.mark.parametrize("cls", ESTIMATORS, ids=lambda c: c.__name__)
def test_column_names_must_match_those_of_fit(cls, data):
    pd = pytest.importorskip("pandas")
    X, y = data
    frame = pd.DataFrame(X, columns=["a", "b", "c"])
    model = cls().fit(frame, y)
    assert list(model.feature_names_in_) == ["a", "b", "c"]
    assert np.array_equal(predictor(model)(frame), predictor(fitted(cls, X, y))(X))
    with pytest.raises(ValueError, match="must be in the same order"):
        predictor(model)(frame[["b", "a", "c"]])
    with pytest.raises(ValueError, match="unseen at fit time:\n- d"):
        predictor(model)(frame.rename(columns={"c": "d"}))
    with pytest.warns(UserWarning, match="fitted with feature names"):
        predictor(model)(X)
    assert not hasattr(cls().fit(frame, y).fit(X, y), "feature_names_in_")


def test_regression_keeps_only_its_support_and_reports_its_steps(data):
    X, y = data
    model = ordo.RegressionModel(epsilon=0.3, C=5.0).fit(X, y)
    assert repr(model) == "RegressionModel(C=5.0, epsilon=0.3)"
    alpha = model.alpha_.ravel()
    assert np.array_equal(model.support_, np.flatnonzero(alpha)) and 0 < len(model.support_) < len(y)
    assert np.array_equal(model.dual_coef_, alpha[model.support_])
    assert np.array_equal(model.support_vectors_, X[model.support_])
    # Every point's term, as regroeval sums them: the same bits.
    Z = np.random.RandomState(8).rand(40, 3)
    full = ordo.regroeval(X.T, Z.T, 40, 3, 25, model.alpha_, model.kernel_scale_, 0, 0, 0, model.intercept_, 0,
                          model.kernel_scale_, 0).ravel()
    assert np.array_equal(model.predict(Z), full)

    with warnings.catch_warnings():
        warnings.simplefilter("error")  # converged: no warning
        model = ordo.RegressionModel(epsilon=0.3, C=5.0).fit(X, y)
    assert 0 < model.n_iter_ < model.niter
    sklearn_warning = pytest.importorskip("sklearn.exceptions").ConvergenceWarning
    with pytest.warns(sklearn_warning, match="took all niter=3 steps"):
        short = ordo.RegressionModel(niter=3).fit(X, y)
    assert short.n_iter_ == 3


def brute_force_pair_score(scores, y):
    right = total = 0
    for i in range(len(y)):
        for j in range(len(y)):
            if y[i] < y[j]:
                total += 1
                right += scores[i] > scores[j]
    return right / total


@pytest.mark.parametrize("cls", [ordo.RankingModel, ordo.PairRankingFromValues], ids=lambda c: c.__name__)
def test_ties_give_no_constraint_and_no_score(cls):
    rng = np.random.RandomState(11)
    X = rng.rand(30, 2)
    y = np.round(((X - 0.4) ** 2).sum(1) * 8) / 8  # few distinct values: many ties
    assert len(np.unique(y)) < 10
    model = cls().fit(X, y)
    Z = rng.rand(60, 2)
    scores = model.score_samples(Z)
    # Any order of the rows gives the same model, to the bit.
    shuffled = rng.permutation(30)
    assert np.array_equal(cls().fit(X[shuffled], y[shuffled]).score_samples(Z), scores)
    # Tied pairs are out of the model and out of the score.
    if cls is ordo.RankingModel:
        ranked = np.sort(y)
        assert np.all(model.alpha_.ravel()[ranked[:-1] == ranked[1:]] == 0)
    else:
        assert model.npairs_ == len(np.unique(y)) - 1
    target = np.round(((Z - 0.4) ** 2).sum(1) * 8) / 8
    assert model.score(Z, target) == pytest.approx(brute_force_pair_score(scores, target), abs=1e-12)
    assert np.isnan(model.score(Z, np.ones(60)))
