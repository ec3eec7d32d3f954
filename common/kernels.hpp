// Vector routines, kernels, point encoding and the Gram matrix shared by every
// learner and evaluator.
//
// Points: a set of `npoints` points of dimension `nx` is one column-major
// nx-by-npoints array; point i occupies elements i*nx ... i*nx+nx-1.
// Every sum runs in ascending index order from 0.0, so results are the same
// bits in every module and in every build (compile with -ffp-contract=off).
#pragma once

#include <cstddef>

namespace ordo {

// Kernel selector: 0 Gaussian, 1 polynomial; any other value is accepted and
// gives the constant kernel -1.0.
using KernelType = int;
constexpr KernelType kGaussianKernel = 0;
constexpr KernelType kPolynomialKernel = 1;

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
// exp(-(D / kernelScale)) with a diagonal of exactly 1.0. For kernels other
// than Gaussian, S stays 0. With fewer than two points there is no pair and
// the mean distance is taken as 0 (no 0/0).
// The pairs are computed on up to `threads` threads (0: DefaultThreadCount())
// in an order that leaves every value's own arithmetic unchanged.
void GramMatrix(const double* x, int npoints, int nx, double* K, double* kernelScale, double sigma_A,
                double sigma_Pow, KernelType kernel, double poly_offset, double poly_power, unsigned threads = 0);

// k(z, x) as every evaluator computes it: exp(-(|z-x|^2 / kernelParam)) for
// the Gaussian kernel, (z.x + kernelParam)^poly_power for the polynomial one,
// -1.0 for any other selector.
double KernelValue(const double* z, const double* x, int nx, KernelType kernel, double kernelParam,
                   double poly_power);

// row[j] = KernelValue(z, column j of x_training) for j = 0 ... ntraining-1.
void KernelRow(const double* z, const double* x_training, int nx, int ntraining, KernelType kernel,
               double kernelParam, double poly_power, double* row);

}  // namespace ordo
