function es = ordomin_tell (es, X, f)
% ORDOMIN_TELL  Hand the values of asked points to an ordomin run.
%
%   es = ordomin_tell (es, X, f)
%
%   X: the first k columns of what ORDOMIN_ASK returned, unchanged; f: their
%   k values, real numbers (NaN: unusable, the point is redrawn; +Inf ranks
%   last; -Inf ends the run). Raises ordomin:badTell for other points or a
%   wrong number of values, ordomin:badFunctionValue after 10*PopSize
%   unusable values in a row.
%
%   See also ORDOMIN_START, ORDOMIN_ASK.
%
%   ordo @ORDO_VERSION@
  if nargin ~= 3
    error ('ordomin:nargin', 'ordomin_tell takes 3 inputs (es, X, f), got %d', nargin);
  end
  if ~(isnumeric (f) || islogical (f)) || ~isreal (f) || issparse (f) || numel (f) ~= size (X, 2)
    error ('ordomin:badTell', 'f must hold one real value per column of X');
  end
  [state, rec] = ordomin_core ('tell', es, double (X), reshape (double (f), 1, []));
  es = ordomin_record (state, es, rec);
end
