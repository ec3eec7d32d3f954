// The core's routines in the shapes the tests and benchmarks call them: the
// squared distance and the polynomial kernel of two points, and the Gram
// matrix with its kernel request written out as separate arguments and
// kernelScale written through a pointer. Each only forwards to the core.
#pragma once

#include "kernel.hpp"
#include "kernels.hpp"

namespace ordo_test {

// Sum over i of (x[i] - y[i])^2; 0.0 for n <= 0.
inline double DistPow2_Euclidean(const double* x, const double* y, int n) {
  return ordo::PairSumOf<ordo::PairSum::kSquaredDistance>(x, y, n);
}

// pow(sum over i of x[i]*y[i] + poly_offset, poly_power); pow(poly_offset, poly_power) for n <= 0.
inline double DotPow_Polynomial(const double* x, const double* y, int n, double poly_offset, double poly_power) {
  return ordo::PolynomialKernel{poly_offset, poly_power}.Value(ordo::PairSumOf<ordo::PairSum::kDot>(x, y, n));
}

inline void GramMatrix(const double* x, int npoints, int nx, double* K, double* kernelScale, double sigma_A,
                       double sigma_Pow, ordo::KernelType kernel, double poly_offset, double poly_power,
                       unsigned threads = 0) {
  *kernelScale = ordo::GramMatrix(x, npoints, nx, K, ordo::KernelRequest{kernel, sigma_A, sigma_Pow, poly_offset,
                                                                         poly_power},
                                  threads);
}

}  // namespace ordo_test
