// Evaluation of the structured ranking model trained by ordoplexfit:
//   f(z) = sum over t = 0 ... npairs-1 of (K(z, x_better_t) - K(z, x_worse_t)) * alpha_t
// where x_k is column k of the model's training points (ordoplexfit's
// x_encoded) and z the query point after the same encoding. Every triple
// contributes, also one with a zero coefficient.
#pragma once

#include <cstddef>
#include <vector>

#include "kernels.hpp"
#include "pair_triples.hpp"
#include "query.hpp"

namespace ordo {

// The sum over the triples, given the kernel row row[k] = k(z, x_k).
double PairSum(const double* row, const std::vector<PairTerm>& terms);

// f at the neval columns of x_eval into result[0 ... neval-1], with the kernel
// chosen by `kernel` (kernelParam: Gaussian divisor or polynomial offset) and
// the query preparation `prep`.
// Query points go in tiles, on threads for large calls (ForEachQueryTile):
// the same bits for every thread count. Throws Interrupted on a stop request.
// Requires: x_training nx*ntraining doubles, x_eval nx*neval, every index of
// `terms` in 0 ... ntraining-1.
void EvaluatePairs(const double* x_training, const double* x_eval, int neval, int nx, int ntraining,
                   const std::vector<PairTerm>& terms, const QueryPreparation& prep, KernelType kernel,
                   double kernelParam, double poly_power, double* result);

}  // namespace ordo
