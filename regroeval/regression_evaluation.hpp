// Evaluation of the regression model trained by regrofit:
//   f(z) = bias + sum over j = 0 ... ntraining-1 with alpha[j] != 0 of k(z, x_j) * alpha[j]
// where x_j is column j of the model's training points (regrofit's x_encoded)
// and z the query point after the same encoding.
#pragma once

#include "kernels.hpp"
#include "query.hpp"

namespace ordo {

// f at the neval columns of x_eval into result[0 ... neval-1]. The kernel is
// chosen by `kernel` (kernelParam: Gaussian divisor or polynomial offset) and
// evaluated only where alpha[j] is non-zero (a NaN coefficient counts as
// non-zero), so a zero coefficient removes its term even where the kernel
// would not be finite.
// Query points go in tiles, on threads for large calls (ForEachQueryTile):
// the same bits for every thread count. Throws Interrupted on a stop request.
// Requires: x_training nx*ntraining, alpha ntraining, x_eval neval*nx doubles;
// prep's arrays as it states.
void EvaluateRegression(const double* x_training, const double* x_eval, int neval, int nx, int ntraining,
                        const double* alpha, double bias, const QueryPreparation& prep, KernelType kernel,
                        double kernelParam, double poly_power, double* result);

}  // namespace ordo
