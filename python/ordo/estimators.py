"""Estimators over ordo's functions, in scikit-learn's conventions.

Rows are samples (the functions take points as columns; the estimators
transpose). ``__init__`` only stores its parameters; ``fit`` sets the fitted
attributes, whose names end in ``_``; ``get_params``/``set_params`` make the
estimators work with scikit-learn's ``clone``, ``Pipeline`` and searches.
scikit-learn itself is not needed; where it is installed, the estimators
carry its tags (``RegressionModel`` is a regressor), pass its
``check_estimator`` and raise its ``NotFittedError``.

Inputs are checked as scikit-learn's ``check_array`` checks them, with its
wording: X must be a dense 2-d array of real numbers (no complex values, no
sparse matrix) with at least one sample and one feature, and hold no NaN or
infinity, at fit and at predict alike (the functions themselves return NaN
for a NaN query point; an estimator refuses it). y must be 1-d, finite and
hold one value per sample. A DataFrame's string column names become
``feature_names_in_``, and later calls must give the same columns in the
same order.

Ties: samples with equal values in y are not ordered against each other. The
ranking models train on consecutive pairs of the samples sorted by y (ties
broken by the samples' features, so the order of tied rows in X does not
matter); a pair of equal values gets the bound 0, which leaves it out of the
model. ``score`` of the ranking models counts only pairs with different
values, as Kendall's tau-b does.

Shared parameters:

kernel : "gaussian" or "polynomial"
    Gaussian: exp(-|a - b|^2 / kernelScale), kernelScale = 2 sigma^2 with
    sigma = sigma_A * (mean distance between training points) ** sigma_Pow.
    Polynomial: (a . b + poly_offset) ** poly_power.
encoding, center : array-like or None
    When either is given, points are first encoded as encoding' (x - center)
    (encoding an n_features-by-n_features matrix, default the identity;
    center n_features values, default zeros). Default: no encoding.
niter : int
    The optimizer's step budget. The ranking optimizers stop by themselves
    once a sweep changes nothing, the regression one once its violation gap
    is below ``tolerance``; the default budget lets small problems converge.
"""

from __future__ import annotations

import inspect
import sys
import warnings
from typing import Any, Dict, Optional, Sequence, Tuple

import numpy as np

from . import _ordo

_KERNELS = {"gaussian": 0, "polynomial": 1}


def _call(name: str, **kwargs: Any) -> Any:
    return _ordo.call(name, (), kwargs)


# ---------------------------------------------------------------- scikit-learn's classes, where installed

def _sklearn_class(name: str) -> Optional[type]:
    """sklearn.exceptions.<name>, or None without scikit-learn. Looked up only
    when needed, so that importing ordo does not import scikit-learn."""
    try:
        from sklearn import exceptions
    except ImportError:
        return None
    return getattr(exceptions, name, None)


class NotFittedError(ValueError, AttributeError):
    """The estimator is used before fit.

    Raised as scikit-learn's NotFittedError too when scikit-learn is
    installed: ``except sklearn.exceptions.NotFittedError`` catches it, and so
    does ``except ordo.NotFittedError``, ``ValueError`` or ``AttributeError``.
    """

    def __reduce__(self):
        return _new_not_fitted, self.args


def _new_not_fitted(*args: Any) -> NotFittedError:
    """A NotFittedError of the class that estimators raise (pickling lands here)."""
    return _not_fitted_class()(*args)


# Without scikit-learn, warnings of these classes stand in for its own.
class ConvergenceWarning(UserWarning):
    """The optimizer used its whole step budget."""


class DataConversionWarning(UserWarning):
    """Data was converted to the shape the estimator needs."""


_raised_not_fitted: Optional[type] = None


def _not_fitted_class() -> type:
    """ordo's NotFittedError, joined with scikit-learn's where installed."""
    global _raised_not_fitted
    if _raised_not_fitted is None:
        theirs = _sklearn_class("NotFittedError")
        _raised_not_fitted = NotFittedError
        if theirs is not None:
            _raised_not_fitted = type("NotFittedError", (NotFittedError, theirs), {"__module__": __name__})
    return _raised_not_fitted


