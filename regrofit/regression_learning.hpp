// Training driver of the epsilon-insensitive support vector regression model (regrofit).
//
// From ntraining points (columns of an nx-by-ntraining array) and a target
// each, it learns f(x) = bias + sum_i alpha[i] k(x_i, x), which follows the
// targets to within epsilon wherever the bounds C_bounds allow.
#pragma once

#include <cstddef>

#include "kernels.hpp"

namespace ordo {

// In order: x_encoded = Encoding(x_training) when doEncoding is 1 (else a
// copy); GramMatrix of the columns of x_encoded (kernelScale); OptimizeRegression.
// Requires: x_training and x_encoded nx*ntraining doubles; y_training,
// C_bounds and alpha ntraining; M_encoding nx*nx and x_center nx when
// doEncoding is 1. With ntraining <= 0 or niter <= 0 no step is taken and
// *bias is 0.0. `steps`, when given, receives the number of optimizer steps.
// Throws OutOfMemory when the Gram matrix (ntraining^2 doubles) or the
// optimizer's arrays cannot be had.
void LearningRegression(const double* x_training, const double* y_training, double* x_encoded, int nx, int ntraining,
                        int niter, KernelType kernel, double tolerance, double epsilon, const double* C_bounds,
                        const double* M_encoding, double sigma_A, double sigma_Pow, const double* x_center,
                        int doEncoding, double* alpha, double* kernelScale, double* bias, double poly_offset,
                        double poly_power, int* steps = nullptr);

// Bytes of scratch that LearningRegression holds at once.
std::size_t LearningRegressionScratchBytes(int nx, int ntraining);

}  // namespace ordo
