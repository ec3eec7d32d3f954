// What every learner is given besides its points and its own data: the
// encoding of the points, and the kernel with the rule for its width.
#pragma once

#include "kernels.hpp"

namespace ordo {

// The affine encoding x -> M_encoding' * (x - x_center), applied when `on`;
// when it is off, the learner works on a copy of the points.
struct EncodingParams {
  bool on = false;
  const double* M_encoding = nullptr;  // nx*nx values, read when on
  const double* x_center = nullptr;    // nx values, read when on
};

// The kernel a learner builds its Gram matrix with: the selector (0 Gaussian,
// 1 polynomial, any other value the constant -1), the Gaussian width rule
// sigma = sigma_A * (mean pairwise distance)^sigma_Pow, and the polynomial
// kernel's offset and power.
struct KernelRequest {
  KernelType type = kGaussianKernel;
  double sigma_A = 1.0, sigma_Pow = 1.0;
  double poly_offset = 0.0, poly_power = 1.0;
};

// The learners' first step: x_encoded = the encoding of x_training, or a copy.
inline void EncodePoints(const double* x_training, double* x_encoded, int npoints, int nx, const EncodingParams& e) {
  EncodeOrCopy(x_training, x_encoded, e.M_encoding, e.x_center, npoints, nx, e.on ? 1 : 0);
}

// The Gram matrix K of `npoints` points as `kernel` asks; returns kernelScale.
inline double KernelMatrix(const double* x, int npoints, int nx, double* K, const KernelRequest& kernel) {
  double scale = 0.0;
  GramMatrix(x, npoints, nx, K, &scale, kernel.sigma_A, kernel.sigma_Pow, kernel.type, kernel.poly_offset,
             kernel.poly_power);
  return scale;
}

}  // namespace ordo
