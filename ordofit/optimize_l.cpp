#include "optimize_l.hpp"

#include <cstddef>
#include <cstdlib>
#include <random>
#include <vector>

#include "interrupt.hpp"
#include "pair_kernel.hpp"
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
  for (std::size_t i = 0; i < n; ++i) {
    poller.Add(n);
    const double* Ki = K + i * N;
    const double* Ki1 = K + (i + 1) * N;
    double* Qi = Q + i * n;
    for (std::size_t j = 0; j < n; ++j) Qi[j] = PairKernel(Ki, Ki1, j, j + 1);
    diag[i] = Qi[i];
  }

  if (form == RankingForm::kFull) {
    for (std::size_t p = 0; p < n; ++p) alpha[p] = C_bounds[p];
  } else {
    constexpr double kTwoToMinus31 = 0x1p-31;
    std::mt19937 seeded(seed != nullptr ? *seed : 0u);
    for (std::size_t p = 0; p < n; ++p) {
      const int r = seed != nullptr ? static_cast<int>(seeded() >> 1) : std::rand();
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

  std::size_t unchanged = 0;  // consecutive steps that changed nothing
  int t = 0;
  for (; t < niter && unchanged < n; ++t) {
    poller.Add(1);
    const std::size_t v = static_cast<std::size_t>(t) % n;
    const double a = alpha[v];
    const double s = newtonStep[v];
    double w = a + s;
    if (w > C_bounds[v]) w = C_bounds[v];
    if (w < 0) w = 0;
    const double d = w - a;
    const bool accept = form == RankingForm::kFull ? (s - 0.5 * d) * (diag[v] * d) > 0
                                                   : (d * diag[v]) * ((s - 0.5 * d) + epsilon) > 0;
    if (!accept) {
      ++unchanged;
      continue;
    }
    const double* row = Qscaled + v * n;
    for (std::size_t k = 0; k < n; ++k) newtonStep[k] = newtonStep[k] - d * row[k];
    alpha[v] = w;
    unchanged = 0;
    poller.Add(n);
  }
  return t;
}

}  // namespace ordo
