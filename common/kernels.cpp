#include "kernels.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "interrupt.hpp"
#include "parallel.hpp"
#include "scratch.hpp"

namespace ordo {

double DistPow2_Euclidean(const double* x, const double* y, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const double t = x[i] - y[i];
    sum = sum + t * t;
  }
  return sum;
}

double DotPow_Polynomial(const double* x, const double* y, int n, double poly_offset, double poly_power) {
  double dot = 0.0;
  for (int i = 0; i < n; ++i) dot = dot + x[i] * y[i];
  return std::pow(dot + poly_offset, poly_power);
}

void EncodePoint(const double* in, double* out, const double* M_encoding, const double* x_center, int nx,
                 double* centred) {
  for (int l = 0; l < nx; ++l) centred[l] = in[l] - x_center[l];
  for (int k = 0; k < nx; ++k) {
    const double* column = M_encoding + static_cast<std::size_t>(k) * CountOf(nx);
    double sum = 0.0;
    for (int l = 0; l < nx; ++l) sum = sum + column[l] * centred[l];
    out[k] = sum;
  }
}

void Encoding(const double* in, double* out, const double* M_encoding, const double* x_center, int npoints, int nx) {
  if (npoints <= 0 || nx <= 0) return;
  std::vector<double> centred = AllocateDoubles(CountOf(nx));
  const std::size_t dim = CountOf(nx);
  StopPoller poller;
  for (std::size_t i = 0; i < CountOf(npoints); ++i) {
    EncodePoint(in + i * dim, out + i * dim, M_encoding, x_center, nx, centred.data());
    poller.Add(dim * (dim + 1));
  }
}

void EncodeOrCopy(const double* x_training, double* x_encoded, const double* M_encoding, const double* x_center,
                  int npoints, int nx, int doEncoding) {
  if (doEncoding == 1) {
    Encoding(x_training, x_encoded, M_encoding, x_center, npoints, nx);
  } else if (npoints > 0 && nx > 0 && x_encoded != x_training) {
    std::memcpy(x_encoded, x_training, DoubleBytes(CountOf(npoints) * CountOf(nx)));
  }
}

namespace {

// Pairs of one row are computed in tiles of this many columns: the tile's
// sums stay in registers while the coordinates stream past, and the
// compiler vectorises across the tile's independent sums.
constexpr std::size_t kTile = 8;

enum class PairSum { kSquaredDistance, kDot };

// acc[t] = sum over k of term(xi[k], column j0+t), for t < width, each sum in
// ascending k from 0.0. xt holds the points transposed: xt[k*N + j] = x_j[k].
template <PairSum kind>
inline void TileSums(const double* xi, const double* xt, std::size_t N, std::size_t dim, std::size_t j0,
                     double* acc) {
  double a[kTile];
  for (std::size_t t = 0; t < kTile; ++t) a[t] = 0.0;
  for (std::size_t k = 0; k < dim; ++k) {
    const double v = xi[k];
    const double* row = xt + k * N + j0;
    for (std::size_t t = 0; t < kTile; ++t) {
      if (kind == PairSum::kSquaredDistance) {
        const double d = v - row[t];
        a[t] = a[t] + d * d;
      } else {
        a[t] = a[t] + v * row[t];
      }
    }
  }
  for (std::size_t t = 0; t < kTile; ++t) acc[t] = a[t];
}

// out[j] for j in [jbegin, N): the pair sums of point i with point j.
template <PairSum kind>
void RowSums(const double* x, const double* xt, std::size_t N, std::size_t dim, std::size_t i, std::size_t jbegin,
             double* out) {
  const double* xi = x + i * dim;
  std::size_t j = jbegin;
  for (; j + kTile <= N; j += kTile) TileSums<kind>(xi, xt, N, dim, j, out + j);
  for (; j < N; ++j) {
    const double* xj = x + j * dim;
    double sum = 0.0;
    for (std::size_t k = 0; k < dim; ++k) {
      if (kind == PairSum::kSquaredDistance) {
        const double d = xi[k] - xj[k];
        sum = sum + d * d;
      } else {
        sum = sum + xi[k] * xj[k];
      }
    }
    out[j] = sum;
  }
}

// Copies the upper triangle (stored row by row: K[i*N + j], j > i) into the
// lower one, in square blocks so both sides stay in cache.
void MirrorUpperTriangle(double* K, std::size_t N, unsigned threads) {
  constexpr std::size_t kBlock = 64;
  const std::size_t blocks = (N + kBlock - 1) / kBlock;
  ParallelFor(blocks, 1, threads, [&](std::size_t b0, std::size_t b1) {
    for (std::size_t bi = b0; bi < b1; ++bi) {
      const std::size_t i0 = bi * kBlock, i1 = std::min(N, i0 + kBlock);
      for (std::size_t j0 = i0; j0 < N; j0 += kBlock) {
        const std::size_t j1 = std::min(N, j0 + kBlock);
        for (std::size_t i = i0; i < i1; ++i)
          for (std::size_t j = std::max(j0, i + 1); j < j1; ++j) K[j * N + i] = K[i * N + j];
      }
    }
  });
}

}  // namespace

