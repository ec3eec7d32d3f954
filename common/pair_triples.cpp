/*
 * Reads and writes a model's pairs as (better, worse, alpha) triples in a flat array of doubles.
 * Every read goes through ReadPairTerm, which truncates each stored index and checks it against
 * ntraining before the triple is kept. So ReadPairTerms and CheckPairIndices reject the same
 * inputs with the same message. The first bad index, in triple order and better before worse, ends
 * the read with an InputError.
 */
#include "pair_triples.hpp"

#include <cmath>
#include <cstdio>

#include "errors.hpp"
#include "scratch.hpp"

namespace ordo {

namespace {

// The column an index selects, or -1 when it selects none.
int TruncatedIndex(double stored, int ntraining) {
  // Truncation maps (-1, ntraining) onto 0 ... ntraining-1; a NaN fails both tests.
  if (!(stored > -1.0 && stored < static_cast<double>(ntraining))) return -1;
  // Example: 2.9 gives column 2, and -0.5 passes the range test and truncates to column 0.
  return static_cast<int>(std::trunc(stored));
}

[[noreturn]] void BadIndex(const char* argument, std::size_t element, const char* role, std::size_t t, double stored,
                           int ntraining) {
  char text[320];
  // Element and pair are reported 1-based: the worse index of pair t = 0 is reported as element 2
  // of pair 1.
  std::snprintf(text, sizeof text,
                "%s: element %zu (%s index of pair %zu) must select a column 0 ... %d of x_training; got %.17g",
                argument, element + 1, role, t + 1, ntraining - 1, stored);
  throw InputError("badIndex", text);
}

// The triple t of alpha_pairs with its indices checked.
PairTerm ReadPairTerm(const double* alpha_pairs, std::size_t t, int ntraining, const char* argument) {
  // The better index is checked first, so a triple with both indices bad reports only the better
  // one.
  const double* triple = alpha_pairs + 3 * t;
  const int better = TruncatedIndex(triple[0], ntraining);
  if (better < 0) BadIndex(argument, 3 * t, "better", t, triple[0], ntraining);
  const int worse = TruncatedIndex(triple[1], ntraining);
  if (worse < 0) BadIndex(argument, 3 * t + 1, "worse", t, triple[1], ntraining);
  return PairTerm{better, worse, triple[2]};
}

}  // namespace

void WritePairTerm(double* alpha_pairs, std::size_t t, const PairTerm& term) {
  // The int indices convert to doubles exactly, so reading them back truncates to the same
  // columns.
  alpha_pairs[3 * t] = term.better;
  alpha_pairs[3 * t + 1] = term.worse;
  alpha_pairs[3 * t + 2] = term.alpha;
}

std::vector<PairTerm> ReadPairTerms(const double* alpha_pairs, int npairs, int ntraining, const char* argument) {
  const std::size_t count = CountOf(npairs);
  std::vector<PairTerm> terms = AllocateArray<PairTerm>(count);
  for (std::size_t t = 0; t < count; ++t) terms[t] = ReadPairTerm(alpha_pairs, t, ntraining, argument);
  return terms;
}

void CheckPairIndices(const double* alpha_pairs, int npairs, int ntraining, const char* argument) {
  // Each triple is read only for its checks and then dropped; the first throw ends the loop.
  for (std::size_t t = 0; t < CountOf(npairs); ++t) ReadPairTerm(alpha_pairs, t, ntraining, argument);
}

}  // namespace ordo
