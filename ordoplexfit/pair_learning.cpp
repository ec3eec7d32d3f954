#include "pair_learning.hpp"

#include <memory>
#include <vector>

#include "memory.hpp"
#include "pair_triples.hpp"
#include "scratch.hpp"

namespace ordo {

void LearningPairs(const double* x_training, double* x_encoded, const double* P_margins, int nx, int ntraining,
                   int niter, KernelType kernel, const double* C_bounds, const double* M_encoding, double sigma_A,
                   double sigma_Pow, const double* x_center, int doEncoding, std::size_t* npairs, double* alpha_pairs,
                   double* kernelScale, double poly_offset, double poly_power, std::size_t pairMatrixBudgetBytes) {
  const std::size_t N = CountOf(ntraining);
  const DoubleBlock K = AllocateUninitializedDoubles(CheckedMul(N, N));
  EncodeOrCopy(x_training, x_encoded, M_encoding, x_center, ntraining, nx, doEncoding);
  double scale = 0.0;
  GramMatrix(x_encoded, ntraining, nx, K.get(), &scale, sigma_A, sigma_Pow, kernel, poly_offset, poly_power);

  const TrainedPairs trained = OptimizePairs(K.get(), ntraining, P_margins, C_bounds, niter, pairMatrixBudgetBytes);
  *kernelScale = scale;
  *npairs = trained.pairs.size();
  for (std::size_t t = 0; t < trained.pairs.size(); ++t)
    WritePairTerm(alpha_pairs, t, PairTerm{trained.pairs[t].better, trained.pairs[t].worse, trained.alpha[t]});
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
