// Solves, for the pairs t = (better b_t, worse w_t) stated in P_margins,
//   maximise W(alpha) = sum_t margin_t alpha_t - 1/2 sum_t sum_u alpha_t alpha_u Q(t, u)
//   subject to 0 <= alpha_t <= bound_t,
// with Q(t, u) = ((K(b_t, b_u) - K(b_t, w_u)) - K(w_t, b_u)) + K(w_t, w_u).
// Step rule: exactly `niter` single-coordinate Newton steps, cyclic over the
// pairs in collection order, each clamped to [0, bound_t] (upper end first)
// and taken only if its exact gain delta*(G - 0.5*Q(t,t)*delta) is positive;
// Qalpha(u) = sum_v Q(u, v) alpha_v is kept up to date after every step.
#include "optimize_pairs.hpp"


#include "interrupt.hpp"
#include "memory.hpp"
#include "pair_solver.hpp"
#include "parallel.hpp"
#include "scratch.hpp"

namespace ordo {

namespace {

// Below this many pair-matrix entries, threads cost more than they save.
constexpr std::size_t kThreadedEntries = std::size_t{1} << 16;

}  // namespace

std::size_t CountPairs(const double* P_margins, int ntraining) {
  const std::size_t cells = CheckedMul(CountOf(ntraining), CountOf(ntraining));
  std::size_t npairs = 0;
  for (std::size_t c = 0; c < cells; ++c)
    if (P_margins[c] != 0.0) ++npairs;
  return npairs;
}

std::size_t PairScratchBytes(std::size_t npairs, std::size_t pairMatrixBudgetBytes) {
  // The records, alpha, Qalpha, the two index arrays and the dense pair matrix when it fits.
  const std::size_t perPair = sizeof(PairConstraint) + 2 * sizeof(double) + 2 * sizeof(int);
  MemoryPlan plan;
  plan.Bytes(CheckedMul(npairs, perPair));
  if (PairMatrixFits(npairs, pairMatrixBudgetBytes)) plan.Doubles(CheckedMul(npairs, npairs));
  return plan.total();
}

bool PairMatrixFits(std::size_t npairs, std::size_t budgetBytes) {
  const std::size_t bytes = DoubleBytes(CheckedMul(npairs, npairs));
  return bytes != kUnallocatable && bytes <= budgetBytes;
}

PairSolution OptimizePairs(const double* K, int ntraining, const double* P_margins, const double* C_bounds, int niter,
                           std::size_t pairMatrixBudgetBytes) {
  const std::size_t N = CountOf(ntraining);
  const std::size_t npairs = CountPairs(P_margins, ntraining);

  PairSolution result;
  result.pairs = AllocateArray<PairConstraint>(npairs);
  result.alpha = AllocateDoubles(npairs);
  std::vector<double> Qalpha = AllocateDoubles(npairs);
  // The indices again, apart from the records, so the hot loops stream them.
  std::vector<int> better = AllocateArray<int>(npairs);
  std::vector<int> worse = AllocateArray<int>(npairs);
  result.densePairMatrix = PairMatrixFits(npairs, pairMatrixBudgetBytes);
  std::vector<double> Q = AllocateDoubles(result.densePairMatrix ? CheckedMul(npairs, npairs) : 0);

  std::vector<double>& alpha = result.alpha;
  std::vector<PairConstraint>& pairs = result.pairs;

  // Column by column, each column top to bottom; every variable starts at its bound.
  StopPoller poller;
  std::size_t t = 0;
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t r = 0; r < N; ++r)
      if (P_margins[r + i * N] != 0.0) {
        better[t] = static_cast<int>(i);
        worse[t] = static_cast<int>(r);
        alpha[t] = C_bounds[r + i * N];
        ++t;
      }
    poller.Add(N);
  }

  // Pair matrix (dense form) and Qalpha(t) = sum_u Q(t, u) alpha_u in
  // ascending u. Rows are independent, so threads do not change any bit.
  const int* b = better.data();
  const int* w = worse.data();
  const double* a = alpha.data();
  const bool dense = result.densePairMatrix;
  const PairMatrix<StatedPairs> pairMatrix(K, N, StatedPairs{b, w}, npairs);
  const unsigned threads = CheckedMul(npairs, npairs) < kThreadedEntries ? 1 : DefaultThreadCount();
  ParallelFor(npairs, 16, threads, [&](std::size_t begin, std::size_t end) {
    for (std::size_t row = begin; row < end; ++row) {
      double sum = 0.0;
      if (dense) {
        double* Qt = Q.data() + row * npairs;
        pairMatrix.WriteRow(row, Qt);
        for (std::size_t u = 0; u < npairs; ++u) sum = sum + Qt[u] * a[u];
      } else {
        pairMatrix.ForEachInRow(row, [&](std::size_t u, double q) { sum = sum + q * a[u]; });
      }
      Qalpha[row] = sum;
    }
  });

  for (std::size_t p = 0; p < npairs; ++p) {
    const std::size_t at = static_cast<std::size_t>(w[p]) + static_cast<std::size_t>(b[p]) * N;
    pairs[p] = PairConstraint{b[p], w[p], C_bounds[at], P_margins[at],
                              dense ? Q[p * npairs + p] : pairMatrix.Entry(p, p)};
  }

  CyclicSteps(npairs, niter, poller, [&](std::size_t v) {
    const PairConstraint& pair = pairs[v];
    const double av = alpha[v];
    const double G = pair.margin - Qalpha[v];
    double c = av + G / pair.qSelf;
    if (pair.bound < c) c = pair.bound;
    if (c < 0.0) c = 0.0;
    const double delta = c - av;
    if (delta == 0.0 || !(delta * (G - 0.5 * pair.qSelf * delta) > 0)) return false;
    alpha[v] = c;
    if (dense) {
      const double* Qv = Q.data() + v * npairs;
      for (std::size_t u = 0; u < npairs; ++u) Qalpha[u] = Qalpha[u] + delta * Qv[u];
    } else {
      pairMatrix.ForEachInRow(v, [&](std::size_t u, double q) { Qalpha[u] = Qalpha[u] + delta * q; });
    }
    poller.Add(4 * npairs);
    return true;
  });
  return result;
}

}  // namespace ordo
