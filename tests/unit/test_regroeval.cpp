// The regression model's evaluator.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core_wrappers.hpp"
#include "kernels.hpp"
#include "query.hpp"
#include "regression_evaluation.hpp"

namespace {

// ntraining comes from the size of alpha, not from x_training, so empty training points with an
// empty alpha make a model with no terms.
std::vector<double> Evaluate(const std::vector<double>& x_training, const std::vector<double>& x_eval, int nx,
                             const std::vector<double>& alpha, double bias, ordo::KernelType kernel,
                             double kernelParam, double poly_power, const ordo::QueryPreparation& prep = {}) {
  const int ntraining = static_cast<int>(alpha.size());
  // With nx of 0 the division is skipped and there are no queries.
  const int neval = nx > 0 ? static_cast<int>(x_eval.size()) / nx : 0;
  // The -99.0 fill exposes any output that EvaluateRegression does not write.
  std::vector<double> f(neval, -99.0);
  const ordo::TrainedRegression model{x_training.data(), nx, ntraining, alpha.data(), bias,
                                      ordo::Kernel::FromSelector(kernel, kernelParam, poly_power)};
  ordo::EvaluateRegression(model, prep, x_eval.data(), neval, f.data());
  return f;
}

// The points are (0,0), (1,0) and (0,2), stored one after another.
const std::vector<double> kTraining = {0.0, 0.0, 1.0, 0.0, 0.0, 2.0};  // three 2-D points

TEST(EvaluateRegression, SumsFromTheBiasInTrainingOrder) {
  // There are two queries: (0.3, -0.4) and (1, 0), the second lying on training point 1.
  const std::vector<double> alpha = {0.25, -1.5, 0.75}, z = {0.3, -0.4, 1.0, 0.0};
  const auto f = Evaluate(kTraining, z, 2, alpha, 0.125, ordo::kGaussianKernel, 1.7, 0.0);
  for (int i = 0; i < 2; ++i) {
    // The expected value is rebuilt in the same order, starting at the bias and adding each kernel
    // times coefficient in training order. The rounding therefore matches and the comparison can
    // be exact.
    double s = 0.125;
    for (int j = 0; j < 3; ++j)
      s = s + std::exp(-(ordo_test::DistPow2_Euclidean(&z[2 * i], &kTraining[2 * j], 2) / 1.7)) * alpha[j];
    EXPECT_EQ(f[i], s) << i;
  }
  // A query on training point 1 sees K = 1 there.
  const auto on = Evaluate(kTraining, {1.0, 0.0}, 2, {0.0, -1.5, 0.0}, 0.125, ordo::kGaussianKernel, 1.7, 0.0);
  // Only coefficient 1 is non-zero, and exp(-0) = 1 there, so the value is exactly the bias minus
  // 1.5.
  EXPECT_EQ(on[0], 0.125 - 1.5);
  // Only training point 2 carries weight, so the result is the bias plus 0.5 times its kernel
  // value.
  const auto poly = Evaluate(kTraining, {1.0, 2.0}, 2, {0.0, 0.0, 0.5}, 1.0, ordo::kPolynomialKernel, 1.0, 2.0);
  EXPECT_EQ(poly[0], 1.0 + 25.0 * 0.5);  // (1*0 + 2*2 + 1)^2
}

TEST(EvaluateRegression, DegenerateModels) {
  const std::vector<double> z = {0.3, -0.4, 7.0, 1.0};
  // All-zero coefficients leave only the bias for each query.
  EXPECT_EQ(Evaluate(kTraining, z, 2, {0.0, 0.0, 0.0}, 2.5, ordo::kGaussianKernel, 1.0, 0.0),
            std::vector<double>({2.5, 2.5}));
  // With no training points and no coefficients, every query gets the bias of -1.0.
  EXPECT_EQ(Evaluate({}, z, 2, {}, -1.0, ordo::kGaussianKernel, 1.0, 0.0), std::vector<double>({-1.0, -1.0}));
  // Constant kernel -1: bias minus the sum of the coefficients.
  EXPECT_EQ(Evaluate(kTraining, z, 2, {0.5, 0.0, 2.0}, 1.0, 5, 1.0, 0.0), std::vector<double>({-1.5, -1.5}));
  // Divisor 0 on a training point: exp(-(0/0)) is NaN, but only where the
  // coefficient is non-zero; a NaN coefficient counts.
  const auto zero = Evaluate(kTraining, {1.0, 0.0}, 2, {0.5, 0.0, 0.0}, 1.0, ordo::kGaussianKernel, 0.0, 0.0);
  EXPECT_EQ(zero[0], 1.0);  // exp(-inf) * 0.5 at point 0, point 1 skipped
  // The query is finite, but the NaN coefficient makes its term NaN, and the sum carries it.
  const auto nan = Evaluate(kTraining, {5.0, 5.0}, 2, {NAN, 0.0, 0.0}, 1.0, ordo::kGaussianKernel, 1.0, 0.0);
  EXPECT_TRUE(std::isnan(nan[0]));
  // With no query points, the output is empty.
  EXPECT_TRUE(Evaluate(kTraining, {}, 2, {1.0, 1.0, 1.0}, 1.0, ordo::kGaussianKernel, 1.0, 0.0).empty());
}

TEST(EvaluateRegression, EncodesQueriesOnlyWhenAsked) {
  // The test expects M applied row by row to point minus center: (2,3) - (1,1) = (1,2), and then
  // (0*1 + 1*2, 2*1 + 3*2) = (2, 8).
  const std::vector<double> M = {0, 1, 2, 3}, center = {1, 1}, alpha = {0.5, -0.25, 1.0};
  const std::vector<double> point = {2, 3}, encoded = {2, 8};
  ordo::QueryPreparation prep;
  prep.encode = true;
  prep.M_encoding = M.data();
  prep.x_center = center.data();
  const auto viaEncoding = Evaluate(kTraining, point, 2, alpha, 0.0, ordo::kGaussianKernel, 30.0, 0.0, prep);
  const auto direct = Evaluate(kTraining, encoded, 2, alpha, 0.0, ordo::kGaussianKernel, 30.0, 0.0);
  EXPECT_EQ(viaEncoding, direct);
  // The raw point (2,3) gives a different value, so the equality above comes from the encoding.
  EXPECT_NE(viaEncoding, Evaluate(kTraining, point, 2, alpha, 0.0, ordo::kGaussianKernel, 30.0, 0.0));
}

}  // namespace
