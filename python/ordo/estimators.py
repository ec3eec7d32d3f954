"""Estimators over ordo's functions, in scikit-learn's conventions.

Rows are samples (the functions take points as columns; the estimators
transpose). ``__init__`` only stores its parameters; ``fit`` sets the fitted
attributes, whose names end in ``_``; ``get_params``/``set_params`` make the
estimators work with scikit-learn's ``clone``, ``Pipeline`` and searches.
scikit-learn itself is not needed.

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

import inspect

import numpy as np

from . import _ordo

_KERNELS = {"gaussian": 0, "polynomial": 1}


def _call(name, **kwargs):
    return _ordo.call(name, (), kwargs)


class NotFittedError(ValueError, AttributeError):
    """The estimator is used before fit (as scikit-learn's NotFittedError)."""


def _store_parameters(estimator, values):
    """Stores __init__'s arguments unchanged under their own names, as
    scikit-learn's clone and get_params expect."""
    for name in estimator._get_param_names():
        setattr(estimator, name, values[name])


class _Estimator:
    @classmethod
    def _get_param_names(cls):
        parameters = inspect.signature(cls.__init__).parameters
        return sorted(p for p in parameters if p != "self")

    def get_params(self, deep=True):
        """The parameters given to __init__, by name."""
        return {name: getattr(self, name) for name in self._get_param_names()}

    def set_params(self, **params):
        """Sets parameters by name; returns the estimator."""
        valid = self._get_param_names()
        for name, value in params.items():
            if name not in valid:
                raise ValueError("invalid parameter %r for %s; valid parameters: %s"
                                 % (name, type(self).__name__, ", ".join(valid)))
            setattr(self, name, value)
        return self

    def __repr__(self):
        defaults = inspect.signature(type(self).__init__).parameters
        shown = []
        for name in self._get_param_names():
            value = getattr(self, name)
            default = defaults[name].default
            if isinstance(value, np.ndarray) or isinstance(default, np.ndarray) or value != default:
                shown.append("%s=%r" % (name, value))
        return "%s(%s)" % (type(self).__name__, ", ".join(shown))

    # -- shared steps

    def _kernel(self):
        if self.kernel not in _KERNELS:
            raise ValueError("kernel must be one of %s; got %r" % (", ".join(map(repr, _KERNELS)), self.kernel))
        return _KERNELS[self.kernel]

    def _kernel_param(self):
        return self.kernel_scale_ if self._kernel() == 0 else float(self.poly_offset)

    def _encoding(self, n_features):
        """(M_encoding, x_center, doEncoding) for the functions."""
        if self.encoding is None and self.center is None:
            return np.zeros((0, 0)), np.zeros(0), 0
        m = np.eye(n_features) if self.encoding is None else np.asarray(self.encoding, dtype=float)
        c = np.zeros(n_features) if self.center is None else np.asarray(self.center, dtype=float).ravel()
        if m.shape != (n_features, n_features):
            raise ValueError("encoding must be %d-by-%d; got shape %s" % (n_features, n_features, m.shape))
        if c.shape != (n_features,):
            raise ValueError("center must hold %d values; got shape %s" % (n_features, c.shape))
        return m, c, 1

    def _points(self, X, fitted=True):
        """X (n_samples, n_features) as the functions' points: columns."""
        X = np.asarray(X, dtype=float)
        if X.ndim != 2:
            raise ValueError("X must be 2-d (n_samples, n_features); got shape %s" % (X.shape,))
        if fitted:
            if not hasattr(self, "n_features_in_"):
                raise NotFittedError("this %s is not fitted yet; call fit first" % type(self).__name__)
            if X.shape[1] != self.n_features_in_:
                raise ValueError("X has %d features; the model was fitted with %d"
                                 % (X.shape[1], self.n_features_in_))
        return X.T

    def _targets(self, y, n):
        y = np.asarray(y, dtype=float).ravel()
        if y.shape[0] != n:
            raise ValueError("y must hold one value per sample (%d); got %d" % (n, y.shape[0]))
        return y


class RankingModel(_Estimator):
    """Pairwise ranking model (ordofit / ordoeval).

    fit(X, y) ranks the samples by y, lower is better (the values being
    minimised), and learns a score that puts each sample at least ``epsilon``
    above the next worse one. score_samples(X) is that score: higher is
    better. score(X, y) is the fraction of pairs of samples that the score
    puts in the order of y (1 - orderloss).

    C is the bound of every coefficient (the ``C_bounds`` of ordofit);
    normalize rescales each encoded coordinate to [0, 1].

    Fitted attributes: x_encoded_, alpha_, kernel_scale_, x_min_, x_max_
    (ordofit's outputs) and n_features_in_.
    """

    def __init__(self, kernel="gaussian", sigma_A=1.0, sigma_Pow=1.0, poly_offset=1.0, poly_power=2.0,
                 epsilon=1.0, C=1e6, niter=1000000, encoding=None, center=None, normalize=False):
        _store_parameters(self, locals())

    def fit(self, X, y):
        X = np.asarray(X, dtype=float)
        x = self._points(X, fitted=False)
        nx, n = x.shape
        order = np.argsort(self._targets(y, n), kind="stable")
        m, c, do_encoding = self._encoding(nx)
        result = _call("ordofit", x_training=x[:, order], nx=nx, ntraining=n, niter=self.niter,
                       epsilon=self.epsilon, C_bounds=np.full(max(n - 1, 0), float(self.C)),
                       kernel=self._kernel(), M_encoding=m, sigma_A=self.sigma_A, sigma_Pow=self.sigma_Pow,
                       x_center=c, doEncoding=do_encoding, poly_offset=self.poly_offset,
                       poly_power=self.poly_power, doNormalization=int(bool(self.normalize)))
        self.x_encoded_, self.alpha_, self.kernel_scale_, self.x_min_, self.x_max_ = result
        self.n_features_in_ = nx
        return self

    def score_samples(self, X):
        """The model's score of each sample: higher ranks better."""
        x = self._points(X)
        m, c, do_encoding = self._encoding(self.n_features_in_)
        f = _call("ordoeval", x_training=self.x_encoded_, x_eval=x, neval=x.shape[1], nx=self.n_features_in_,
                  ntraining=self.x_encoded_.shape[1], alpha=self.alpha_, kernelScale=self.kernel_scale_,
                  M_encoding=m, x_center=c, doEncoding=do_encoding, kernel=self._kernel(),
                  kernelParam=self._kernel_param(), poly_power=self.poly_power,
                  doNormalization=int(bool(self.normalize)), x_min=self.x_min_, x_max=self.x_max_)
        return f.ravel()

    def score(self, X, y):
        """1 - orderloss: the fraction of pairs scored in the order of y (lower y better)."""
        s = self.score_samples(X)
        order = np.argsort(self._targets(y, s.shape[0]), kind="stable")
        return 1.0 - _call("orderloss", ranking=-s[order], npoints=s.shape[0])


class RegressionModel(_Estimator):
    """Epsilon-insensitive support vector regression (regrofit / regroeval).

    f(x) = intercept_ + sum_i alpha_[i] k(x_encoded_[:, i], x), each
    coefficient in [-C, C]; deviations up to ``epsilon`` cost nothing. The
    optimizer stops once its violation gap is below ``tolerance`` or after
    ``niter`` steps. score(X, y) is the coefficient of determination R^2.

    Fitted attributes: x_encoded_, alpha_, kernel_scale_, intercept_
    (regrofit's outputs) and n_features_in_.
    """

    def __init__(self, kernel="gaussian", sigma_A=1.0, sigma_Pow=1.0, poly_offset=1.0, poly_power=2.0,
                 epsilon=0.1, C=1.0, tolerance=1e-3, niter=1000000, encoding=None, center=None, cache_size=0.0):
        _store_parameters(self, locals())

    def fit(self, X, y):
        x = self._points(X, fitted=False)
        nx, n = x.shape
        m, c, do_encoding = self._encoding(nx)
        result = _call("regrofit", x_training=x, y_training=self._targets(y, n), nx=nx, ntraining=n,
                       niter=self.niter, tolerance=self.tolerance, epsilon=self.epsilon,
                       C_bounds=np.full(n, float(self.C)), kernel=self._kernel(), M_encoding=m,
                       sigma_A=self.sigma_A, sigma_Pow=self.sigma_Pow, x_center=c, doEncoding=do_encoding,
                       poly_offset=self.poly_offset, poly_power=self.poly_power, cacheSize=self.cache_size)
        self.x_encoded_, self.alpha_, self.kernel_scale_, self.intercept_ = result
        self.n_features_in_ = nx
        return self

    def predict(self, X):
        x = self._points(X)
        m, c, do_encoding = self._encoding(self.n_features_in_)
        f = _call("regroeval", x_training=self.x_encoded_, x_eval=x, neval=x.shape[1], nx=self.n_features_in_,
                  ntraining=self.x_encoded_.shape[1], alpha=self.alpha_, kernelScale=self.kernel_scale_,
                  M_encoding=m, x_center=c, doEncoding=do_encoding, bias=self.intercept_, kernel=self._kernel(),
                  kernelParam=self._kernel_param(), poly_power=self.poly_power)
        return f.ravel()

    def score(self, X, y):
        """The coefficient of determination R^2 of predict(X) against y."""
        y = self._targets(y, np.asarray(X).shape[0])
        residual = ((y - self.predict(X)) ** 2).sum()
        total = ((y - y.mean()) ** 2).sum()
        return 1.0 - residual / total if total > 0 else float(residual == 0)


class PairRankingModel(_Estimator):
    """Structured ranking model from stated pairs (ordoplexfit / ordoplexeval).

    fit(X, pairs) takes pairs (better, worse) of row indices of X: each states
    that sample ``better`` must score at least ``margin`` above sample
    ``worse``. fit(X, margins=P) takes ordoplexfit's margin matrix instead:
    each nonzero P[r, i] states that sample i must score at least P[r, i]
    above sample r. score_samples(X) is the learned score, higher is better.
    C bounds every pair's coefficient (and starts it).

    Fitted attributes: x_encoded_, alpha_pairs_ (npairs_ triples better,
    worse, coefficient; indices 0-based), kernel_scale_, npairs_ and
    n_features_in_.
    """

    def __init__(self, kernel="gaussian", sigma_A=1.0, sigma_Pow=1.0, poly_offset=1.0, poly_power=2.0,
                 margin=1.0, C=1e6, niter=1000000, encoding=None, center=None):
        _store_parameters(self, locals())

    def fit(self, X, pairs=None, margins=None):
        x = self._points(X, fitted=False)
        nx, n = x.shape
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
            P = np.asarray(margins, dtype=float)
            if P.shape != (n, n):
                raise ValueError("margins must be %d-by-%d; got shape %s" % (n, n, P.shape))
        m, c, do_encoding = self._encoding(nx)
        result = _call("ordoplexfit", x_training=x, P_margins=P, nx=nx, ntraining=n, niter=self.niter,
                       epsilon=0.0, C_bounds=np.full((n, n), float(self.C)), kernel=self._kernel(), M_encoding=m,
                       sigma_A=self.sigma_A, sigma_Pow=self.sigma_Pow, x_center=c, doEncoding=do_encoding,
                       poly_offset=self.poly_offset, poly_power=self.poly_power)
        self.x_encoded_, alpha_pairs, self.kernel_scale_, npairs = result
        self.npairs_ = int(npairs)
        self.alpha_pairs_ = alpha_pairs[:3 * self.npairs_].copy()
        self.n_features_in_ = nx
        return self

    def score_samples(self, X):
        """The model's score of each sample: higher ranks better."""
        x = self._points(X)
        m, c, do_encoding = self._encoding(self.n_features_in_)
        f = _call("ordoplexeval", x_training=self.x_encoded_, x_eval=x, neval=x.shape[1],
                  nx=self.n_features_in_, ntraining=self.x_encoded_.shape[1], npairs=self.npairs_,
                  alpha_pairs=self.alpha_pairs_, kernelScale=self.kernel_scale_, M_encoding=m, x_center=c,
                  doEncoding=do_encoding, kernel=self._kernel(), kernelParam=self._kernel_param(),
                  poly_power=self.poly_power)
        return f.ravel()
