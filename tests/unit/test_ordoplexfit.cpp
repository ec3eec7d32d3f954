// The structured ranking optimizer and its training driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core_wrappers.hpp"
#include "kernels.hpp"
#include "optimize_pairs.hpp"
#include "pair_learning.hpp"

namespace {

using ordo::OptimizePairs;
using ordo::PairSolution;

// The optimizer as its formulas read: dense pair matrix, K(a, c) at a*N + c.
struct PlainResult {
  std::vector<int> better, worse;
  std::vector<double> alpha;
};

PlainResult PlainOptimizePairs(const std::vector<double>& K, int N, const std::vector<double>& P,
                               const std::vector<double>& C, int niter) {
  PlainResult r;
  for (int i = 0; i < N; ++i)
    for (int row = 0; row < N; ++row)
      if (P[row + i * N] != 0.0) {
        r.better.push_back(i);
        r.worse.push_back(row);
        r.alpha.push_back(C[row + i * N]);
      }
  const int n = static_cast<int>(r.alpha.size());
  auto k = [&](int a, int c) { return K[a * N + c]; };
  std::vector<double> Q(static_cast<std::size_t>(n) * n), Qalpha(n), margin(n), bound(n), qSelf(n);
  for (int t = 0; t < n; ++t) {
    const int bt = r.better[t], wt = r.worse[t];
    for (int u = 0; u < n; ++u) {
      const int bu = r.better[u], wu = r.worse[u];
      Q[t * n + u] = ((k(bt, bu) - k(bt, wu)) - k(wt, bu)) + k(wt, wu);
    }
    double sum = 0.0;
    for (int u = 0; u < n; ++u) sum = sum + Q[t * n + u] * r.alpha[u];
    Qalpha[t] = sum;
  }
  for (int t = 0; t < n; ++t) {
    margin[t] = P[r.worse[t] + r.better[t] * N];
    bound[t] = C[r.worse[t] + r.better[t] * N];
    qSelf[t] = Q[t * n + t];
  }
  for (int step = 0; step < niter && n > 0; ++step) {
    const int t = step % n;
    const double a = r.alpha[t];
    const double G = margin[t] - Qalpha[t];
    double c = a + G / qSelf[t];
    if (bound[t] < c) c = bound[t];
    if (c < 0.0) c = 0.0;
    const double d = c - a;
    if (d == 0.0) continue;
    if (d * (G - 0.5 * qSelf[t] * d) > 0) {
      r.alpha[t] = c;
      for (int u = 0; u < n; ++u) Qalpha[u] = Qalpha[u] + d * Q[t * n + u];
    }
  }
  return r;
}

std::vector<double> GaussianGram(const std::vector<double>& x, int N, int nx) {
  std::vector<double> K(static_cast<std::size_t>(N) * N);
  double scale;
  ordo_test::GramMatrix(x.data(), N, nx, K.data(), &scale, 1.0, 1.0, ordo::kGaussianKernel, 0, 0);
  return K;
}

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

void ExpectMatchesPlain(const PairSolution& got, const PlainResult& want, const char* what) {
  ASSERT_EQ(got.pairs.size(), want.alpha.size()) << what;
  for (std::size_t t = 0; t < got.pairs.size(); ++t) {
    EXPECT_EQ(got.pairs[t].better, want.better[t]) << what << " pair " << t;
    EXPECT_EQ(got.pairs[t].worse, want.worse[t]) << what << " pair " << t;
  }
  EXPECT_TRUE(SameBits(got.alpha, want.alpha)) << what;
}

// Both forms of the pair matrix against the plain loops, bit for bit, on
// random constraint sets (the largest, 529 pairs, takes the threaded set-up;
// step counts that are not whole sweeps check the cyclic order). K is
// deliberately not symmetric here, so a transposed lookup of K or of Q would
// show in the bits.
TEST(OrdoplexfitOptimizer, DenseAndOnTheFlyGiveThePlainBits) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (int N : {1, 2, 5, 12, 23}) {
    for (double density : {0.3, 1.0}) {
      std::vector<double> K(N * N), P(N * N), C(N * N);
      for (double& v : K) v = value(rng);
      for (int i = 0; i < N; ++i) K[i * N + i] = 1.0 + std::fabs(value(rng));
      std::bernoulli_distribution stated(density);
      for (int c = 0; c < N * N; ++c) {
        P[c] = stated(rng) ? value(rng) : 0.0;
        C[c] = 3.0 * std::fabs(value(rng));
      }
      // The longer budget lets the steps settle, so the early end is taken.
      for (const int niter : {5 * N * N + 3, 300 * N * N + 1}) {
        const PlainResult want = PlainOptimizePairs(K, N, P, C, niter);
        const PairSolution dense = OptimizePairs(K.data(), N, P.data(), C.data(), niter, std::size_t{1} << 40);
        const PairSolution onTheFly = OptimizePairs(K.data(), N, P.data(), C.data(), niter, 0);
        EXPECT_TRUE(dense.densePairMatrix);
        EXPECT_TRUE(onTheFly.densePairMatrix == want.alpha.empty());
        ExpectMatchesPlain(dense, want, "dense");
        ExpectMatchesPlain(onTheFly, want, "on the fly");
      }
    }
  }
  EXPECT_TRUE(ordo::PairMatrixFits(100, 80000));
  EXPECT_FALSE(ordo::PairMatrixFits(100, 79999));
}

