#include "model_control.hpp"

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

ModelSettings ModelSettings::Default(int n, int lambda) {
  ModelSettings s;
  s.nTrain = std::max(2 * lambda, static_cast<int>(std::floor(40 + 4 * std::pow(n, 1.7))));
  s.nFirst = 2 * lambda;
  // One and a half times the coefficients of a quadratic in n variables.
  s.nQuadratic = std::max(2 * lambda, (3 * (n + 1) * (n + 2)) / 4);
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

// The kernel of a model kind; the quadratic one takes no width.
constexpr double kQuadraticOffset = 1.0, kQuadraticPower = 2.0;

Kernel KernelOf(const RankingModelFit& model) {
  return model.kind == ModelKind::kQuadratic
             ? Kernel::FromSelector(kPolynomialKernel, kQuadraticOffset, kQuadraticPower)
             : Kernel::FromSelector(kGaussianKernel, model.scale, 1.0);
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
    used = std::max(3, std::min(stored, s.nQuadratic));
    order.resize(used);
    double mean2 = 0;
    for (int j = 0; j < used; ++j) mean2 += norm2[order[j]];
    mean2 /= used;
    if (!(mean2 > 0) || !std::isfinite(mean2)) return model;
    const double r = std::sqrt(mean2);
    for (double& m : encoding) m /= r;
  }
  const bool ok = Guarded([&] {
    const int N = used;
    // Best first; equal values keep their archive (or nearness) order.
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
    if (kind == ModelKind::kQuadratic) {
      params.kernel.type = kPolynomialKernel;
      params.kernel.poly_offset = kQuadraticOffset;
      params.kernel.poly_power = kQuadraticPower;
    } else {
      params.kernel.sigma_A = s.sigmaA;
      params.kernel.sigma_Pow = 1.0;
    }
    params.niter = s.passes * (N - 1);
    params.epsilon = 1.0;
    params.C_bounds = bounds.data();
    Learning(x.data(), n, N, params, RankingModel{model.x.data(), model.alpha.data(), &model.scale});
    const bool scaled = kind == ModelKind::kQuadratic || (std::isfinite(model.scale) && model.scale > 0);
    return AllFinite(model.alpha) && scaled && AllFinite(model.x);
  });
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

int GrantedRun(const ModelSettings& s, double e) {
  if (std::isnan(e)) return 0;
  const double run = std::floor(s.maxRun * (s.threshold - e) / s.threshold);
  return static_cast<int>(std::max(0.0, std::min(static_cast<double>(s.maxRun), run)));
}

}  // namespace ordo::ordomin
