#include "kernels.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "interrupt.hpp"
#include "memory.hpp"
#include "parallel.hpp"
#include "scratch.hpp"

#if ORDO_SSE2_PATHS
#include <immintrin.h>
#endif

namespace ordo {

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

// Pairs of one row are computed in tiles of eight vectors of columns (16
// columns in SSE2, 32 in AVX2): the tile's sums stay in registers, enough
// independent ones to keep the adders busy, while the coordinates stream
// past. Each lane does exactly the scalar operations of its own sum.
constexpr std::size_t kTileVectors = 8;
typedef double Vec2 __attribute__((vector_size(16)));
typedef double Vec4 __attribute__((vector_size(32)));

// acc[t] = sum over k of term(xi[k], column j0+t), for t < the tile's
// width, each sum in ascending k from 0.0. xt holds the points transposed:
// xt[k*N + j] = x_j[k].
template <PairSum kind, class Vec>
__attribute__((always_inline)) inline void TileSums(const double* xi, const double* xt, std::size_t N,
                                                    std::size_t dim, std::size_t j0, double* acc) {
  constexpr std::size_t kLanes = sizeof(Vec) / sizeof(double), kVectors = kTileVectors;
  Vec a[kVectors];
  for (std::size_t t = 0; t < kVectors; ++t) a[t] = Vec{};
  for (std::size_t k = 0; k < dim; ++k) {
    const double v = xi[k];
    const double* row = xt + k * N + j0;
    for (std::size_t t = 0; t < kVectors; ++t) {
      Vec r;
      std::memcpy(&r, row + kLanes * t, sizeof r);
      if (kind == PairSum::kSquaredDistance) {
        const Vec d = v - r;
        a[t] = a[t] + d * d;
      } else {
        a[t] = a[t] + v * r;
      }
    }
  }
  std::memcpy(acc, a, sizeof a);
}

// out[j] for j in [jbegin, jend): the pair sums of point i with point j.
template <PairSum kind, class Vec>
__attribute__((always_inline)) inline void RangeSums(const double* x, const double* xt, std::size_t N,
                                                     std::size_t dim, std::size_t i, std::size_t jbegin,
                                                     std::size_t jend, double* out) {
  constexpr std::size_t kTile = kTileVectors * sizeof(Vec) / sizeof(double);
  const double* xi = x + i * dim;
  std::size_t j = jbegin;
  for (; j + kTile <= jend; j += kTile) TileSums<kind, Vec>(xi, xt, N, dim, j, out + j);
  for (; j < jend; ++j) {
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

// out[j] for j in [jbegin, N).
template <PairSum kind, class Vec>
__attribute__((always_inline)) inline void RowSums(const double* x, const double* xt, std::size_t N, std::size_t dim,
                                                   std::size_t i, std::size_t jbegin, double* out) {
  RangeSums<kind, Vec>(x, xt, N, dim, i, jbegin, N, out);
}

// out[t] = sqrt(in[t]) for t < n. The square root is correctly rounded in
// every width, so all versions give the bits of std::sqrt.
__attribute__((always_inline)) inline void SquareRoots(const double* in, double* out, std::size_t n) {
  for (std::size_t t = 0; t < n; ++t) out[t] = std::sqrt(in[t]);
}

using RowSumsFunction = void (*)(const double*, const double*, std::size_t, std::size_t, std::size_t, std::size_t,
                                 double*);
using RangeSumsFunction = void (*)(const double*, const double*, std::size_t, std::size_t, std::size_t, std::size_t,
                                   std::size_t, double*);
using SquareRootsFunction = void (*)(const double*, double*, std::size_t);

void DistanceRow(const double* x, const double* xt, std::size_t N, std::size_t dim, std::size_t i, std::size_t jbegin,
                 double* out) {
  RowSums<PairSum::kSquaredDistance, Vec2>(x, xt, N, dim, i, jbegin, out);
}
void DotRow(const double* x, const double* xt, std::size_t N, std::size_t dim, std::size_t i, std::size_t jbegin,
            double* out) {
  RowSums<PairSum::kDot, Vec2>(x, xt, N, dim, i, jbegin, out);
}
void DistanceRange(const double* x, const double* xt, std::size_t N, std::size_t dim, std::size_t i,
                   std::size_t jbegin, std::size_t jend, double* out) {
  RangeSums<PairSum::kSquaredDistance, Vec2>(x, xt, N, dim, i, jbegin, jend, out);
}
void DotRange(const double* x, const double* xt, std::size_t N, std::size_t dim, std::size_t i, std::size_t jbegin,
              std::size_t jend, double* out) {
  RangeSums<PairSum::kDot, Vec2>(x, xt, N, dim, i, jbegin, jend, out);
}
void SquareRootsPlain(const double* in, double* out, std::size_t n) { SquareRoots(in, out, n); }

#if ORDO_SSE2_PATHS
void SquareRootsSse2(const double* in, double* out, std::size_t n) {
  std::size_t t = 0;
  for (; t + 2 <= n; t += 2) _mm_storeu_pd(out + t, _mm_sqrt_pd(_mm_loadu_pd(in + t)));
  for (; t < n; ++t) out[t] = std::sqrt(in[t]);
}
#endif

#if ORDO_AVX2_PATHS
__attribute__((target("avx2"))) void DistanceRowAvx2(const double* x, const double* xt, std::size_t N,
                                                     std::size_t dim, std::size_t i, std::size_t jbegin, double* out) {
  RowSums<PairSum::kSquaredDistance, Vec4>(x, xt, N, dim, i, jbegin, out);
}
__attribute__((target("avx2"))) void DotRowAvx2(const double* x, const double* xt, std::size_t N, std::size_t dim,
                                                std::size_t i, std::size_t jbegin, double* out) {
  RowSums<PairSum::kDot, Vec4>(x, xt, N, dim, i, jbegin, out);
}
__attribute__((target("avx2"))) void DistanceRangeAvx2(const double* x, const double* xt, std::size_t N,
                                                       std::size_t dim, std::size_t i, std::size_t jbegin,
                                                       std::size_t jend, double* out) {
  RangeSums<PairSum::kSquaredDistance, Vec4>(x, xt, N, dim, i, jbegin, jend, out);
}
__attribute__((target("avx2"))) void DotRangeAvx2(const double* x, const double* xt, std::size_t N, std::size_t dim,
                                                  std::size_t i, std::size_t jbegin, std::size_t jend, double* out) {
  RangeSums<PairSum::kDot, Vec4>(x, xt, N, dim, i, jbegin, jend, out);
}
__attribute__((target("avx2"))) void SquareRootsAvx2(const double* in, double* out, std::size_t n) {
  std::size_t t = 0;
  for (; t + 4 <= n; t += 4) _mm256_storeu_pd(out + t, _mm256_sqrt_pd(_mm256_loadu_pd(in + t)));
  for (; t < n; ++t) out[t] = std::sqrt(in[t]);
}
#endif

struct PairRoutines {
  RowSumsFunction distanceRow, dotRow;
  SquareRootsFunction squareRoots;
  RangeSumsFunction distanceRange, dotRange;

  RowSumsFunction RowFor(PairSum sum) const { return sum == PairSum::kSquaredDistance ? distanceRow : dotRow; }
  RangeSumsFunction RangeFor(PairSum sum) const {
    return sum == PairSum::kSquaredDistance ? distanceRange : dotRange;
  }
};

PairRoutines RoutinesFor(InstructionSet set) {
#if ORDO_AVX2_PATHS
  if (set == InstructionSet::kAvx2)
    return {DistanceRowAvx2, DotRowAvx2, SquareRootsAvx2, DistanceRangeAvx2, DotRangeAvx2};
#endif
#if ORDO_SSE2_PATHS
  if (set == InstructionSet::kSse2) return {DistanceRow, DotRow, SquareRootsSse2, DistanceRange, DotRange};
#endif
  (void)set;
  return {DistanceRow, DotRow, SquareRootsPlain, DistanceRange, DotRange};
}

// Square blocks of the matrix for the passes that write both triangles, so
// that both sides of a block stay in cache.
constexpr std::size_t kMirrorBlock = 64;

// Below this much work (in units of about one arithmetic operation; a pair
// costs its dimension plus kPairOverhead), threads cost more than they save.
constexpr std::size_t kThreadedWork = std::size_t{1} << 20;
constexpr std::size_t kPairOverhead = 32;

// Copies K[i*N + j] to K[j*N + i] for i in [i0, i1), j in [max(j0, i+1), j1).
void MirrorBlockPlain(double* K, std::size_t N, std::size_t i0, std::size_t i1, std::size_t j0, std::size_t j1) {
  for (std::size_t i = i0; i < i1; ++i)
    for (std::size_t j = std::max(j0, i + 1); j < j1; ++j) K[j * N + i] = K[i * N + j];
}

#if ORDO_AVX2_PATHS
// The same copy, four rows at a time: 4-by-4 tiles strictly above the
// diagonal are transposed in registers and stored four values at a time;
// the rest is copied one value at a time. Requires j0 - i0 a multiple of 4.
__attribute__((target("avx2"))) void MirrorBlockAvx2(double* K, std::size_t N, std::size_t i0, std::size_t i1,
                                                     std::size_t j0, std::size_t j1) {
  const std::size_t iEnd = i0 + (i1 - i0) / 4 * 4;
  for (std::size_t i = i0; i < iEnd; i += 4) {
    const std::size_t jStart = std::max(j0, i + 4);
    const std::size_t jEnd = jStart >= j1 ? jStart : jStart + (j1 - jStart) / 4 * 4;
    const double* r = K + i * N;
    for (std::size_t j = jStart; j < jEnd; j += 4) {
      const __m256d r0 = _mm256_loadu_pd(r + j), r1 = _mm256_loadu_pd(r + N + j);
      const __m256d r2 = _mm256_loadu_pd(r + 2 * N + j), r3 = _mm256_loadu_pd(r + 3 * N + j);
      const __m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1);
      const __m256d t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
      _mm256_storeu_pd(K + j * N + i, _mm256_permute2f128_pd(t0, t2, 0x20));
      _mm256_storeu_pd(K + (j + 1) * N + i, _mm256_permute2f128_pd(t1, t3, 0x20));
      _mm256_storeu_pd(K + (j + 2) * N + i, _mm256_permute2f128_pd(t0, t2, 0x31));
      _mm256_storeu_pd(K + (j + 3) * N + i, _mm256_permute2f128_pd(t1, t3, 0x31));
    }
    for (std::size_t ii = i; ii < i + 4; ++ii) {
      for (std::size_t j = std::max(j0, ii + 1); j < std::min(jStart, j1); ++j) K[j * N + ii] = K[ii * N + j];
      for (std::size_t j = std::max(jEnd, std::max(j0, ii + 1)); j < j1; ++j) K[j * N + ii] = K[ii * N + j];
    }
  }
  MirrorBlockPlain(K, N, iEnd, i1, j0, j1);
}
#endif

using MirrorBlockFunction = void (*)(double*, std::size_t, std::size_t, std::size_t, std::size_t, std::size_t);

MirrorBlockFunction MirrorBlockFor(InstructionSet set) {
#if ORDO_AVX2_PATHS
  if (set == InstructionSet::kAvx2) return MirrorBlockAvx2;
#endif
  (void)set;
  return MirrorBlockPlain;
}

// kernelScale = 2*sigma^2 from the sum S of the distances over all unordered
// pairs of N points.
double ScaleFromDistanceSum(double S, std::size_t N, const KernelRequest& request) {
  double mean = 0.0;
  if (N >= 2) {
    const std::int64_t pairCount = static_cast<std::int64_t>(N) * static_cast<std::int64_t>(N - 1) / 2;
    mean = S / static_cast<double>(pairCount);
  }
  const double sigma = std::pow(mean, request.sigma_Pow) * request.sigma_A;
  return sigma * (sigma + sigma);
}

// Rows of the distance band of KernelColumns: about 32 MiB of sums.
std::size_t BandRows(std::size_t N) { return std::max<std::size_t>(8, (std::size_t{4} << 20) / std::max<std::size_t>(N, 1)); }

// The kernel's values of the pair sums in the upper triangle (row i, j > i),
// block by block, each block then copied to the lower triangle. The diagonal
// holds its own sums, or is exactly 1.0 for a kernel with a unit diagonal.
template <class Kind>
void ValuesBothTriangles(double* K, std::size_t N, const Kind& kernel, WorkerPool& pool) {
  const MirrorBlockFunction mirror = MirrorBlockFor(ActiveInstructionSet());
  const std::size_t blocks = (N + kMirrorBlock - 1) / kMirrorBlock;
  pool.ParallelFor(blocks, 1, [&](std::size_t b0, std::size_t b1, unsigned) {
    for (std::size_t bi = b0; bi < b1; ++bi) {
      const std::size_t i0 = bi * kMirrorBlock, i1 = std::min(N, i0 + kMirrorBlock);
      for (std::size_t i = i0; i < i1; ++i) {
        double* diagonal = K + i * N + i;
        if (Kind::kUnitDiagonal)
          *diagonal = 1.0;
        else
          kernel.Values(diagonal, diagonal, 1);
      }
      for (std::size_t j0 = i0; j0 < N; j0 += kMirrorBlock) {
        const std::size_t j1 = std::min(N, j0 + kMirrorBlock);
        for (std::size_t i = i0; i < i1; ++i) {
          const std::size_t first = std::max(j0, i + 1);
          if (first < j1) kernel.Values(K + i * N + first, K + i * N + first, j1 - first);
        }
        mirror(K, N, i0, i1, j0, j1);
      }
    }
  });
}

// The Gram matrix with a kernel of kind Kind: the pair sums into the upper
// triangle (with, for a kernel whose width comes from the distances, the sum
// of the distances), the width, then the values into both triangles.
template <class Kind>
double GramPasses(const double* x, std::size_t N, std::size_t dim, double* K, const KernelRequest& request,
                  unsigned threads) {
  constexpr bool kPairs = Kind::kSum != PairSum::kNone;
  static_assert(!Kind::kWidthFromDistances || Kind::kSum == PairSum::kSquaredDistance,
                "a width from the distances needs the squared distances");
  if (threads == 0) threads = DefaultThreadCount();
  const std::size_t pairs = N * (N + 1) / 2;
  if (!kPairs || CheckedMul(pairs, dim + kPairOverhead) < kThreadedWork) threads = 1;
  // Rows shrink from N to 1 pair; small chunks keep the threads evenly loaded.
  const std::size_t rowChunk = 8;
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, (N + rowChunk - 1) / rowChunk));
  WorkerPool pool(threads);
  const PairRoutines routines = RoutinesFor(ActiveInstructionSet());
  double S = 0.0;

