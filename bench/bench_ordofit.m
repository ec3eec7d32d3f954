% ordofit end to end through Octave: N = 1000 points of dimension 10,
% 1e6 optimizer steps. Prints wall time and the peak memory of the process
% (VmHWM) before and after the call.
function bench_ordofit ()
  N = 1000; nx = 10; niter = 1e6;
  rand ("seed", 3);
  x = rand (nx, N);
  [~, order] = sort (sum ((x - 0.5).^2, 1));
  x = x(:, order);
  C = 1e3 * ones (N - 1, 1);
  before = peak_kib ();
  tic;
  model = ordofit (x, struct ('niter', niter, 'epsilon', 1, 'C_bounds', C));
  t = toc;
  alpha = model.alpha;
  after = peak_kib ();
  printf ("ordofit N=%d nx=%d niter=%d: %.3f s wall; peak memory %.1f MiB (%.1f MiB before the call, +%.1f MiB)\n", ...
          N, nx, niter, t, after / 1024, before / 1024, (after - before) / 1024);
  printf ("  the scratch is about 2 * N^2 doubles = %.1f MiB; %d of %d coefficients at a bound\n", ...
          2 * N^2 * 8 / 2^20, sum (alpha == 0 | alpha == C), N - 1);
end

function kib = peak_kib ()
  s = fileread ("/proc/self/status");
  kib = str2double (regexp (s, 'VmHWM:\s*(\d+)', 'tokens', 'once'){1});
end
