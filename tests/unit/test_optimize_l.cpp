// The pairwise ranking dual optimizer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core_wrappers.hpp"
#include "kernels.hpp"
#include "optimize_l.hpp"

namespace {

using ordo::OptimizeL;
using ordo::RankingForm;

// The optimizer as the formulas read, with separate Q, Qscaled and diagonal.
std::vector<double> PlainOptimizeL(int N, const std::vector<double>& C, double epsilon, int niter,
                                   const std::vector<double>& K, RankingForm form) {
  const int n = N - 1;
  std::vector<double> Q(n * n), Qs(n * n), diag(N), alpha(n), ns(n);
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j)
      Q[i * n + j] = ((K[i * N + j] - K[i * N + j + 1]) - K[(i + 1) * N + j]) + K[(i + 1) * N + j + 1];
    diag[i] = Q[i * n + i];
  }
  for (int p = 0; p < n; ++p)
    alpha[p] = form == RankingForm::kFull ? C[p] : ((std::rand() * 0.05) * std::ldexp(1.0, -31) + 0.95) * C[p];
  for (int k = 0; k < n; ++k) {
    double sum = 0.0;
    for (int l = 0; l < n; ++l) sum = sum + alpha[l] * Q[k * n + l];
    ns[k] = (epsilon - sum) / Q[k * n + k];
  }
  for (int l = 0; l < n; ++l)
    for (int m = 0; m < n; ++m) Qs[l * n + m] = Q[l * n + m] / Q[m * n + m];
  for (int t = 0; t < niter; ++t) {
    const int v = t % n;
    const double a = alpha[v], s = ns[v];
    double w = a + s;
    if (w > C[v]) w = C[v];
    if (w < 0) w = 0;
    const double d = w - a;
    const bool take = form == RankingForm::kFull ? (s - 0.5 * d) * (diag[v] * d) > 0
                                                 : (d * Q[v * n + v]) * ((s - 0.5 * d) + epsilon) > 0;
    if (take) {
      for (int k = 0; k < n; ++k) ns[k] = ns[k] - d * Qs[v * n + k];
      alpha[v] = w;
    }
  }
  return alpha;
}

std::vector<double> Optimize(int N, const std::vector<double>& C, double epsilon, int niter,
                             const std::vector<double>& K, RankingForm form = RankingForm::kFull,
                             int* steps = nullptr, const unsigned* seed = nullptr) {
  const std::size_t n = N > 1 ? N - 1 : 0;
  std::vector<double> Q(n * n), alpha(n), ns(n);
  const int taken = OptimizeL(N, C.data(), epsilon, niter, K.data(), Q.data(), alpha.data(), ns.data(), Q.data(),
                              form, seed);
  if (steps != nullptr) *steps = taken;
  return alpha;
}

std::vector<double> GaussianGram(const std::vector<double>& x, int N, int nx) {
  std::vector<double> K(static_cast<std::size_t>(N) * N);
  double scale;
  ordo_test::GramMatrix(x.data(), N, nx, K.data(), &scale, 1.0, 1.0, 0, 0, 0);
  return K;
}

TEST(OptimizeL, NoStepLeavesTheBounds) {
  const std::vector<double> x = {0, 1, 3, 4}, C = {1, 2, 3};
  const auto K = GaussianGram(x, 4, 1);
  EXPECT_EQ(Optimize(4, C, 1.0, 0, K), C);
  EXPECT_EQ(Optimize(4, C, 1.0, -5, K), C);
}

TEST(OptimizeL, TwoPointsStepToTheClippedNewtonPoint) {
  const std::vector<double> x = {0, 3};
  const auto K = GaussianGram(x, 2, 1);
  const double q = 2 - 2 * std::exp(-0.5);
  EXPECT_NEAR(Optimize(2, {10}, 1.0, 1, K)[0], 1.0 / q, 1e-12);
  EXPECT_EQ(Optimize(2, {1}, 1.0, 1, K)[0], 1.0);  // 1/q > 1: stays at the bound, step not taken
  EXPECT_EQ(Optimize(2, {10}, -1.0, 1, K)[0], 0.0);
  EXPECT_EQ(Optimize(2, {0}, 1.0, 9, K)[0], 0.0);
}

TEST(OptimizeL, ConstantKernelTakesNoStep) {
  const std::vector<double> K(16, -1.0), C = {1, 2, 3};
  EXPECT_EQ(Optimize(4, C, 1.0, 50, K), C);
}

TEST(OptimizeL, FewerThanTwoPointsDoNothing) {
  const std::vector<double> K(1, 1.0);
  EXPECT_TRUE(Optimize(1, {}, 1.0, 10, K).empty());
  EXPECT_TRUE(Optimize(0, {}, 1.0, 10, {}).empty());
}

// In place (Qscaled over Q) and with the diagonal kept apart, the bits must be
// those of the plain version, in both forms, on random problems.
TEST(OptimizeL, SameBitsAsPlainVersion) {
  std::mt19937_64 rng(11);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  for (int N : {2, 3, 9, 40}) {
    std::vector<double> x(N * 3), C(N - 1);
    for (double& v : x) v = u(rng);
    for (double& c : C) c = std::fabs(u(rng)) * 5;
    const auto K = GaussianGram(x, N, 3);
    for (RankingForm form : {RankingForm::kFull, RankingForm::kCompact}) {
      std::srand(42);
      const auto want = PlainOptimizeL(N, C, 0.3, 7 * N, K, form);
      std::srand(42);
      const auto got = Optimize(N, C, 0.3, 7 * N, K, form);
      ASSERT_EQ(want.size(), got.size());
      EXPECT_EQ(std::memcmp(want.data(), got.data(), want.size() * sizeof(double)), 0) << "N=" << N;
    }
  }
}

