% ORDERLOSS  Fraction of pairs that a list of values puts out of order.
%
%   err = orderloss (ranking, npoints)
%
%   Ties count as errors; a pair with a NaN does not count but stays in the
%   divisor. 0 is a perfect increasing order, 1 a fully reversed one, about 0.5
%   a random one.
%
%   Inputs, in order:
%     ranking  at least npoints values (any shape, read column by column): in
%              the true order of the points, the value a model gives each point
%     npoints  how many of them to score (truncated toward zero)
%
%   Output:
%     err      the fraction of the npoints*(npoints-1)/2 pairs of positions i <
%              j with ranking(i) >= ranking(j)
%
%   Example:
%     orderloss ([1 3 2], 3)          % 1/3
%     % a model's scores, higher is better, of points sorted best first:
%     err = orderloss (-scores, numel (scores));
%
%   See also ORDOFIT, ORDOEVAL.
%
%   ordo @ORDO_VERSION@
