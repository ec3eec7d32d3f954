/*
 * Implements one CMA-ES run's arithmetic. Default derives the constants from n and lambda, and
 * Start sets an isotropic distribution at x0. Transform maps each standard normal sample through B
 * and D to a candidate, and Update moves the mean, the paths, C and sigma from the ranked samples.
 * Update refreshes B and D by Decompose only when enough generations have passed, so between
 * decompositions Transform and InverseRootOverSigma follow the last decomposed C while C itself
 * keeps changing.
 */
#include "strategy.hpp"

#include <Eigen/Eigenvalues>
#include <algorithm>
#include <cmath>

namespace ordo::ordomin {

StrategyParameters StrategyParameters::Default(int n, int lambda, bool active) {
  StrategyParameters p;
  p.n = n;
  p.lambda = lambda;
  // Integer division: lambda 10 gives mu 5, and lambda 7 gives mu 3.
  p.mu = lambda / 2;
  p.weights.resize(p.mu);
  double sum = 0;
  for (int i = 0; i < p.mu; ++i) {
    // Every weight is positive because i + 1 <= mu <= lambda/2 < (lambda + 1)/2. For lambda 10 the
    // raw weights run from log 5.5 ≈ 1.705 down to log 5.5 - log 5 ≈ 0.095 and sum to ≈ 3.738, so
    // the best weight normalises to ≈ 0.456.
    p.weights[i] = std::log((lambda + 1) / 2.0) - std::log(i + 1.0);
    sum += p.weights[i];
  }
  double squares = 0;
  for (double& w : p.weights) {
    w /= sum;
    squares += w * w;
  }
  const double N = n;
  // With the weights summing to 1, mueff lies between 1 and mu, and it reaches mu only for equal
  // weights.
  p.mueff = 1 / squares;
  p.cs = (p.mueff + 2) / (N + p.mueff + 5);
  // The max term is zero unless mueff > n + 2, so for most settings ds = 1 + cs.
  p.ds = 1 + 2 * std::max(0.0, std::sqrt((p.mueff - 1) / (N + 1)) - 1) + p.cs;
  p.cc = (4 + p.mueff / N) / (N + 4 + 2 * p.mueff / N);
  p.c1 = 2 / ((N + 1.3) * (N + 1.3) + p.mueff);
  p.cmu = std::min(1 - p.c1, 2 * (p.mueff - 2 + 1 / p.mueff) / ((N + 2) * (N + 2) + p.mueff));
  // Approximates the expected length of an n-dimensional standard normal vector; for n = 1 it
  // gives ≈ 0.798.
  p.chiN = std::sqrt(N) * (1 - 1 / (4 * N) + 1 / (21 * N * N));
  if (active && lambda - p.mu > 0) {
    p.negativeWeights.resize(lambda - p.mu);
    double absSum = 0, negSquares = 0;
    for (int i = p.mu; i < lambda; ++i) {
      // For odd lambda the first of these is exactly 0: with lambda 7 and i = 3, both logs are log
      // 4.
      const double w = std::log((lambda + 1) / 2.0) - std::log(i + 1.0);  // <= 0
      p.negativeWeights[i - p.mu] = w;
      absSum += -w;
      negSquares += w * w;
    }
    // absSum is zero only when every negative weight is zero, as with lambda 1; clearing the
    // weights then sends Update down the plain path.
    if (absSum > 0) {
      const double mueffNeg = absSum * absSum / negSquares;
      const double scale = std::min({1 + p.c1 / p.cmu, 1 + 2 * mueffNeg / (p.mueff + 2),
                                     (1 - p.c1 - p.cmu) / (N * p.cmu)});
      for (double& w : p.negativeWeights) {
        // After this the absolute values sum to scale, so negativeSum ends as -scale.
        w = scale * w / absSum;
        p.negativeSum += w;
      }
    } else {
      p.negativeWeights.clear();
    }
  }
  return p;
}

Distribution Distribution::Start(const std::vector<double>& x0, double sigma0) {
  const std::size_t n = x0.size();
  Distribution d;
  d.mean = x0;
  d.sigma = sigma0;
  d.C.assign(n * n, 0.0);
  d.B.assign(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) d.C[i * n + i] = d.B[i * n + i] = 1.0;
  d.D.assign(n, 1.0);
  d.pc.assign(n, 0.0);
  d.ps.assign(n, 0.0);
  return d;
}

void Transform(const Distribution& d, int n, const double* z, double* y, double* x) {
  for (int i = 0; i < n; ++i) {
    double s = 0;
    // B is column-major, so B[k*n + i] is row i of eigenvector k, and y is the sum over k of
    // column k times D_k z_k.
    for (int k = 0; k < n; ++k) s += d.B[static_cast<std::size_t>(k) * n + i] * (d.D[k] * z[k]);
    y[i] = s;
    x[i] = d.mean[i] + d.sigma * s;
  }
}

namespace {

double Norm(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x * x;
  return std::sqrt(s);
}

// C = B * diag(e) * B' of the symmetric matrix (upper triangle read), into
// B and D = sqrt(e); false when C is not finite or not well conditioned.
bool Decompose(Distribution& d, int n) {
  std::vector<double>& C = d.C;
  // Mirrors the upper triangle into the lower so that the solver sees an exactly symmetric matrix.
  // Update writes both triangles with products in different orders, and rounding can leave them
  // unequal.
  for (int j = 0; j < n; ++j)
    for (int i = j + 1; i < n; ++i) C[static_cast<std::size_t>(j) * n + i] = C[static_cast<std::size_t>(i) * n + j];
  for (double c : C)
    if (!std::isfinite(c)) return false;
  const Eigen::Map<const Eigen::MatrixXd> matrix(C.data(), n, n);
  const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> solver(matrix);
  if (solver.info() != Eigen::Success) return false;
  const Eigen::VectorXd& e = solver.eigenvalues();  // ascending
  // The negated test also rejects a NaN eigenvalue. A ratio of 1e14 between eigenvalues is a ratio
  // of 1e7 between entries of D.
  if (!(e[0] > 0) || e[n - 1] > 1e14 * e[0]) return false;
  const Eigen::MatrixXd& vectors = solver.eigenvectors();
  for (int j = 0; j < n; ++j) {
    d.D[j] = std::sqrt(e[j]);
    // Eigen returns eigenvalues ascending, so D and the columns of B come out in that order.
    for (int i = 0; i < n; ++i) d.B[static_cast<std::size_t>(j) * n + i] = vectors(i, j);
  }
  return true;
}

}  // namespace

bool Update(const StrategyParameters& p, Distribution& d, const double* z, const double* y, const int* order) {
  const int n = p.n;
  const std::size_t N = n;
  // The counter is raised first because the hsig correction below needs g >= 1: at g = 0 its
  // denominator would be zero.
  d.generation += 1;
  const int g = d.generation;
  // Weighted means of the selected steps, y_w and z_w.
  std::vector<double> yw(N, 0.0), zw(N, 0.0);
  for (int i = 0; i < n; ++i) {
    double sy = 0, sz = 0;
    for (int k = 0; k < p.mu; ++k) {
      // y and z are n-by-lambda column-major, so column order[k] is the k-th best sample.
      sy += y[order[k] * N + i] * p.weights[k];
      sz += z[order[k] * N + i] * p.weights[k];
    }
    yw[i] = sy;
    zw[i] = sz;
  }
  // The weights sum to 1, so this is the weighted mean of the best mu candidates x_k = mean +
  // sigma*y_k.
  for (int i = 0; i < n; ++i) d.mean[i] = d.mean[i] + d.sigma * yw[i];
  // ps follows B*z_w, the step in the distribution's own coordinates.
  const double psFactor = std::sqrt(p.cs * (2 - p.cs) * p.mueff);
  for (int i = 0; i < n; ++i) {
    double s = 0;
    // B times z_w skips D, so ps measures the step in C's own metric, where its length can be
    // compared with chiN.
    for (int k = 0; k < n; ++k) s += d.B[k * N + i] * zw[k];
    d.ps[i] = (1 - p.cs) * d.ps[i] + psFactor * s;
  }
  const double psNorm = Norm(d.ps);
  // The square root undoes the shortness of ps in early generations. For n = 2 the threshold is
  // 1.4 + 2/3 ≈ 2.067; above it pc gets no new step, and the lost term puts that share of C back.
  const bool hsig = psNorm / std::sqrt(1 - std::pow(1 - p.cs, 2.0 * g)) / p.chiN < 1.4 + 2.0 / (n + 1);
  const double h = hsig ? 1.0 : 0.0;
  const double pcFactor = std::sqrt(p.cc * (2 - p.cc) * p.mueff);
  for (int i = 0; i < n; ++i) d.pc[i] = (1 - p.cc) * d.pc[i] + h * pcFactor * yw[i];
  // C = (1 - c1 - cmu) C + c1 (pc pc' + (1 - hsig) cc (2 - cc) C) + cmu sum_k w_k y_k y_k'.
  const double lost = (1 - h) * p.cc * (2 - p.cc);
  if (p.negativeWeights.empty()) {
    const double keep = 1 - p.c1 - p.cmu;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const std::size_t ij = j * N + i;
        double rankMu = 0;
        // Forms the (i, j) entry of the sum of w_k y_k y_k' over the best mu steps.
        for (int k = 0; k < p.mu; ++k) rankMu += (y[order[k] * N + i] * p.weights[k]) * y[order[k] * N + j];
        d.C[ij] = keep * d.C[ij] + p.c1 * (d.pc[i] * d.pc[j] + lost * d.C[ij]) + p.cmu * rankMu;
      }
  } else {
    // Weights of all lambda ranks; the negative ones rescaled by n / |z_k|^2.
    const int worse = static_cast<int>(p.negativeWeights.size());
    std::vector<double> w(p.mu + worse);
    for (int k = 0; k < p.mu; ++k) w[k] = p.weights[k];
    for (int k = 0; k < worse; ++k) {
      const double* zk = &z[order[p.mu + k] * N];
      double zz = 0;
      for (int i = 0; i < n; ++i) zz += zk[i] * zk[i];
      // Rescaling to n/|z_k|^2 keeps long bad steps from shrinking C too much. A zero z_k gets
      // weight 0 rather than a division by zero.
      w[p.mu + k] = zz > 0 ? p.negativeWeights[k] * (n / zz) : 0.0;
    }
    // Here 1 + negativeSum is the sum of all lambda unrescaled weights, since the positive ones
    // sum to 1.
    const double keep = 1 - p.c1 - p.cmu * (1 + p.negativeSum);
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const std::size_t ij = j * N + i;
        double rankMu = 0;
        for (int k = 0; k < p.mu + worse; ++k) rankMu += (y[order[k] * N + i] * w[k]) * y[order[k] * N + j];
        d.C[ij] = keep * d.C[ij] + p.c1 * (d.pc[i] * d.pc[j] + lost * d.C[ij]) + p.cmu * rankMu;
      }
  }
  // sigma grows when psNorm exceeds chiN and shrinks below it; psNorm = chiN leaves it unchanged.
  d.sigma = d.sigma * std::exp((p.cs / p.ds) * (psNorm / p.chiN - 1));

  // Decomposes at most once per this many generations, a double bound set by lambda, c1, cmu and
  // n. In between, B and D stay those of an older C.
  if (g - d.eigenGeneration > p.lambda / (p.c1 + p.cmu) / n / 10) {
    d.eigenGeneration = g;
    return Decompose(d, n);
  }
  return true;
}

std::vector<double> InverseRootOverSigma(const Distribution& d, int n) {
  const std::size_t N = n;
  // Built from B and D, so it reflects C as of the last decomposition.
  std::vector<double> M(N * N);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      double s = 0;
      for (int k = 0; k < n; ++k) s += d.B[k * N + j] * (1 / d.D[k]) * d.B[k * N + i];
      M[j * N + i] = s / d.sigma;  // element (j, i) of C^(-1/2): M' * v = C^(-1/2) * v
    }
  return M;
}

}  // namespace ordo::ordomin
