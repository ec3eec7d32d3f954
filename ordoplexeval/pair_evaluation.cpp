#include "pair_evaluation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "errors.hpp"
#include "scratch.hpp"

namespace ordo {

namespace {

// The column an index selects, or -1 when it selects none.
int TruncatedIndex(double stored, int ntraining) {
  // Truncation maps (-1, ntraining) onto 0 ... ntraining-1; a NaN fails both tests.
  if (!(stored > -1.0 && stored < static_cast<double>(ntraining))) return -1;
  return static_cast<int>(std::trunc(stored));
}

[[noreturn]] void BadIndex(const char* argument, std::size_t element, const char* role, std::size_t t, double stored,
                           int ntraining) {
  char text[320];
  std::snprintf(text, sizeof text,
                "%s: element %zu (%s index of pair %zu) must select a column 0 ... %d of x_training; got %.17g",
                argument, element + 1, role, t + 1, ntraining - 1, stored);
  throw InputError("badIndex", text);
}

}  // namespace

std::vector<PairTerm> ReadPairTerms(const double* alpha_pairs, int npairs, int ntraining, const char* argument) {
  const std::size_t count = CountOf(npairs);
  std::vector<PairTerm> terms = AllocateArray<PairTerm>(count);
  for (std::size_t t = 0; t < count; ++t) {
    const double* triple = alpha_pairs + 3 * t;
    const int better = TruncatedIndex(triple[0], ntraining);
    if (better < 0) BadIndex(argument, 3 * t, "better", t, triple[0], ntraining);
    const int worse = TruncatedIndex(triple[1], ntraining);
    if (worse < 0) BadIndex(argument, 3 * t + 1, "worse", t, triple[1], ntraining);
    terms[t] = PairTerm{better, worse, triple[2]};
  }
  return terms;
}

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
