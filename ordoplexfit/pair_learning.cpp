/*
 * Trains the pair model by encoding the training points into model.x_encoded and building their
 * Gram matrix in scratch. It then optimizes the stated pairs and stores the kernel scale, the pair
 * count and one (better, worse, alpha) triple per pair. LearningPairsScratchBytes sizes the
 * scratch these steps hold at once.
 */
#include "pair_learning.hpp"

#include <memory>
#include <vector>

#include "memory.hpp"
#include "pair_triples.hpp"
#include "scratch.hpp"

namespace ordo {

void LearningPairs(const double* x_training, int nx, int ntraining, const PairParams& params, const PairModel& model) {
  const std::size_t N = CountOf(ntraining);
  const DoubleBlock K = AllocateUninitializedDoubles(CheckedMul(N, N));
  EncodePoints(x_training, model.x_encoded, ntraining, nx, params.encoding);
  // The kernel reads the encoded points, so the scale returned here belongs to x_encoded.
  const double scale = GramMatrix(model.x_encoded, ntraining, nx, K.get(), params.kernel);

  const PairSolution trained =
      OptimizePairs(K.get(), ntraining, params.P_margins, params.C_bounds, params.niter, params.pairMatrixBudgetBytes);
  *model.kernelScale = scale;
  *model.npairs = trained.pairs.size();
  // Triple t joins pair t with alpha t, in the optimizer's order.
  for (std::size_t t = 0; t < trained.pairs.size(); ++t)
    WritePairTerm(model.alpha_pairs, t, PairTerm{trained.pairs[t].better, trained.pairs[t].worse, trained.alpha[t]});
}

std::size_t LearningPairsScratchBytes(int nx, int ntraining, std::size_t npairs) {
  const std::size_t N = CountOf(ntraining);
  // K, the transposed points of the Gram matrix, the encoding's centred point, the optimizer's blocks.
  return MemoryPlan()
      .Doubles(CheckedMul(N, N))
      .Doubles(CheckedMul(N, CountOf(nx)))
      .Doubles(CountOf(nx))
      .Bytes(PairScratchBytes(npairs))
      .total();
}

}  // namespace ordo
