// The regression dual optimizer and training driver.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>


#include "core_wrappers.hpp"
#include "interrupt.hpp"
#include "one_processor.hpp"
#include "kernels.hpp"
#include "optimize_regression.hpp"
#include "parallel.hpp"
#include "reference_regression.hpp"
#include "regression_bias.hpp"
#include "regression_learning.hpp"

namespace {

struct Result {
  std::vector<double> alpha;
  double bias = -7.0;  // any value the optimizer must overwrite
  int steps = -1;
};

Result Optimize(int n, const std::vector<double>& K, const std::vector<double>& y, double epsilon,
                const std::vector<double>& C, double tolerance, int niter, unsigned threads = 0) {
  Result r;
  r.alpha.assign(n > 0 ? n : 0, -7.0);
  ordo::OptimizeRegression(n, K.data(), y.data(), epsilon, C.data(), tolerance, niter, r.alpha.data(), &r.bias,
                           &r.steps, threads);
  return r;
}

Result Plain(int n, const std::vector<double>& K, const std::vector<double>& y, double epsilon,
             const std::vector<double>& C, double tolerance, int niter) {
  Result r;
  r.alpha.assign(n > 0 ? n : 0, -7.0);
  reference::OptimizeRegression(n, K.data(), y.data(), epsilon, C.data(), tolerance, niter, r.alpha.data(), &r.bias,
                                &r.steps);
  return r;
}

// f at training point m: bias + sum_l alpha[l] K(m, l).
double ModelAt(const Result& r, const std::vector<double>& K, int n, int m) {
  double f = r.bias;
  for (int l = 0; l < n; ++l) f += r.alpha[l] * K[m + l * n];
  return f;
}

const std::vector<double> kTwoPoints = {1.0, 0.5, 0.5, 1.0};

TEST(OptimizeRegression, WorkedExampleReachesTheTubeEdges) {
  // Step 1: i = 1, j = 2, delta = 0.8 / (1 + 1 - 1); beta = (0, 0.8, -0.8, 0),
  // grad = (0.3, 0.5, 0.5, 0.7). Scan 2: index 1 leads both ways, the
  // same-point rule swaps in index 0, and the zero gap stops.
  const Result r = Optimize(2, kTwoPoints, {0.0, 1.0}, 0.1, {1.0, 1.0}, 0.001, 100);
  EXPECT_EQ(r.steps, 1);
  EXPECT_DOUBLE_EQ(r.alpha[0], -0.8);
  EXPECT_DOUBLE_EQ(r.alpha[1], 0.8);
  EXPECT_DOUBLE_EQ(r.bias, 0.5);  // mean of the free gradients 0.5 and 0.5
  EXPECT_DOUBLE_EQ(ModelAt(r, kTwoPoints, 2, 0), 0.1);
  EXPECT_DOUBLE_EQ(ModelAt(r, kTwoPoints, 2, 1), 0.9);
}

TEST(OptimizeRegression, WorkedExampleWithClampedStep) {
  // The first step is cut to 0.3; the next gap 0.25 - 0.75 is negative. No
  // variable is free; grad = (0.05, 0.75, 0.25, 0.95). Point 0's variables
  // may only rise (b >= 0.05, b >= 0.25), point 1's only fall (b <= 0.75,
  // b <= 0.95): bias = (0.25 + 0.75) / 2.
  const Result r = Optimize(2, kTwoPoints, {0.0, 1.0}, 0.1, {0.3, 0.3}, 0.001, 100);
  EXPECT_EQ(r.steps, 1);
  EXPECT_DOUBLE_EQ(r.alpha[0], -0.3);
  EXPECT_DOUBLE_EQ(r.alpha[1], 0.3);
  EXPECT_DOUBLE_EQ(r.bias, 0.5);
}

// The constant term without a free variable: the limits that the variables
// at their bounds set, over the points with C > 0.
TEST(RegressionBias, MidpointOfTheLimitsOrTheOneLimitThereIs) {
  const double C[] = {1.0, 1.0, 0.0};
  // Point 0 at +C (b <= 2 above, b <= 9 below), point 1 at -C (b >= -1
  // above, b >= 0.5 below), point 2 bound to 0: ignored.
  {
    const double above[] = {1.0, 0.0, 0.0}, below[] = {0.0, -1.0, 0.0};
    const double gAbove[] = {2.0, -1.0, 100.0}, gBelow[] = {9.0, 0.5, -100.0};
    EXPECT_EQ(ordo::RegressionBias(3, above, below, gAbove, gBelow, C), (0.5 + 2.0) * 0.5);
  }
  // Only upper limits: both at +C, the smaller one.
  {
    const double above[] = {1.0, 1.0}, below[] = {-0.0, 0.0};
    const double gAbove[] = {4.0, 3.0}, gBelow[] = {7.0, 6.0};
    EXPECT_EQ(ordo::RegressionBias(2, above, below, gAbove, gBelow, C), 3.0);
  }
  // A free variable decides alone: the mean of the free gradients.
  {
    const double above[] = {0.5, 1.0}, below[] = {-0.25, 0.0};
    const double gAbove[] = {1.0, 50.0}, gBelow[] = {2.0, -50.0};
    EXPECT_EQ(ordo::RegressionBias(2, above, below, gAbove, gBelow, C), 1.5);
  }
  // No limit at all: 0.
  {
    const double zero[] = {0.0}, g[] = {5.0};
    EXPECT_EQ(ordo::RegressionBias(1, zero, zero, g, g, C + 2), 0.0);
  }
}

TEST(OptimizeRegression, NoBudgetOrNoPointTakesNoStep) {
  for (int niter : {0, -1, -1000}) {
    const Result r = Optimize(2, kTwoPoints, {0.0, 1.0}, 0.1, {1.0, 1.0}, 0.001, niter);
    EXPECT_EQ(r.steps, 0) << niter;
    EXPECT_EQ(r.alpha, std::vector<double>({0.0, 0.0})) << niter;
    EXPECT_EQ(r.bias, 0.0) << niter;
  }
  const Result empty = Optimize(0, {}, {}, 0.1, {}, 0.001, 100);
  EXPECT_EQ(empty.steps, 0);
  EXPECT_EQ(empty.bias, 0.0);
}

TEST(OptimizeRegression, OnePointStopsUnlessTheToleranceIsBelowMinusTwoEpsilon) {
  const Result r = Optimize(1, {1.0}, {3.0}, 0.1, {2.0}, -0.19, 50);  // gap -0.2 < -0.19
  EXPECT_EQ(r.steps, 0);
  EXPECT_EQ(r.alpha[0], 0.0);
  EXPECT_EQ(r.bias, 3.0);  // between the limits 3 - 0.1 and 3 + 0.1
  // Below -2 epsilon the same-point rule pairs variable 0 with itself: a
  // zero denominator, an infinite step that the clamps cut to 0.
  const Result s = Optimize(1, {1.0}, {3.0}, 0.1, {2.0}, -1.0, 50);
  EXPECT_EQ(s.steps, 50);
  EXPECT_EQ(s.alpha[0], 0.0);
  EXPECT_TRUE(std::isfinite(s.bias));
}

TEST(OptimizeRegression, ZeroGapStepsOnlyAtZeroTolerance) {
  // epsilon 0 and equal targets: the first gap is exactly 0. Identical points
  // (constant kernel) make the step 0/0, which must be a zero step, not NaN.
  const std::vector<double> same = {1.0, 1.0, 1.0, 1.0};
  const Result zeroTol = Optimize(2, same, {1.0, 1.0}, 0.0, {1.0, 1.0}, 0.0, 7);
  EXPECT_EQ(zeroTol.steps, 7);
  EXPECT_EQ(zeroTol.alpha, std::vector<double>({0.0, 0.0}));
  EXPECT_EQ(zeroTol.bias, 1.0);  // the common target
  const Result tinyTol = Optimize(2, same, {1.0, 1.0}, 0.0, {1.0, 1.0}, 1e-300, 7);
  EXPECT_EQ(tinyTol.steps, 0);
}

TEST(OptimizeRegression, SamePointPairStepsOnThePreviousLeader) {
  // A negative epsilon puts the below-tube gradients under the above-tube
  // ones. Equal targets: the rising leader is variable 0 (gradient 0.1) and
  // the falling one variable 2 (-0.1), both of point 0. The earlier leader
  // (none before index 0: point n-1 = 1) takes the step: p = 1, q = 0,
  // delta = (0.1 - -0.1) / (1 + 1 - 2 * 0.5). Pairing point 0 with itself
  // would divide by 0 and end in a clamped, useless step.
  const Result r = Optimize(2, kTwoPoints, {0.0, 0.0}, -0.1, {1.0, 1.0}, 0.001, 1);
  EXPECT_EQ(r.steps, 1);
  EXPECT_EQ(r.alpha, std::vector<double>({-0.2, 0.2}));
}

TEST(OptimizeRegression, SecondVariableIsClampedAtItsUpperBound) {
  // An indefinite K (K(0, 1) = 2) makes the second step's denominator
  // 1 + 1 - 4 < 0. Step 1: i = 0, j = 5 (point 2 below the tube), delta 0.9.
  // Step 2: i = 0, j = 4 (point 1's below-tube variable, at its upper bound 0),
  // delta = 1.25 / -2 = -0.625 would lift beta[4] to 0.625; the clamp cuts
  // the step to 0 and every later step is 0 too.
  const std::vector<double> K = {1.0, 2.0, 0.0, 2.0, 1.0, 0.5, 0.0, 0.5, 1.0};
  const Result r = Optimize(3, K, {2.0, 1.0, 0.0}, 0.1, {1.0, 1.0, 1.0}, 0.001, 5);
  EXPECT_EQ(r.steps, 5);
  EXPECT_EQ(r.alpha[0], ((2.0 - 0.1) - (0.1 + 0.0)) / ((1.0 + 1.0) - 2.0 * 0.0));  // step 1's delta
  EXPECT_EQ(r.alpha[1], 0.0);
  EXPECT_EQ(r.alpha[2], -r.alpha[0]);
}

TEST(OptimizeRegression, TiesGoToTheLowestIndex) {
  // Rising maximum tied between points 0 and 1, falling minimum between 2 and 3.
  std::vector<double> K(16, 0.0);
  for (int i = 0; i < 4; ++i) K[i * 5] = 1.0;
  const Result r = Optimize(4, K, {1.0, 1.0, 0.0, 0.0}, 0.1, {5.0, 5.0, 5.0, 5.0}, 0.001, 1);
  EXPECT_EQ(r.steps, 1);
  EXPECT_GT(r.alpha[0], 0.0);
  EXPECT_EQ(r.alpha[1], 0.0);
  EXPECT_LT(r.alpha[2], 0.0);
  EXPECT_EQ(r.alpha[3], 0.0);
  EXPECT_EQ(r.alpha[0], -r.alpha[2]);
}

// Random points, Gram matrices and bounds (some 0), as GramMatrix builds them.
struct Problem {
  int n;
  std::vector<double> K, y, C;
};

// With `coarse`, points and targets sit on a grid of a few values: repeated
// points (zero denominators) and many tied gradients.
Problem RandomProblem(std::mt19937_64& rng, int n, int nx, ordo::KernelType kernel, bool coarse = false) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  Problem p{n, std::vector<double>(n * n), std::vector<double>(n), std::vector<double>(n)};
  std::vector<double> x(n * nx);
  for (double& v : x) v = coarse ? std::round(2.0 * u(rng)) : u(rng);
  double scale = 0.0;
  ordo_test::GramMatrix(x.data(), n, nx, p.K.data(), &scale, 0.7, 1.0, kernel, 0.5, 2.0);
  for (int i = 0; i < n; ++i) {
    p.y[i] = coarse ? std::round(2.0 * u(rng)) * 0.25 : std::sin(3.0 * x[i * nx]) + 0.1 * u(rng);
    p.C[i] = i % 7 == 3 ? 0.0 : 0.5 + 4.0 * (u(rng) + 1.0);
  }
  return p;
}

