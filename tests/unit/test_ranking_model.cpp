// The ranking trainer's driver and the ranking evaluator, host-free.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "core_wrappers.hpp"
#include "ranking_evaluation.hpp"
#include "ranking_learning.hpp"

namespace {

using ordo::EvaluateRanking;
using ordo::Learning;
using ordo::Normalization;
using ordo::QueryPreparation;

struct Model {
  std::vector<double> x_encoded, alpha, x_min, x_max;
  double kernelScale = -1;
};

Model Train(const std::vector<double>& x, int nx, int N, int niter, int kernel, int doEncoding,
            int doNormalization, const std::vector<double>& M = {}, const std::vector<double>& center = {},
            double bound = 100.0, double sigma_A = 1.0) {
  Model m;
  m.x_encoded.assign(x.size(), 0.0);
  m.alpha.assign(N > 1 ? N - 1 : 0, 0.0);
  m.x_min.assign(nx, 0.0);
  m.x_max.assign(nx, 0.0);
  const std::vector<double> C(m.alpha.size(), bound);
  ordo::RankingParams params;
  params.encoding = {doEncoding == 1, M.data(), center.data()};
  params.kernel = {kernel, sigma_A, 1.0, 1.0, 2.0};
  params.niter = niter;
  params.epsilon = 1.0;
  params.C_bounds = C.data();
  params.normalize = doNormalization == 1;
  Learning(x.data(), nx, N, params, {m.x_encoded.data(), m.alpha.data(), &m.kernelScale, m.x_min.data(), m.x_max.data()});
  return m;
}

TEST(Normalization, RowsSpanZeroToOne) {
  std::vector<double> x = {1, 5, 3, 5, 2, 5};  // 2 coordinates, 3 points; the second is constant
  double lo[2], hi[2];
  Normalization(x.data(), 3, 2, lo, hi);
  EXPECT_EQ(lo[0], 1.0);
  EXPECT_EQ(hi[0], 3.0);
  EXPECT_EQ(x[0], 0.0);
  EXPECT_EQ(x[2], 1.0);
  EXPECT_EQ(x[4], 0.5);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(x[2 * i + 1], 0.0);  // a constant coordinate maps to 0, not 0/0

  std::vector<double> withNan = {NAN, 1, 2};  // a NaN in column 0 stays the bound
  Normalization(withNan.data(), 3, 1, lo, hi);
  EXPECT_TRUE(std::isnan(lo[0]));
  EXPECT_TRUE(std::isnan(hi[0]));
}

TEST(Learning, PointsAreCopiedWhenEncodingIsOff) {
  const std::vector<double> x = {0, 1, 1, 0, 3, 2};
  const Model plain = Train(x, 2, 3, 10, 0, 0, 0);
  EXPECT_EQ(plain.x_encoded, x);
  const Model identity = Train(x, 2, 3, 10, 0, 1, 0, {1, 0, 0, 1}, {0, 0});
  EXPECT_EQ(identity.x_encoded, x);
  EXPECT_EQ(identity.alpha, plain.alpha);
  EXPECT_EQ(plain.kernelScale, identity.kernelScale);
  EXPECT_TRUE(std::isfinite(plain.kernelScale));
  EXPECT_EQ(plain.x_min, std::vector<double>(2, 0.0));  // bounds are written only when normalising
}

TEST(Learning, ConstantKernelKeepsTheBounds) {
  const std::vector<double> x = {0, 1, 2, 3};
  const Model m = Train(x, 1, 4, 30, 2, 0, 0);
  EXPECT_EQ(m.alpha, std::vector<double>(3, 100.0));
}

TEST(Learning, FewerThanTwoPointsTrainNothing) {
  const std::vector<double> one = {4, 2};
  const Model m = Train(one, 2, 1, 100, 0, 0, 1);
  EXPECT_TRUE(m.alpha.empty());
  EXPECT_TRUE(std::isfinite(m.kernelScale));
  const Model none = Train({}, 2, 0, 100, 0, 0, 1);
  EXPECT_TRUE(none.alpha.empty());
}

// Training on ranked points and evaluating at them again must reproduce the
// ranking: the best point scores highest.
TEST(Learning, RoundTripRespectsTheTrainingOrder) {
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  const int N = 12, nx = 3;
  std::vector<double> x(N * nx);
  for (double& v : x) v = u(rng);
  // Rank by a smooth function, best (smallest) first.
  std::vector<int> order(N);
  for (int i = 0; i < N; ++i) order[i] = i;
  auto f = [&](int i) { return x[i * nx] * x[i * nx] + 2 * x[i * nx + 1] + 0.5 * x[i * nx + 2]; };
  std::sort(order.begin(), order.end(), [&](int a, int b) { return f(a) < f(b); });
  std::vector<double> ranked;
  for (int i : order) ranked.insert(ranked.end(), x.begin() + i * nx, x.begin() + (i + 1) * nx);

  for (int normalize : {0, 1}) {
    const Model m = Train(ranked, nx, N, 200000, 0, 0, normalize, {}, {}, 1e6, 0.5);
    QueryPreparation prep;
    prep.normalize = normalize == 1;
    prep.x_min = m.x_min.data();
    prep.x_max = m.x_max.data();
    std::vector<double> score(N);
    EvaluateRanking({m.x_encoded.data(), nx, N, m.alpha.data(), ordo::Kernel::FromSelector(0, m.kernelScale, 0.0)},
                    prep, ranked.data(), N, score.data());
    for (int p = 0; p + 1 < N; ++p) EXPECT_GT(score[p], score[p + 1]) << "pair " << p;
  }
}

// A zero coefficient removes its pair even where the kernel is not finite (a
// NaN training point); a NaN coefficient counts; no pair gives 0.
TEST(RankingEvaluation, ZeroCoefficientRemovesItsPair) {
  const double x[] = {0.0, NAN, 1.0, 2.0}, z[] = {0.5};
  const double alpha[] = {0.0, 0.0, 2.0};
  const ordo::Kernel k = ordo::Kernel::FromSelector(0, 1.0, 0.0);
  double f = -1;
  EvaluateRanking({x, 1, 4, alpha, k}, {}, z, 1, &f);
  EXPECT_EQ(f, 2.0 * (std::exp(-0.25) - std::exp(-2.25)));
  const double nanAlpha[] = {0.0, 0.0, NAN};
  EvaluateRanking({x, 1, 4, nanAlpha, k}, {}, z, 1, &f);
  EXPECT_TRUE(std::isnan(f));
  for (int n : {0, 1}) {
    EvaluateRanking({x, 1, n, alpha, k}, {}, z, 1, &f);
    EXPECT_EQ(f, 0.0);
  }
}

TEST(RankingEvaluation, MatchesTheModelFormula) {
  const int nx = 2, N = 4;
  const std::vector<double> xt = {0, 0, 1, 0, 0, 2, 3, 3};
  const std::vector<double> alpha = {0.5, 0.0, -1.5};
  std::vector<double> q = {0.5, 0.5, 2, -1, 0, 2};  // the last point equals training point 2
  const std::vector<double> original = q;
  const double scale = 1.7;
  std::vector<double> f(3);
  const ordo::TrainedRanking model{xt.data(), nx, N, alpha.data(), ordo::Kernel::FromSelector(0, scale, 0)};
  EvaluateRanking(model, QueryPreparation{}, q.data(), 3, f.data());
  for (int i = 0; i < 3; ++i) {
    double k[N];
    for (int j = 0; j < N; ++j) k[j] = std::exp(-(ordo_test::DistPow2_Euclidean(&q[i * nx], &xt[j * nx], nx) / scale));
    EXPECT_EQ(f[i], 0.0 + 0.5 * (k[0] - k[1]) + -1.5 * (k[2] - k[3]));
  }
  // Rescaling works on a copy: the caller's points stay as they were.
  const double lo[] = {0, 0}, hi[] = {2, 4};
  QueryPreparation prep;
  prep.normalize = true;
  prep.x_min = lo;
  prep.x_max = hi;
  EvaluateRanking(model, prep, q.data(), 3, f.data());
  EXPECT_EQ(q, original);
  // One-point form: Gaussian with the given divisor, encoding when asked.
  const double M[] = {1, 0, 0, 1}, c[] = {0, 0};
  EXPECT_EQ(ordo::EvaluatePoint(xt.data(), &q[2], nx, N, alpha.data(), scale, M, c, 1),
            ordo::EvaluatePoint(xt.data(), &q[2], nx, N, alpha.data(), scale, nullptr, nullptr, 0));
  // Any other kernel is the constant -1: every difference vanishes.
  EvaluateRanking({xt.data(), nx, N, alpha.data(), ordo::Kernel::FromSelector(7, scale, 0)}, QueryPreparation{},
                  q.data(), 3, f.data());
  EXPECT_EQ(f, std::vector<double>(3, 0.0));
}

}  // namespace
