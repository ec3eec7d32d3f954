function results = package_cases ()
  % Calls every compiled function of ordo on fixed inputs and returns the
  % outputs, one field per function: run once against the CMake build and
  % once against the installed package, the two must agree bit for bit.
  % The inputs exercise the Gaussian and polynomial kernels, the encoding,
  % the rescaling, and enough points for the multi-threaded Gram matrix.
  nx = 4;  n = 90;
  k = 1:n;
  x = [sin(0.7 * k); cos(1.3 * k); sin(0.11 * k .^ 1.5); 0.01 * k];
  f = sum ((x - 0.2) .^ 2, 1);
  [~, order] = sort (f);
  x = x(:, order);   % best first
  M = [1 0.2 0 0; 0 1 0.1 0; 0.3 0 1 0; 0 0 0 2];
  c = [0.1; -0.2; 0; 0.5];
  q = [cos(0.3 * (1:50)); sin(0.9 * (1:50)); cos(0.05 * (1:50) .^ 2); 0.02 * (1:50)];

  [xe, alpha, ks, xmin, xmax] = ordofit (x, nx, n, 3000, 1, 1e3 * ones (n - 1, 1), 0, M, 1, 1, c, 1, 0, 1, 1);
  [xe_p, alpha_p, ks_p] = ordofit (x, nx, n, 3000, 1, 1e3 * ones (n - 1, 1), 1, M, 1, 1, c, 1, 0.5, 2, 0);
  results.ordofit = {xe, alpha, ks, xmin, xmax, xe_p, alpha_p, ks_p};

  score = ordoeval (xe, q, 50, nx, n, alpha, ks, M, c, 1, 0, ks, 1, 1, xmin, xmax);
  score_p = ordoeval (xe_p, q, 50, nx, n, alpha_p, ks_p, M, c, 1, 1, 0.5, 2, 0, xmin, xmax);
  one = ordoeval (xe, q(:, 7), nx, n, alpha, ks, M, c, 1);
  results.ordoeval = {score, score_p, one};

  results.orderloss = {orderloss(-score, 50), orderloss(f(order), n)};

  [xr, beta, ksr, bias] = regrofit (x, f(order), nx, n, 5000, 1e-6, 0.01, 10 * ones (n, 1), 0, M, 1, 1, c, 1, 0, 0);
  results.regrofit = {xr, beta, ksr, bias};
  results.regroeval = {regroeval(xr, q, 50, nx, n, beta, ksr, M, c, 1, bias, 0, ksr, 0)};

  m = 30;
  P = zeros (m);
  P(2:m, 1) = 1;                                    % the best point above every other
  P(sub2ind ([m m], 3:m, 2:m-1)) = 0.5;             % each point above the next
  [xp, ap, ksp, np] = ordoplexfit (x(:, 1:m), P, nx, m, 4000, 0, 5 * ones (m), 0, M, 1, 1, c, 1, 0, 0);
  results.ordoplexfit = {xp, ap, ksp, np};
  results.ordoplexeval = {ordoplexeval(xp, q, 50, nx, m, np, ap, ksp, M, c, 1, 0, ksp, 0)};

  results.ordo_version = {ordo_version()};

  % ordomin's strategy module, through the one-call form over it.
  [xo, fo, co, oo] = ordomin (@(x) sum ((x - 0.3) .^ 2), ones (3, 1), 0.5, struct ('Seed', 2, 'MaxFunEvals', 300));
  results.ordomin_core = {xo, fo, co, oo.history, oo.C};
end
