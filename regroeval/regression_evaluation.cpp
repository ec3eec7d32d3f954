#include "regression_evaluation.hpp"

#include <cstddef>

#include "interrupt.hpp"
#include "scratch.hpp"

namespace ordo {

void EvaluateRegression(const double* x_training, const double* x_eval, int neval, int nx, int ntraining,
                        const double* alpha, double bias, const QueryPreparation& prep, KernelType kernel,
                        double kernelParam, double poly_power, double* result) {
  PreparedQuery query(nx, prep);
  const std::size_t dim = CountOf(nx);
  StopPoller poller;
  for (std::size_t i = 0; i < CountOf(neval); ++i) {
    const double* z = query.Prepare(x_eval + i * dim);
    double s = bias;
    for (std::size_t j = 0; j < CountOf(ntraining); ++j)
      if (alpha[j] != 0) s = s + KernelValue(z, x_training + j * dim, nx, kernel, kernelParam, poly_power) * alpha[j];
    result[i] = s;
    poller.Add(CountOf(ntraining) * (dim + 1));
  }
}

}  // namespace ordo
