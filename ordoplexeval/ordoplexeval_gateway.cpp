// ordoplexeval: evaluates a structured ranking model from ordoplexfit.
//   14 inputs: values (1-by-neval) at the columns of x_eval
//     f = ordoplexeval(x_training, x_eval, neval, nx, ntraining, npairs, alpha_pairs, kernelScale, M_encoding,
//                      x_center, doEncoding, kernel, kernelParam, poly_power)
#include <cstddef>
#include <vector>

#include "checks.hpp"
#include "host_binding.hpp"
#include "memory.hpp"
#include "pair_evaluation.hpp"
#include "scratch.hpp"

namespace ordo {
namespace {

void Evaluate(int nlhs, mxArray* plhs[], const host::Inputs& in) {
  host::Outputs out(nlhs, plhs, 1);
  const host::QueryInputs q = host::ReadQueryInputs(in);
  const int npairs = in.Integer(5, "npairs");  // 0 or negative: no triple, every value 0
  const host::ArrayArg alpha_pairs = in.Array(6, "alpha_pairs");
  (void)in.Double(7, "kernelScale");  // checked, not used: kernelParam is the divisor
  const host::ArrayArg M_encoding = in.Array(8, "M_encoding");
  const host::ArrayArg x_center = in.Array(9, "x_center");
  const int doEncoding = in.Integer(10, "doEncoding");
  const int kernel = in.Integer(11, "kernel");
  const double kernelParam = in.Double(12, "kernelParam");
  const double poly_power = in.Double(13, "poly_power");
  if (!in.ShapeMatches(0, q.nx, q.ntraining)) return;  // no output, no message

  const QueryPreparation prep = host::RequireQueryPreparation(M_encoding, x_center, q.nx, doEncoding);
  const double* points = q.QueryPoints();
  const double* triples = alpha_pairs.Require(CheckedMul(3, CountOf(npairs)));
  MemoryPlan()
      .Doubles(CountOf(q.neval))
      .Bytes(host::EvaluationScratchBytes(q.nx, q.ntraining))
      .Bytes(CheckedMul(CountOf(npairs), sizeof(PairTerm)))
      .Require();
  const std::vector<PairTerm> terms = ReadPairTerms(triples, npairs, q.ntraining, "input 7 (alpha_pairs)");
  const double* training = q.TrainingPoints();

  // The model must be finite (of alpha_pairs, the npairs coefficients); query points may hold NaN.
  RequireFinite(q.x_training.Label().c_str(), training, CheckedMul(CountOf(q.nx), CountOf(q.ntraining)));
  RequireFiniteEvery(alpha_pairs.Label().c_str(), triples, CountOf(npairs), 2, 3);
  host::RequireFiniteEncoding(M_encoding, x_center, prep, q.nx);
  host::RequireFiniteKernel(kernel, 12, kernelParam, 13, poly_power);

  double* f = out.Create(0, 1, CountOf(q.neval));
  EvaluatePairs(training, points, q.neval, q.nx, q.ntraining, terms, prep, kernel, kernelParam, poly_power,
                f);
}

}  // namespace
}  // namespace ordo

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  ordo::host::RunGateway("ordoplexeval", [&] {
    ordo::host::CheckInputCount(nrhs, {14}, "14 inputs");
    ordo::Evaluate(nlhs, plhs, ordo::host::Inputs(nrhs, prhs));
  });
}
