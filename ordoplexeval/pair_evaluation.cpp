#include "pair_evaluation.hpp"

#include "interrupt.hpp"
#include "scratch.hpp"

namespace ordo {

double PairSum(const double* row, const std::vector<PairTerm>& terms) {
  double s = 0.0;
  for (const PairTerm& term : terms) s = s + (row[term.better] - row[term.worse]) * term.alpha;
  return s;
}

void EvaluatePairs(const double* x_training, const double* x_eval, int neval, int nx, int ntraining,
                   const std::vector<PairTerm>& terms, const QueryPreparation& prep, KernelType kernel,
                   double kernelParam, double poly_power, double* result) {
  PreparedQuery query(nx, prep);
  std::vector<double> row = AllocateDoubles(CountOf(ntraining));
  const std::size_t dim = CountOf(nx);
  StopPoller poller;
  for (std::size_t i = 0; i < CountOf(neval); ++i) {
    const double* z = query.Prepare(x_eval + i * dim);
    KernelRow(z, x_training, nx, ntraining, kernel, kernelParam, poly_power, row.data());
    result[i] = PairSum(row.data(), terms);
    poller.Add(CountOf(ntraining) * (dim + 1) + terms.size());
  }
}

}  // namespace ordo
