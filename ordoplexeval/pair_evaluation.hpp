// Evaluation of the structured ranking model trained by ordoplexfit:
//   f(z) = sum over t = 0 ... npairs-1 of (K(z, x_better_t) - K(z, x_worse_t)) * alpha_t
// where x_k is column k of the model's training points (ordoplexfit's
// x_encoded) and z the query point after the same encoding. Every triple
// contributes, also one with a zero coefficient.
#pragma once

#include <cstddef>
#include <vector>

#include "kernel.hpp"
#include "pair_triples.hpp"
#include "query.hpp"

namespace ordo {

// A trained structured ranking model, as the evaluator reads it.
struct TrainedPairModel {
  const double* points;  // nx*ntraining: the training points as the kernel saw them (ordoplexfit's x_encoded)
  int nx;
  int ntraining;
  std::vector<PairTerm> terms;  // the triples, every index in 0 ... ntraining-1
  Kernel kernel;                // with ordoplexfit's kernelScale as the Gaussian divisor
};

// f at the neval columns of x_eval into result[0 ... neval-1], each point
// prepared by `prep` first.
// Query points go in tiles, on threads for large calls (ForEachQueryTile):
// the same bits for every thread count. Throws Interrupted on a stop request.
void EvaluatePairs(const TrainedPairModel& model, const QueryPreparation& prep, const double* x_eval, int neval,
                   double* result);

}  // namespace ordo
