% ORDOMIN_CORE  The steps of ordomin's strategy, for ordomin and ordomin_start/ask/tell.
%
%   [state, record] = ordomin_core ('start', x0, sigma0, opts)
%   [X, state, record] = ordomin_core ('ask', state)
%   [state, record, Xnext] = ordomin_core ('tell', state, X, f)
%   state = ordomin_core ('setstart', state, x)
%   text = ordomin_core ('help')
%
%   Not meant to be called directly: use ORDOMIN for a whole run, or
%   ORDOMIN_START, ORDOMIN_ASK, ORDOMIN_TELL and ORDOMIN_STOP to evaluate the
%   points yourself. state is a plain struct holding everything the next step
%   needs; record holds what the step did: history (one row per evaluation),
%   generations (one row per generation: evaluations, onModel, modelError,
%   modelRun, sigma, best, run), runs (one element per finished run) and
%   display (the progress text to print).
%
%   See also ORDOMIN, ORDOMIN_START.
%
%   ordo @ORDO_VERSION@
