/*
 * Decides whether the Gram matrix of the training points is held whole or as a column cache, then
 * trains through the matching OptimizeRegression overload and can report the scratch bytes ahead
 * of time. GramStorageFor is the only place that choice is made. LearningRegression and
 * LearningRegressionScratchBytes both call it with the same ntraining and cacheSize, so the
 * estimate follows the branch that training takes. The points are encoded into model.x_encoded
 * first, and both the whole matrix and the column source read them from there.
 */
#include "regression_learning.hpp"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "kernels.hpp"
#include "memory.hpp"
#include "optimize_regression.hpp"
#include "parallel.hpp"
#include "scratch.hpp"

namespace ordo {

GramStorage GramStorageFor(int ntraining, double cacheSize) {
  const std::size_t N = CountOf(ntraining);
  GramStorage storage;
  if (N == 0) return storage;
  const std::size_t columnBytes = DoubleBytes(N);
  // The whole matrix's bytes; SIZE_MAX when they do not fit size_t.
  const std::size_t wholeBytes = N > SIZE_MAX / columnBytes ? SIZE_MAX : N * columnBytes;
  std::size_t budget = 0;
  if (cacheSize > 0.0) {
    // cacheSize is in megabytes, so 0.5 gives 524288 bytes; a value at or beyond SIZE_MAX
    // saturates instead of overflowing the cast.
    const double bytes = cacheSize * 1048576.0;
    budget = bytes >= static_cast<double>(SIZE_MAX) ? SIZE_MAX : static_cast<std::size_t>(bytes);
    if (wholeBytes <= budget) return storage;
  } else {
    const std::size_t available = AvailableMemoryBytes();
    // If the system reports no available memory (0), the whole matrix is kept; otherwise the
    // matrix is kept whole only while it fits in half of what is available.
    if (available == 0 || wholeBytes <= available / 2) return storage;
    budget = std::min(static_cast<std::size_t>(kDefaultCacheMegabytes * 1048576.0), available / 4);
  }
  storage.whole = false;
  // The budget is turned into whole columns, at least 2 and at most N: with N = 100 and a budget
  // of 131 columns' bytes this gives 100, and a budget under two columns still gives 2.
  storage.cacheColumns = std::min(N, std::max<std::size_t>(2, budget / columnBytes));
  return storage;
}

void LearningRegression(const double* x_training, const double* y_training, int nx, int ntraining,
                        const RegressionParams& params, const RegressionModel& model, int* steps) {
  EncodePoints(x_training, model.x_encoded, ntraining, nx, params.encoding);
  const std::size_t N = CountOf(ntraining);
  const GramStorage storage = GramStorageFor(ntraining, params.cacheSize);
  double b = 0.0, scale = 0.0;
  if (storage.whole) {
    const DoubleBlock K = AllocateUninitializedDoubles(CheckedMul(N, N));
    scale = GramMatrix(model.x_encoded, ntraining, nx, K.get(), params.kernel);
    OptimizeRegression(ntraining, K.get(), y_training, params.epsilon, params.C_bounds, params.tolerance,
                       params.niter, model.alpha, &b, steps);
  } else {
    const KernelColumns columns(model.x_encoded, ntraining, nx, params.kernel);
    scale = columns.kernelScale();
    OptimizeRegression(columns, storage.cacheColumns, y_training, params.epsilon, params.C_bounds, params.tolerance,
                       params.niter, model.alpha, &b, steps);
  }
  *model.bias = b;
  *model.kernelScale = scale;
}

// Calls GramStorageFor with the same arguments LearningRegression passes, so the count covers the
// branch that will run. The per-thread terms are sized for DefaultThreadCount() threads.
std::size_t LearningRegressionScratchBytes(int nx, int ntraining, double cacheSize) {
  const std::size_t N = CountOf(ntraining);
  const GramStorage storage = GramStorageFor(ntraining, cacheSize);
  MemoryPlan plan;
  if (storage.whole) {
    // K, and the transposed points of the Gram matrix.
    plan.Doubles(CheckedMul(N, N)).Doubles(CheckedMul(N, CountOf(nx)));
  } else {
    // The columns' transposed points and band of distances, the cache, and
    // each thread's record of which column sits where.
    plan.Bytes(KernelColumns::ScratchBytes(ntraining, nx))
        .Doubles(CheckedMul(storage.cacheColumns, N))
        .Doubles(CheckedMul(N + 2 * storage.cacheColumns, std::size_t{DefaultThreadCount()}));
  }
  // The encoding's centred point, and the optimizer's 2N doubles plus 3N
  // per thread.
  return plan.Doubles(CountOf(nx)).Doubles(CheckedMul(N, 2 + 3 * std::size_t{DefaultThreadCount()})).total();
}

}  // namespace ordo
