% orderloss called from Octave as a user calls it.

%!assert (orderloss ([1 2 3], 3), 0)
%!assert (orderloss ([3 2 1], 3), 1)
%!assert (orderloss ([1 3 2], 3), 1/3)
%!error id=orderloss:nargin orderloss ([1 2 3])
