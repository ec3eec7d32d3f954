// The structured ranking model (ordoplexfit, ordoplexeval) against the chain
// model (ordofit, ordoeval) on the same dual problem.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "errors.hpp"
#include "kernels.hpp"
#include "pair_evaluation.hpp"
#include "pair_learning.hpp"
#include "ranking_evaluation.hpp"
#include "ranking_learning.hpp"

namespace {

// Builds a pair model from the training points and the flat (better, worse, alpha) triples, then
// evaluates it at every query point. The training and query counts come from dividing the flat
// vectors by nx, so both sizes must be whole multiples of nx.
std::vector<double> Evaluate(const std::vector<double>& x_training, const std::vector<double>& x_eval, int nx,
                             const std::vector<double>& alpha_pairs, int npairs, int kernel, double kernelParam) {
  const int ntraining = static_cast<int>(x_training.size()) / nx;
  const int neval = static_cast<int>(x_eval.size()) / nx;
  const ordo::TrainedPairModel model{x_training.data(), nx, ntraining,
                                     ordo::ReadPairTerms(alpha_pairs.data(), npairs, ntraining, "alpha_pairs"),
                                     ordo::Kernel::FromSelector(kernel, kernelParam, 2.0)};
  // Every output starts at -7.0, so a value that EvaluatePairs leaves unwritten shows up in the
  // comparison instead of passing as zero.
  std::vector<double> f(neval, -7.0);
  // The empty braces pass a default-constructed query preparation.
  ordo::EvaluatePairs(model, {}, x_eval.data(), neval, f.data());
  return f;
}

// Stored indices are truncated toward zero: everything in (-1, ntraining)
// selects a column, -0.5 and 2.99 included; -1, ntraining and NaN do not.
TEST(ReadPairTerms, TruncatesTowardZero) {
  // The triples truncate as follows: (-0.5, 2.99) gives (0, 2), and (-0.0, 1.5) gives (0, 1) with
  // a negative alpha of -2.0 still accepted. The third, (-0.999, 0.0), gives better 0.
  const std::vector<double> triples = {-0.5, 2.99, 0.25, -0.0, 1.5, -2.0, -0.999, 0.0, 1.0};
  const auto terms = ordo::ReadPairTerms(triples.data(), 3, 3, "alpha_pairs");
  ASSERT_EQ(terms.size(), 3u);
  EXPECT_EQ(terms[0].better, 0);
  EXPECT_EQ(terms[0].worse, 2);
  EXPECT_EQ(terms[0].alpha, 0.25);
  EXPECT_EQ(terms[1].better, 0);
  EXPECT_EQ(terms[1].worse, 1);
  EXPECT_EQ(terms[2].better, 0);
  // -1.0 truncates to -1 and 3.0 to ntraining itself, both outside the three columns, and NaN has
  // no integer value, so each must throw InputError.
  for (double bad : {-1.0, 3.0, std::nan("")}) {
    const std::vector<double> one = {0.0, bad, 1.0};
    EXPECT_THROW(ordo::ReadPairTerms(one.data(), 1, 3, "alpha_pairs"), ordo::InputError) << bad;
  }
}

// Margins that state exactly the chain of consecutive pairs, entry (p+1, p) =
// epsilon with the chain's bounds, pose ordofit's dual problem; both solvers
// must reach the same coefficients, and both evaluators the same values.
TEST(OrdoplexCrossCheck, ChainOfPairsMatchesOrdofitAndOrdoeval) {
  std::mt19937_64 rng(19);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (int N : {2, 6, 15}) {
    // A chain over N points has n = N - 1 consecutive pairs.
    const int nx = 3, n = N - 1;
    const double epsilon = 0.7;
    std::vector<double> x(nx * N), chainC(n), P(N * N, 0.0), C(N * N, 0.0);
    for (double& v : x) v = value(rng);
    for (int p = 0; p < n; ++p) {
      // The other bounds lie in [1, 3).
      chainC[p] = p % 3 == 2 ? 0.05 : 2.0 + value(rng);  // some coefficients end at their bound
      // Row p+1 of column p is stored column-major; the asserts below read it back as point p
      // ranked over point p+1.
      P[(p + 1) + p * N] = epsilon;
      C[(p + 1) + p * N] = chainC[p];
    }
    // Both solvers get the same budget of 20 sweeps over the n coefficients.
    const int niter = 20 * n;

    // ap has room for N*N triples, one per entry of P, although only n are stated.
    std::vector<double> enc1(nx * N), enc2(nx * N), alpha(n), xmin(nx), xmax(nx), ap(3 * N * N);
    double scale1 = 0, scale2 = 0;
    ordo::RankingParams chain;
    chain.niter = niter;
    chain.epsilon = epsilon;
    chain.C_bounds = chainC.data();
    ordo::Learning(x.data(), nx, N, chain, {enc1.data(), alpha.data(), &scale1});
    std::size_t npairs = 0;
    ordo::PairParams stated;
    stated.niter = niter;
    stated.P_margins = P.data();
    stated.C_bounds = C.data();
    ordo::LearningPairs(x.data(), nx, N, stated, {enc2.data(), ap.data(), &scale2, &npairs});
    ASSERT_EQ(npairs, static_cast<std::size_t>(n));
    // Neither run sets a kernel, so both derive the scale from the same points and must agree
    // exactly.
    EXPECT_EQ(scale1, scale2);
    bool interior = false;
    for (int p = 0; p < n; ++p) {
      EXPECT_EQ(ap[3 * p], p);
      EXPECT_EQ(ap[3 * p + 1], p + 1);
      // The tolerance is 1e-9 relative to |alpha| with a floor of 1, so small coefficients are
      // held to an absolute 1e-9.
      EXPECT_NEAR(ap[3 * p + 2], alpha[p], 1e-9 * std::max(1.0, std::fabs(alpha[p]))) << "N=" << N << " p=" << p;
      // A coefficient strictly between 0 and its bound is set by the solver's steps rather than by
      // a clamp, so it makes the comparison meaningful.
      interior = interior || (alpha[p] > 0 && alpha[p] < chainC[p]);
    }
    EXPECT_TRUE(interior) << "N=" << N << ": the check needs a coefficient strictly inside its box";

    std::vector<double> fresh(nx * 10);
    // Query coordinates span (-1.5, 1.5), wider than the training range of (-1, 1).
    for (double& v : fresh) v = 1.5 * value(rng);
    std::vector<double> want(10);
    ordo::EvaluateRanking({enc1.data(), nx, N, alpha.data(), ordo::Kernel::FromSelector(ordo::kGaussianKernel, scale1, 0)},
                          {}, fresh.data(), 10, want.data());
    // npairs equals n, at most 14 here, so the narrowing to int is exact.
    const auto got = Evaluate(enc2, fresh, nx, ap, static_cast<int>(npairs), ordo::kGaussianKernel, scale2);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(got[i], want[i], 1e-9 * std::max(1.0, std::fabs(want[i]))) << i;
  }
}

}  // namespace