TEST(OptimizeL, CompactStartDrawsOneRandPerPair) {
  const std::vector<double> x = {0, 1, 3, 4, 8}, C = {1, 2, 3, 4};
  const auto K = GaussianGram(x, 5, 1);
  std::srand(3);
  std::vector<int> draws(5);
  for (int& d : draws) d = std::rand();
  std::srand(3);
  const auto alpha = Optimize(5, C, 1.0, 0, K, RankingForm::kCompact);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(alpha[p], ((draws[p] * 0.05) * std::ldexp(1.0, -31) + 0.95) * C[p]);
    EXPECT_GE(alpha[p], 0.95 * C[p]);
    EXPECT_LT(alpha[p], C[p]);
  }
  EXPECT_EQ(std::rand(), draws[4]);  // exactly n values drawn
}

// The compact acceptance test adds epsilon to the gain term: a lowering step is
// taken only when epsilon < d/2 - s, while the full form takes any gain.
TEST(OptimizeL, AcceptanceRulesDiffer) {
  const std::vector<double> x = {0, 3};
  const auto K = GaussianGram(x, 2, 1);
  const double q = 2 - 2 * std::exp(-0.5);
  // epsilon 5: the Newton point 5/q is below the start (about 10), d is about -3.6.
  const double full = Optimize(2, {10}, 5.0, 1, K)[0];
  EXPECT_NEAR(full, 5.0 / q, 1e-12);
  std::srand(1);
  const double compactStart = Optimize(2, {10}, 5.0, 0, K, RankingForm::kCompact)[0];
  std::srand(1);
  EXPECT_EQ(Optimize(2, {10}, 5.0, 1, K, RankingForm::kCompact)[0], compactStart);
  // epsilon 1: d is about -8.7, and epsilon < d/2 - s holds, so the step is taken.
  std::srand(1);
  EXPECT_NEAR(Optimize(2, {10}, 1.0, 1, K, RankingForm::kCompact)[0], 1.0 / q, 1e-12);
}

// A whole sweep without a taken step ends the steps: the bits are those of
// every step taken, and a budget of 2^31-1 steps ends as soon as it settles.
TEST(OptimizeL, EndsEarlyWithTheBitsOfEveryStep) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> u(-2.0, 2.0);
  for (int N : {2, 4, 9, 25}) {
    std::vector<double> x(N * 2), C(N - 1);
    for (double& v : x) v = u(rng);
    for (double& c : C) c = std::fabs(u(rng)) * 3;
    const auto K = GaussianGram(x, N, 2);
    for (RankingForm form : {RankingForm::kFull, RankingForm::kCompact}) {
      const int niter = 2000 * N;
      std::srand(9);
      const auto want = PlainOptimizeL(N, C, 0.4, niter, K, form);
      int steps = 0, unbounded = 0;
      std::srand(9);
      const auto got = Optimize(N, C, 0.4, niter, K, form, &steps);
      std::srand(9);
      const auto settled = Optimize(N, C, 0.4, std::numeric_limits<int>::max(), K, form, &unbounded);
      EXPECT_EQ(std::memcmp(want.data(), got.data(), want.size() * sizeof(double)), 0) << "N=" << N;
      EXPECT_LT(steps, niter) << "N=" << N << ": never settled";
      EXPECT_EQ(unbounded, steps) << "N=" << N;
      EXPECT_EQ(std::memcmp(want.data(), settled.data(), want.size() * sizeof(double)), 0) << "N=" << N;
    }
  }
}

// With a seed the compact start draws from mt19937 (upper 31 bits of each
// value) and leaves the C library's sequence alone.
TEST(OptimizeL, SeededCompactStartRepeatsAndLeavesRandAlone) {
  const std::vector<double> x = {0, 1, 3, 4, 8}, C = {1, 2, 3, 4};
  const auto K = GaussianGram(x, 5, 1);
  const unsigned seed = 2026;
  std::mt19937 draws(seed);
  std::srand(3);
  const int next = std::rand();
  std::srand(3);
  const auto alpha = Optimize(5, C, 1.0, 0, K, RankingForm::kCompact, nullptr, &seed);
  EXPECT_EQ(std::rand(), next);
  for (int p = 0; p < 4; ++p)
    EXPECT_EQ(alpha[p], (((draws() >> 1) * 0.05) * std::ldexp(1.0, -31) + 0.95) * C[p]) << p;
  const unsigned other = 2027;
  EXPECT_EQ(Optimize(5, C, 1.0, 40, K, RankingForm::kCompact, nullptr, &seed),
            Optimize(5, C, 1.0, 40, K, RankingForm::kCompact, nullptr, &seed));
  EXPECT_NE(Optimize(5, C, 1.0, 0, K, RankingForm::kCompact, nullptr, &other), alpha);
}

}  // namespace
