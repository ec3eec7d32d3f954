// Evaluation of the pairwise ranking model trained by ordofit:
//   f(z) = sum over j = 0 ... ntraining-2 with alpha[j] != 0 of alpha[j] * (K(z, x_j) - K(z, x_{j+1}))
// where x_j is column j of the model's training points (ordofit's x_encoded)
// and z the query point after the same encoding and rescaling.
#pragma once

#include "kernel.hpp"
#include "query.hpp"

namespace ordo {

// A trained ranking model, as the evaluator reads it.
struct TrainedRanking {
  const double* points;  // nx*ntraining: the training points as the kernel saw them (ordofit's x_encoded)
  int nx;
  int ntraining;
  const double* alpha;   // ntraining-1 coefficients, one per consecutive pair
  Kernel kernel;         // with ordofit's kernelScale as the Gaussian divisor
};

// f at the neval columns of x_eval into result[0 ... neval-1], each point
// prepared by `prep` first. A zero coefficient removes its pair even where the
// kernel is not finite; a NaN coefficient counts as non-zero.
// Query points go in tiles, on threads for large calls (ForEachQueryTile):
// the same bits for every thread count. Throws Interrupted on a stop request.
void EvaluateRanking(const TrainedRanking& model, const QueryPreparation& prep, const double* x_eval, int neval,
                     double* result);

// f at one point with the Gaussian kernel of divisor kernelScale; the point is
// encoded first when doEncoding is 1.
// Requires: x_training nx*ntraining, x nx, alpha ntraining-1 doubles;
// M_encoding nx*nx and x_center nx when doEncoding is 1.
double EvaluatePoint(const double* x_training, const double* x, int nx, int ntraining, const double* alpha,
                     double kernelScale, const double* M_encoding, const double* x_center, int doEncoding);

}  // namespace ordo
