// Evaluation of the regression model trained by regrofit:
//   f(z) = bias + sum over j = 0 ... ntraining-1 with alpha[j] != 0 of k(z, x_j) * alpha[j]
// where x_j is column j of the model's training points (regrofit's x_encoded)
// and z the query point after the same encoding.
#pragma once

#include "kernel.hpp"
#include "query.hpp"

namespace ordo {

// A trained regression model, as the evaluator reads it.
struct TrainedRegression {
  const double* points;  // nx*ntraining: the training points as the kernel saw them (regrofit's x_encoded)
  int nx;
  int ntraining;
  const double* alpha;   // ntraining coefficients
  double bias;
  Kernel kernel;         // with regrofit's kernelScale as the Gaussian divisor
};

// f at the neval columns of x_eval into result[0 ... neval-1], each point
// prepared by `prep` first. The kernel is evaluated only where alpha[j] is
// non-zero (a NaN coefficient counts as non-zero), so a zero coefficient
// removes its term even where the kernel would not be finite.
// Query points go in tiles, on threads for large calls (ForEachQueryTile):
// the same bits for every thread count. Throws Interrupted on a stop request.
void EvaluateRegression(const TrainedRegression& model, const QueryPreparation& prep, const double* x_eval,
                        int neval, double* result);

}  // namespace ordo
