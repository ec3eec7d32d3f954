function [X, es] = ordomin_ask (es)
% ORDOMIN_ASK  The points of an ordomin run that need a true value.
%
%   [X, es] = ordomin_ask (es)
%
%   X is n-by-k, one point per column: the points of the current generation
%   that still need a value (at most the evaluations left in MaxFunEvals).
%   Generations that the ranking model ranks alone run here. X is empty once
%   the run has stopped. Hand the values to ORDOMIN_TELL.
%
%   See also ORDOMIN_START, ORDOMIN_TELL.
%
%   ordo @ORDO_VERSION@
  if nargin ~= 1
    error ('ordomin:nargin', 'ordomin_ask takes 1 input (es), got %d', nargin);
  end
  [X, state, rec] = ordomin_core ('ask', es);
  es = ordomin_record (state, es, rec);
end
