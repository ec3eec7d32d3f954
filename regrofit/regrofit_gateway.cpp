// regrofit: trains the epsilon-insensitive support vector regression model.
//   16 inputs, up to 4 outputs:
//     [x_encoded, alpha, kernelScale, bias] = regrofit(x_training, y_training, nx, ntraining, niter, tolerance,
//         epsilon, C_bounds, kernel, M_encoding, sigma_A, sigma_Pow, x_center, doEncoding, poly_offset, poly_power)
#include <cstddef>

#include "checks.hpp"
#include "host_binding.hpp"
#include "memory.hpp"
#include "regression_learning.hpp"
#include "scratch.hpp"

namespace ordo {
namespace {

void Gateway(int nlhs, mxArray* plhs[], const host::Inputs& in) {
  host::Outputs out(nlhs, plhs, 4);
  const host::ArrayArg x_training = in.Array(0, "x_training");
  const host::ArrayArg y_training = in.Array(1, "y_training");
  const int nx = in.Integer(2, "nx");
  const int ntraining = in.Integer(3, "ntraining");
  const int niter = in.Integer(4, "niter");
  const double tolerance = in.Double(5, "tolerance");
  const double epsilon = in.Double(6, "epsilon");
  const host::ArrayArg C_bounds = in.Array(7, "C_bounds");
  const int kernel = in.Integer(8, "kernel");
  const host::ArrayArg M_encoding = in.Array(9, "M_encoding");
  const double sigma_A = in.Double(10, "sigma_A");
  const double sigma_Pow = in.Double(11, "sigma_Pow");
  const host::ArrayArg x_center = in.Array(12, "x_center");
  const int doEncoding = in.Integer(13, "doEncoding");
  const double poly_offset = in.Double(14, "poly_offset");
  const double poly_power = in.Double(15, "poly_power");
  if (!in.ShapeMatches(0, nx, ntraining)) return;  // no outputs, no message

  const std::size_t dim = CountOf(nx);
  const std::size_t points = CountOf(ntraining);
  const double* x = x_training.Require(CheckedMul(dim, points));
  const double* y = y_training.Require(points);
  const double* C = C_bounds.Require(points);
  const host::EncodingInputs encoding = host::RequireEncoding(M_encoding, x_center, nx, doEncoding);

  // Non-finite values and negative bounds in what the call uses, in argument order.
  RequireFinite(x_training.Label().c_str(), x, CheckedMul(dim, points));
  RequireFinite(y_training.Label().c_str(), y, points);
  RequireFinite(host::Label(5, "tolerance").c_str(), tolerance);
  RequireFinite(host::Label(6, "epsilon").c_str(), epsilon);
  RequireBounds(C_bounds.Label().c_str(), C, points);
  if (encoding.M_encoding != nullptr) RequireFinite(M_encoding.Label().c_str(), encoding.M_encoding, CheckedMul(dim, dim));
  if (kernel == kGaussianKernel) {
    RequireFinite(host::Label(10, "sigma_A").c_str(), sigma_A);
    RequireFinite(host::Label(11, "sigma_Pow").c_str(), sigma_Pow);
  }
  if (encoding.x_center != nullptr) RequireFinite(x_center.Label().c_str(), encoding.x_center, dim);
  if (kernel == kPolynomialKernel) {
    RequireFinite(host::Label(14, "poly_offset").c_str(), poly_offset);
    RequireFinite(host::Label(15, "poly_power").c_str(), poly_power);
  }

  MemoryPlan()
      .Doubles(CheckedMul(dim, points))
      .Doubles(points + 2)
      .Bytes(LearningRegressionScratchBytes(nx, ntraining))
      .Require();
  double* x_encoded = out.Create(0, dim, points);
  double* alpha = out.Create(1, points, 1);
  double* kernelScale = out.Create(2, 1, 1);
  double* bias = out.Create(3, 1, 1);
  LearningRegression(x, y, x_encoded, nx, ntraining, niter, kernel, tolerance, epsilon, C, encoding.M_encoding, sigma_A,
                     sigma_Pow, encoding.x_center, doEncoding, alpha, kernelScale, bias, poly_offset, poly_power);
}

}  // namespace
}  // namespace ordo

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  ordo::host::RunGateway("regrofit", [&] {
    ordo::host::CheckInputCount(nrhs, {16}, "16 inputs");
    ordo::Gateway(nlhs, plhs, ordo::host::Inputs(nrhs, prhs));
  });
}
