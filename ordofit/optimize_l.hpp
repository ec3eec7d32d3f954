// Dual optimizer of the pairwise ranking model.
#pragma once

namespace ordo {

// The two historical forms of the ranking trainer differ in the optimizer's
// start and acceptance rule.
enum class RankingForm {
  kFull,     // start at the bounds; accept a step when its gain is positive
  kCompact,  // start at a rand() fraction in [0.95, 1) of the bounds; accept with epsilon added to the gain test
};

// Solves, for the n = ntraining-1 consecutive pairs (p, p+1),
//   maximise W(alpha) = epsilon * sum_p alpha[p] - 1/2 * sum_p sum_q alpha[p] alpha[q] Q(p, q)
//   subject to 0 <= alpha[p] <= C_bounds[p],
// with Q the kernel of the difference vectors phi(x_j) - phi(x_{j+1}):
//   Q[i*n + j] = ((K[i*N + j] - K[i*N + j+1]) - K[(i+1)*N + j]) + K[(i+1)*N + j+1].
// Step rule: exactly `niter` single-coordinate Newton steps, cyclic over
// v = t mod n, each clipped to [0, C_bounds[v]] (upper end first) and taken
// only if the acceptance test holds; newtonStep[k] = g_k / Q(k, k) is kept
// exact after every step through Qscaled[v*n + k] = Q[v*n + k] / Q(k, k).
//
// Ends early once a whole sweep of n consecutive steps is rejected: nothing
// changed, so every later sweep would repeat it, and the result is the same
// bits as after all `niter` steps.
//
// Requires: K is ntraining^2 doubles (column-major Gram matrix); Q, Qscaled
// n^2 doubles; alpha, newtonStep, C_bounds n doubles. Qscaled may be the same
// array as Q (Q is then overwritten by Qscaled). With n <= 0 nothing is done.
// Ensures: alpha[p] holds the trained coefficient of pair (p, p+1); returns
// the number of steps examined.
// The compact form draws exactly n values: from the C library's rand() when
// `seed` is null, else from its own generator (mt19937 seeded with *seed,
// each value's upper 31 bits), so that a seed repeats the start exactly.
int OptimizeL(int ntraining, const double* C_bounds, double epsilon, int niter, const double* K, double* Q,
              double* alpha, double* newtonStep, double* Qscaled, RankingForm form = RankingForm::kFull,
              const unsigned* seed = nullptr);

}  // namespace ordo
