// How a structured ranking model's pairs travel between ordoplexfit and
// ordoplexeval: one triple (better, worse, alpha) per pair, in an array of
// doubles, the indices 0-based columns of the training points stored as
// exact whole numbers. Written and read here only.
#pragma once

#include <cstddef>
#include <vector>

namespace ordo {

// One pair of the model: column `better` must score above column `worse`.
struct PairTerm {
  int better;
  int worse;
  double alpha;
};

// Stores `term` as triple t of alpha_pairs (elements 3t, 3t+1, 3t+2).
void WritePairTerm(double* alpha_pairs, std::size_t t, const PairTerm& term);

// Reads the first npairs triples of alpha_pairs; stored indices are truncated
// toward zero (2.9 selects column 2). npairs <= 0 gives no triple.
// Requires: alpha_pairs holds 3*npairs doubles.
// Throws InputError "badIndex" when an index does not truncate to 0 ... ntraining-1
// (a NaN included), naming `argument` and the element.
std::vector<PairTerm> ReadPairTerms(const double* alpha_pairs, int npairs, int ntraining, const char* argument);

// The same checks of the indices, without keeping the triples.
void CheckPairIndices(const double* alpha_pairs, int npairs, int ntraining, const char* argument);

}  // namespace ordo