def _not_fitted(estimator: Any) -> NotFittedError:
    """The error for `estimator` used before fit."""
    return _not_fitted_class()("This %s instance is not fitted yet. Call 'fit' with appropriate arguments "
                               "before using this estimator." % type(estimator).__name__)


def _warning_class(name: str, fallback: type) -> type:
    return _sklearn_class(name) or fallback


# ---------------------------------------------------------------- input checks

def _is_sparse(value: Any) -> bool:
    sparse = sys.modules.get("scipy.sparse")  # a sparse matrix means scipy is loaded
    return sparse is not None and sparse.issparse(value)


def _feature_names(X: Any) -> Optional[np.ndarray]:
    """The column names of a DataFrame-like X when all are strings; None
    when X has no column names or none is a string."""
    columns = getattr(X, "columns", None)
    if columns is None or isinstance(X, np.ndarray):
        return None
    names = np.asarray(columns, dtype=object)
    if names.ndim != 1:
        return None
    strings = [isinstance(n, str) for n in names]
    if not any(strings):
        return None
    if not all(strings):
        raise TypeError("Feature names are only supported if all input features have string names, but your "
                        "input has %s as feature name / column name types. Convert all of them to strings "
                        "(for example X.columns = X.columns.astype(str))."
                        % sorted({type(n).__name__ for n in names}))
    return names


def _feature_names_mismatch(fitted: np.ndarray, given: np.ndarray) -> str:
    """scikit-learn's message for columns that differ from those of fit."""
    def listed(names: list) -> str:
        return "".join("- %s\n" % n for n in names[:5]) + ("- ...\n" if len(names) > 5 else "")

    message = "The feature names should match those that were passed during fit.\n"
    unseen, missing = sorted(set(given) - set(fitted)), sorted(set(fitted) - set(given))
    if unseen:
        message += "Feature names unseen at fit time:\n" + listed(unseen)
    if missing:
        message += "Feature names seen at fit time, yet now missing:\n" + listed(missing)
    if not unseen and not missing:
        message += "Feature names must be in the same order as they were in fit.\n"
    return message


def _real_array(value: Any, what: str) -> np.ndarray:
    """`value` as a float64 array: refuses complex values and sparse matrices."""
    if _is_sparse(value):
        raise TypeError("A sparse matrix was passed, but dense data is required: sparse input is not supported. "
                        "Use %s.toarray() to convert to a dense numpy array." % what)
    array = np.asarray(value)
    if array.dtype.kind == "c" or (array.dtype.kind == "O" and any(isinstance(v, complex) for v in array.flat)):
        raise ValueError("Complex data not supported\n%s\n" % (array,))
    return np.asarray(array, dtype=np.float64)


def _check_finite(array: np.ndarray, what: str) -> None:
    if not np.isfinite(array).all():
        if np.isnan(array).any():
            raise ValueError("Input %s contains NaN." % what)
        raise ValueError("Input %s contains infinity or a value too large for dtype('float64')." % what)


def _check_X(X: Any, estimator: Any) -> np.ndarray:
    """X as a finite 2-d float64 array of at least one sample and one feature."""
    name = type(estimator).__name__
    array = _real_array(X, "X")
    if array.ndim == 0:
        raise ValueError("Expected 2D array, got scalar array instead:\narray=%s.\nReshape your data either using "
                         "array.reshape(-1, 1) if your data has a single feature or array.reshape(1, -1) if it "
                         "contains a single sample." % (array,))
    if array.ndim == 1:
        raise ValueError("Expected 2D array, got 1D array instead:\narray=%s.\nReshape your data either using "
                         "array.reshape(-1, 1) if your data has a single feature or array.reshape(1, -1) if it "
                         "contains a single sample." % (array,))
    if array.ndim > 2:
        raise ValueError("Found array with dim %d. %s expected <= 2." % (array.ndim, name))
    if array.shape[0] < 1:
        raise ValueError("Found array with 0 sample(s) (shape=%s) while a minimum of 1 is required by %s."
                         % (array.shape, name))
    if array.shape[1] < 1:
        raise ValueError("Found array with 0 feature(s) (shape=%s) while a minimum of 1 is required by %s."
                         % (array.shape, name))
    _check_finite(array, "X")
    return array


