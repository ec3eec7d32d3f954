// Training driver of the structured ranking model (ordoplexfit).
//
// The caller states every constraint in an ntraining-by-ntraining matrix:
// a nonzero entry (r, i) of P_margins asks that training point i score at
// least P_margins(r, i) above point r. The model
//   f(x) = sum_t alpha_t (k(x, x_{better_t}) - k(x, x_{worse_t}))
// is returned as triples (better, worse, alpha), one per constraint.
#pragma once

#include <cstddef>

#include "kernels.hpp"
#include "optimize_pairs.hpp"

namespace ordo {

// In order: x_encoded = Encoding(x_training) when doEncoding is 1 (else a
// copy, so the kernel sees the caller's points); GramMatrix over x_encoded;
// OptimizePairs. Writes kernelScale, the pair count into *npairs and the
// triples into alpha_pairs[3t], [3t+1], [3t+2] (indices 0-based, as doubles);
// elements from 3*npairs on are left as they are.
// Requires: x_training and x_encoded nx*ntraining doubles; P_margins and
// C_bounds ntraining^2; alpha_pairs 3*ntraining^2; M_encoding nx*nx and
// x_center nx when doEncoding is 1.
// Throws OutOfMemory when the scratch cannot be had.
void LearningPairs(const double* x_training, double* x_encoded, const double* P_margins, int nx, int ntraining,
                   int niter, KernelType kernel, const double* C_bounds, const double* M_encoding, double sigma_A,
                   double sigma_Pow, const double* x_center, int doEncoding, std::size_t* npairs, double* alpha_pairs,
                   double* kernelScale, double poly_offset, double poly_power,
                   std::size_t pairMatrixBudgetBytes = kPairMatrixBudgetBytes);

// Bytes of scratch that LearningPairs holds at once for `npairs` stated pairs.
std::size_t LearningPairsScratchBytes(int nx, int ntraining, std::size_t npairs);

}  // namespace ordo
