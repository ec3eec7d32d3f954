#include "regression_learning.hpp"

#include <memory>

#include "memory.hpp"
#include "optimize_regression.hpp"
#include "scratch.hpp"

namespace ordo {

void LearningRegression(const double* x_training, const double* y_training, double* x_encoded, int nx, int ntraining,
                        int niter, KernelType kernel, double tolerance, double epsilon, const double* C_bounds,
                        const double* M_encoding, double sigma_A, double sigma_Pow, const double* x_center,
                        int doEncoding, double* alpha, double* kernelScale, double* bias, double poly_offset,
                        double poly_power, int* steps) {
  EncodeOrCopy(x_training, x_encoded, M_encoding, x_center, ntraining, nx, doEncoding);
  const std::size_t N = CountOf(ntraining);
  const DoubleBlock K = AllocateUninitializedDoubles(CheckedMul(N, N));
  double scale = 0.0;
  GramMatrix(x_encoded, ntraining, nx, K.get(), &scale, sigma_A, sigma_Pow, kernel, poly_offset, poly_power);
  double b = 0.0;
  OptimizeRegression(ntraining, K.get(), y_training, epsilon, C_bounds, tolerance, niter, alpha, &b, steps);
  *bias = b;
  *kernelScale = scale;
}

std::size_t LearningRegressionScratchBytes(int nx, int ntraining) {
  const std::size_t N = CountOf(ntraining);
  // K, the transposed points of the Gram matrix, the encoding's centred
  // point, the optimizer's five arrays of 2N and its block extremes.
  return MemoryPlan()
      .Doubles(CheckedMul(N, N))
      .Doubles(CheckedMul(N, CountOf(nx)))
      .Doubles(CountOf(nx))
      .Doubles(CheckedMul(N, 12))
      .total();
}

}  // namespace ordo