def _check_y(y: Any, n_samples: int) -> np.ndarray:
    """y as a finite 1-d float64 array of n_samples values (a column is
    accepted with scikit-learn's DataConversionWarning)."""
    if y is None:
        raise ValueError("This estimator requires y to be passed, but the target y is None.")
    array = _real_array(y, "y")
    if array.ndim == 2 and array.shape[1] == 1:
        warnings.warn("A column-vector y was passed when a 1d array was expected. Please change the shape of y "
                      "to (n_samples, ), for example using ravel().",
                      _warning_class("DataConversionWarning", DataConversionWarning), stacklevel=3)
        array = array.ravel()
    if array.ndim != 1:
        raise ValueError("y should be a 1d array, got an array of shape %s instead." % (array.shape,))
    if array.shape[0] != n_samples:
        raise ValueError("Found input variables with inconsistent numbers of samples: [%d, %d]"
                         % (n_samples, array.shape[0]))
    _check_finite(array, "y")
    return array


def _check_fitted_coefficients(estimator: Any, **values: Any) -> None:
    """Refuses a fit whose model came out non-finite (kernel values that
    overflow, for instance), naming the values and what to change."""
    bad = [name for name, v in values.items() if not np.isfinite(np.asarray(v, dtype=float)).all()]
    if bad:
        raise ValueError("%s: the fitted %s %s not finite: the kernel values or the optimizer overflowed; scale "
                         "the data, or lower poly_power, C or the targets"
                         % (type(estimator).__name__, " and ".join(bad), "is" if len(bad) == 1 else "are"))


def _store_parameters(estimator: Any, values: Dict[str, Any]) -> None:
    """Stores __init__'s arguments unchanged under their own names, as
    scikit-learn's clone and get_params expect."""
    for name in estimator._get_param_names():
        setattr(estimator, name, values[name])


