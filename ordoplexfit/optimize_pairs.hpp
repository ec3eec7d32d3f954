// Dual optimizer of the structured ranking model (ordoplexfit): one dual
// variable per pair constraint that the caller states in a margin matrix.
#pragma once

#include <cstddef>
#include <vector>

namespace ordo {

// One constraint: column `better` of the training points must score at least
// `margin` above column `worse`. Its dual variable lies in [0, bound].
struct PairConstraint {
  int better;    // column index i of the margin entry (r, i)
  int worse;     // row index r of that entry
  double bound;  // C_bounds(r, i): upper end of the box and start value
  double margin; // P_margins(r, i): linear coefficient of the dual objective
  double qSelf;  // Q(t, t), the pair matrix's diagonal
};

// The dense pair matrix is kept while its 8*npairs^2 bytes fit this budget;
// above it, each entry is computed from the Gram matrix when it is read.
// Computing an entry (four Gram lookups) costs about what reading a stored one
// does, while storing the matrix costs a pass over 8*npairs^2 bytes first:
// measured, the stored matrix was slower at every size above a few hundred
// pairs, so it is kept only while it stays in cache.
constexpr std::size_t kPairMatrixBudgetBytes = std::size_t{1} << 20;

struct PairSolution {
  std::vector<PairConstraint> pairs;  // collection order: column by column of P_margins, top to bottom
  std::vector<double> alpha;          // alpha[t] belongs to pairs[t]
  bool densePairMatrix = false;       // which form of the pair matrix the steps read
};

// The number of pairs P_margins states: its ntraining^2 entries that compare
// unequal to 0.0 (NaN and negative entries count, -0.0 does not).
std::size_t CountPairs(const double* P_margins, int ntraining);

// Bytes that OptimizePairs holds at once for `npairs` pairs.
std::size_t PairScratchBytes(std::size_t npairs, std::size_t pairMatrixBudgetBytes = kPairMatrixBudgetBytes);

// True when the dense pair matrix of `npairs` pairs fits `budgetBytes`.
bool PairMatrixFits(std::size_t npairs, std::size_t budgetBytes);

// Collects one pair per entry of P_margins that compares unequal to 0.0 (NaN
// and negative entries count, -0.0 does not) and trains its coefficients.
// Requires: K is the ntraining-by-ntraining Gram matrix, exactly symmetric;
// P_margins and C_bounds ntraining^2 doubles, column-major.
// Ensures: the pairs in collection order with their trained alpha; with no
// pair or niter <= 0, every alpha equals its bound. The result does not
// depend on the budget: both forms of the pair matrix give the same bits.
// Throws OutOfMemory when a block cannot be had.
PairSolution OptimizePairs(const double* K, int ntraining, const double* P_margins, const double* C_bounds, int niter,
                           std::size_t pairMatrixBudgetBytes = kPairMatrixBudgetBytes);

}  // namespace ordo
