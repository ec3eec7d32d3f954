function [xmin, fmin, counteval, out] = ordomin_result (es)
% ORDOMIN_RESULT  The outputs of ORDOMIN from an ask-and-tell run.
%
%   [xmin, fmin, counteval, out] = ordomin_result (es)
%
%   The same outputs as ORDOMIN (see there), for the run so far: the best
%   point evaluated and its value, the evaluations, and out with the stop
%   reason ('' while the run goes on), history, perGeneration, runs, the
%   search distribution and the seed.
%
%   See also ORDOMIN, ORDOMIN_START.
%
%   ordo @ORDO_VERSION@
  if nargin ~= 1
    error ('ordomin:nargin', 'ordomin_result takes 1 input (es), got %d', nargin);
  end
  [xmin, fmin, counteval, out] = ordomin_output (es, es.options, es.history, es.generationRows, es.runs);
end