// An exactly symmetric matrix with entries in [-1, 1] and a diagonal in
// [0.5, 1.5]: indefinite, so steps may have negative denominators.
std::vector<double> IndefiniteMatrix(std::mt19937_64& rng, int n) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> K(static_cast<std::size_t>(n) * n);
  for (int c = 0; c < n; ++c)
    for (int r = c; r < n; ++r) K[r + c * n] = K[c + r * n] = r == c ? 1.0 + 0.5 * u(rng) : u(rng);
  return K;
}

// Trials 0-47 are problems as regrofit poses them. Trials 48-71 reach the
// rarer branches: a negative epsilon (the same-point pair rule), an
// indefinite K (negative steps, so every clamp of both variables), a
// negative tolerance (steps on a negative gap).
TEST(OptimizeRegression, SameBitsAsTheFormulasAsWritten) {
  std::mt19937_64 rng(20240611);
  int stopped = 0, budget = 0;
  for (int trial = 0; trial < 72; ++trial) {
    const int n = 1 + (trial % 24) * 7;
    const ordo::KernelType kernel = trial % 3 == 2 ? ordo::kPolynomialKernel : ordo::kGaussianKernel;
    Problem p = RandomProblem(rng, n, 1 + trial % 4, kernel, trial >= 24 && trial < 48);
    const bool rare = trial >= 48;
    if (rare && trial % 2 == 0) p.K = IndefiniteMatrix(rng, n);
    const double epsilon = rare && trial % 3 != 0 ? -0.05 : 0.05;
    const double tolerance = rare && trial % 4 == 3 ? -0.5 : trial % 5 == 0 ? 0.0 : 1e-4;
    const int niter = rare ? 20 * n : trial % 4 == 1 ? 3 * n : 100000;
    const Result got = Optimize(n, p.K, p.y, epsilon, p.C, tolerance, niter);
    const Result want = Plain(n, p.K, p.y, epsilon, p.C, tolerance, niter);
    ASSERT_EQ(got.steps, want.steps) << trial;
    ASSERT_EQ(got.alpha, want.alpha) << trial;
    ASSERT_EQ(std::memcmp(&got.bias, &want.bias, sizeof(double)), 0) << trial;
    for (int i = 0; i < n; ++i) {
      if (p.C[i] == 0.0) {
        EXPECT_EQ(got.alpha[i], 0.0) << trial;  // a zero bound never moves
      }
      // beta + (bound - beta) may round one ulp past the bound.
      EXPECT_LE(std::fabs(got.alpha[i]), p.C[i] * (1 + 1e-15)) << trial;
    }
    double sum = 0.0;
    for (double a : got.alpha) sum += a;
    EXPECT_NEAR(sum, 0.0, 1e-9) << trial;
    (got.steps < niter ? stopped : budget) += 1;
  }
  EXPECT_GT(stopped, 0);  // both ways out of the loop were exercised
  EXPECT_GT(budget, 0);
}

