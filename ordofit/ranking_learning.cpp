#include "ranking_learning.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "memory.hpp"
#include "optimize_l.hpp"
#include "scratch.hpp"

namespace ordo {

namespace {

void TrainRanking(const double* x_encoded, int nx, int ntraining, int niter, KernelType kernel, double epsilon,
                  const double* C_bounds, double sigma_A, double sigma_Pow, double* alpha, double* kernelScale,
                  double poly_offset, double poly_power, RankingForm form, const unsigned* seed) {
  const std::size_t N = CountOf(ntraining);
  const std::size_t n = ConsecutivePairCount(ntraining);
  const DoubleBlock K = AllocateUninitializedDoubles(CheckedMul(N, N));
  // Q is written in full before it is read, then overwritten in place by
  // Qscaled once the Newton steps are known.
  const DoubleBlock Q = AllocateUninitializedDoubles(CheckedMul(n, n));
  std::vector<double> newtonStep = AllocateDoubles(n);

  double scale = 0.0;
  GramMatrix(x_encoded, ntraining, nx, K.get(), &scale, sigma_A, sigma_Pow, kernel, poly_offset, poly_power);
  OptimizeL(ntraining, C_bounds, epsilon, niter, K.get(), Q.get(), alpha, newtonStep.data(), Q.get(), form, seed);
  *kernelScale = scale;
}

}  // namespace

void Learning(const double* x_training, double* x_encoded, int nx, int ntraining, int niter, KernelType kernel,
              double epsilon, const double* C_bounds, const double* M_encoding, double sigma_A, double sigma_Pow,
              const double* x_center, int doEncoding, double* alpha, double* kernelScale, double poly_offset,
              double poly_power, int doNormalization, double* x_min, double* x_max) {
  EncodeOrCopy(x_training, x_encoded, M_encoding, x_center, ntraining, nx, doEncoding);
  if (doNormalization == 1) Normalization(x_encoded, ntraining, nx, x_min, x_max);
  TrainRanking(x_encoded, nx, ntraining, niter, kernel, epsilon, C_bounds, sigma_A, sigma_Pow, alpha, kernelScale,
               poly_offset, poly_power, RankingForm::kFull, nullptr);
}

void Learning(const double* x_training, double* x_encoded, int nx, int ntraining, int niter, KernelType /*kernel*/,
              double epsilon, const double* C_bounds, const double* M_encoding, double sigma_A, double sigma_Pow,
              const double* x_center, int doEncoding, double* alpha, double* kernelScale, const unsigned* seed) {
  EncodeOrCopy(x_training, x_encoded, M_encoding, x_center, ntraining, nx, doEncoding);
  TrainRanking(x_encoded, nx, ntraining, niter, kGaussianKernel, epsilon, C_bounds, sigma_A, sigma_Pow, alpha,
               kernelScale, 0.0, 0.0, RankingForm::kCompact, seed);
}

std::size_t LearningScratchBytes(int nx, int ntraining) {
  const std::size_t N = CountOf(ntraining);
  const std::size_t n = ConsecutivePairCount(ntraining);
  // K, Q (Qscaled in place), newtonStep, Q's diagonal, the transposed points
  // of the Gram matrix, the encoding's centred point.
  return MemoryPlan()
             .Doubles(CheckedMul(N, N))
             .Doubles(CheckedMul(n, n))
             .Doubles(n)
             .Doubles(N)
             .Doubles(CheckedMul(N, CountOf(nx)))
             .Doubles(CountOf(nx))
             .total();
}

void Normalization(double* x, int npoints, int nx, double* x_min, double* x_max) {
  const std::size_t points = CountOf(npoints);
  const std::size_t dim = CountOf(nx);
  if (points == 0) return;
  for (std::size_t k = 0; k < dim; ++k) x_min[k] = x_max[k] = x[k];
  for (std::size_t i = 0; i < points; ++i) {
    const double* xi = x + i * dim;
    for (std::size_t k = 0; k < dim; ++k) {
      if (x_min[k] > xi[k]) x_min[k] = xi[k];
      if (x_max[k] < xi[k]) x_max[k] = xi[k];
    }
  }
  for (std::size_t i = 0; i < points; ++i) {
    double* xi = x + i * dim;
    for (std::size_t k = 0; k < dim; ++k) xi[k] = RescaledCoordinate(xi[k], x_min[k], x_max[k]);
  }
}

}  // namespace ordo
