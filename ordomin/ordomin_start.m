function es = ordomin_start (x0, sigma0, opts)
% ORDOMIN_START  Start an ordomin run whose points you evaluate yourself.
%
%   es = ordomin_start (x0, sigma0)
%   es = ordomin_start (x0, sigma0, opts)
%
%   Takes the x0, sigma0 and opts of ORDOMIN (the same options, checked the
%   same way; Vectorized does not apply) and returns the state of the run, a
%   plain struct that you keep and hand to the next step: nothing is kept
%   anywhere else. Then, until ORDOMIN_STOP says stop:
%
%     es = ordomin_start (x0, sigma0, opts);
%     while ~ordomin_stop (es)
%       [X, es] = ordomin_ask (es);      % n-by-k, one point per column
%       f = my_evaluations (X);          % k values; NaN where unusable
%       es = ordomin_tell (es, X, f);
%     end
%     [xmin, fmin, counteval, out] = ordomin_result (es);
%
%   With the same seed, the points, the values told and the result are those
%   of ORDOMIN, to the bit. ordomin_ask returns only the points that need a
%   true value: generations that the ranking model ranks alone run inside it.
%   An unusable value (NaN) is counted, and its point is redrawn and asked
%   for again. You may tell values for the first k of the asked points only;
%   the others are asked for again.
%
%   Besides the strategy's fields (mean, sigma, C, counteval, xmin, fmin,
%   stopReason, options, ...), es holds history, generationRows and runs,
%   from which ORDOMIN_RESULT builds ordomin's outputs.
%
%   See also ORDOMIN, ORDOMIN_ASK, ORDOMIN_TELL, ORDOMIN_STOP, ORDOMIN_RESULT.
%
%   ordo @ORDO_VERSION@
  if nargin < 2 || nargin > 3
    error ('ordomin:nargin', 'ordomin_start takes 2 or 3 inputs (x0, sigma0, opts), got %d', nargin);
  end
  if nargin < 3
    opts = struct ();
  end
  [es, rec] = ordomin_core ('start', x0, sigma0, opts);
  options = es.options;
  es.history = zeros (0, 3);
  es.generationRows = zeros (0, 7);
  es.runs = rec.runs;
  es = ordomin_record (es, es, rec);
  es.options = options;
end