// The step loop's pass is written once for every instruction set and split
// over threads in lock step: every path and every split must give the bits
// of the formulas as written, on the common problems and the rare branches
// (ties, the same-point rule, indefinite K, negative gaps). Sizes straddle
// the 64-point blocks and the vector widths. Six threads on a small machine
// make some of them wait for processors, which sends thread 0 on alone.
TEST(OptimizeRegression, SameBitsOnEveryInstructionSetAndThreadCount) {
  std::mt19937_64 rng(99);
  struct Case {
    Problem p;
    double epsilon, tolerance;
    int niter;
    Result want;
  };
  std::vector<Case> cases;
  const int sizes[] = {1, 3, 63, 64, 65, 130, 200, 333};
  for (int c = 0; c < 16; ++c) {
    const int n = sizes[c % 8];
    Problem p = RandomProblem(rng, n, 2, c % 3 == 2 ? ordo::kPolynomialKernel : ordo::kGaussianKernel, c % 4 == 1);
    if (c % 5 == 3) p.K = IndefiniteMatrix(rng, n);
    const double epsilon = c % 6 == 5 ? -0.05 : 0.05;
    const double tolerance = c % 7 == 6 ? -0.5 : 1e-4;
    const int niter = c % 7 == 6 ? 4 * n : 100000;
    Result want = Plain(n, p.K, p.y, epsilon, p.C, tolerance, niter);
    cases.push_back({std::move(p), epsilon, tolerance, niter, std::move(want)});
  }
  for (ordo::InstructionSet set : ordo::SupportedInstructionSets()) {
    const ordo::ForcedInstructionSet forced(set);
    for (unsigned threads : {1u, 2u, 3u, 6u}) {
      for (std::size_t c = 0; c < cases.size(); ++c) {
        const Case& k = cases[c];
        const Result got = Optimize(k.p.n, k.p.K, k.p.y, k.epsilon, k.p.C, k.tolerance, k.niter, threads);
        ASSERT_EQ(got.steps, k.want.steps) << ordo::InstructionSetName(set) << " threads " << threads << " case " << c;
        ASSERT_EQ(got.alpha, k.want.alpha) << ordo::InstructionSetName(set) << " threads " << threads << " case " << c;
        ASSERT_EQ(std::memcmp(&got.bias, &k.want.bias, sizeof(double)), 0)
            << ordo::InstructionSetName(set) << " threads " << threads << " case " << c;
      }
    }
  }
}

