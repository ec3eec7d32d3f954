#include "regression_learning.hpp"

#include <memory>

#include "memory.hpp"
#include "optimize_regression.hpp"
#include "parallel.hpp"
#include "scratch.hpp"

namespace ordo {

void LearningRegression(const double* x_training, const double* y_training, int nx, int ntraining,
                        const RegressionParams& params, const RegressionModel& model, int* steps) {
  EncodePoints(x_training, model.x_encoded, ntraining, nx, params.encoding);
  const std::size_t N = CountOf(ntraining);
  const DoubleBlock K = AllocateUninitializedDoubles(CheckedMul(N, N));
  const double scale = GramMatrix(model.x_encoded, ntraining, nx, K.get(), params.kernel);
  double b = 0.0;
  OptimizeRegression(ntraining, K.get(), y_training, params.epsilon, params.C_bounds, params.tolerance, params.niter,
                     model.alpha, &b, steps);
  *model.bias = b;
  *model.kernelScale = scale;
}

std::size_t LearningRegressionScratchBytes(int nx, int ntraining) {
  const std::size_t N = CountOf(ntraining);
  // K, the transposed points of the Gram matrix, the encoding's centred
  // point, and the optimizer's 2N doubles plus 2.5N per thread.
  return MemoryPlan()
      .Doubles(CheckedMul(N, N))
      .Doubles(CheckedMul(N, CountOf(nx)))
      .Doubles(CountOf(nx))
      .Doubles(CheckedMul(N, 2 + 3 * std::size_t{DefaultThreadCount()}))
      .total();
}

}  // namespace ordo