  if (N > 0 && kPairs) {
    std::vector<double> xt = AllocateDoubles(CheckedMul(N, dim));
    for (std::size_t j = 0; j < N; ++j)
      for (std::size_t k = 0; k < dim; ++k) xt[k * N + j] = x[j * dim + k];
    const RowSumsFunction rowSums = routines.RowFor(Kind::kSum);

    if (Kind::kWidthFromDistances) {
      // First pass: squared distances into the upper triangle (row i, j > i)
      // and their square roots, packed into the lower triangle, which has
      // room for them: row i's N-1-i roots fill row N-1-i left of its
      // diagonal. The lower triangle is written over at the end.
      // The distance sum keeps the pair order i outer, j > i inner (the pair
      // j = i adds sqrt(0) = 0 to a sum that is never -0: no change). It runs
      // on the calling thread, over the row chunks already done, in order,
      // while the other threads compute the next ones.
      const std::size_t chunks = (N + rowChunk - 1) / rowChunk;
      std::vector<std::atomic<unsigned char>> done(chunks);
      std::size_t summed = 0;
      const auto sumChunk = [&](std::size_t c) {
        for (std::size_t i = c * rowChunk; i < std::min(N, (c + 1) * rowChunk); ++i) {
          const double* roots = K + (N - 1 - i) * N;
          for (std::size_t t = 0; t + i + 1 < N; ++t) S = roots[t] + S;
        }
      };
      pool.ParallelFor(N, rowChunk, [&](std::size_t b, std::size_t e, unsigned worker) {
        for (std::size_t i = b; i < e; ++i) {
          rowSums(x, xt.data(), N, dim, i, i + 1, K + i * N);
          routines.squareRoots(K + i * N + i + 1, K + (N - 1 - i) * N, N - 1 - i);
        }
        done[b / rowChunk].store(1, std::memory_order_release);
        if (worker == 0)
          while (summed < chunks && done[summed].load(std::memory_order_acquire) != 0) sumChunk(summed++);
      });
      StopPoller poller;
      for (; summed < chunks; ++summed) {
        sumChunk(summed);
        poller.Add(rowChunk * N);
      }
    } else {
      // The pair sums of the upper triangle, the diagonal included.
      pool.ParallelFor(N, rowChunk, [&](std::size_t b, std::size_t e, unsigned) {
        for (std::size_t i = b; i < e; ++i) rowSums(x, xt.data(), N, dim, i, i, K + i * N);
      });
    }
  }