// Four threads pinned to one processor: they yield to each other from the
// first steps, thread 0 goes on alone, and the bits stay those of the
// formulas as written (a helper that left early must not have written since).
TEST(OptimizeRegression, ThreadsSharingOneProcessorKeepTheBits) {
#if defined(__linux__)
  const OneProcessor one;
  ASSERT_TRUE(one.pinned());
  std::mt19937_64 rng(314);
  for (int trial = 0; trial < 3; ++trial) {
    const Problem p = RandomProblem(rng, 300 + 70 * trial, 3, ordo::kGaussianKernel, trial == 1);
    const Result want = Plain(p.n, p.K, p.y, 0.05, p.C, 1e-5, 100000);
    for (unsigned threads : {2u, 4u}) {
      const Result got = Optimize(p.n, p.K, p.y, 0.05, p.C, 1e-5, 100000, threads);
      EXPECT_EQ(got.steps, want.steps) << trial << " threads " << threads;
      EXPECT_EQ(got.alpha, want.alpha) << trial << " threads " << threads;
      EXPECT_EQ(std::memcmp(&got.bias, &want.bias, sizeof(double)), 0) << trial << " threads " << threads;
    }
  }
#endif
}

// A stop request ends the step loop on any number of threads.
TEST(OptimizeRegression, StopsWhenTheHostAsks) {
  std::mt19937_64 rng(5);
  const Problem p = RandomProblem(rng, 300, 3, ordo::kGaussianKernel);
  for (unsigned threads : {1u, 2u}) {
    int asked = 0;
    const ordo::StopScope scope([](void* count) { return ++*static_cast<int*>(count) > 2; }, &asked);
    EXPECT_THROW(Optimize(p.n, p.K, p.y, 0.0, p.C, 0.0, 1000000, threads), ordo::Interrupted) << threads;
    EXPECT_EQ(asked, 3) << threads;
  }
}

