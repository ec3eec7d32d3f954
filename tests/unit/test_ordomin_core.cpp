// ordomin's strategy core driven from C++ as the hosts drive it: a faithful
// default CMA-ES, a generator whose saved state continues the same stream,
// and a model that refuses what it cannot learn from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "bbob.hpp"
#include "errors.hpp"
#include "generator.hpp"
#include "model_control.hpp"
#include "ordomin_run.hpp"

namespace {

using namespace ordo::ordomin;

double Sphere(const double* x, int n) {
  double s = 0;
  for (int i = 0; i < n; ++i) s += x[i] * x[i];
  return s;
}

// Runs from x0 to the end, evaluating one point per Tell as Octave's
// one-call form does; at most `asks` calls of Ask.
template <typename F>
State RunFrom(const std::vector<double>& x0, double sigma0, const Options& o, F f, Record& record,
              int asks = INT32_MAX) {
  State s = Start(x0, sigma0, o, record);
  for (int k = 0; !Stopped(s) && k < asks; ++k) {
    const Points X = Ask(s, record);
    if (X.count == 0) continue;
    const double v = f(X.x.data());
    Tell(s, X.x.data(), &v, 1, record);
  }
  return s;
}

// The same from x0 = 1.
template <typename F>
State RunToEnd(int n, double sigma0, const Options& o, F f, Record& record, int asks = INT32_MAX) {
  return RunFrom(std::vector<double>(n, 1.0), sigma0, o, f, record, asks);
}

State RunSphere(int n, bool surrogate, unsigned seed, Record& record) {
  Options o = ReadOptions({{"Seed", HostValue::Number(seed)}, {"StopFitness", HostValue::Number(1e-8)},
                           {"Surrogate", HostValue::Bool(surrogate)}},
                          n, 1.0);
  return RunToEnd(n, 1.0, o, [n](const double* x) { return Sphere(x, n); }, record);
}

TEST(OrdominCore, PlainStrategyIsADefaultCmaEs) {
  // 10-D sphere to 1e-8: default CMA-ES is reported at about 1,500 evaluations.
  double total = 0;
  for (unsigned seed = 1; seed <= 3; ++seed) {
    Record record;
    const State s = RunSphere(10, false, seed, record);
    EXPECT_EQ(s.stopReason, "StopFitness");
    EXPECT_LE(s.bestValue, 1e-8);
    EXPECT_EQ(record.history.size(), 3 * static_cast<std::size_t>(s.evaluations));
    total += s.evaluations;
  }
  EXPECT_GT(total / 3, 1100);
  EXPECT_LT(total / 3, 1900);
  // The model saves evaluations on the same problem.
  Record record;
  const State withModel = RunSphere(10, true, 1, record);
  EXPECT_LT(withModel.evaluations, total / 3 / 1.8);
}

// Evaluations of a plain run (no model) from x0 = 1 with sigma0 2 to 1e-8
// above the optimum of a BBOB problem, one point per Tell; 0 when it failed.
double PlainRunEvaluations(const ordo_bbob::Problem& p, bool active, unsigned seed) {
  const int n = p.dim();
  Options o = ReadOptions({{"Seed", HostValue::Number(seed)}, {"StopFitness", HostValue::Number(p.fopt() + 1e-8)},
                           {"Surrogate", HostValue::Bool(false)}, {"ActiveCovariance", HostValue::Bool(active)}},
                          n, 2.0);
  Record record;
  const State s = RunToEnd(n, 2.0, o, p, record);
  return s.stopReason == "StopFitness" ? s.evaluations : 0;
}

TEST(OrdominCore, ActiveUpdateSpeedsUpTheRotatedEllipsoid) {
  // Default CMA-ES takes about 6,000 evaluations on the 10-D rotated
  // ellipsoid; its active update (negative weights for the worst half)
  // about a third fewer. Off, the update is the plain one.
  const ordo_bbob::Problem ellipsoid(10, 10, 1);
  double plain = 0, active = 0;
  for (unsigned seed = 1; seed <= 3; ++seed) {
    const double a = PlainRunEvaluations(ellipsoid, false, seed), b = PlainRunEvaluations(ellipsoid, true, seed);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    plain += a / 3;
    active += b / 3;
  }
  EXPECT_GT(plain, 4800);
  EXPECT_LT(plain, 7500);
  EXPECT_LT(active, 0.8 * plain);
  EXPECT_GT(active, 0.4 * plain);
}

TEST(OrdominCore, QuadraticModelRanksAQuadraticFromAShrinkingArchive) {
  // An archive as a converging run leaves it: 24 generations of 10 points
  // whose mean and spread shrink by 0.9 each, on a convex quadratic. The
  // quadratic model, trained on the points nearest the latest mean, ranks
  // 40 fresh points of the latest distribution nearly without error (with
  // the encoding as given, the far early points dominate its kernel values
  // and it ranks them little better than chance).
  const int n = 10, lambda = 10;
  Generator random(5);
  const auto f = [&](const double* x) {
    double s = 0;
    for (int i = 0; i < n; ++i) s += (1 + i) * (x[i] - 0.5) * (x[i] - 0.5);
    return s;
  };
  Archive archive;
  archive.n = n;
  std::vector<double> mean(n, 3.0);
  double sigma = 1;
  const ModelSettings settings = ModelSettings::Default(n, lambda);
  for (int g = 0; g < 24; ++g) {
    std::vector<double> x(static_cast<std::size_t>(n) * lambda), v(lambda);
    for (int k = 0; k < lambda; ++k) {
      for (int i = 0; i < n; ++i) x[k * n + i] = mean[i] + sigma * random.Normal();
      v[k] = f(&x[k * n]);
    }
    archive.Append(x.data(), v.data(), lambda, settings.nTrain);
    for (double& m : mean) m *= 0.9;
    sigma *= 0.9;
  }
  const int fresh = 40;
  std::vector<double> X(static_cast<std::size_t>(n) * fresh), v(fresh);
  for (int k = 0; k < fresh; ++k) {
    for (int i = 0; i < n; ++i) X[k * n + i] = mean[i] + sigma * random.Normal();
    v[k] = f(&X[k * n]);
  }
  std::vector<int> order(fresh);
  for (int k = 0; k < fresh; ++k) order[k] = k;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return v[a] < v[b]; });
  std::vector<double> bestFirst(X.size());
  for (int k = 0; k < fresh; ++k) std::copy_n(&X[order[k] * n], n, &bestFirst[k * n]);
  std::vector<double> M(static_cast<std::size_t>(n) * n, 0.0);
  for (int i = 0; i < n; ++i) M[i * n + i] = 1 / sigma;

  const RankingModelFit quadratic = TrainModel(archive, M, mean, settings, ModelKind::kQuadratic);
  ASSERT_TRUE(quadratic.trained);
  EXPECT_EQ(quadratic.N, std::min(archive.size(), settings.nQuadratic));
  EXPECT_LT(RankingError(quadratic, bestFirst.data(), fresh), 0.1);
}