class _Estimator:
    # What scikit-learn's tags say: "regressor" or None; whether fit needs y.
    _estimator_type: Optional[str] = None
    _requires_y = True

    @classmethod
    def _get_param_names(cls) -> list:
        parameters = inspect.signature(cls.__init__).parameters
        return sorted(p for p in parameters if p != "self")

    def get_params(self, deep: bool = True) -> Dict[str, Any]:
        """The parameters given to __init__, by name."""
        return {name: getattr(self, name) for name in self._get_param_names()}

    def set_params(self, **params: Any) -> "_Estimator":
        """Sets parameters by name; returns the estimator."""
        valid = self._get_param_names()
        for name, value in params.items():
            if name not in valid:
                raise ValueError("invalid parameter %r for %s; valid parameters: %s"
                                 % (name, type(self).__name__, ", ".join(valid)))
            setattr(self, name, value)
        return self

    def __repr__(self) -> str:
        defaults = inspect.signature(type(self).__init__).parameters
        shown = []
        for name in self._get_param_names():
            value = getattr(self, name)
            default = defaults[name].default
            if isinstance(value, np.ndarray) or isinstance(default, np.ndarray) or value != default:
                shown.append("%s=%r" % (name, value))
        return "%s(%s)" % (type(self).__name__, ", ".join(shown))

    # -- scikit-learn's tags: the dict of versions before 1.6, the object after

    def _more_tags(self) -> Dict[str, Any]:
        return {"requires_y": self._requires_y}

    def __sklearn_tags__(self) -> Any:
        from sklearn.utils import InputTags, RegressorTags, Tags, TargetTags
        regressor = self._estimator_type == "regressor"
        return Tags(estimator_type=self._estimator_type, target_tags=TargetTags(required=self._requires_y),
                    regressor_tags=RegressorTags() if regressor else None, input_tags=InputTags())

    # -- shared steps

    def _check_kernel_values(self, X: np.ndarray) -> None:
        """Refuses a polynomial model whose values at its own training
        samples are not finite: (a . b + poly_offset) ** poly_power overflows,
        or a negative base meets a fractional power. (Gaussian kernel values
        lie in [0, 1]; finite coefficients then give finite values.)"""
        if self._kernel() != 1:
            return
        values = self._evaluate(X.T)
        if not np.isfinite(values).all():
            raise ValueError("%s: the polynomial kernel's values at the training samples are not finite "
                             "((a . b + poly_offset) ** poly_power overflows, or a negative base meets a "
                             "fractional poly_power); scale the data or lower poly_power"
                             % type(self).__name__)

    def _kernel(self) -> int:
        if self.kernel not in _KERNELS:
            raise ValueError("kernel must be one of %s; got %r" % (", ".join(map(repr, _KERNELS)), self.kernel))
        return _KERNELS[self.kernel]

    def _opts(self, n_features: int, **learner: Any) -> Dict[str, Any]:
        """The opts of a learner's named form: the kernel, the encoding when
        one is given (M_encoding, x_center: doEncoding follows), and the
        learner's own inputs."""
        opts = dict(kernel=self._kernel(), sigma_A=self.sigma_A, sigma_Pow=self.sigma_Pow,
                    poly_offset=self.poly_offset, poly_power=self.poly_power, **learner)
        if self.encoding is not None or self.center is not None:
            m = np.eye(n_features) if self.encoding is None else np.asarray(self.encoding, dtype=float)
            c = np.zeros(n_features) if self.center is None else np.asarray(self.center, dtype=float).ravel()
            if m.shape != (n_features, n_features):
                raise ValueError("encoding must be %d-by-%d; got shape %s" % (n_features, n_features, m.shape))
            if c.shape != (n_features,):
                raise ValueError("center must hold %d values; got shape %s" % (n_features, c.shape))
            opts.update(M_encoding=m, x_center=c)
        return opts

    def _fit_samples(self, X: Any) -> np.ndarray:
        """X checked for fit, as rows; sets n_features_in_ and feature_names_in_."""
        names = _feature_names(X)
        array = _check_X(X, self)
        self.n_features_in_ = array.shape[1]
        if names is not None:
            self.feature_names_in_ = names
        elif hasattr(self, "feature_names_in_"):
            del self.feature_names_in_
        return array

    def _query_points(self, X: Any) -> np.ndarray:
        """X checked against the fitted model, as the functions' points: columns."""
        if not hasattr(self, "n_features_in_"):
            raise _not_fitted(self)
        names = _feature_names(X)
        fitted = getattr(self, "feature_names_in_", None)
        if fitted is not None and names is not None:
            if len(names) != len(fitted) or not np.array_equal(names, fitted):
                raise ValueError(_feature_names_mismatch(fitted, names))
        elif fitted is not None:
            warnings.warn("X does not have valid feature names, but %s was fitted with feature names"
                          % type(self).__name__, UserWarning, stacklevel=3)
        elif names is not None:
            warnings.warn("X has feature names, but %s was fitted without feature names" % type(self).__name__,
                          UserWarning, stacklevel=3)
        array = _check_X(X, self)
        if array.shape[1] != self.n_features_in_:
            raise ValueError("X has %d features, but %s is expecting %d features as input."
                             % (array.shape[1], type(self).__name__, self.n_features_in_))
        return array.T


def _ranked_order(X: np.ndarray, y: np.ndarray) -> np.ndarray:
    """The samples sorted by y, lower first; tied values in the order of the
    samples' features, so that the order of tied rows does not matter."""
    keys = [X[:, k] for k in range(X.shape[1] - 1, -1, -1)] + [y]
    return np.lexsort(keys)