TEST(OrdoplexfitOptimizer, CollectsColumnByColumnWithTheirBoundsAndMargins) {
  // 3 points; entries at (2, 0), (0, 1), (1, 2) stated; -0.0 is no constraint.
  const int N = 3;
  std::vector<double> P(9, 0.0), C(9, 0.0);
  P[2 + 0 * N] = 1.5, C[2 + 0 * N] = 4.0;
  P[0 + 1 * N] = -2.0, C[0 + 1 * N] = 5.0;
  P[1 + 2 * N] = NAN, C[1 + 2 * N] = 6.0;
  P[1 + 0 * N] = -0.0, C[1 + 0 * N] = 7.0;
  const auto K = GaussianGram({0, 1, 3}, N, 1);
  for (int niter : {0, -4}) {
    const PairSolution r = OptimizePairs(K.data(), N, P.data(), C.data(), niter);
    ASSERT_EQ(r.pairs.size(), 3u);
    const int want[3][2] = {{0, 2}, {1, 0}, {2, 1}};
    const double bounds[3] = {4.0, 5.0, 6.0};
    for (int t = 0; t < 3; ++t) {
      EXPECT_EQ(r.pairs[t].better, want[t][0]);
      EXPECT_EQ(r.pairs[t].worse, want[t][1]);
      EXPECT_EQ(r.pairs[t].bound, bounds[t]);
      EXPECT_EQ(r.alpha[t], bounds[t]);  // no step: every variable at its bound
    }
    EXPECT_EQ(r.pairs[0].margin, 1.5);
    EXPECT_EQ(r.pairs[1].margin, -2.0);
    EXPECT_TRUE(std::isnan(r.pairs[2].margin));
  }
}

TEST(OrdoplexfitOptimizer, ClampsAndDegenerateConstraints) {
  const auto K = GaussianGram({0, 3}, 2, 1);
  // One pair, 0 over 1: the Newton point 1/qSelf, about 1.27, clamped to [0, bound].
  auto single = [&](double margin, double bound) {
    const std::vector<double> P = {0, margin, 0, 0}, C = {0, bound, 0, 0};
    return OptimizePairs(K.data(), 2, P.data(), C.data(), 5).alpha[0];
  };
  EXPECT_EQ(single(1.0, 0.5), 0.5);
  EXPECT_EQ(single(-1.0, 0.5), 0.0);
  EXPECT_EQ(single(1.0, -2.0), 0.0);  // a negative bound: start there, clamp to 0

  // A point paired with itself: qSelf is exactly 0. Positive margin: infinite
  // candidate clamped to the bound, no move. Negative margin: to 0.0.
  std::vector<double> P = {1.0, 0, 0, 0}, C = {2.0, 0, 0, 0};
  PairSolution r = OptimizePairs(K.data(), 2, P.data(), C.data(), 4);
  EXPECT_EQ(r.pairs[0].qSelf, 0.0);
  EXPECT_EQ(r.alpha[0], 2.0);
  P[0] = -1.0;
  EXPECT_EQ(OptimizePairs(K.data(), 2, P.data(), C.data(), 1).alpha[0], 0.0);

  // A NaN bound: that alpha and every Qalpha are NaN, so no step is taken.
  P = {0, 1.0, 1.0, 0};
  C = {0, NAN, 3.0, 0};
  r = OptimizePairs(K.data(), 2, P.data(), C.data(), 10);
  EXPECT_TRUE(std::isnan(r.alpha[0]));
  EXPECT_EQ(r.alpha[1], 3.0);

  // No stated pair: no variable, and the steps end without a division by zero.
  P.assign(4, 0.0);
  r = OptimizePairs(K.data(), 2, P.data(), C.data(), 100);
  EXPECT_TRUE(r.pairs.empty());
  EXPECT_TRUE(r.alpha.empty());
}

// Two points at 0 and 3, the worked case of the driver.
TEST(OrdoplexfitDriver, WorkedCaseWritesTheTriples) {
  const std::vector<double> x = {0, 3}, M = {1}, center = {0};
  const std::vector<double> P = {0, 1, 0, 0}, C = {0, 10, 0, 0};
  std::vector<double> encoded(2, -1), alpha_pairs(12, 0.0);
  std::size_t npairs = 99;
  double scale = 0;
  ordo::PairParams params;
  params.encoding = {true, M.data(), center.data()};
  params.niter = 3;
  params.P_margins = P.data();
  params.C_bounds = C.data();
  const ordo::PairModel model{encoded.data(), alpha_pairs.data(), &scale, &npairs};
  ordo::LearningPairs(x.data(), 1, 2, params, model);
  EXPECT_EQ(npairs, 1u);
  EXPECT_EQ(scale, 18.0);
  EXPECT_EQ(encoded, x);
  EXPECT_EQ(alpha_pairs[0], 0.0);
  EXPECT_EQ(alpha_pairs[1], 1.0);
  EXPECT_NEAR(alpha_pairs[2], 1.2707470, 1e-7);
  EXPECT_NEAR(alpha_pairs[2], 1.0 / (2 - 2 * std::exp(-0.5)), 1e-14);
  for (std::size_t e = 3; e < alpha_pairs.size(); ++e) EXPECT_EQ(alpha_pairs[e], 0.0);

  // No nonzero margin: npairs 0, nothing written after the Gram matrix.
  alpha_pairs.assign(12, 0.0);
  const std::vector<double> none(4, 0.0);
  params.niter = 50;
  params.P_margins = none.data();
  ordo::LearningPairs(x.data(), 1, 2, params, model);
  EXPECT_EQ(npairs, 0u);
  EXPECT_EQ(scale, 18.0);
  EXPECT_EQ(alpha_pairs, std::vector<double>(12, 0.0));
}

}  // namespace
