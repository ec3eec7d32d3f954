// Straightforward versions of routines that the core computes in a faster
// order, written exactly as the formulas read. Tests compare the core's bits
// against these; benchmarks time the core against them.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace reference {

// The Gram matrix as two plain passes over the pairs j >= i.
inline void GramMatrix(const double* x, int npoints, int nx, double* K, double* kernelScale, double sigma_A,
                       double sigma_Pow, int kernel, double poly_offset, double poly_power) {
  const std::size_t N = npoints > 0 ? static_cast<std::size_t>(npoints) : 0;
  double S = 0.0;
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i; j < N; ++j) {
      const double* xi = x + i * nx;
      const double* xj = x + j * nx;
      if (kernel == 0) {
        double D = 0.0;
        if (i != j)
          for (int k = 0; k < nx; ++k) {
            const double t = xi[k] - xj[k];
            D = D + t * t;
          }
        K[j * N + i] = K[i * N + j] = D;
        S = std::sqrt(D) + S;
      } else if (kernel == 1) {
        double dot = 0.0;
        for (int k = 0; k < nx; ++k) dot = dot + xi[k] * xj[k];
        K[j * N + i] = K[i * N + j] = std::pow(dot + poly_offset, poly_power);
      } else {
        K[j * N + i] = K[i * N + j] = -1.0;
      }
    }
  }
  const double mean = N >= 2 ? S / static_cast<double>(static_cast<std::int64_t>(N) * (N - 1) / 2) : 0.0;
  const double sigma = std::pow(mean, sigma_Pow) * sigma_A;
  *kernelScale = sigma * (sigma + sigma);
  if (kernel != 0) return;
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = i; j < N; ++j) {
      if (i == j) {
        K[i * N + i] = 1.0;
      } else {
        const double e = std::exp(-(K[i * N + j] / *kernelScale));
        K[i * N + j] = K[j * N + i] = e;
      }
    }
}

// Mis-ordered pairs counted one by one, as a double, as the scorer's formula reads.
inline double MisorderedPairsPairwise(const double* ranking, int npoints) {
  double error = 0.0;
  for (int i = 0; i < npoints; ++i)
    for (int j = i + 1; j < npoints; ++j)
      if (ranking[i] >= ranking[j]) error += 1.0;
  return error;
}

}  // namespace reference