def _pair_score(scores: np.ndarray, y: np.ndarray) -> float:
    """The fraction of pairs with different y that `scores` orders as y
    (lower y, higher score), by orderloss; pairs with equal y are left out.
    NaN when every pair is tied."""
    n = scores.shape[0]
    # Sorted by y, and within equal y by rising score: then every tied pair
    # counts as out of order, and their number is taken back out.
    order = np.lexsort((scores, y))
    _, group_sizes = np.unique(y, return_counts=True)
    tied = int((group_sizes * (group_sizes - 1) // 2).sum())
    pairs = n * (n - 1) // 2
    if pairs - tied == 0:
        return float("nan")
    wrong = int(round(_call("orderloss", ranking=-scores[order], npoints=n) * pairs)) - tied
    return 1.0 - wrong / (pairs - tied)


class RankingModel(_Estimator):
    """Pairwise ranking model (ordofit / ordoeval).

    fit(X, y) ranks the samples by y, lower is better (the values being
    minimised), and learns a score that puts each sample at least ``epsilon``
    above the next worse one. Equal values in y give no constraint (the pair's
    bound is 0), and tied rows may come in any order. score_samples(X) is
    that score: higher is better. score(X, y) is the fraction of pairs with
    different values of y that the score puts in their order.

    C is the bound of every coefficient (the ``C_bounds`` of ordofit);
    normalize rescales each encoded coordinate to [0, 1].

    Fitted attributes: x_encoded_, alpha_, kernel_scale_, x_min_, x_max_
    (ordofit's outputs, the samples in ranked order), model_ (the model that
    ordofit's named form returns and ordoeval reads), n_features_in_, and
    feature_names_in_ when X had string column names.
    """

    def __init__(self, kernel: str = "gaussian", sigma_A: float = 1.0, sigma_Pow: float = 1.0,
                 poly_offset: float = 1.0, poly_power: float = 2.0, epsilon: float = 1.0, C: float = 1e6,
                 niter: int = 1000000, encoding: Optional[Any] = None, center: Optional[Any] = None,
                 normalize: bool = False):
        _store_parameters(self, locals())

    def fit(self, X: Any, y: Any) -> "RankingModel":
        """Trains on the samples X (n_samples, n_features) ranked by y, lower
        better. Returns the estimator."""
        X = self._fit_samples(X)
        y = _check_y(y, X.shape[0])
        n, nx = X.shape
        order = _ranked_order(X, y)
        ranked = y[order]
        bounds = np.where(ranked[:-1] != ranked[1:], float(self.C), 0.0)
        model = _ordo.call("ordofit", (X[order].T, self._opts(nx, niter=self.niter, epsilon=self.epsilon,
                                                             C_bounds=bounds,
                                                             doNormalization=int(bool(self.normalize)))), {})
        _check_fitted_coefficients(self, coefficients=model["alpha"], kernel_scale=model["kernelScale"])
        self.model_ = model
        self.x_encoded_, self.alpha_, self.kernel_scale_, self.x_min_, self.x_max_ = (
            model["x_encoded"], model["alpha"], model["kernelScale"], model["x_min"], model["x_max"])
        self._check_kernel_values(X)
        return self

    def score_samples(self, X: Any) -> np.ndarray:
        """The model's score of each sample of X: higher ranks better."""
        return self._evaluate(self._query_points(X))

    def _evaluate(self, x: np.ndarray) -> np.ndarray:
        return _ordo.call("ordoeval", (self.model_, x), {}).ravel()

    def score(self, X: Any, y: Any) -> float:
        """The fraction of pairs of samples with different y that the score
        puts in the order of y (lower y, higher score); 1 - orderloss when y
        has no ties. Tied pairs are left out; NaN when all are tied."""
        s = self.score_samples(X)
        return _pair_score(s, _check_y(y, s.shape[0]))


class RegressionModel(_Estimator):
    """Epsilon-insensitive support vector regression (regrofit / regroeval).

    f(x) = intercept_ + sum_i dual_coef_[i] k(support_vectors_[i], x), each
    coefficient in [-C, C]; deviations up to ``epsilon`` cost nothing. The
    optimizer stops once its violation gap is below ``tolerance``; when it
    takes all ``niter`` steps first, fit warns (ConvergenceWarning).
    score(X, y) is the coefficient of determination R^2.

    Fitted attributes: support_ (the indices of the samples with a nonzero
    coefficient), support_vectors_ (those samples as the kernel saw them,
    encoded when an encoding is given), dual_coef_ (their coefficients),
    intercept_ (regrofit's bias), alpha_ (every sample's coefficient, regrofit's
    alpha), kernel_scale_, n_iter_ (the optimizer's steps), n_features_in_,
    and feature_names_in_ when X had string column names. Prediction reads
    only the support vectors (model_, regrofit's model with those points and
    coefficients), with the same bits as regroeval over all points.
    cache_size: megabytes for the kernel matrix; 0 keeps it whole while it
    takes at most half the free memory, else computes columns into a cache
    of 1024 MB (at most a quarter of the free memory): the same model either
    way.
    """

    _estimator_type = "regressor"

    def __init__(self, kernel: str = "gaussian", sigma_A: float = 1.0, sigma_Pow: float = 1.0,
                 poly_offset: float = 1.0, poly_power: float = 2.0, epsilon: float = 0.1, C: float = 1.0,
                 tolerance: float = 1e-3, niter: int = 1000000, encoding: Optional[Any] = None,
                 center: Optional[Any] = None, cache_size: float = 0.0):
        _store_parameters(self, locals())

    def fit(self, X: Any, y: Any) -> "RegressionModel":
        """Trains on the samples X (n_samples, n_features) and their targets
        y. Returns the estimator."""
        X = self._fit_samples(X)
        y = _check_y(y, X.shape[0])
        n, nx = X.shape
        opts = self._opts(nx, niter=self.niter, tolerance=self.tolerance, epsilon=self.epsilon,
                          C_bounds=np.full(n, float(self.C)), cacheSize=self.cache_size)
        model, notes = _ordo.call("regrofit", (X.T, y, opts), {}, True)
        x_encoded, alpha, kernel_scale, bias = (model[k] for k in ("x_encoded", "alpha", "kernelScale", "bias"))
        _check_fitted_coefficients(self, coefficients=alpha, intercept=bias, kernel_scale=kernel_scale)
        self.n_iter_ = int(notes["steps"])
        if self.n_iter_ >= self.niter > 0:
            warnings.warn("%s: the optimizer took all niter=%d steps before its violation gap fell below "
                          "tolerance=%g; raise niter or tolerance" % (type(self).__name__, self.niter,
                                                                        self.tolerance),
                          _warning_class("ConvergenceWarning", ConvergenceWarning), stacklevel=2)
        self.alpha_ = alpha
        self.support_ = np.flatnonzero(alpha[:, 0])
        self.support_vectors_ = x_encoded[:, self.support_].T.copy()
        self.dual_coef_ = alpha[self.support_, 0].copy()
        self.kernel_scale_ = kernel_scale
        self.intercept_ = bias
        # What prediction reads: the support vectors and their coefficients.
        self.model_ = dict(model, x_encoded=self.support_vectors_.T, alpha=self.dual_coef_)
        self._check_kernel_values(X)
        return self

    def predict(self, X: Any) -> np.ndarray:
        """The model's value at each sample of X."""
        return self._evaluate(self._query_points(X))

    def _evaluate(self, x: np.ndarray) -> np.ndarray:
        return _ordo.call("regroeval", (self.model_, x), {}).ravel()

    def score(self, X: Any, y: Any) -> float:
        """The coefficient of determination R^2 of predict(X) against y (1
        for a perfect fit of constant targets, else 0 for them)."""
        prediction = self.predict(X)
        y = _check_y(y, prediction.shape[0])
        residual = ((y - prediction) ** 2).sum()
        total = ((y - y.mean()) ** 2).sum()
        return float(1.0 - residual / total) if total > 0 else float(residual == 0)


class PairRankingModel(_Estimator):
    """Structured ranking model from stated pairs (ordoplexfit / ordoplexeval).

    fit(X, pairs) takes pairs (better, worse) of row indices of X: each states
    that sample ``better`` must score at least ``margin`` above sample
    ``worse``. fit(X, margins=P) takes ordoplexfit's margin matrix instead:
    each nonzero P[r, i] states that sample i must score at least P[r, i]
    above sample r. score_samples(X) is the learned score, higher is better.
    C bounds every pair's coefficient (and starts it). To fit from values y
    instead (and so in scikit-learn's cross-validation), use
    PairRankingFromValues.

    Fitted attributes: x_encoded_, alpha_pairs_ (npairs_ triples better,
    worse, coefficient; indices 0-based), kernel_scale_, npairs_, model_
    (the model that ordoplexfit's named form returns and ordoplexeval reads),
    n_features_in_, and feature_names_in_ when X had string column names.
    """

    _requires_y = False

    def __init__(self, kernel: str = "gaussian", sigma_A: float = 1.0, sigma_Pow: float = 1.0,
                 poly_offset: float = 1.0, poly_power: float = 2.0, margin: float = 1.0, C: float = 1e6,
                 niter: int = 1000000, encoding: Optional[Any] = None, center: Optional[Any] = None):
        _store_parameters(self, locals())

    def fit(self, X: Any, pairs: Optional[Any] = None, margins: Optional[Any] = None) -> "PairRankingModel":
        """Trains on the samples X (n_samples, n_features) with the stated
        pairs (rows better, worse) or margin matrix. Returns the estimator."""
        X = self._fit_samples(X)
        n, nx = X.shape
        if (pairs is None) == (margins is None):
            raise ValueError("give either pairs (better, worse) or a margin matrix, not both or neither")
        if pairs is not None:
            pairs = np.asarray(pairs)
            if pairs.size == 0:
                pairs = pairs.reshape(0, 2)
            if pairs.ndim != 2 or pairs.shape[1] != 2 or pairs.dtype.kind not in "iu":
                raise ValueError("pairs must be integer (better, worse) rows; got shape %s and dtype %s"
                                 % (pairs.shape, pairs.dtype))
            if pairs.size and (pairs.min() < 0 or pairs.max() >= n or np.any(pairs[:, 0] == pairs[:, 1])):
                raise ValueError("pairs must name two different rows of X (0 to %d)" % (n - 1))
            P = np.zeros((n, n))
            P[pairs[:, 1], pairs[:, 0]] = self.margin
        else:
            P = _real_array(margins, "margins")
            if P.shape != (n, n):
                raise ValueError("margins must be %d-by-%d; got shape %s" % (n, n, P.shape))
            _check_finite(P, "margins")
        model = _ordo.call("ordoplexfit", (X.T, P, self._opts(nx, niter=self.niter, epsilon=0.0,
                                                              C_bounds=np.full((n, n), float(self.C)))), {})
        npairs = int(model["npairs"])
        # The evaluator reads the first npairs triples only.
        alpha_pairs = model["alpha_pairs"][:3 * npairs].copy()
        _check_fitted_coefficients(self, coefficients=alpha_pairs, kernel_scale=model["kernelScale"])
        self.model_ = dict(model, alpha_pairs=alpha_pairs)
        self.x_encoded_, self.alpha_pairs_, self.kernel_scale_, self.npairs_ = (model["x_encoded"], alpha_pairs,
                                                                               model["kernelScale"], npairs)
        self._check_kernel_values(X)
        return self

    def score_samples(self, X: Any) -> np.ndarray:
        """The model's score of each sample of X: higher ranks better."""
        return self._evaluate(self._query_points(X))

    def _evaluate(self, x: np.ndarray) -> np.ndarray:
        return _ordo.call("ordoplexeval", (self.model_, x), {}).ravel()


class PairRankingFromValues(PairRankingModel):
    """PairRankingModel fitted from values, as RankingModel is: fit(X, y).

    The pairs are the consecutive samples ranked by y, lower better (ties in
    the order of the features); equal values state no pair. So the model
    takes scikit-learn's fit(X, y), and its cross-validation and conformance
    checks apply. score(X, y) is RankingModel's: the fraction of pairs with
    different y that the score orders as y.
    """

    _requires_y = True

    def fit(self, X: Any, y: Any, margins: None = None) -> "PairRankingFromValues":
        """Trains on the samples X (n_samples, n_features) ranked by y, lower
        better. Returns the estimator."""
        if margins is not None:
            raise ValueError("PairRankingFromValues takes values y, not a margin matrix")
        names = _feature_names(X)
        array = _check_X(X, self)
        values = _check_y(y, array.shape[0])
        # The samples in ranked order, as RankingModel trains: the model
        # does not depend on the order of tied rows.
        order = _ranked_order(array, values)
        ranked = values[order]
        better = np.flatnonzero(ranked[:-1] != ranked[1:])
        super().fit(array[order], pairs=np.stack([better, better + 1], axis=1))
        if names is not None:
            self.feature_names_in_ = names
        return self

    def score(self, X: Any, y: Any) -> float:
        """The fraction of pairs with different y that the score puts in the
        order of y (lower y, higher score); NaN when all are tied."""
        s = self.score_samples(X)
        return _pair_score(s, _check_y(y, s.shape[0]))


__all__: Sequence[str] = ["NotFittedError", "PairRankingFromValues", "PairRankingModel", "RankingModel",
                          "RegressionModel"]
