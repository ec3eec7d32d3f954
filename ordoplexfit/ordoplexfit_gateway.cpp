// ordoplexfit: trains the structured ranking model from stated pair constraints.
//   15 inputs, up to 4 outputs:
//     [x_encoded, alpha_pairs, kernelScale, npairs] = ordoplexfit(x_training, P_margins, nx, ntraining, niter,
//         epsilon, C_bounds, kernel, M_encoding, sigma_A, sigma_Pow, x_center, doEncoding, poly_offset, poly_power)
#include <cstddef>

#include "checks.hpp"
#include "host_binding.hpp"
#include "memory.hpp"
#include "pair_learning.hpp"
#include "scratch.hpp"

namespace ordo {
namespace {

void Train(int nlhs, mxArray* plhs[], const host::Inputs& in) {
  host::Outputs out(nlhs, plhs, 4);
  const host::ArrayArg x_training = in.Array(0, "x_training");
  const host::ArrayArg P_margins = in.Array(1, "P_margins");
  const int nx = in.Integer(2, "nx");
  const int ntraining = in.Integer(3, "ntraining");
  const int niter = in.Integer(4, "niter");
  (void)in.Double(5, "epsilon");  // checked, not used: every margin comes from P_margins
  const host::ArrayArg C_bounds = in.Array(6, "C_bounds");
  const int kernel = in.Integer(7, "kernel");
  const host::ArrayArg M_encoding = in.Array(8, "M_encoding");
  const double sigma_A = in.Double(9, "sigma_A");
  const double sigma_Pow = in.Double(10, "sigma_Pow");
  const host::ArrayArg x_center = in.Array(11, "x_center");
  const int doEncoding = in.Integer(12, "doEncoding");
  const double poly_offset = in.Double(13, "poly_offset");
  const double poly_power = in.Double(14, "poly_power");
  if (!in.ShapeMatches(0, nx, ntraining)) return;  // no outputs, no message

  const std::size_t dim = CountOf(nx);
  const std::size_t N = CountOf(ntraining);
  const std::size_t cells = CheckedMul(N, N);
  const double* points = x_training.Require(CheckedMul(dim, N));
  const double* margins = P_margins.Require(cells);
  const double* bounds = C_bounds.Require(cells);
  const host::EncodingInputs encoding = host::RequireEncoding(M_encoding, x_center, nx, doEncoding);

  // Non-finite values and negative bounds in what the call uses, in argument
  // order: of C_bounds only the entries of stated pairs; epsilon is not used.
  RequireFinite(x_training.Label().c_str(), points, CheckedMul(dim, N));
  RequireFinite(P_margins.Label().c_str(), margins, cells);
  RequireStatedBounds(C_bounds.Label().c_str(), bounds, margins, cells);
  if (encoding.M_encoding != nullptr) RequireFinite(M_encoding.Label().c_str(), encoding.M_encoding, CheckedMul(dim, dim));
  if (kernel == kGaussianKernel) {
    RequireFinite(host::Label(9, "sigma_A").c_str(), sigma_A);
    RequireFinite(host::Label(10, "sigma_Pow").c_str(), sigma_Pow);
  }
  if (encoding.x_center != nullptr) RequireFinite(x_center.Label().c_str(), encoding.x_center, dim);
  if (kernel == kPolynomialKernel) {
    RequireFinite(host::Label(13, "poly_offset").c_str(), poly_offset);
    RequireFinite(host::Label(14, "poly_power").c_str(), poly_power);
  }

  MemoryPlan()
      .Doubles(CheckedMul(dim, N))
      .Doubles(CheckedMul(3, cells))
      .Doubles(2)
      .Bytes(LearningPairsScratchBytes(nx, ntraining, CountPairs(margins, ntraining)))
      .Require();
  double* x_encoded = out.Create(0, dim, N);
  double* alpha_pairs = out.Create(1, CheckedMul(3, cells), 1);
  double* kernelScale = out.Create(2, 1, 1);
  double* npairs = out.Create(3, 1, 1);
  std::size_t count = 0;
  LearningPairs(points, x_encoded, margins, nx, ntraining, niter, kernel, bounds, encoding.M_encoding, sigma_A, sigma_Pow, encoding.x_center,
                doEncoding, &count, alpha_pairs, kernelScale, poly_offset, poly_power);
  *npairs = static_cast<double>(count);
}

}  // namespace
}  // namespace ordo

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  ordo::host::RunGateway("ordoplexfit", [&] {
    ordo::host::CheckInputCount(nrhs, {15}, "15 inputs");
    ordo::Train(nlhs, plhs, ordo::host::Inputs(nrhs, prhs));
  });
}