TEST(OptimizeRegression, ConvergedModelKeepsFreePointsOnTheTube) {
  std::mt19937_64 rng(7);
  const Problem p = RandomProblem(rng, 40, 2, ordo::kGaussianKernel);
  const double epsilon = 0.05;
  const Result r = Optimize(p.n, p.K, p.y, epsilon, p.C, 1e-9, 1000000);
  ASSERT_LT(r.steps, 1000000);
  int free = 0;
  for (int m = 0; m < p.n; ++m) {
    const double deviation = p.y[m] - ModelAt(r, p.K, p.n, m);
    const double a = r.alpha[m];
    if (p.C[m] == 0.0) continue;  // held at 0 by its bound
    if (a != 0 && std::fabs(a) < p.C[m]) {  // free: on the tube's edge
      EXPECT_NEAR(std::fabs(deviation), epsilon, 1e-7) << m;
      ++free;
    } else if (a == 0) {
      EXPECT_LE(std::fabs(deviation), epsilon + 1e-7) << m;  // inside the tube
    } else {
      EXPECT_GE(std::fabs(deviation), epsilon - 1e-7) << m;  // at its bound: outside
    }
  }
  EXPECT_GT(free, 0);
}

TEST(LearningRegression, EncodesOrCopiesThePointsTheKernelSees) {
  const int nx = 2, n = 3;
  const std::vector<double> x = {2, 3, 0, 1, -1, 4}, y = {0.5, -0.2, 1.0}, C = {1, 1, 1};
  const std::vector<double> M = {0, 1, 2, 3}, center = {1, 1};
  std::vector<double> xe(6, -9.0), alpha(3);
  double scale = -9.0, bias = -9.0;
  ordo::RegressionParams params;
  params.encoding = {true, M.data(), center.data()};
  params.niter = 100;
  params.tolerance = 1e-3;
  params.epsilon = 0.1;
  params.C_bounds = C.data();
  const ordo::RegressionModel model{xe.data(), alpha.data(), &scale, &bias};
  ordo::LearningRegression(x.data(), y.data(), nx, n, params, model);
  EXPECT_EQ(xe[0], 2.0);  // (0*1 + 1*2, 2*1 + 3*2) for the point (2, 3)
  EXPECT_EQ(xe[1], 8.0);
  std::vector<double> K(9);
  double want = 0.0;
  ordo_test::GramMatrix(xe.data(), n, nx, K.data(), &want, 1.0, 1.0, ordo::kGaussianKernel, 0.0, 0.0);
  EXPECT_EQ(scale, want);
  std::vector<double> a2(3);
  double b2 = 0.0;
  ordo::OptimizeRegression(n, K.data(), y.data(), 0.1, C.data(), 1e-3, 100, a2.data(), &b2);
  EXPECT_EQ(alpha, a2);
  EXPECT_EQ(bias, b2);

  for (int off : {0, 2}) {  // anything but 1: the points unchanged, M and centre unread
    params.encoding = {off == 1, nullptr, nullptr};
    ordo::LearningRegression(x.data(), y.data(), nx, n, params, model);
    EXPECT_EQ(xe, x);
    ordo_test::GramMatrix(x.data(), n, nx, K.data(), &want, 1.0, 1.0, ordo::kGaussianKernel, 0.0, 0.0);
    EXPECT_EQ(scale, want);
    EXPECT_GT(scale, 0.0);
  }
}

