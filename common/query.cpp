#include "query.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "interrupt.hpp"
#include "kernels.hpp"
#include "memory.hpp"
#include "parallel.hpp"
#include "scratch.hpp"

namespace ordo {

std::size_t EvaluationScratchBytes(int nx, int ntraining) {
  // The columns' list and slots, and per thread a tile's prepared points and
  // its kernel values.
  const std::size_t perThread = CheckedMul(CountOf(ntraining) + CountOf(nx) + 2, kQueryTile);
  return MemoryPlan()
      .Doubles(CountOf(ntraining))
      .Doubles(CheckedMul(perThread, DefaultThreadCount()))
      .total();
}

PreparedQuery::PreparedQuery(int nx, const QueryPreparation& preparation)
    : nx_(nx),
      prep_(preparation),
      z_(AllocateDoubles(CountOf(nx))),
      centred_(AllocateDoubles(preparation.encode ? CountOf(nx) : 0)) {}

const double* PreparedQuery::Prepare(const double* point) {
  if (!prep_.encode && !prep_.normalize) return point;
  double* z = z_.data();
  if (prep_.encode)
    EncodePoint(point, z, prep_.M_encoding, prep_.x_center, nx_, centred_.data());
  else
    std::copy(point, point + CountOf(nx_), z);
  if (prep_.normalize)
    for (int k = 0; k < nx_; ++k) z[k] = RescaledCoordinate(z[k], prep_.x_min[k], prep_.x_max[k]);
  return z;
}

namespace {

// Two lanes: the width every x86-64 processor has in registers.
typedef double Vec2 __attribute__((vector_size(16)));
constexpr std::size_t kLanes = 2, kVectors = kQueryTile / kLanes;

// Below this much work (units of about one arithmetic operation; a kernel
// value costs its dimension plus kValueOverhead), threads cost more than
// they save.
constexpr std::size_t kThreadedWork = std::size_t{1} << 20;
constexpr std::size_t kValueOverhead = 32;

// values[c*kQueryTile + q] for every listed column and all kQueryTile lanes
// of the transposed tile zt (zt[k*kQueryTile + q] = z_q[k]): the kernel of
// kind Kind of each lane's pair sum, which runs in ascending k from 0.0, as
// PairSumOf (kernel.hpp).
template <class Kind>
void KernelTile(const double* zt, const double* x_training, std::size_t dim, const std::vector<int>& columns,
                const Kind& kernel, double* values) {
  for (std::size_t c = 0; c < columns.size(); ++c) {
    double* out = values + c * kQueryTile;
    double sums[kQueryTile] = {};
    if (Kind::kSum != PairSum::kNone) {
      const double* xj = x_training + static_cast<std::size_t>(columns[c]) * dim;
      Vec2 acc[kVectors];
      for (std::size_t v = 0; v < kVectors; ++v) acc[v] = Vec2{0.0, 0.0};
      for (std::size_t k = 0; k < dim; ++k) {
        const double x = xj[k];
        for (std::size_t v = 0; v < kVectors; ++v) {
          Vec2 zv;
          std::memcpy(&zv, zt + k * kQueryTile + v * kLanes, sizeof zv);
          if (Kind::kSum == PairSum::kSquaredDistance) {
            const Vec2 d = zv - x;
            acc[v] = acc[v] + d * d;
          } else {
            acc[v] = acc[v] + zv * x;
          }
        }
      }
      std::memcpy(sums, acc, sizeof sums);
    }
    kernel.Values(sums, out, kQueryTile);
  }
}

// One thread's scratch.
struct TileScratch {
  PreparedQuery query;
  std::vector<double> zt, values;
};

}  // namespace

void ForEachQueryTile(const double* x_training, const double* x_eval, int neval, int nx,
                      const QueryPreparation& prep, const Kernel& kernel, const std::vector<int>& columns,
                      const std::function<void(std::size_t first, std::size_t count, const double* values)>& reduce) {
  const std::size_t n = CountOf(neval), dim = CountOf(nx);
  if (n == 0) return;
  const std::size_t tiles = (n + kQueryTile - 1) / kQueryTile;
  const std::size_t tileWork = std::max<std::size_t>(1, CheckedMul(columns.size() * kQueryTile, dim + kValueOverhead));
  // A chunk of tiles is about one poll's worth of work.
  const std::size_t chunk = std::max<std::size_t>(1, kPollWork / tileWork);
  unsigned threads = CheckedMul(tiles, tileWork) < kThreadedWork ? 1 : DefaultThreadCount();
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, (tiles + chunk - 1) / chunk));
  WorkerPool pool(threads);

  std::vector<TileScratch> scratch;
  scratch.reserve(pool.size());
  for (unsigned t = 0; t < pool.size(); ++t)
    scratch.push_back(TileScratch{PreparedQuery(nx, prep), AllocateDoubles(CheckedMul(dim, kQueryTile)),
                                  AllocateDoubles(CheckedMul(columns.size(), kQueryTile))});

  kernel.Visit([&](const auto kind) {
    pool.ParallelFor(tiles, chunk, [&](std::size_t begin, std::size_t end, unsigned worker) {
      TileScratch& s = scratch[worker];
      for (std::size_t tile = begin; tile < end; ++tile) {
        const std::size_t first = tile * kQueryTile, count = std::min(kQueryTile, n - first);
        for (std::size_t q = 0; q < kQueryTile; ++q) {
          if (q < count) {
            const double* z = s.query.Prepare(x_eval + (first + q) * dim);
            for (std::size_t k = 0; k < dim; ++k) s.zt[k * kQueryTile + q] = z[k];
          } else {
            for (std::size_t k = 0; k < dim; ++k) s.zt[k * kQueryTile + q] = 0.0;  // lanes past the last point
          }
        }
        KernelTile(s.zt.data(), x_training, dim, columns, kind, s.values.data());
        reduce(first, count, s.values.data());
      }
    });
  });
}

}  // namespace ordo
