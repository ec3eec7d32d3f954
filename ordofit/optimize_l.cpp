/*
 * Trains the pair coefficients by coordinate ascent on the dual: Q is built row by row from K,
 * alpha starts according to the form, each coordinate's Newton step is derived from the gradient,
 * and CyclicSteps then applies single-coordinate updates that are kept current through the
 * column-scaled copy Qscaled.
 */
#include "optimize_l.hpp"

#include <cstddef>
#include <cstdlib>
#include <random>
#include <vector>

#include "interrupt.hpp"
#include "pair_solver.hpp"
#include "scratch.hpp"

namespace ordo {

int OptimizeL(int ntraining, const double* C_bounds, double epsilon, int niter, const double* K, double* Q,
              double* alpha, double* newtonStep, double* Qscaled, RankingForm form, const unsigned* seed) {
  const std::size_t n = ConsecutivePairCount(ntraining);
  if (n == 0) return 0;  // no pair: nothing to train
  const std::size_t N = n + 1;

  // Diagonal of Q, kept apart so that Qscaled may overwrite Q.
  std::vector<double> diag = AllocateDoubles(N);
  StopPoller poller;
  const PairMatrix<ConsecutivePairs> pairMatrix(K, N, ConsecutivePairs{}, n);
  for (std::size_t i = 0; i < n; ++i) {
    poller.Add(n);
    double* Qi = Q + i * n;
    pairMatrix.WriteRow(i, Qi);
    // Q(k,k) is copied now because Qscaled may be Q itself, whose diagonal would afterwards read
    // 1.
    diag[i] = Qi[i];
  }

  if (form == RankingForm::kFull) {
    for (std::size_t p = 0; p < n; ++p) alpha[p] = C_bounds[p];
  } else {
    constexpr double kTwoToMinus31 = 0x1p-31;
    std::mt19937 seeded(seed != nullptr ? *seed : 0u);
    for (std::size_t p = 0; p < n; ++p) {
      const int r = seed != nullptr ? static_cast<int>(seeded() >> 1) : std::rand();
      // With r = 0 the start is 0.95 of the bound; an r close to 2^31 gives nearly the full bound.
      alpha[p] = ((r * 0.05) * kTwoToMinus31 + 0.95) * C_bounds[p];
    }
  }

  for (std::size_t k = 0; k < n; ++k) {
    const double* Qk = Q + k * n;
    double sum = 0.0;
    for (std::size_t l = 0; l < n; ++l) sum = sum + alpha[l] * Qk[l];
    newtonStep[k] = (epsilon - sum) / diag[k];
    poller.Add(n);
  }

  for (std::size_t l = 0; l < n; ++l) {
    const double* Ql = Q + l * n;
    double* Sl = Qscaled + l * n;
    for (std::size_t m = 0; m < n; ++m) Sl[m] = Ql[m] / diag[m];
    poller.Add(n);
  }

  return CyclicSteps(n, niter, poller, [&](std::size_t v) {
    const double a = alpha[v];
    const double s = newtonStep[v];
    double w = a + s;
    if (w > C_bounds[v]) w = C_bounds[v];
    if (w < 0) w = 0;
    const double d = w - a;
    // A d of 0, such as a step clipped back to a bound already held, makes the product zero and is
    // rejected.
    const bool accept = form == RankingForm::kFull ? (s - 0.5 * d) * (diag[v] * d) > 0
                                                   : (d * diag[v]) * ((s - 0.5 * d) + epsilon) > 0;
    if (!accept) return false;
    const double* row = Qscaled + v * n;
    // Subtracting d times row v of Qscaled keeps every newtonStep[k] equal to g_k / Q(k,k) without
    // recomputing the sums.
    for (std::size_t k = 0; k < n; ++k) newtonStep[k] = newtonStep[k] - d * row[k];
    alpha[v] = w;
    poller.Add(n);
    return true;
  });
}

}  // namespace ordo