TEST(LearningRegression, NoPointOrNoStepGivesZeroModel) {
  double scale = -9.0, bias = -9.0;
  ordo::RegressionParams params;
  params.niter = 100;
  params.tolerance = 1e-3;
  params.epsilon = 0.1;
  ordo::LearningRegression(nullptr, nullptr, 3, 0, params, {nullptr, nullptr, &scale, &bias});
  EXPECT_EQ(bias, 0.0);
  EXPECT_EQ(scale, 0.0);
  const std::vector<double> x = {0, 3}, y = {1, 2}, C = {1, 1};
  std::vector<double> xe(2), alpha(2, -9.0);
  params.niter = 0;
  params.C_bounds = C.data();
  ordo::LearningRegression(x.data(), y.data(), 1, 2, params, {xe.data(), alpha.data(), &scale, &bias});
  EXPECT_EQ(alpha, std::vector<double>({0.0, 0.0}));
  EXPECT_EQ(bias, 0.0);
  EXPECT_EQ(scale, 18.0);  // still computed: two points at distance 3
}

}  // namespace

// The Gram matrix a column at a time: the same kernelScale and every entry
// the same bits as GramMatrix, for every kernel and instruction set, with
// ranges that straddle the vector tiles.
TEST(KernelColumns, SameBitsAsTheWholeGramMatrix) {
  std::mt19937_64 rng(2718);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (ordo::InstructionSet set : ordo::SupportedInstructionSets()) {
    const ordo::ForcedInstructionSet forced(set);
    for (int trial = 0; trial < 6; ++trial) {
      const int n = 1 + trial * 29, nx = 1 + trial % 4;
      const ordo::KernelType kernel = trial % 3 == 1 ? ordo::kPolynomialKernel
                                      : trial % 3 == 2 ? ordo::KernelType(7) : ordo::kGaussianKernel;
      std::vector<double> x(static_cast<std::size_t>(n) * nx);
      for (double& v : x) v = trial == 4 ? std::round(2.0 * u(rng)) : u(rng);  // trial 4: repeated points
      const ordo::KernelRequest request{kernel, 0.8, 0.9, 0.5, 2.0};
      std::vector<double> K(static_cast<std::size_t>(n) * n), column(n, -5.0);
      const double scale = ordo::GramMatrix(x.data(), n, nx, K.data(), request);
      const ordo::KernelColumns columns(x.data(), n, nx, request, 2);
      const double got = columns.kernelScale();
      EXPECT_EQ(std::memcmp(&got, &scale, sizeof(double)), 0) << ordo::InstructionSetName(set) << " trial " << trial;
      for (int p = 0; p < n; ++p) {
        const std::size_t split = static_cast<std::size_t>(p * 7 % (n + 1));  // two ranges that meet anywhere
        columns.Column(p, 0, split, column.data());
        columns.Column(p, split, n, column.data());
        ASSERT_EQ(std::memcmp(column.data(), K.data() + static_cast<std::size_t>(p) * n, sizeof(double) * n), 0)
            << ordo::InstructionSetName(set) << " trial " << trial << " column " << p;
        for (int r = 0; r < n; r += 5) ASSERT_EQ(columns.Entry(r, p), K[r + static_cast<std::size_t>(p) * n]);
      }
    }
  }
}