  const double scale = ScaleFromDistanceSum(S, N, request);
  if (N > 0) ValuesBothTriangles(K, N, Kind::ForLearner(request, scale), pool);
  return scale;
}

}  // namespace

double GramMatrix(const double* x, int npoints, int nx, double* K, const KernelRequest& request, unsigned threads) {
  const std::size_t N = CountOf(npoints), dim = CountOf(nx);
  return Kernel::VisitRequest(request, [&](const auto kind) {
    return GramPasses<decltype(kind)>(x, N, dim, K, request, threads);
  });
}

KernelColumns::KernelColumns(const double* x, int npoints, int nx, const KernelRequest& request, unsigned threads)
    : x_(x), N_(CountOf(npoints)), dim_(CountOf(nx)), request_(request) {
  Kernel::VisitRequest(request, [&](const auto kind) {
    using Kind = decltype(kind);
    if (Kind::kSum == PairSum::kNone || N_ == 0) return;
    xt_ = AllocateDoubles(CheckedMul(N_, dim_));
    for (std::size_t j = 0; j < N_; ++j)
      for (std::size_t k = 0; k < dim_; ++k) xt_[k * N_ + j] = x_[j * dim_ + k];
  });
  double S = 0.0;
  const bool widthFromDistances =
      Kernel::VisitRequest(request, [](const auto kind) { return decltype(kind)::kWidthFromDistances; });
  if (widthFromDistances && N_ >= 2 && dim_ > 0) {
    // Without coordinates every distance is +0.0 and so is their sum.
    // The pairs (i, j > i), i outer, as GramMatrix sums them: the rows of a
    // band on the pool's threads, then their roots summed in order here.
    const PairRoutines routines = RoutinesFor(ActiveInstructionSet());
    const std::size_t band = std::min(N_, BandRows(N_));
    std::vector<double> rows = AllocateDoubles(CheckedMul(band, N_));
    if (threads == 0) threads = DefaultThreadCount();
    WorkerPool pool(static_cast<unsigned>(std::min<std::size_t>(threads, (band + 7) / 8)));
    StopPoller poller;
    for (std::size_t i0 = 0; i0 < N_; i0 += band) {
      const std::size_t i1 = std::min(N_, i0 + band);
      pool.ParallelFor(i1 - i0, 8, [&](std::size_t b, std::size_t e, unsigned) {
        for (std::size_t r = b; r < e; ++r) {
          const std::size_t i = i0 + r;
          double* row = rows.data() + r * N_;
          routines.distanceRow(x_, xt_.data(), N_, dim_, i, i + 1, row);
          routines.squareRoots(row + i + 1, row + i + 1, N_ - 1 - i);
        }
      });
      for (std::size_t i = i0; i < i1; ++i) {
        const double* row = rows.data() + (i - i0) * N_;
        for (std::size_t j = i + 1; j < N_; ++j) S = row[j] + S;
      }
      poller.Add((i1 - i0) * N_);
    }
  }
  scale_ = ScaleFromDistanceSum(S, N_, request);
}

