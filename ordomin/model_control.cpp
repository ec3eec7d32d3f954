#include "model_control.hpp"

#include <Eigen/Cholesky>
#include <Eigen/LU>
#include <Eigen/QR>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "interrupt.hpp"
#include "memory.hpp"
#include "order_loss.hpp"
#include "query.hpp"
#include "ranking_evaluation.hpp"
#include "ranking_learning.hpp"

namespace ordo::ordomin {
namespace {

// The coefficients of a quadratic in n variables, and of one without cross terms.
int QuadraticCoefficients(int n) { return (n + 1) * (n + 2) / 2; }
int DiagonalCoefficients(int n) { return 2 * n + 1; }

// Whether a quadratic model of `terms` coefficients in n variables is one of the two kinds.
bool KnownQuadraticSize(int n, int terms) {
  return terms == QuadraticCoefficients(n) || terms == DiagonalCoefficients(n);
}

}  // namespace

ModelSettings ModelSettings::Default(int n, int lambda) {
  ModelSettings s;
  s.nTrain = std::max(2 * lambda, static_cast<int>(std::floor(40 + 4 * std::pow(n, 1.7))));
  s.nFirst = 2 * lambda;
  // One and a half times the coefficients of a quadratic in n variables.
  s.nQuadratic = std::max(2 * lambda, 3 * QuadraticCoefficients(n) / 2);
  s.firstChunk = std::max(1, lambda / 10);
  // A check over 30 points is steadier than over 15, and at 10% it screens
  // more generations than at 7.5% without losing on rugged functions
  // (BBOB in 10-D and 20-D); 12.5% fails on Rosenbrock.
  s.screenPoints = std::max(30, lambda);
  return s;
}

void Archive::Append(const double* points, const double* values, int k, int keep) {
  x.insert(x.end(), points, points + static_cast<std::size_t>(k) * n);
  f.insert(f.end(), values, values + k);
  if (size() > keep) {
    const std::size_t drop = f.size() - keep;
    f.erase(f.begin(), f.begin() + drop);
    x.erase(x.begin(), x.begin() + drop * n);
  }
}

namespace {

bool AllFinite(const std::vector<double>& v) {
  return std::all_of(v.begin(), v.end(), [](double a) { return std::isfinite(a); });
}

// Runs a model step; any failure but a stop request is reported as false.
template <class Step>
bool Guarded(Step&& step) {
  try {
    return step();
  } catch (const Interrupted&) {
    throw;
  } catch (...) {
    return false;
  }
}

Kernel KernelOf(const RankingModelFit& model) { return Kernel::FromSelector(kGaussianKernel, model.scale, 1.0); }

}  // namespace

int QuadraticTerms(int n, int points) {
  if (n > kMostQuadraticVariables) return 0;
  const int full = QuadraticCoefficients(n), diagonal = DiagonalCoefficients(n);
  if (points >= full + full / 5) return full;
  return points >= diagonal + diagonal / 5 ? diagonal : 0;
}

namespace {

// The terms of a quadratic in u: 1, u_i, u_i^2, then (unless only the
// 2n+1 terms of the diagonal one are asked for) u_i*u_j (i < j).
void QuadraticFeatures(const double* u, int n, int terms, double* phi) {
  int k = 0;
  phi[k++] = 1.0;
  for (int i = 0; i < n; ++i) phi[k++] = u[i];
  for (int i = 0; i < n; ++i) phi[k++] = u[i] * u[i];
  if (terms == DiagonalCoefficients(n)) return;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) phi[k++] = u[i] * u[j];
}

// The least-squares quadratic of the chosen points' values in their encoding
// u = M (x - center); false when it cannot be had.
bool FitQuadratic(const Archive& archive, const std::vector<int>& chosen, const std::vector<double>& M,
                  const std::vector<double>& center, RankingModelFit& model) {
  const int n = archive.n, N = static_cast<int>(chosen.size());
  const int terms = QuadraticTerms(n, N);
  if (terms == 0) return false;
  MemoryPlan().Doubles(static_cast<std::size_t>(N) * terms * 2 + static_cast<std::size_t>(terms) * terms * 2 + N + n)
      .Require();
  Eigen::MatrixXd A(N, terms);
  Eigen::VectorXd b(N);
  std::vector<double> u(n), phi(terms);
  for (int j = 0; j < N; ++j) {
    EncodeOrCopy(&archive.x[static_cast<std::size_t>(chosen[j]) * n], u.data(), M.data(), center.data(), 1, n, 1);
    QuadraticFeatures(u.data(), n, terms, phi.data());
    for (int t = 0; t < terms; ++t) A(j, t) = phi[t];
    b(j) = archive.f[chosen[j]];
  }
  if (!b.allFinite() || !A.allFinite()) return false;
  // The normal equations by Cholesky: a fraction of a QR's time at n = 20;
  // a QR with column pivoting where they are not positive definite.
  Eigen::MatrixXd G = Eigen::MatrixXd::Zero(terms, terms);
  G.selfadjointView<Eigen::Lower>().rankUpdate(A.transpose());
  const Eigen::LLT<Eigen::MatrixXd> cholesky(G);
  Eigen::VectorXd c;
  if (cholesky.info() == Eigen::Success) c = cholesky.solve(A.transpose() * b);
  if (c.size() != terms || !c.allFinite()) c = A.colPivHouseholderQr().solve(b);
  model.alpha.assign(c.data(), c.data() + terms);
  return AllFinite(model.alpha);
}

}  // namespace

