#include "pair_evaluation.hpp"

#include <algorithm>

#include "scratch.hpp"

namespace ordo {

double PairSum(const double* row, const std::vector<PairTerm>& terms) {
  double s = 0.0;
  for (const PairTerm& term : terms) s = s + (row[term.better] - row[term.worse]) * term.alpha;
  return s;
}

void EvaluatePairs(const double* x_training, const double* x_eval, int neval, int nx, int ntraining,
                   const std::vector<PairTerm>& terms, const QueryPreparation& prep, KernelType kernel,
                   double kernelParam, double poly_power, double* result) {
  // The kernel is needed only at the points the triples name.
  std::vector<int> slot = AllocateArray<int>(CountOf(ntraining));
  std::vector<char> used = AllocateArray<char>(CountOf(ntraining));
  for (const PairTerm& term : terms) used[term.better] = used[term.worse] = 1;
  std::vector<int> columns;
  for (std::size_t j = 0; j < used.size(); ++j)
    if (used[j] != 0) {
      slot[j] = static_cast<int>(columns.size());
      columns.push_back(static_cast<int>(j));
    }
  ForEachQueryTile(x_training, x_eval, neval, nx, prep, kernel, kernelParam, poly_power, columns,
                   [&](std::size_t first, std::size_t count, const double* values) {
                     // PairSum for each query point of the tile, side by side.
                     double s[kQueryTile];
                     for (std::size_t q = 0; q < kQueryTile; ++q) s[q] = 0.0;
                     for (const PairTerm& term : terms) {
                       const double* better = values + static_cast<std::size_t>(slot[term.better]) * kQueryTile;
                       const double* worse = values + static_cast<std::size_t>(slot[term.worse]) * kQueryTile;
                       for (std::size_t q = 0; q < kQueryTile; ++q)
                         s[q] = s[q] + (better[q] - worse[q]) * term.alpha;
                     }
                     std::copy(s, s + count, result + first);
                   });
}

}  // namespace ordo
