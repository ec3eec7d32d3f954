% orderloss called from Octave as a user calls it.

%!function e = pairwise (r, n)
%!  e = 0;
%!  for i = 1:n
%!    for j = i+1:n
%!      if (r(i) >= r(j))
%!        e += 1;
%!      end
%!    end
%!  end
%!  e /= n * (n - 1) / 2;
%!endfunction

%!assert (orderloss ([1 2 3], 3), 0)
%!assert (orderloss ([3 2 1], 3), 1)
%!assert (orderloss ([1 3 2], 3), 1/3)
%!assert (orderloss ([1 1], 2), 1)
%!assert (orderloss ([NaN 1], 2), 0)
%!assert (orderloss ([3 1 2 0], 2.9), 1)
%!assert (orderloss ([1 2; 4 3], 4), 1/3)   # read column by column: 1 4 2 3
%!assert (isnan (orderloss ([1 2], 1)))
%!assert (isnan (orderloss ([], 0)))
%!assert (orderloss ([], -1), 0)

%!test  # against the pairwise loop, with ties and NaN
%! rand ("seed", 1);
%! for n = [2 5 33 200]
%!   r = floor (5 * rand (1, n));
%!   r(rand (1, n) < 0.1) = NaN;
%!   assert (orderloss (r, n), pairwise (r, n), 0);
%! end

%!test  # beyond the 32-bit pair count
%! n = 60000;
%! assert (orderloss (n:-1:1, n), 1);
%! assert (orderloss ([n, 1:n-1], n), (n - 1) / (n * (n - 1) / 2));

%!error id=orderloss:nargin orderloss ([1 2 3])
%!error id=orderloss:nargout [a, b] = orderloss ([1 2 3], 3)
%!error id=orderloss:tooShort orderloss ([1 2 3], 4)
%!error id=orderloss:notDouble orderloss (int32 ([1 2 3]), 3)
%!error id=orderloss:notDouble orderloss ([1 2 3] + 1i, 3)
%!error id=orderloss:badInteger orderloss ([1 2 3], NaN)
%!error id=orderloss:notScalar orderloss ([1 2 3], [3 3])
