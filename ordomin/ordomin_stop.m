function [stop, reason] = ordomin_stop (es)
% ORDOMIN_STOP  Whether an ordomin run has stopped, and why.
%
%   [stop, reason] = ordomin_stop (es)
%
%   stop is true once the run has ended (after its restarts); reason is its
%   stop reason ('StopFitness', 'MaxFunEvals', 'TolX', 'TolFun',
%   'ConditionCov'), '' while it goes on.
%
%   See also ORDOMIN_START, ORDOMIN_RESULT.
%
%   ordo @ORDO_VERSION@
  reason = es.stopReason;
  stop = ~isempty (reason);
end
