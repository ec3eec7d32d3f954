// The evaluators written point by point as their formulas read: prepare the
// query point, compute its whole kernel row, then the model's sum. Tests
// compare the tiled, threaded evaluators' bits against these; the benchmark
// times them against these.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "query.hpp"

namespace reference {

// The query point after the encoding M^T (z - x_center) and the rescaling
// (v - x_min) / (x_max - x_min), where 0/0 is 0.
inline std::vector<double> PreparedPoint(const double* point, int nx, const ordo::QueryPreparation& prep) {
  std::vector<double> z(point, point + nx);
  if (prep.encode) {
    std::vector<double> centred(nx);
    for (int l = 0; l < nx; ++l) centred[l] = point[l] - prep.x_center[l];
    for (int k = 0; k < nx; ++k) {
      double sum = 0.0;
      for (int l = 0; l < nx; ++l) sum = sum + prep.M_encoding[k * nx + l] * centred[l];
      z[k] = sum;
    }
  }
  if (prep.normalize)
    for (int k = 0; k < nx; ++k) {
      const double offset = z[k] - prep.x_min[k], range = prep.x_max[k] - prep.x_min[k];
      z[k] = offset == 0.0 && range == 0.0 ? 0.0 : offset / range;
    }
  return z;
}

// k(z, x): exp(-(|z-x|^2 / param)) (a zero divisor: 1 at distance 0, 0
// elsewhere, NaN stays NaN), (z.x + param)^power, or -1.
inline double Kernel(const double* z, const double* x, int nx, int kernel, double param, double power) {
  if (kernel == 0) {
    double d = 0.0;
    for (int k = 0; k < nx; ++k) {
      const double t = z[k] - x[k];
      d = d + t * t;
    }
    if (param == 0.0) return d == 0.0 ? 1.0 : (d > 0.0 ? 0.0 : d);
    return std::exp(-(d / param));
  }
  if (kernel == 1) {
    double dot = 0.0;
    for (int k = 0; k < nx; ++k) dot = dot + z[k] * x[k];
    return std::pow(dot + param, power);
  }
  return -1.0;
}

inline std::vector<double> KernelRow(const double* z, const double* x_training, int nx, int ntraining, int kernel,
                                     double param, double power) {
  std::vector<double> row(ntraining);
  for (int j = 0; j < ntraining; ++j) row[j] = Kernel(z, x_training + j * nx, nx, kernel, param, power);
  return row;
}

// ordoeval: sum over j < ntraining-1 with alpha[j] != 0 of alpha[j] (K(z, x_j) - K(z, x_j+1)).
inline void EvaluateRanking(const double* x_training, const double* x_eval, int neval, int nx, int ntraining,
                            const double* alpha, const ordo::QueryPreparation& prep, int kernel, double param,
                            double power, double* result) {
  for (int i = 0; i < neval; ++i) {
    const std::vector<double> z = PreparedPoint(x_eval + i * nx, nx, prep);
    const std::vector<double> row = KernelRow(z.data(), x_training, nx, ntraining, kernel, param, power);
    double s = 0.0;
    for (int j = 0; j + 1 < ntraining; ++j)
      if (alpha[j] != 0) s = s + alpha[j] * (row[j] - row[j + 1]);
    result[i] = s;
  }
}

// regroeval: bias plus the sum over j with alpha[j] != 0 of K(z, x_j) alpha[j].
inline void EvaluateRegression(const double* x_training, const double* x_eval, int neval, int nx, int ntraining,
                               const double* alpha, double bias, const ordo::QueryPreparation& prep, int kernel,
                               double param, double power, double* result) {
  for (int i = 0; i < neval; ++i) {
    const std::vector<double> z = PreparedPoint(x_eval + i * nx, nx, prep);
    double s = bias;
    for (int j = 0; j < ntraining; ++j)
      if (alpha[j] != 0) s = s + Kernel(z.data(), x_training + j * nx, nx, kernel, param, power) * alpha[j];
    result[i] = s;
  }
}

// ordoplexeval: the sum over the triples of (K(z, x_better) - K(z, x_worse)) alpha.
struct Triple {
  int better, worse;
  double alpha;
};
inline void EvaluatePairs(const double* x_training, const double* x_eval, int neval, int nx, int ntraining,
                          const std::vector<Triple>& triples, const ordo::QueryPreparation& prep, int kernel,
                          double param, double power, double* result) {
  for (int i = 0; i < neval; ++i) {
    const std::vector<double> z = PreparedPoint(x_eval + i * nx, nx, prep);
    const std::vector<double> row = KernelRow(z.data(), x_training, nx, ntraining, kernel, param, power);
    double s = 0.0;
    for (const Triple& t : triples) s = s + (row[t.better] - row[t.worse]) * t.alpha;
    result[i] = s;
  }
}

}  // namespace reference
