// Training driver of the structured ranking model (ordoplexfit).
//
// The caller states every constraint in an ntraining-by-ntraining matrix:
// a nonzero entry (r, i) of P_margins asks that training point i score at
// least P_margins(r, i) above point r. The model
//   f(x) = sum_t alpha_t (k(x, x_{better_t}) - k(x, x_{worse_t}))
// is returned as triples (better, worse, alpha), one per constraint.
#pragma once

#include <cstddef>

#include "learning.hpp"
#include "optimize_pairs.hpp"

namespace ordo {

// What the structured ranking learner is asked for.
struct PairParams {
  EncodingParams encoding;
  KernelRequest kernel;
  int niter = 0;                      // coordinate steps of the optimizer
  const double* P_margins = nullptr;  // ntraining^2: a nonzero (r, i) states a pair
  const double* C_bounds = nullptr;   // ntraining^2: the bounds of the stated pairs
  std::size_t pairMatrixBudgetBytes = kPairMatrixBudgetBytes;
};

// Where the structured ranking learner writes its model.
struct PairModel {
  double* x_encoded;    // nx*ntraining: the points as the kernel saw them
  double* alpha_pairs;  // room for 3*ntraining^2 values: the triples, one per pair
  double* kernelScale;  // one value
  std::size_t* npairs;  // the number of triples written
};

// In order: x_encoded = the encoding of x_training (or a copy, so the kernel
// sees the caller's points); the Gram matrix of x_encoded; OptimizePairs.
// Writes the triples (pair_triples.hpp) in collection order; elements from
// 3*npairs on are left as they are. The result does not depend on the budget.
// Throws OutOfMemory when the scratch cannot be had.
void LearningPairs(const double* x_training, int nx, int ntraining, const PairParams& params, const PairModel& model);

// Bytes of scratch that LearningPairs holds at once for `npairs` stated pairs.
std::size_t LearningPairsScratchBytes(int nx, int ntraining, std::size_t npairs);

}  // namespace ordo
