/*
 * Computes the ranking model's value at query points. Only training columns touched by a non-zero
 * coefficient get kernel values, ForEachQueryTile fills them one tile of query points at a time,
 * and the callback folds them into weighted pair differences. EvaluatePoint wraps one point as a
 * one-column call with a Gaussian kernel.
 */
#include "ranking_evaluation.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "interrupt.hpp"
#include "scratch.hpp"

namespace ordo {

double EvaluatePoint(const double* x_training, const double* x, int nx, int ntraining, const double* alpha,
                     double kernelScale, const double* M_encoding, const double* x_center, int doEncoding) {
  const TrainedRanking model{x_training, nx, ntraining, alpha, Kernel::FromSelector(kGaussianKernel, kernelScale, 0.0)};
  const QueryPreparation prep{doEncoding == 1, M_encoding, x_center};
  double result = 0.0;
  EvaluateRanking(model, prep, x, 1, &result);
  return result;
}

void EvaluateRanking(const TrainedRanking& model, const QueryPreparation& prep, const double* x_eval, int neval,
                     double* result) {
  const double* alpha = model.alpha;
  // The kernel is needed only at the ends of pairs with a non-zero coefficient.
  const std::size_t n = CountOf(model.ntraining);
  // A column is kept when it starts or ends a pair with a non-zero coefficient: with n = 4 and
  // alpha = [0, 2, 0] only columns 1 and 2 are kept; slot gives a kept column's row in the tile's
  // values.
  const ColumnList list = NeededColumns(
      n, [&](std::size_t j) { return (j + 1 < n && alpha[j] != 0) || (j > 0 && alpha[j - 1] != 0); });
  const std::vector<int>& slot = list.slot;
  ForEachQueryTile(model.points, x_eval, neval, model.nx, prep, model.kernel, list.columns,
                   [&](std::size_t first, std::size_t count, const double* values) {
                     // The sum over the pairs for each query point of the tile, side by side.
                     double s[kQueryTile];
                     for (std::size_t q = 0; q < kQueryTile; ++q) s[q] = 0.0;
                     for (std::size_t j = 0; j + 1 < n; ++j) {
                       // Written as !(a != 0) so that zero is skipped but NaN is kept; a skipped
                       // pair never reads its slots.
                       if (!(alpha[j] != 0)) continue;
                       const double a = alpha[j];
                       const double* here = values + static_cast<std::size_t>(slot[j]) * kQueryTile;
                       const double* next = values + static_cast<std::size_t>(slot[j + 1]) * kQueryTile;
                       for (std::size_t q = 0; q < kQueryTile; ++q) s[q] = s[q] + a * (here[q] - next[q]);
                     }
                     std::copy(s, s + count, result + first);
                   });
}

}  // namespace ordo