RankingModelFit TrainModel(const Archive& archive, const std::vector<double>& M, const std::vector<double>& center,
                           const ModelSettings& s, ModelKind kind) {
  RankingModelFit model;
  model.kind = kind;
  const int n = archive.n, stored = archive.size();
  if (stored < 3 || !AllFinite(M) || !AllFinite(center) || !AllFinite(archive.x)) return model;
  std::vector<double> encoding = M;
  int used = stored;
  std::vector<int> order(stored);
  std::iota(order.begin(), order.end(), 0);
  bool ok = false;
  if (kind == ModelKind::kQuadratic) {
    // The points nearest to the mean (squared norms of M' (x - center);
    // equal norms keep their archive order), their encoding rescaled to a
    // root mean square norm of 1.
    std::vector<double> norm2(stored), u(n);
    for (int j = 0; j < stored; ++j) {
      EncodeOrCopy(&archive.x[static_cast<std::size_t>(j) * n], u.data(), M.data(), center.data(), 1, n, 1);
      double sum = 0;
      for (int i = 0; i < n; ++i) sum += u[i] * u[i];
      norm2[j] = sum;
    }
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return norm2[a] < norm2[b]; });
    const int terms = QuadraticTerms(n, stored);
    if (terms == 0) return model;
    used = terms == QuadraticCoefficients(n) ? std::min(stored, s.nQuadratic)
                                             : std::min(stored, std::max(s.nFirst, 3 * terms / 2));
    order.resize(used);
    double mean2 = 0;
    for (int j = 0; j < used; ++j) mean2 += norm2[order[j]];
    mean2 /= used;
    if (!(mean2 > 0) || !std::isfinite(mean2)) return model;
    const double r = std::sqrt(mean2);
    for (double& m : encoding) m /= r;
    // The diagonal quadratic in the variables themselves, each scaled: in
    // the distribution's rotated axes it would miss what is separable.
    if (terms != QuadraticCoefficients(n))
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
          if (i != j) encoding[static_cast<std::size_t>(i) * n + j] = 0.0;
    ok = Guarded([&] { return FitQuadratic(archive, order, encoding, center, model); });
  } else {
    ok = Guarded([&] {
      const int N = used;
      // Best first; equal values keep their archive order.
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return archive.f[a] < archive.f[b]; });
      std::vector<double> x(static_cast<std::size_t>(n) * N);
      for (int j = 0; j < N; ++j)
        std::copy_n(&archive.x[static_cast<std::size_t>(order[j]) * n], n, &x[static_cast<std::size_t>(j) * n]);
      // Heavier bounds on the better pairs; no constraint between equal values.
      std::vector<double> bounds(N - 1);
      for (int p = 0; p < N - 1; ++p)
        bounds[p] = archive.f[order[p]] == archive.f[order[p + 1]] ? 0.0 : s.cBase * std::pow(N - 1 - p, s.cPow);
      MemoryPlan().Doubles(static_cast<std::size_t>(n) * N + N).Bytes(LearningScratchBytes(n, N)).Require();
      model.x.resize(static_cast<std::size_t>(n) * N);
      model.alpha.resize(N - 1);
      RankingParams params;
      params.encoding = EncodingParams{true, encoding.data(), center.data()};
      params.kernel.sigma_A = s.sigmaA;
      params.kernel.sigma_Pow = 1.0;
      params.niter = s.passes * (N - 1);
      params.epsilon = 1.0;
      params.C_bounds = bounds.data();
      Learning(x.data(), n, N, params, RankingModel{model.x.data(), model.alpha.data(), &model.scale});
      return AllFinite(model.alpha) && std::isfinite(model.scale) && model.scale > 0 && AllFinite(model.x);
    });
  }
  if (!ok) {
    RankingModelFit none;
    none.kind = kind;
    return none;
  }
  model.trained = true;
  model.n = n;
  model.N = used;
  model.M = encoding;
  model.center = center;
  return model;
}

