// Training driver of the pairwise ranking model (ordofit).
//
// The caller gives ntraining points, one per column of an nx-by-ntraining
// array, best first. The model f(x) = sum_p alpha[p] (k(x_p, x) - k(x_{p+1}, x))
// is trained so that every point scores at least epsilon above the next.
#pragma once

#include <cstddef>

#include "kernels.hpp"

namespace ordo {

// Full form. In order: x_encoded = Encoding(x_training) when doEncoding is 1
// (else a copy); per-coordinate normalisation to [0, 1] when doNormalization
// is 1 (bounds into x_min, x_max); GramMatrix; OptimizeL from alpha = C_bounds.
// Requires: x_encoded nx*ntraining doubles; C_bounds and alpha ntraining-1;
// M_encoding nx*nx and x_center nx when doEncoding is 1; x_min, x_max nx.
// With fewer than two points there is no pair and alpha is not written.
// Throws OutOfMemory when the scratch (about 2*ntraining^2 doubles) cannot be had.
void Learning(const double* x_training, double* x_encoded, int nx, int ntraining, int niter, KernelType kernel,
              double epsilon, const double* C_bounds, const double* M_encoding, double sigma_A, double sigma_Pow,
              const double* x_center, int doEncoding, double* alpha, double* kernelScale, double poly_offset,
              double poly_power, int doNormalization, double* x_min, double* x_max);

// Compact form: Gaussian kernel whatever `kernel` says, no normalisation, and
// the optimizer's compact rules (randomised start, epsilon in the acceptance
// test). The start comes from rand() when `seed` is null, else from a
// generator of the call's own seeded with *seed (see OptimizeL).
void Learning(const double* x_training, double* x_encoded, int nx, int ntraining, int niter, KernelType kernel,
              double epsilon, const double* C_bounds, const double* M_encoding, double sigma_A, double sigma_Pow,
              const double* x_center, int doEncoding, double* alpha, double* kernelScale,
              const unsigned* seed = nullptr);

// Bytes of scratch that either form of Learning holds at once.
std::size_t LearningScratchBytes(int nx, int ntraining);

// Rescales each coordinate of the npoints columns of x to [0, 1] in place:
// x(k, i) = (x(k, i) - x_min[k]) / (x_max[k] - x_min[k]), with the bounds taken
// over all columns by strict comparisons (a NaN never replaces a bound).
// With no point, nothing is written.
void Normalization(double* x, int npoints, int nx, double* x_min, double* x_max);

}  // namespace ordo
