/*
 * Evaluates the trained regression at a batch of query points. The columns with a non-zero
 * coefficient are chosen once; ForEachQueryTile then hands back the kernel values tile by tile,
 * and each tile's sums are written into result.
 */
#include "regression_evaluation.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "interrupt.hpp"
#include "scratch.hpp"

namespace ordo {

void EvaluateRegression(const TrainedRegression& model, const QueryPreparation& prep, const double* x_eval,
                        int neval, double* result) {
  const double* alpha = model.alpha;
  const double bias = model.bias;
  // Only the terms with a non-zero coefficient (the support vectors) count.
  const std::vector<int> columns =
      NeededColumns(CountOf(model.ntraining), [&](std::size_t j) { return alpha[j] != 0; }).columns;
  ForEachQueryTile(model.points, x_eval, neval, model.nx, prep, model.kernel, columns,
                   [&](std::size_t first, std::size_t count, const double* values) {
                     double s[kQueryTile];
                     // Every lane starts from bias and adds its terms in column order. Only count
                     // lanes are copied, so the unused lanes of a short last tile are discarded.
                     for (std::size_t q = 0; q < kQueryTile; ++q) s[q] = bias;
                     for (std::size_t c = 0; c < columns.size(); ++c) {
                       const double a = alpha[columns[c]];
                       const double* k = values + c * kQueryTile;
                       for (std::size_t q = 0; q < kQueryTile; ++q) s[q] = s[q] + k[q] * a;
                     }
                     std::copy(s, s + count, result + first);
                   });
}

}  // namespace ordo