TEST(OrdominCore, TheBudgetEndsARunInTheMiddleOfAScreenedGeneration) {
  // On the rotated ellipsoid the quadratic model screens generations in
  // chunks; whichever call uses up the budget, the run stops there (a host
  // that asks again would otherwise wait for points that never come).
  const ordo_bbob::Problem p(10, 10, 1);
  const int n = p.dim();
  int endedScreening = 0;
  for (int budget = 60; budget <= 600; budget += 23) {
    Options o = ReadOptions({{"Seed", HostValue::Number(1)}, {"MaxFunEvals", HostValue::Number(budget)}}, n, 2.0);
    Record record;
    const State s = RunToEnd(n, 2.0, o, p, record, 10 * budget);
    ASSERT_TRUE(Stopped(s)) << "budget " << budget;
    EXPECT_EQ(s.stopReason, "MaxFunEvals");
    EXPECT_EQ(s.evaluations, budget);
    if (s.generation.screening) ++endedScreening;
  }
  EXPECT_GT(endedScreening, 4);
}

TEST(OrdominCore, TheQuadraticScreensInFortyVariables) {
  // A sphere is solved soon after the archive first holds enough points for
  // a quadratic in 40 variables (97 without cross terms, 1,033 with them);
  // plain needs about 5,400 evaluations, the Gaussian model about 3,600.
  Record record;
  const State s = RunSphere(40, true, 3, record);
  EXPECT_EQ(s.stopReason, "StopFitness");
  EXPECT_LT(s.evaluations, 1.5 * 861);  // 861 terms
}

