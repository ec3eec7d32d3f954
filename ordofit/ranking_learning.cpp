/*
 * Trains the pairwise ranking model. The training points are encoded into the model's own array,
 * and each coordinate is rescaled to [0, 1] when asked. The kernel's Gram matrix is then built and
 * handed with the pair matrix to OptimizeL, which writes the pair coefficients.
 * LearningScratchBytes counts the same buffers so that memory can be checked before training. It
 * must stay in step with what Learning and its callees hold.
 */
#include "ranking_learning.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "memory.hpp"
#include "scratch.hpp"

namespace ordo {

void Learning(const double* x_training, int nx, int ntraining, const RankingParams& params, const RankingModel& model) {
  EncodePoints(x_training, model.x_encoded, ntraining, nx, params.encoding);
  // Normalization works on the encoded points, so x_min and x_max bound the encoded coordinates,
  // not those of x_training.
  if (params.normalize) Normalization(model.x_encoded, ntraining, nx, model.x_min, model.x_max);

  const std::size_t N = CountOf(ntraining);
  const std::size_t n = ConsecutivePairCount(ntraining);
  // For 5 points, K holds 25 doubles and Q holds 16, one row and column per consecutive pair.
  const DoubleBlock K = AllocateUninitializedDoubles(CheckedMul(N, N));
  // Q is written in full before it is read, then overwritten in place by
  // Qscaled once the Newton steps are known.
  const DoubleBlock Q = AllocateUninitializedDoubles(CheckedMul(n, n));
  std::vector<double> newtonStep = AllocateDoubles(n);

  // The scale is stored only after OptimizeL returns, so a throw from the optimizer leaves
  // *model.kernelScale unwritten.
  const double scale = GramMatrix(model.x_encoded, ntraining, nx, K.get(), params.kernel);
  // Q is passed both as the pair matrix and as the destination of Qscaled, which the in-place
  // overwrite noted above allows.
  OptimizeL(ntraining, params.C_bounds, params.epsilon, params.niter, K.get(), Q.get(), model.alpha,
            newtonStep.data(), Q.get(), params.form, params.seed);
  *model.kernelScale = scale;
}

// Each buffer Learning or its callees allocate needs an entry here, or a memory check made with
// this total counts too little.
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
  // The first column seeds both bounds, so the scan below needs no sentinel values.
  for (std::size_t k = 0; k < dim; ++k) x_min[k] = x_max[k] = x[k];
  for (std::size_t i = 0; i < points; ++i) {
    const double* xi = x + i * dim;
    for (std::size_t k = 0; k < dim; ++k) {
      if (x_min[k] > xi[k]) x_min[k] = xi[k];
      if (x_max[k] < xi[k]) x_max[k] = xi[k];
    }
  }
  // This second pass runs only after the bounds are final; values 2, 4 and 6 in one coordinate
  // become 0, 0.5 and 1.
  for (std::size_t i = 0; i < points; ++i) {
    double* xi = x + i * dim;
    for (std::size_t k = 0; k < dim; ++k) xi[k] = RescaledCoordinate(xi[k], x_min[k], x_max[k]);
  }
}

}  // namespace ordo
