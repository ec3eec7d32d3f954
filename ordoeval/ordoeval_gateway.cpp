// ordoeval: evaluates a ranking model from ordofit.
//   Matrix form, 16 inputs: values (1-by-neval) at the columns of x_eval
//     f = ordoeval(x_training, x_eval, neval, nx, ntraining, alpha, kernelScale, M_encoding, x_center,
//                  doEncoding, kernel, kernelParam, poly_power, doNormalization, x_min, x_max)
//   One-point form, 9 inputs, Gaussian kernel:
//     f = ordoeval(x_training, x_eval, nx, ntraining, alpha, kernelScale, M_encoding, x_center, doEncoding)
#include <cstddef>

#include "checks.hpp"
#include "host_binding.hpp"
#include "memory.hpp"
#include "ranking_evaluation.hpp"
#include "scratch.hpp"

namespace ordo {
namespace {

constexpr const char* kShapeMessage =
    "Small error: the matrix 'x_training' should have 'nx' rows and 'ntraining' columns";

std::size_t PairCount(int ntraining) { return ntraining > 1 ? CountOf(ntraining) - 1 : 0; }

void MatrixForm(int nlhs, mxArray* plhs[], const host::Inputs& in) {
  host::Outputs out(nlhs, plhs, 1);
  const host::QueryInputs q = host::ReadQueryInputs(in);
  const host::ArrayArg alpha = in.Array(5, "alpha");
  (void)in.Double(6, "kernelScale");  // checked, not used: kernelParam is the divisor
  const host::ArrayArg M_encoding = in.Array(7, "M_encoding");
  const host::ArrayArg x_center = in.Array(8, "x_center");
  const int doEncoding = in.Integer(9, "doEncoding");
  const int kernel = in.Integer(10, "kernel");
  const double kernelParam = in.Double(11, "kernelParam");
  const double poly_power = in.Double(12, "poly_power");
  const int doNormalization = in.Integer(13, "doNormalization");
  const host::ArrayArg x_min = in.Array(14, "x_min");
  const host::ArrayArg x_max = in.Array(15, "x_max");
  if (!in.ShapeMatches(0, q.nx, q.ntraining)) return;  // no output, no message

  QueryPreparation prep = host::RequireQueryPreparation(M_encoding, x_center, q.nx, doEncoding);
  prep.normalize = doNormalization == 1;
  if (prep.normalize) {
    prep.x_min = x_min.Require(CountOf(q.nx));
    prep.x_max = x_max.Require(CountOf(q.nx));
  }
  const double* points = q.QueryPoints();
  const double* coefficients = alpha.Require(PairCount(q.ntraining));
  const double* training = q.TrainingPoints();

  // The model must be finite; query points may hold NaN.
  const std::size_t dim = CountOf(q.nx);
  RequireFinite(q.x_training.Label().c_str(), training, CheckedMul(dim, CountOf(q.ntraining)));
  RequireFinite(alpha.Label().c_str(), coefficients, PairCount(q.ntraining));
  host::RequireFiniteEncoding(M_encoding, x_center, prep, q.nx);
  host::RequireFiniteKernel(kernel, 11, kernelParam, 12, poly_power);
  if (prep.normalize) {
    RequireFinite(x_min.Label().c_str(), prep.x_min, dim);
    RequireFinite(x_max.Label().c_str(), prep.x_max, dim);
  }

  MemoryPlan().Doubles(CountOf(q.neval)).Bytes(host::EvaluationScratchBytes(q.nx, q.ntraining)).Require();
  double* f = out.Create(0, 1, CountOf(q.neval));
  EvaluateRanking(training, points, q.neval, q.nx, q.ntraining, coefficients, prep, kernel, kernelParam,
                  poly_power, f);
}

void PointForm(int nlhs, mxArray* plhs[], const host::Inputs& in) {
  host::Outputs out(nlhs, plhs, 1);
  const host::ArrayArg x_training = in.Array(0, "x_training");
  const host::ArrayArg x_eval = in.Array(1, "x_eval");
  const int nx = in.Integer(2, "nx");
  const int ntraining = in.Integer(3, "ntraining");
  const host::ArrayArg alpha = in.Array(4, "alpha");
  const double kernelScale = in.Double(5, "kernelScale");
  const host::ArrayArg M_encoding = in.Array(6, "M_encoding");
  const host::ArrayArg x_center = in.Array(7, "x_center");
  const int doEncoding = in.Integer(8, "doEncoding");
  if (!in.ShapeMatches(0, nx, ntraining)) {
    host::Printf("%s", kShapeMessage);
    return;
  }

  const std::size_t dim = CountOf(nx);
  const host::EncodingInputs encoding = host::RequireEncoding(M_encoding, x_center, nx, doEncoding);
  const double* point = x_eval.Require(dim);
  const double* coefficients = alpha.Require(PairCount(ntraining));
  const double* training = x_training.Require(CheckedMul(dim, CountOf(ntraining)));

  // The model must be finite (kernelScale is its divisor); the point may hold NaN.
  RequireFinite(x_training.Label().c_str(), training, CheckedMul(dim, CountOf(ntraining)));
  RequireFinite(alpha.Label().c_str(), coefficients, PairCount(ntraining));
  RequireFinite(host::Label(5, "kernelScale").c_str(), kernelScale);
  if (encoding.M_encoding != nullptr) {
    RequireFinite(M_encoding.Label().c_str(), encoding.M_encoding, CheckedMul(dim, dim));
    RequireFinite(x_center.Label().c_str(), encoding.x_center, dim);
  }

  MemoryPlan().Doubles(1).Bytes(host::EvaluationScratchBytes(nx, ntraining)).Require();
  double* f = out.Create(0, 1, 1);
  *f = EvaluatePoint(training, point, nx, ntraining, coefficients, kernelScale, encoding.M_encoding,
                     encoding.x_center, doEncoding);
}

}  // namespace
}  // namespace ordo

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  ordo::host::RunGateway("ordoeval", [&] {
    ordo::host::CheckInputCount(nrhs, {16, 9}, "16 inputs (matrix of points) or 9 inputs (one point)");
    const ordo::host::Inputs in(nrhs, prhs);
    if (nrhs == 16)
      ordo::MatrixForm(nlhs, plhs, in);
    else
      ordo::PointForm(nlhs, plhs, in);
  });
}
