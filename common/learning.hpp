// What every learner is given besides its points and its own data: the
// encoding of the points, and the kernel it asks for (KernelRequest, kernel.hpp).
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

// The learners' first step: x_encoded = the encoding of x_training, or a copy.
inline void EncodePoints(const double* x_training, double* x_encoded, int npoints, int nx, const EncodingParams& e) {
  EncodeOrCopy(x_training, x_encoded, e.M_encoding, e.x_center, npoints, nx, e.on ? 1 : 0);
}

}  // namespace ordo
