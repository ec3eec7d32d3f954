% Demo: learn to rank points of a 5-D test function from 60 evaluated points,
% then rank 500 points the model has never seen.
%
% Run from Octave with the build's mex folder on the path, or by scripts/demo.sh.

rosenbrock = @(x) sum (100 * (x(2:end,:) - x(1:end-1,:).^2).^2 + (1 - x(1:end-1,:)).^2, 1);
nx = 5;
ntraining = 60;
neval = 500;
rand ("seed", 2026);

% Evaluated points, sorted best (lowest value) first: the column order is the ranking.
x = 4 * rand (nx, ntraining) - 2;
[~, order] = sort (rosenbrock (x));
x = x(:, order);

% Train: Gaussian kernel (sigma_A = sigma_Pow = 1), no encoding, no
% rescaling; every input left out of opts takes its default (help ordofit).
niter = 100000;
tic;
model = ordofit (x, struct ('niter', niter, 'epsilon', 1, 'C_bounds', 1e6 * ones (ntraining - 1, 1)));
train_time = toc;
kernelScale = model.kernelScale;

% Rank fresh points by the model (higher value = better).
z = 4 * rand (nx, neval) - 2;
score = ordoeval (model, z);

% Score the predicted ordering against the true one: list the model's values
% in the true order (best first); orderloss counts pairs not in increasing order.
[~, true_order] = sort (rosenbrock (z));
model_loss = orderloss (-score(true_order), neval);
random_loss = orderloss (rand (1, neval), neval);

printf ("ordo demo: ranking %d unseen points of the %d-D Rosenbrock function\n", neval, nx);
printf ("  trained on %d ranked points, %d steps, in %.3f s (kernelScale %.4g)\n", ...
        ntraining, niter, train_time, kernelScale);
printf ("  mis-ordered pairs, model ranking:  %.3f\n", model_loss);
printf ("  mis-ordered pairs, random ranking: %.3f\n", random_loss);
[~, picked] = max (score);
printf ("  the model's top pick is truly ranked %d of %d\n", find (true_order == picked), neval);
if (model_loss < 0.5 * random_loss)
  printf ("  the model ranks unseen points far better than chance\n");
end
