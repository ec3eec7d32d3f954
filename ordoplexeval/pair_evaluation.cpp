/*
 * Evaluates the trained pair model tile by tile. It marks the training columns that some triple
 * names, has ForEachQueryTile compute kernel values only at those columns, then sums each triple's
 * alpha-weighted kernel difference per query point.
 */
#include "pair_evaluation.hpp"

#include <algorithm>

#include "scratch.hpp"

namespace ordo {

void EvaluatePairs(const TrainedPairModel& model, const QueryPreparation& prep, const double* x_eval, int neval,
                   double* result) {
  const std::vector<PairTerm>& terms = model.terms;
  // The kernel is needed only at the points the triples name.
  std::vector<char> used = AllocateArray<char>(CountOf(model.ntraining));
  // A column named by several triples is simply marked again.
  for (const PairTerm& term : terms) used[term.better] = used[term.worse] = 1;
  const ColumnList list = NeededColumns(used.size(), [&](std::size_t j) { return used[j] != 0; });
  const std::vector<int>& slot = list.slot;
  ForEachQueryTile(model.points, x_eval, neval, model.nx, prep, model.kernel, list.columns,
                   [&](std::size_t first, std::size_t count, const double* values) {
                     // The sum over the triples for each query point of the tile, side by side.
                     double s[kQueryTile];
                     // A partial tile is summed in full, but only its first count sums are copied
                     // out.
                     for (std::size_t q = 0; q < kQueryTile; ++q) s[q] = 0.0;
                     for (const PairTerm& term : terms) {
                       // values holds kQueryTile entries per needed column, and slot gives that
                       // column's place.
                       const double* better = values + static_cast<std::size_t>(slot[term.better]) * kQueryTile;
                       const double* worse = values + static_cast<std::size_t>(slot[term.worse]) * kQueryTile;
                       for (std::size_t q = 0; q < kQueryTile; ++q)
                         s[q] = s[q] + (better[q] - worse[q]) * term.alpha;
                     }
                     std::copy(s, s + count, result + first);
                   });
}

}  // namespace ordo