void GramMatrix(const double* x, int npoints, int nx, double* K, double* kernelScale, double sigma_A,
                double sigma_Pow, KernelType kernel, double poly_offset, double poly_power, unsigned threads) {
  if (threads == 0) threads = DefaultThreadCount();
  const std::size_t N = CountOf(npoints);
  const std::size_t dim = CountOf(nx);
  // Rows shrink from N to 1 pair; small chunks keep the threads evenly loaded.
  const std::size_t rowChunk = 8;
  double S = 0.0;

  if (N > 0 && (kernel == kGaussianKernel || kernel == kPolynomialKernel)) {
    std::vector<double> xt = AllocateDoubles(CheckedMul(N, dim));
    for (std::size_t j = 0; j < N; ++j)
      for (std::size_t k = 0; k < dim; ++k) xt[k * N + j] = x[j * dim + k];

    if (kernel == kGaussianKernel) {
      // First pass: squared distances into the upper triangle (row i, j > i).
      ParallelFor(N, rowChunk, threads, [&](std::size_t b, std::size_t e) {
        for (std::size_t i = b; i < e; ++i) {
          K[i * N + i] = 0.0;
          RowSums<PairSum::kSquaredDistance>(x, xt.data(), N, dim, i, i + 1, K + i * N);
        }
      });
      // The distance sum keeps the pair order i outer, j >= i inner.
      StopPoller poller;
      for (std::size_t i = 0; i < N; ++i) {
        const double* row = K + i * N;
        for (std::size_t j = i; j < N; ++j) S = std::sqrt(row[j]) + S;
        poller.Add(N - i);
      }
    } else {
      ParallelFor(N, rowChunk, threads, [&](std::size_t b, std::size_t e) {
        for (std::size_t i = b; i < e; ++i) {
          double* row = K + i * N;
          RowSums<PairSum::kDot>(x, xt.data(), N, dim, i, i, row);
          for (std::size_t j = i; j < N; ++j) row[j] = std::pow(row[j] + poly_offset, poly_power);
        }
      });
    }
  } else if (N > 0) {
    StopPoller poller;
    for (std::size_t c = 0; c < N; ++c) {
      std::fill(K + c * N, K + c * N + N, -1.0);
      poller.Add(N);
    }
  }

  double mean = 0.0;
  if (N >= 2) {
    const std::int64_t pairs = static_cast<std::int64_t>(N) * static_cast<std::int64_t>(N - 1) / 2;
    mean = S / static_cast<double>(pairs);
  }
  const double sigma = std::pow(mean, sigma_Pow) * sigma_A;
  const double scale = sigma * (sigma + sigma);
  *kernelScale = scale;

  if (N > 0 && kernel == kGaussianKernel) {
    ParallelFor(N, rowChunk, threads, [&](std::size_t b, std::size_t e) {
      for (std::size_t i = b; i < e; ++i) {
        double* row = K + i * N;
        row[i] = 1.0;
        for (std::size_t j = i + 1; j < N; ++j) row[j] = GaussianValue(row[j], scale);
      }
    });
  }
  if (N > 0 && (kernel == kGaussianKernel || kernel == kPolynomialKernel)) MirrorUpperTriangle(K, N, threads);
}

double KernelValue(const double* z, const double* x, int nx, KernelType kernel, double kernelParam,
                   double poly_power) {
  if (kernel == kGaussianKernel) return GaussianValue(DistPow2_Euclidean(z, x, nx), kernelParam);
  if (kernel == kPolynomialKernel) return DotPow_Polynomial(z, x, nx, kernelParam, poly_power);
  return -1.0;
}

void KernelRow(const double* z, const double* x_training, int nx, int ntraining, KernelType kernel,
               double kernelParam, double poly_power, double* row) {
  const std::size_t dim = CountOf(nx);
  for (std::size_t j = 0; j < CountOf(ntraining); ++j)
    row[j] = KernelValue(z, x_training + j * dim, nx, kernel, kernelParam, poly_power);
}

}  // namespace ordo
