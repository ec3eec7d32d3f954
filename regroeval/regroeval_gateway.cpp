// regroeval: evaluates a regression model from regrofit.
//   14 inputs: values (1-by-neval) at the columns of x_eval
//     f = regroeval(x_training, x_eval, neval, nx, ntraining, alpha, kernelScale, M_encoding, x_center,
//                   doEncoding, bias, kernel, kernelParam, poly_power)
#include <cstddef>

#include "checks.hpp"
#include "host_binding.hpp"
#include "memory.hpp"
#include "regression_evaluation.hpp"
#include "scratch.hpp"

namespace ordo {
namespace {

void Gateway(int nlhs, mxArray* plhs[], const host::Inputs& in) {
  host::Outputs out(nlhs, plhs, 1);
  const host::QueryInputs q = host::ReadQueryInputs(in);
  const host::ArrayArg alpha = in.Array(5, "alpha");
  (void)in.Double(6, "kernelScale");  // checked, not used: kernelParam is the divisor
  const host::ArrayArg M_encoding = in.Array(7, "M_encoding");
  const host::ArrayArg x_center = in.Array(8, "x_center");
  const int doEncoding = in.Integer(9, "doEncoding");
  const double bias = in.Double(10, "bias");
  const int kernel = in.Integer(11, "kernel");
  const double kernelParam = in.Double(12, "kernelParam");
  const double poly_power = in.Double(13, "poly_power");
  if (!in.ShapeMatches(0, q.nx, q.ntraining)) return;  // no output, no message

  const QueryPreparation prep = host::RequireQueryPreparation(M_encoding, x_center, q.nx, doEncoding);
  const double* queries = q.QueryPoints();
  const double* coefficients = alpha.Require(CountOf(q.ntraining));
  const double* training = q.TrainingPoints();

  // The model must be finite; query points may hold NaN.
  RequireFinite(q.x_training.Label().c_str(), training, CheckedMul(CountOf(q.nx), CountOf(q.ntraining)));
  RequireFinite(alpha.Label().c_str(), coefficients, CountOf(q.ntraining));
  host::RequireFiniteEncoding(M_encoding, x_center, prep, q.nx);
  RequireFinite(host::Label(10, "bias").c_str(), bias);
  host::RequireFiniteKernel(kernel, 12, kernelParam, 13, poly_power);

  MemoryPlan().Doubles(CountOf(q.neval)).Bytes(host::EvaluationScratchBytes(q.nx, q.ntraining)).Require();
  double* f = out.Create(0, 1, CountOf(q.neval));
  EvaluateRegression(training, queries, q.neval, q.nx, q.ntraining, coefficients, bias, prep, kernel,
                     kernelParam, poly_power, f);
}

}  // namespace
}  // namespace ordo

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  ordo::host::RunGateway("regroeval", [&] {
    ordo::host::CheckInputCount(nrhs, {14}, "14 inputs");
    ordo::Gateway(nlhs, plhs, ordo::host::Inputs(nrhs, prhs));
  });
}