void KernelColumns::Column(std::size_t p, std::size_t begin, std::size_t end, double* column) const {
  if (begin >= end) return;
  Kernel::VisitRequest(request_, [&](const auto kind) {
    using Kind = decltype(kind);
    const Kind kernel = Kind::ForLearner(request_, scale_);
    if (Kind::kSum != PairSum::kNone)
      RoutinesFor(ActiveInstructionSet()).RangeFor(Kind::kSum)(x_, xt_.data(), N_, dim_, p, begin, end, column);
    kernel.Values(column + begin, column + begin, end - begin);
    if (Kind::kUnitDiagonal && p >= begin && p < end) column[p] = 1.0;
  });
}

double KernelColumns::Entry(std::size_t r, std::size_t c) const {
  return Kernel::VisitRequest(request_, [&](const auto kind) {
    using Kind = decltype(kind);
    if (Kind::kUnitDiagonal && r == c) return 1.0;
    double sum = PairSumOf<Kind::kSum>(x_ + c * dim_, x_ + r * dim_, static_cast<int>(dim_));
    double value = 0.0;
    Kind::ForLearner(request_, scale_).Values(&sum, &value, 1);
    return value;
  });
}

std::size_t KernelColumns::ScratchBytes(int npoints, int nx) {
  const std::size_t N = CountOf(npoints);
  const std::size_t bandRows = nx > 0 ? std::min(N, BandRows(N)) : 0;
  return MemoryPlan().Doubles(CheckedMul(N, CountOf(nx))).Doubles(CheckedMul(bandRows, N)).total();
}

}  // namespace ordo
