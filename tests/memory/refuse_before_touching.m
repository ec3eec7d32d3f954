% Calls that need more memory than the system can give are refused before any
% of it is touched. The sizes come from this machine's own MemAvailable and
% SwapFree (at most what is left of this process's address space, which
% run_refusal.sh bounds): each of ordofit's two n^2 blocks alone would be
% granted, both together would not, which without the check ends in the
% kernel's out-of-memory killer. Under the bound a regression fails here with
% an allocation error instead.
function status = refuse_before_touching ()
  text = fileread ('/proc/meminfo');
  kib = @(key) sscanf (regexp (text, [key ':\s*(\d+)'], 'tokens', 'once'){1}, '%d');
  available = (kib ('MemAvailable') + kib ('SwapFree')) * 1024;
  limit = str2double (getenv ('ORDO_ADDRESS_LIMIT_KIB')) * 1024;
  if (! isnan (limit))
    mapped = sscanf (regexp (fileread ('/proc/self/status'), 'VmSize:\s*(\d+)', 'tokens', 'once'){1}, '%d') * 1024;
    available = min (available, limit - mapped);
  end
  status = 0;
  % Points of dimension 0: the call's own inputs stay tiny.
  N = floor (sqrt (0.6 * available / 8));
  status = status + expect_refusal ('ordofit', @() ordofit (zeros (0, N), 0, N, 1, 0.1, ones (N - 1, 1), 0, 1, 1, 1, ...
                                                             0, 0, 0, 0, 0), available);
  % regrofit asked to keep its whole Gram matrix (cacheSize above it);
  % by default it would compute columns when needed instead.
  N = floor (sqrt (1.2 * available / 8));
  status = status + expect_refusal ('regrofit', @() regrofit (zeros (0, N), zeros (N, 1), 0, N, 1, 0, 0.1, ...
                                                               ones (N, 1), 0, 1, 1, 1, 0, 0, 0, 0, 1e12), available);
  % An output that can be had once, but not twice: Octave copies a module's
  % outputs when the call returns. Points of dimension 0, so the empty x_eval
  % holds any neval.
  neval = floor (0.7 * available / 8);
  status = status + expect_refusal ('ordoeval', @() ordoeval (zeros (0, 1), zeros (0, 0), neval, 0, 1, zeros (0, 1), ...
                                                               1, 0, 0, 0, 0, 1, 0, 0, 0, 0), available);
end

function failed = expect_refusal (name, call, available)
  failed = 1;
  try
    call ();
    printf ('%s: FAILED, the call was not refused\n', name);
  catch err
    sizes = regexp (err.message, 'needs (\d+) bytes at once and the system can give (\d+) bytes', 'tokens', 'once');
    if (! strcmp (err.identifier, [name ':outOfMemory']) || isempty (sizes))
      printf ('%s: FAILED with %s: %s\n', name, err.identifier, err.message);
    elseif (str2double (sizes{1}) <= str2double (sizes{2}) || str2double (sizes{2}) > 2 * available)
      printf ('%s: FAILED, sizes do not add up: %s\n', name, err.message);
    else
      printf ('%s: refused: %s\n', name, err.message);
      failed = 0;
    end
  end
end
