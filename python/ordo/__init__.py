"""ordo: kernel learning surrogates for derivative-free optimization.

The functions of the Octave toolbox, with the same argument lists and names:

    ordofit / ordoeval        pairwise ranking model
    regrofit / regroeval      epsilon-insensitive support vector regression
    ordoplexfit / ordoplexeval  structured ranking model from stated pairs
    orderloss                 fraction of pairs a list of values puts out of order
    ordo_version, build_info  the version, and how this build was made

Inputs may be given by position or by keyword (the names of the Octave help);
the number of inputs picks the argument list, as in Octave. Points are
columns, as in Octave: x_training is nx-by-ntraining. An array input is any
real numeric or bool array-like, read as float64; a 1-d array counts as one
row (1-by-n, like Octave's row vectors). A scalar input is any real number,
bool, numpy scalar or one-element array. Outputs are 2-d float64 arrays of
Octave's shapes, except that outputs that are always 1-by-1 (kernelScale,
bias, npairs, orderloss's err, the one-point ordoeval's f) are floats;
several outputs come back as a tuple. Text that the Octave function prints
(the compact ordofit's trace) is written to sys.stdout when the call returns
or fails.

Errors carry Octave's identifier and message, "<function>:<mnemonic>: ...",
also as the exception's attribute `identifier`: TypeError for the argument
list and the kinds of values (nargin, keyword, notDouble, notScalar),
MemoryError for outOfMemory, ValueError for the rest. Where Octave returns no
output because x_training is not nx-by-ntraining, Python raises ValueError
"<function>:shape". Ctrl-C stops a long call with KeyboardInterrupt; the GIL
is released while a call runs.

minimize(fun, x0, sigma0, **options) is Octave's ordomin (CMA-ES with the
ranking model standing in for fun), returning an OrdominResult; Ordomin is
its ask-and-tell form.

The estimator classes RankingModel, RegressionModel, PairRankingModel and
PairRankingFromValues wrap the functions in scikit-learn's conventions (rows
are samples).
"""

from . import _ordo
from .estimators import NotFittedError, PairRankingFromValues, PairRankingModel, RankingModel, RegressionModel
from .minimize import Ordomin, OrdominResult, minimize


def _bind(entry):
    name = entry["name"]
    call = _ordo.call

    def function(*args, **kwargs):
        return call(name, args, kwargs)

    function.__name__ = function.__qualname__ = name
    function.__module__ = __name__
    function.__doc__ = _ordo.help(name)
    return function


_FUNCTIONS = {entry["name"]: entry for entry in _ordo.functions()}
for _name, _spec in _FUNCTIONS.items():
    if _name != "ordo_version":
        globals()[_name] = _bind(_spec)


def ordo_version():
    """The version of ordo, e.g. '0.1.0' (Octave's first output of ordo_version)."""
    return _ordo.call("ordo_version", (), {})[0]


def build_info():
    """How this build was made, as a dict: version, compiler, flags, build (what drove it).

    Octave's second output of ordo_version.
    """
    return _ordo.call("ordo_version", (), {})[1]


__version__ = ordo_version()
__all__ = sorted(n for n in _FUNCTIONS if n != "ordo_version") + [
    "ordo_version", "build_info", "RankingModel", "RegressionModel", "PairRankingModel", "PairRankingFromValues",
    "NotFittedError", "minimize", "Ordomin", "OrdominResult"]
del _name, _spec
