// The regression model against an independent solver of the same dual
// problem: LIBSVM's svm-train -s 3 (epsilon-SVR) and svm-predict, from
// Debian's libsvm-tools, run as separate programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core_wrappers.hpp"
#include "kernels.hpp"
#include "query.hpp"
#include "regression_evaluation.hpp"
#include "regression_learning.hpp"

namespace {

constexpr int kDim = 2;

void WriteLibsvm(const std::string& path, const std::vector<double>& x, const std::vector<double>& y) {
  std::ofstream out(path);
  char buf[64];
  for (std::size_t i = 0; i < y.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%.17g", y[i]);
    out << buf;
    for (int k = 0; k < kDim; ++k) {
      std::snprintf(buf, sizeof buf, " %d:%.17g", k + 1, x[i * kDim + k]);
      out << buf;
    }
    out << '\n';
  }
}

std::vector<double> ReadValues(const std::string& path) {
  std::vector<double> v;
  std::ifstream in(path);
  for (double d; in >> d;) v.push_back(d);
  return v;
}

TEST(RegressionPeer, AgreesWithLibsvmOnTheSameDual) {
  ASSERT_EQ(std::system("command -v svm-train > /dev/null && command -v svm-predict > /dev/null"), 0)
      << "svm-train/svm-predict not found: install libsvm-tools (scripts/setup.sh)";
  std::string dir = testing::TempDir() + "regro_peer_XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);

  const int n = 80, nfresh = 50;
  const double C = 10.0, epsilon = 0.05, tolerance = 1e-6;
  std::mt19937_64 rng(99);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> x(n * kDim), xf(nfresh * kDim), y(n), yf(nfresh);
  for (double& v : x) v = u(rng);
  for (double& v : xf) v = u(rng);
  const auto target = [](const double* p) { return std::sin(2.0 * p[0]) + 0.5 * p[1] * p[1]; };
  for (int i = 0; i < n; ++i) y[i] = target(&x[i * kDim]);
  for (int i = 0; i < nfresh; ++i) yf[i] = target(&xf[i * kDim]);

  std::vector<double> xe(x.size()), alpha(n), Cs(n, C);
  double scale = 0.0, bias = 0.0;
  int steps = 0;
  ordo::RegressionParams params;
  params.kernel.sigma_A = 0.5;
  params.niter = 10000000;
  params.tolerance = tolerance;
  params.epsilon = epsilon;
  params.C_bounds = Cs.data();
  ordo::LearningRegression(x.data(), y.data(), kDim, n, params, {xe.data(), alpha.data(), &scale, &bias}, &steps);
  ASSERT_LT(steps, 10000000) << "did not reach the tolerance";

  WriteLibsvm(dir + "/train", x, y);
  WriteLibsvm(dir + "/fresh", xf, yf);
  char cmd[2048];
  std::snprintf(cmd, sizeof cmd,
                "cd %s && svm-train -s 3 -t 2 -g %.17g -c %g -p %g -e %g train model > log && "
                "svm-predict train model p_train > /dev/null && svm-predict fresh model p_fresh > /dev/null",
                dir.c_str(), 1.0 / scale, C, epsilon, tolerance);
  ASSERT_EQ(std::system(cmd), 0) << cmd;
  std::ifstream logFile(dir + "/log");
  std::stringstream log;
  log << logFile.rdbuf();
  const std::string text = log.str();
  const std::size_t at = text.find("obj = ");
  ASSERT_NE(at, std::string::npos) << text;
  const double libsvmObjective = -std::strtod(text.c_str() + at + 6, nullptr);  // LIBSVM minimises -W
  const std::vector<double> libTrain = ReadValues(dir + "/p_train"), libFresh = ReadValues(dir + "/p_fresh");
  ASSERT_EQ(libTrain.size(), static_cast<std::size_t>(n));
  ASSERT_EQ(libFresh.size(), static_cast<std::size_t>(nfresh));
  std::system(("rm -rf " + dir).c_str());

  // Both solvers stop once the largest violation of the optimality
  // conditions is below 1e-6, on the same dual with the same kernel
  // (gamma = 1/kernelScale). What separates them is that stopping slack and
  // LIBSVM keeping kernel values as floats (relative error 6e-8): some 1e-6
  // to 1e-5 in the predictions here. 1e-4 on targets of order 1 leaves room
  // for that, while a wrong step, bias or kernel moves predictions far more.
  const ordo::QueryPreparation none;
  std::vector<double> fTrain(n), fFresh(nfresh);
  const ordo::TrainedRegression model{xe.data(), kDim, n, alpha.data(), bias,
                                      ordo::Kernel::FromSelector(ordo::kGaussianKernel, scale, 0.0)};
  ordo::EvaluateRegression(model, none, x.data(), n, fTrain.data());
  ordo::EvaluateRegression(model, none, xf.data(), nfresh, fFresh.data());
  for (int i = 0; i < n; ++i) EXPECT_NEAR(fTrain[i], libTrain[i], 1e-4) << "training point " << i;
  for (int i = 0; i < nfresh; ++i) EXPECT_NEAR(fFresh[i], libFresh[i], 1e-4) << "fresh point " << i;

  // The dual objective W = sum y_i a_i - epsilon sum |a_i| - 1/2 a'Ka, from
  // our coefficients, against LIBSVM's optimum.
  std::vector<double> K(n * n);
  ordo_test::GramMatrix(xe.data(), n, kDim, K.data(), &scale, 0.5, 1.0, ordo::kGaussianKernel, 0.0, 0.0);
  double W = 0.0;
  for (int i = 0; i < n; ++i) {
    W += y[i] * alpha[i] - epsilon * std::fabs(alpha[i]);
    for (int j = 0; j < n; ++j) W -= 0.5 * alpha[i] * K[i * n + j] * alpha[j];
  }
  // LIBSVM prints its objective to 7 significant digits.
  EXPECT_NEAR(W, libsvmObjective, 2e-6 * std::fabs(libsvmObjective));
  double worst = 0.0;
  for (int i = 0; i < n; ++i) worst = std::fmax(worst, std::fabs(fTrain[i] - libTrain[i]));
  for (int i = 0; i < nfresh; ++i) worst = std::fmax(worst, std::fabs(fFresh[i] - libFresh[i]));
  std::printf("%d steps; W %.10g, LIBSVM %.10g; largest prediction difference %.2e\n", steps, W, libsvmObjective,
              worst);
}

// LIBSVM's epsilon-SVR on (x, y): its constant term b = -rho and its
// predictions at the training points. Empty predictions when it failed.
struct LibsvmModel {
  double bias = 0.0;
  std::vector<double> predictions;
};

LibsvmModel RunLibsvm(const std::vector<double>& x, const std::vector<double>& y, double gamma, double C,
                      double epsilon, double tolerance) {
  LibsvmModel out;
  std::string dir = testing::TempDir() + "regro_peer_XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) return out;
  WriteLibsvm(dir + "/train", x, y);
  char cmd[2048];
  std::snprintf(cmd, sizeof cmd,
                "cd %s && svm-train -s 3 -t 2 -g %.17g -c %.17g -p %.17g -e %g train model > log && "
                "svm-predict train model p_train > /dev/null",
                dir.c_str(), gamma, C, epsilon, tolerance);
  if (std::system(cmd) == 0) {
    std::ifstream model(dir + "/model");
    for (std::string word; model >> word;)
      if (word == "rho") {
        double rho = 0.0;
        model >> rho;
        out.bias = -rho;  // LIBSVM's model is sum coef k(x_i, x) - rho
      }
    out.predictions = ReadValues(dir + "/p_train");
  }
  std::system(("rm -rf " + dir).c_str());
  return out;
}

// The interval of constant terms b that satisfy the optimality conditions
// with the coefficients `alpha` = a+ - a- (every C the same, > 0), from each
// point's residual r = y - sum_l alpha_l K(m, l): a+ below C gives
// b >= r - epsilon, a+ above 0 gives b <= r - epsilon; a- below C gives
// b <= r + epsilon, a- above 0 gives b >= r + epsilon.
struct Interval {
  double low = -HUGE_VAL, high = HUGE_VAL;
};

Interval OptimalBiasInterval(const std::vector<double>& K, const std::vector<double>& y,
                             const std::vector<double>& alpha, double C, double epsilon) {
  const int n = static_cast<int>(y.size());
  Interval b;
  for (int m = 0; m < n; ++m) {
    double s = 0.0;
    for (int l = 0; l < n; ++l) s += alpha[l] * K[m + l * n];
    const double r = y[m] - s;
    const double a = alpha[m];
    if (a < C) b.low = std::max(b.low, r - epsilon);  // a+ may rise
    if (a > 0.0) b.high = std::min(b.high, r - epsilon);  // a+ may fall
    if (a > -C) b.high = std::min(b.high, r + epsilon);  // a- may rise
    if (a < 0.0) b.low = std::max(b.low, r + epsilon);  // a- may fall
  }
  return b;
}

// Trains our model with a Gaussian kernel of width multiplier sigma_A and
// LIBSVM's on the same kernel; checks that no coefficient is free, that both
// constant terms lie in the interval that our coefficients allow, and that
// they and the predictions agree.
void ExpectBoundedModelAgrees(const std::vector<double>& x, const std::vector<double>& y, double C, double epsilon,
                              double sigma_A) {
  const int n = static_cast<int>(y.size());
  std::vector<double> xe(x.size()), alpha(n), Cs(n, C);
  double scale = 0.0, bias = 0.0;
  int steps = 0;
  ordo::RegressionParams params;
  params.kernel.sigma_A = sigma_A;
  params.niter = 1000000;
  params.tolerance = 1e-6;
  params.epsilon = epsilon;
  params.C_bounds = Cs.data();
  ordo::LearningRegression(x.data(), y.data(), kDim, n, params, {xe.data(), alpha.data(), &scale, &bias}, &steps);
  ASSERT_LT(steps, params.niter);
  for (int m = 0; m < n; ++m)
    ASSERT_TRUE(alpha[m] == 0.0 || std::fabs(alpha[m]) == C) << "point " << m << " is free: " << alpha[m];

  const LibsvmModel lib = RunLibsvm(x, y, 1.0 / scale, C, epsilon, 1e-6);
  ASSERT_EQ(lib.predictions.size(), static_cast<std::size_t>(n)) << "svm-train failed";

  std::vector<double> K(static_cast<std::size_t>(n) * n);
  double unused = 0.0;
  ordo_test::GramMatrix(xe.data(), n, kDim, K.data(), &unused, sigma_A, 1.0, ordo::kGaussianKernel, 0.0, 0.0);
  const Interval allowed = OptimalBiasInterval(K, y, alpha, C, epsilon);
  ASSERT_LE(allowed.low, allowed.high);
  EXPECT_GE(bias, allowed.low);
  EXPECT_LE(bias, allowed.high);
  // LIBSVM takes the same midpoint; its float kernel values move it by far
  // less than 1e-6 here.
  EXPECT_NEAR(bias, lib.bias, 1e-6);
  const ordo::QueryPreparation none;
  std::vector<double> f(n);
  const ordo::TrainedRegression model{xe.data(), kDim, n, alpha.data(), bias,
                                      ordo::Kernel::FromSelector(ordo::kGaussianKernel, scale, 0.0)};
  ordo::EvaluateRegression(model, none, x.data(), n, f.data());
  for (int m = 0; m < n; ++m) EXPECT_NEAR(f[m], lib.predictions[m], 1e-6) << "training point " << m;
  std::printf("bias %.10g, LIBSVM %.10g, allowed [%.10g, %.10g]\n", bias, lib.bias, allowed.low, allowed.high);
}

TEST(RegressionPeer, AllTargetsInsideTheTubeGiveTheirMidrange) {
  // Every target within epsilon of 100.05: no coefficient moves, and the
  // constant term alone must carry the model.
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> u(-1.0, 1.0), v(100.0, 100.1);
  std::vector<double> x(30 * kDim), y(30);
  for (double& t : x) t = u(rng);
  for (double& t : y) t = v(rng);
  ExpectBoundedModelAgrees(x, y, 1.0, 1.0, 1.0);
}

TEST(RegressionPeer, EveryCoefficientAtItsBoundGivesTheMidpointOfTheLimits) {
  // A small C holds every point outside the tube: 20 targets spread over
  // [3, 10] end at +C, 20 over [-1, 0] at -C. The constant term lies between
  // the largest below-tube limit (about 0.1) and the smallest above-tube one
  // (about 2.9), whatever the spread of the targets beyond them.
  std::mt19937_64 rng(4);
  std::uniform_real_distribution<double> u(-1.0, 1.0), high(3.0, 10.0), low(-1.0, 0.0);
  std::vector<double> x(40 * kDim), y(40);
  for (double& t : x) t = u(rng);
  for (int m = 0; m < 40; ++m) y[m] = m % 2 == 0 ? high(rng) : low(rng);
  ExpectBoundedModelAgrees(x, y, 1e-3, 0.1, 1.0);
}

}  // namespace
