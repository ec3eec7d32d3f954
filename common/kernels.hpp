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

namespace ordo {

// Kernel selector: 0 Gaussian, 1 polynomial; any other value is accepted and
// gives the constant kernel -1.0.
using KernelType = int;
constexpr KernelType kGaussianKernel = 0;
constexpr KernelType kPolynomialKernel = 1;

// The Gaussian kernel's value for squared distance d: exp(-(d / divisor)).
// A divisor of 0 (+0.0 or -0.0: all points equal, or sigma_A 0) takes the
// limit as the divisor goes to 0 from above instead of 0/0: 1 where the points
// coincide (d = 0), 0 elsewhere; a NaN distance stays NaN. Every other
// divisor gives exactly the bits of the plain formula.
inline double GaussianValue(double d, double divisor) {
  if (divisor == 0.0) return d == 0.0 ? 1.0 : (d > 0.0 ? 0.0 : d);
  return std::exp(-(d / divisor));
}

// values[t] = GaussianValue(d[t], divisor) for t < n, with the same bits; d
// and values may be the same array. The divisions run several at a time.
void GaussianValues(const double* d, double* values, std::size_t n, double divisor);

// One coordinate rescaled by its range: (v - lo) / (hi - lo), except that a
// zero range at the range's own value (0/0) gives 0 instead of NaN. A value
// off a zero range still divides by 0 (an infinity), and NaN stays NaN.
inline double RescaledCoordinate(double v, double lo, double hi) {
  const double offset = v - lo;
  const double range = hi - lo;
  if (offset == 0.0 && range == 0.0) return 0.0;
  return offset / range;
}

// Sum over i of (x[i] - y[i])^2; 0.0 for n <= 0.
double DistPow2_Euclidean(const double* x, const double* y, int n);

// pow(sum over i of x[i]*y[i] + poly_offset, poly_power); pow(poly_offset, poly_power) for n <= 0.
double DotPow_Polynomial(const double* x, const double* y, int n, double poly_offset, double poly_power);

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
// symmetric) and kernelScale = 2*sigma^2, sigma = sigma_A * (mean Euclidean
// distance over all unordered pairs)^sigma_Pow. The distance sum S runs over
// the pairs j >= i, i outer, as S = sqrt(D) + S; the Gaussian values are
// GaussianValue(D, kernelScale) with a diagonal of exactly 1.0. For kernels other
// than Gaussian, S stays 0. With fewer than two points there is no pair and
// the mean distance is taken as 0 (no 0/0).
// The pairs are computed on up to `threads` threads (0: DefaultThreadCount();
// one thread below about 20000 pairs, where threads cost more than they
// save), vectorised for ActiveInstructionSet(), in an order that leaves every
// value's own arithmetic unchanged. Throws Interrupted when the host's stop
// check says stop.
void GramMatrix(const double* x, int npoints, int nx, double* K, double* kernelScale, double sigma_A,
                double sigma_Pow, KernelType kernel, double poly_offset, double poly_power, unsigned threads = 0);

// k(z, x) as every evaluator computes it: GaussianValue(|z-x|^2, kernelParam)
// for the Gaussian kernel, (z.x + kernelParam)^poly_power for the polynomial one,
// -1.0 for any other selector.
double KernelValue(const double* z, const double* x, int nx, KernelType kernel, double kernelParam,
                   double poly_power);

// row[j] = KernelValue(z, column j of x_training) for j = 0 ... ntraining-1.
void KernelRow(const double* z, const double* x_training, int nx, int ntraining, KernelType kernel,
               double kernelParam, double poly_power, double* row);

}  // namespace ordo