bool ScorePoints(const RankingModelFit& model, const double* X, int k, double* score) {
  if (!model.trained) return false;
  for (std::size_t i = 0; i < static_cast<std::size_t>(k) * model.n; ++i)
    if (!std::isfinite(X[i])) return false;
  if (model.kind == ModelKind::kQuadratic) {
    const int n = model.n, terms = static_cast<int>(model.alpha.size());
    if (!KnownQuadraticSize(n, terms)) return false;
    std::vector<double> u(n), phi(terms);
    for (int j = 0; j < k; ++j) {
      EncodeOrCopy(X + static_cast<std::size_t>(j) * n, u.data(), model.M.data(), model.center.data(), 1, n, 1);
      QuadraticFeatures(u.data(), n, terms, phi.data());
      double value = 0;
      for (int t = 0; t < terms; ++t) value += model.alpha[t] * phi[t];
      score[j] = -value;  // lower values rank better
      if (!std::isfinite(score[j])) return false;
    }
    return true;
  }
  return Guarded([&] {
    QueryPreparation prep;
    prep.encode = true;
    prep.M_encoding = model.M.data();
    prep.x_center = model.center.data();
    const TrainedRanking trained{model.x.data(), model.n, model.N, model.alpha.data(), KernelOf(model)};
    EvaluateRanking(trained, prep, X, k, score);
    for (int i = 0; i < k; ++i)
      if (!std::isfinite(score[i])) return false;
    return true;
  });
}

double RankingError(const RankingModelFit& model, const double* X, int k) {
  std::vector<double> score(k);
  if (!ScorePoints(model, X, k, score.data())) return NAN;
  double err = NAN;
  Guarded([&] {
    // The best point should score highest: the negated scores should increase.
    for (double& v : score) v = -v;
    err = OrderLoss(score.data(), k);
    return true;
  });
  return err;
}

bool ModelOptimum(const RankingModelFit& model, std::vector<double>& x) {
  const int n = model.n, terms = static_cast<int>(model.alpha.size());
  if (!model.trained || model.kind != ModelKind::kQuadratic || !KnownQuadraticSize(n, terms)) return false;
  // value = c0 + a'u + sum b_i u_i^2 + sum_{i<j} c_ij u_i u_j: gradient a + H u.
  Eigen::MatrixXd H = Eigen::MatrixXd::Zero(n, n);
  Eigen::VectorXd a(n);
  int k = 1;
  for (int i = 0; i < n; ++i) a(i) = model.alpha[k++];
  for (int i = 0; i < n; ++i) H(i, i) = 2 * model.alpha[k++];
  if (terms != DiagonalCoefficients(n))
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) H(i, j) = H(j, i) = model.alpha[k++];
  const Eigen::LLT<Eigen::MatrixXd> positive(H);
  if (positive.info() != Eigen::Success) return false;  // no minimum
  const Eigen::VectorXd u = positive.solve(-a);
  // u = M' (x - center), M stored by columns.
  const Eigen::Map<const Eigen::MatrixXd> M(model.M.data(), n, n);
  const Eigen::VectorXd v = M.transpose().partialPivLu().solve(u);
  x.resize(n);
  for (int i = 0; i < n; ++i) x[i] = model.center[i] + v(i);
  return AllFinite(x);
}

int GrantedRun(const ModelSettings& s, double e) {
  if (std::isnan(e)) return 0;
  const double run = std::floor(s.maxRun * (s.threshold - e) / s.threshold);
  return static_cast<int>(std::max(0.0, std::min(static_cast<double>(s.maxRun), run)));
}

}  // namespace ordo::ordomin