// A cache far smaller than the matrix (two columns, a few, all of them) on
// 1 and 3 threads gives the bits of the formulas as written over the whole
// matrix, on the common problems and the rare branches; the driver takes the
// cache when its budget is below the matrix and gives the same model.
TEST(OptimizeRegression, ColumnCacheGivesTheSameBits) {
  std::mt19937_64 rng(1618);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  for (int trial = 0; trial < 6; ++trial) {
    const int n = 40 + 23 * trial, nx = 2 + trial % 3;
    std::vector<double> x(static_cast<std::size_t>(n) * nx), y(n), C(n);
    for (double& v : x) v = trial == 3 ? std::round(2.0 * u(rng)) : u(rng);
    for (int i = 0; i < n; ++i) {
      y[i] = std::sin(3.0 * x[i * nx]) + 0.1 * u(rng);
      C[i] = i % 7 == 3 ? 0.0 : 0.5 + 4.0 * (u(rng) + 1.0);
    }
    const ordo::KernelRequest request{trial % 3 == 2 ? ordo::kPolynomialKernel : ordo::kGaussianKernel, 0.7, 1.0,
                                      0.5, 2.0};
    std::vector<double> K(static_cast<std::size_t>(n) * n);
    ordo::GramMatrix(x.data(), n, nx, K.data(), request);
    const double epsilon = trial == 5 ? -0.05 : 0.05;  // negative: the same-point rule
    const Result want = Plain(n, K, y, epsilon, C, 1e-5, 100000);
    const ordo::KernelColumns columns(x.data(), n, nx, request);
    for (std::size_t cache : {std::size_t{2}, std::size_t{5}, static_cast<std::size_t>(n)}) {
      for (unsigned threads : {1u, 3u}) {
        Result got;
        got.alpha.assign(n, -7.0);
        ordo::OptimizeRegression(columns, cache, y.data(), epsilon, C.data(), 1e-5, 100000, got.alpha.data(),
                                 &got.bias, &got.steps, threads);
        ASSERT_EQ(got.steps, want.steps) << trial << " cache " << cache << " threads " << threads;
        ASSERT_EQ(got.alpha, want.alpha) << trial << " cache " << cache << " threads " << threads;
        ASSERT_EQ(std::memcmp(&got.bias, &want.bias, sizeof(double)), 0) << trial << " cache " << cache;
      }
    }
    // The driver: a budget below the matrix takes the cache, with the same model.
    ordo::RegressionParams params;
    params.kernel = request;
    params.niter = 100000;
    params.tolerance = 1e-5;
    params.epsilon = epsilon;
    params.C_bounds = C.data();
    const double wholeMegabytes = 8.0 * n * n / 1048576.0;
    ASSERT_TRUE(ordo::GramStorageFor(n, wholeMegabytes).whole);
    ASSERT_FALSE(ordo::GramStorageFor(n, wholeMegabytes * 0.5).whole);
    EXPECT_EQ(ordo::GramStorageFor(n, wholeMegabytes * 0.5).cacheColumns, static_cast<std::size_t>(n) / 2);
    std::vector<double> xe[2], alpha[2];
    double scale[2], bias[2];
    int steps[2];
    for (int k = 0; k < 2; ++k) {
      params.cacheSize = k == 0 ? wholeMegabytes : 1e-6;
      xe[k].assign(x.size(), 0.0);
      alpha[k].assign(n, 0.0);
      ordo::LearningRegression(x.data(), y.data(), nx, n, params, {xe[k].data(), alpha[k].data(), &scale[k], &bias[k]},
                               &steps[k]);
    }
    EXPECT_EQ(alpha[0], want.alpha) << trial;
    EXPECT_EQ(alpha[1], alpha[0]) << trial;
    EXPECT_EQ(std::memcmp(&bias[1], &bias[0], sizeof(double)), 0) << trial;
    EXPECT_EQ(std::memcmp(&scale[1], &scale[0], sizeof(double)), 0) << trial;
    EXPECT_EQ(steps[1], steps[0]) << trial;
  }
}
