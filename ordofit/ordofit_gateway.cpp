// ordofit: trains the pairwise ranking model.
//   Full form, 15 inputs, up to 5 outputs:
//     [x_encoded, alpha, kernelScale, x_min, x_max] = ordofit(x_training, nx, ntraining, niter, epsilon,
//         C_bounds, kernel, M_encoding, sigma_A, sigma_Pow, x_center, doEncoding, poly_offset, poly_power,
//         doNormalization)
//   Compact form, 13 inputs (or 14 with a seed), up to 3 outputs, Gaussian kernel, randomised start:
//     [x_encoded, alpha, kernelScale] = ordofit(x_training, nx, ntraining, niter, epsilon, C_bounds, kernel,
//         M_encoding, sigma_A, sigma_Pow, x_center, doEncoding, verbose [, seed])
#include <cstddef>

#include "checks.hpp"
#include "host_binding.hpp"
#include "memory.hpp"
#include "ranking_learning.hpp"
#include "scratch.hpp"

namespace ordo {
namespace {

constexpr const char* kShapeMessage =
    "Small error: the matrix 'x_training' should have 'nx' rows and 'ntraining' columns";

// The inputs that both forms share, at the same positions, read in order.
struct CommonInputs {
  host::ArrayArg x_training;
  int nx, ntraining, niter;
  double epsilon;
  host::ArrayArg C_bounds;
  int kernel;
  host::ArrayArg M_encoding;
  double sigma_A, sigma_Pow;
  host::ArrayArg x_center;
  int doEncoding;
};

CommonInputs ReadCommon(const host::Inputs& in) {
  return CommonInputs{in.Array(0, "x_training"), in.Integer(1, "nx"),      in.Integer(2, "ntraining"),
                      in.Integer(3, "niter"),    in.Double(4, "epsilon"),  in.Array(5, "C_bounds"),
                      in.Integer(6, "kernel"),   in.Array(7, "M_encoding"), in.Double(8, "sigma_A"),
                      in.Double(9, "sigma_Pow"), in.Array(10, "x_center"), in.Integer(11, "doEncoding")};
}

// Arrays the driver will read, checked against the lengths it reads.
struct CheckedArrays {
  const double* x_training;
  const double* C_bounds;
  const double* M_encoding;
  const double* x_center;
};

std::size_t PairCount(int ntraining) { return ntraining > 1 ? CountOf(ntraining) - 1 : 0; }

CheckedArrays CheckLengths(const CommonInputs& c) {
  const std::size_t dim = CountOf(c.nx);
  const host::EncodingInputs encoding = host::RequireEncoding(c.M_encoding, c.x_center, c.nx, c.doEncoding);
  return CheckedArrays{c.x_training.Require(CheckedMul(dim, CountOf(c.ntraining))),
                       c.C_bounds.Require(PairCount(c.ntraining)), encoding.M_encoding, encoding.x_center};
}

// Refuses non-finite values and negative bounds in what the call uses, in
// argument order. The polynomial parameters are checked by the full form.
void CheckValues(const CommonInputs& c, const CheckedArrays& a, bool gaussian) {
  const std::size_t dim = CountOf(c.nx);
  RequireFinite(c.x_training.Label().c_str(), a.x_training, CheckedMul(dim, CountOf(c.ntraining)));
  RequireFinite(host::Label(4, "epsilon").c_str(), c.epsilon);
  RequireBounds(c.C_bounds.Label().c_str(), a.C_bounds, PairCount(c.ntraining));
  if (a.M_encoding != nullptr) RequireFinite(c.M_encoding.Label().c_str(), a.M_encoding, CheckedMul(dim, dim));
  if (gaussian) {
    RequireFinite(host::Label(8, "sigma_A").c_str(), c.sigma_A);
    RequireFinite(host::Label(9, "sigma_Pow").c_str(), c.sigma_Pow);
  }
  if (a.x_center != nullptr) RequireFinite(c.x_center.Label().c_str(), a.x_center, dim);
}

void FullForm(int nlhs, mxArray* plhs[], const host::Inputs& in) {
  host::Outputs out(nlhs, plhs, 5);
  const CommonInputs c = ReadCommon(in);
  const double poly_offset = in.Double(12, "poly_offset");
  const double poly_power = in.Double(13, "poly_power");
  const int doNormalization = in.Integer(14, "doNormalization");
  if (!in.ShapeMatches(0, c.nx, c.ntraining)) return;  // no outputs, no message
  const CheckedArrays a = CheckLengths(c);
  CheckValues(c, a, c.kernel == kGaussianKernel);
  if (c.kernel == kPolynomialKernel) {
    RequireFinite(host::Label(12, "poly_offset").c_str(), poly_offset);
    RequireFinite(host::Label(13, "poly_power").c_str(), poly_power);
  }

  const std::size_t dim = CountOf(c.nx);
  const std::size_t pairs = PairCount(c.ntraining);
  MemoryPlan()
      .Doubles(CheckedMul(dim, CountOf(c.ntraining)))
      .Doubles(pairs)
      .Doubles(1 + 2 * dim)
      .Bytes(LearningScratchBytes(c.nx, c.ntraining))
      .Require();
  double* x_encoded = out.Create(0, dim, CountOf(c.ntraining));
  double* alpha = out.Create(1, pairs, 1);
  double* kernelScale = out.Create(2, 1, 1);
  double* x_min = out.Create(3, dim, 1);
  double* x_max = out.Create(4, dim, 1);
  Learning(a.x_training, x_encoded, c.nx, c.ntraining, c.niter, c.kernel, c.epsilon, a.C_bounds, a.M_encoding,
           c.sigma_A, c.sigma_Pow, a.x_center, c.doEncoding, alpha, kernelScale, poly_offset, poly_power,
           doNormalization, x_min, x_max);
}

void CompactForm(int nlhs, mxArray* plhs[], int nrhs, const host::Inputs& in) {
  host::Outputs out(nlhs, plhs, 3);
  const int verbose = in.Integer(12, "verbose");
  const CommonInputs c = ReadCommon(in);
  // The optional seed makes the randomised start repeatable.
  const bool seeded = nrhs == 14;
  const unsigned seed = seeded ? static_cast<unsigned>(in.Integer(13, "seed")) : 0u;
  if (verbose == 1) {
    host::Printf("nx = %d\n", c.nx);
    host::Printf("ntraining = %d\n", c.ntraining);
    host::Printf("niter = %d\n", c.niter);
    host::Printf("epsilon = %f\n", c.epsilon);
    host::Printf("kernel = %d\n", c.kernel);
    host::Printf("sigma_A = %f\n", c.sigma_A);
    host::Printf("sigma_Pow = %f\n", c.sigma_Pow);
    host::Printf("doEncoding = %d\n", c.doEncoding);
    host::Printf("rowLen=%d\n", static_cast<int>(in.Columns(0)));
    host::Printf("colLen=%d\n", static_cast<int>(in.Rows(0)));
  }
  if (!in.ShapeMatches(0, c.nx, c.ntraining)) {
    host::Printf("%s", kShapeMessage);
    return;
  }
  const CheckedArrays a = CheckLengths(c);
  CheckValues(c, a, true);  // always the Gaussian kernel

  const std::size_t pairs = PairCount(c.ntraining);
  MemoryPlan()
      .Doubles(CheckedMul(CountOf(c.nx), CountOf(c.ntraining)))
      .Doubles(pairs + 1)
      .Bytes(LearningScratchBytes(c.nx, c.ntraining))
      .Require();
  double* x_encoded = out.Create(0, CountOf(c.nx), CountOf(c.ntraining));
  double* alpha = out.Create(1, pairs, 1);
  double* kernelScale = out.Create(2, 1, 1);
  Learning(a.x_training, x_encoded, c.nx, c.ntraining, c.niter, c.kernel, c.epsilon, a.C_bounds, a.M_encoding,
           c.sigma_A, c.sigma_Pow, a.x_center, c.doEncoding, alpha, kernelScale, seeded ? &seed : nullptr);
}

}  // namespace
}  // namespace ordo

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  ordo::host::RunGateway("ordofit", [&] {
    ordo::host::CheckInputCount(nrhs, {15, 13, 14},
                                "15 inputs (full form), or 13 or 14 inputs (compact form, 14 with a seed)");
    const ordo::host::Inputs in(nrhs, prhs);
    if (nrhs == 15)
      ordo::FullForm(nlhs, plhs, in);
    else
      ordo::CompactForm(nlhs, plhs, nrhs, in);
  });
}