TEST(OrdominCore, BeforeTheFullQuadraticOneWithoutCrossTermsScreens) {
  // In 20 variables the full quadratic needs 277 points; the one without
  // cross terms needs 50 and is exact on a sphere, in the variables as they
  // are (not in the distribution's rotated axes).
  Record record;
  const State s = RunSphere(20, true, 3, record);
  EXPECT_EQ(s.stopReason, "StopFitness");
  EXPECT_LT(s.evaluations, 120);
}

TEST(OrdominCore, AboveFortyVariablesTheGaussianModelRanks) {
  // Above the quadratic's limit the Gaussian model stands in for it: the
  // same run as with QuadraticModel off.
  const int n = kMostQuadraticVariables + 1;
  std::vector<std::vector<double>> histories;
  for (bool quadratic : {true, false}) {
    Options o = ReadOptions({{"Seed", HostValue::Number(2)}, {"MaxFunEvals", HostValue::Number(150)},
                             {"QuadraticModel", HostValue::Bool(quadratic)}},
                            n, 1.0);
    Record record;
    const State s = RunToEnd(n, 1.0, o, [n](const double* x) { return Sphere(x, n); }, record);
    EXPECT_TRUE(s.run.model.trained);
    histories.push_back(record.history);
  }
  EXPECT_EQ(histories[0], histories[1]);
}

TEST(OrdominCore, GeneratorStateContinuesTheStream) {
  Generator a(7);
  for (int i = 0; i < 5; ++i) a.Normal();  // leaves a kept deviate
  Generator b;
  b.Load(a.Save());
  double sum = 0, squares = 0;
  for (int i = 0; i < 20000; ++i) {
    const double x = a.Normal();
    ASSERT_EQ(x, b.Normal());
    sum += x;
    squares += x * x;
  }
  EXPECT_NEAR(sum / 20000, 0.0, 0.03);
  EXPECT_NEAR(squares / 20000, 1.0, 0.04);
}

TEST(OrdominCore, ModelRefusesWhatItCannotLearnAndTellChecksThePoints) {
  const int n = 2;
  Archive archive;
  archive.n = n;
  const double x[] = {0, 0, 1, 0, 0, 1, 1, 1};
  const double f[] = {0, 1, 1, 2};
  archive.Append(x, f, 4, 100);
  const std::vector<double> M = {1, 0, 0, 1}, center = {0, 0};
  const RankingModelFit model = TrainModel(archive, M, center, ModelSettings::Default(n, 6));
  ASSERT_TRUE(model.trained);
  // The tie between the second and third point gives no constraint.
  EXPECT_EQ(model.alpha[1], 0.0);
  EXPECT_NE(model.alpha[0], 0.0);
  const double nan_point[] = {0, NAN};
  double score = 0;
  EXPECT_FALSE(ScorePoints(model, nan_point, 1, &score));
  archive.x[3] = INFINITY;
  EXPECT_FALSE(TrainModel(archive, M, center, ModelSettings::Default(n, 6)).trained);

  Record record;
  State s = Start({1, 1}, 1, ReadOptions({}, 2, 1), record);
  Points X = Ask(s, record);
  X.x[0] += 1e-12;
  const double v = 1;
  EXPECT_THROW(Tell(s, X.x.data(), &v, 1, record), ordo::InputError);
}


TEST(OrdominCore, ScreeningDoesNotLeadARunUphill) {
  // On Griewank-Rosenbrock in 20 variables the fitted quadratic often has no
  // minimum: the points it scores best lie ever further out along its
  // negative curvature, each evaluated and learned, the newest points still
  // well ordered, and the step size grows (to 18-150 times sigma0 within
  // 5,000 evaluations on these starts when only the ordering is checked).
  // A screened generation ends on the model only once its picks have done
  // as well as the latest generation evaluated in full (here they seldom do).
  for (const int instance : {2, 3, 7}) {
    const ordo_bbob::Problem p(19, 20, instance);
    const int n = p.dim();
    Generator random(instance);
    std::vector<double> x0(n);
    for (double& v : x0) v = -4 + 8 * random.Uniform();
    const Options o = ReadOptions({{"Seed", HostValue::Number(1)}, {"MaxFunEvals", HostValue::Number(5000)}}, n, 2.0);
    Record record;
    RunFrom(x0, 2.0, o, p, record);
    double largest = 0;
    for (const auto& row : record.generations) largest = std::max(largest, row.sigma);
    EXPECT_LE(largest, 2.0) << "instance " << instance;
  }
}

}  // namespace
