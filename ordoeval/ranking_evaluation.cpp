#include "ranking_evaluation.hpp"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "interrupt.hpp"
#include "scratch.hpp"

namespace ordo {

double RankingSum(const double* kernelRow, const double* alpha, int ntraining) {
  double s = 0.0;
  for (int j = 0; j + 1 < ntraining; ++j)
    if (alpha[j] != 0) s = s + alpha[j] * (kernelRow[j] - kernelRow[j + 1]);
  return s;
}

double EvaluatePoint(const double* x_training, const double* x, int nx, int ntraining, const double* alpha,
                     double kernelScale, const double* M_encoding, const double* x_center, int doEncoding) {
  QueryPreparation prep;
  prep.encode = doEncoding == 1;
  prep.M_encoding = M_encoding;
  prep.x_center = x_center;
  double result = 0.0;
  EvaluateRanking(x_training, x, 1, nx, ntraining, alpha, prep, kGaussianKernel, kernelScale, 0.0, &result);
  return result;
}

void EvaluateRanking(const double* x_training, const double* x_eval, int neval, int nx, int ntraining,
                     const double* alpha, const QueryPreparation& prep, KernelType kernel, double kernelParam,
                     double poly_power, double* result) {
  // The kernel is needed only at the ends of pairs with a non-zero coefficient.
  const std::size_t n = CountOf(ntraining);
  std::vector<int> slot = AllocateArray<int>(n);
  std::vector<int> columns;
  for (std::size_t j = 0; j < n; ++j)
    if ((j + 1 < n && alpha[j] != 0) || (j > 0 && alpha[j - 1] != 0)) {
      slot[j] = static_cast<int>(columns.size());
      columns.push_back(static_cast<int>(j));
    }
  ForEachQueryTile(x_training, x_eval, neval, nx, prep, kernel, kernelParam, poly_power, columns,
                   [&](std::size_t first, std::size_t count, const double* values) {
                     // RankingSum for each query point of the tile, side by side.
                     double s[kQueryTile];
                     for (std::size_t q = 0; q < kQueryTile; ++q) s[q] = 0.0;
                     for (std::size_t j = 0; j + 1 < n; ++j) {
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
