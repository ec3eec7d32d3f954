#include "ranking_evaluation.hpp"

#include <cstddef>
#include <vector>

#include "interrupt.hpp"
#include "scratch.hpp"

namespace ordo {

double RankingSum(const double* kernelRow, const double* alpha, int ntraining) {
  double s = 0.0;
  for (int j = 0; j + 1 < ntraining; ++j)
    if (alpha[j] != 0) s = s + alpha[j] * (kernelRow[j] - kernelRow[j + 1]);
  return s;
}

double EvaluatePoint(const double* x_training, const double* x, int nx, int ntraining, const double* alpha,
                     double kernelScale, const double* M_encoding, const double* x_center, int doEncoding) {
  QueryPreparation prep;
  prep.encode = doEncoding == 1;
  prep.M_encoding = M_encoding;
  prep.x_center = x_center;
  double result = 0.0;
  EvaluateRanking(x_training, x, 1, nx, ntraining, alpha, prep, kGaussianKernel, kernelScale, 0.0, &result);
  return result;
}

void EvaluateRanking(const double* x_training, const double* x_eval, int neval, int nx, int ntraining,
                     const double* alpha, const QueryPreparation& prep, KernelType kernel, double kernelParam,
                     double poly_power, double* result) {
  PreparedQuery query(nx, prep);
  std::vector<double> row = AllocateDoubles(CountOf(ntraining));
  const std::size_t dim = CountOf(nx);
  StopPoller poller;
  for (std::size_t i = 0; i < CountOf(neval); ++i) {
    const double* z = query.Prepare(x_eval + i * dim);
    KernelRow(z, x_training, nx, ntraining, kernel, kernelParam, poly_power, row.data());
    result[i] = RankingSum(row.data(), alpha, ntraining);
    poller.Add(CountOf(ntraining) * (dim + 1));
  }
}

}  // namespace ordo
