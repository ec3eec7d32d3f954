// Vector routines, kernels, point encoding and the Gram matrix shared by every
// learner and evaluator.
//
// Points: a set of `npoints` points of dimension `nx` is one column-major
// nx-by-npoints array; point i occupies elements i*nx ... i*nx+nx-1.
// Every sum runs in ascending index order from 0.0, so results are the same
// bits in every module and in every build (compile with -ffp-contract=off).
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "kernel.hpp"

namespace ordo {

// One coordinate rescaled by its range: (v - lo) / (hi - lo), except that a
// zero range at the range's own value (0/0) gives 0 instead of NaN. A value
// off a zero range still divides by 0 (an infinity), and NaN stays NaN.
inline double RescaledCoordinate(double v, double lo, double hi) {
  const double offset = v - lo;
  const double range = hi - lo;
  if (offset == 0.0 && range == 0.0) return 0.0;
  return offset / range;
}

// out_i = M^T (in_i - x_center) for each point: output coordinate k is
// sum over l of M[k*nx + l] * (in_i[l] - x_center[l]). `out` may equal `in`.
// Writes nothing when npoints <= 0 or nx <= 0.
void Encoding(const double* in, double* out, const double* M_encoding, const double* x_center, int npoints, int nx);

// Encoding of one point, with the caller's scratch `centred` (nx doubles).
void EncodePoint(const double* in, double* out, const double* M_encoding, const double* x_center, int nx,
                 double* centred);

// The learners' first step: x_encoded = Encoding(x_training) when doEncoding is
// exactly 1, otherwise a plain copy of x_training, so the later steps see the
// caller's points.
void EncodeOrCopy(const double* x_training, double* x_encoded, const double* M_encoding, const double* x_center,
                  int npoints, int nx, int doEncoding);

// Fills the npoints-by-npoints kernel matrix K (column-major, exactly
// symmetric) for the kernel `request` names and returns kernelScale =
// 2*sigma^2, sigma = sigma_A * (mean Euclidean distance over all unordered
// pairs)^sigma_Pow. The distance sum S runs over the pairs j >= i, i outer, as
// S = sqrt(D) + S, for the kernels whose width comes from the distances (the
// Gaussian one), whose values are then GaussianValue(D, kernelScale) with a
// diagonal of exactly 1.0; for the others S stays 0. With fewer than two
// points there is no pair and the mean distance is taken as 0 (no 0/0).
// The pairs are computed on up to `threads` threads (0: DefaultThreadCount();
// one thread below about 20000 pairs, where threads cost more than they
// save), vectorised for ActiveInstructionSet(), in an order that leaves every
// value's own arithmetic unchanged. Throws Interrupted when the host's stop
// check says stop.
double GramMatrix(const double* x, int npoints, int nx, double* K, const KernelRequest& request,
                  unsigned threads = 0);

// The Gram matrix of GramMatrix one column at a time, for problems whose
// whole matrix does not fit: the same kernelScale (the distance sum in the
// same order, streamed over bands of rows) and, entry by entry, the same bits
// as the matrix GramMatrix fills.
// Requires: x (npoints points of dimension nx) outlives the object.
// Throws OutOfMemory when the transposed points (npoints*nx doubles) or the
// band of rows (about 32 MiB) cannot be had, Interrupted when the host's stop
// check says stop.
class KernelColumns {
 public:
  KernelColumns(const double* x, int npoints, int nx, const KernelRequest& request, unsigned threads = 0);

  double kernelScale() const { return scale_; }
  std::size_t points() const { return N_; }

  // column[m] = K(m, p) for m in [begin, end); nothing else is written.
  void Column(std::size_t p, std::size_t begin, std::size_t end, double* column) const;
  // K(r, c), one entry.
  double Entry(std::size_t r, std::size_t c) const;

  // Bytes the constructor holds at most, for a memory plan.
  static std::size_t ScratchBytes(int npoints, int nx);

 private:
  const double* x_;
  std::size_t N_, dim_;
  KernelRequest request_;
  double scale_ = 0.0;
  std::vector<double> xt_;  // the points transposed: xt_[k*N + j] = x_j[k]
};

}  // namespace ordo
