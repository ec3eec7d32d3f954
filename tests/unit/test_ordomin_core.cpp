// ordomin's strategy core driven from C++ as the hosts drive it: a faithful
// default CMA-ES, a generator whose saved state continues the same stream,
// and a model that refuses what it cannot learn from.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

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

// Runs to the end, evaluating one point per Tell as Octave's one-call form does.
State RunSphere(int n, bool surrogate, unsigned seed, Record& record) {
  Options o = ReadOptions({{"Seed", HostValue::Number(seed)}, {"StopFitness", HostValue::Number(1e-8)},
                           {"Surrogate", HostValue::Bool(surrogate)}},
                          n, 1.0);
  State s = Start(std::vector<double>(n, 1.0), 1.0, o, record);
  while (!Stopped(s)) {
    const Points X = Ask(s, record);
    if (X.count == 0) continue;
    const double f = Sphere(X.x.data(), n);
    Tell(s, X.x.data(), &f, 1, record);
  }
  return s;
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

}  // namespace
