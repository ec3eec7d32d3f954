// regrofit's gateway, and regroeval's on the models it returns, through the stand-in host.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gateway_test.hpp"

namespace {

using namespace gateway_test;

// Four 2-D points on a line, targets 0, 1, 2, 3; encoding given but off.
Args FitArgs() {
  // Sixteen inputs: niter 1000, tolerance 1e-6, epsilon 0.1, a bound of 5 per point and the
  // Gaussian kernel. Identity encoding is supplied, but doEncoding (input 14) is 0.
  return {Matrix(2, 4, {0, 0, 1, 0, 2, 0, 3, 0}),  // x_training
          Matrix(4, 1, {0, 1, 2, 3}),              // y_training
          Scalar(2), Scalar(4), Scalar(1000), Scalar(1e-6), Scalar(0.1),
          Matrix(4, 1, {5, 5, 5, 5}),   // C_bounds
          Scalar(0),                    // kernel
          Matrix(2, 2, {1, 0, 0, 1}),   // M_encoding
          Scalar(1), Scalar(1),         // sigma_A, sigma_Pow
          Matrix(2, 1, {0, 0}),         // x_center
          Scalar(0), Scalar(1), Scalar(2)};
}

// Builds regroeval's fourteen inputs from a fit: output 0 (x_encoded) becomes the training points,
// output 1 alpha, and output 3 the bias (input 11). Output 2 goes in input 13, and neval is the
// number of 2-D points given.
Args EvalArgs(const shim::Call& fit, const std::vector<double>& points) {
  return {fit.outputs[0],
          Matrix(2, points.size() / 2, points),
          Scalar(static_cast<double>(points.size() / 2)),
          Scalar(2), Scalar(4),
          fit.outputs[1],
          Scalar(123.0),  // kernelScale: not used
          Matrix(2, 2, {1, 0, 0, 1}), Matrix(2, 1, {0, 0}), Scalar(0),
          fit.outputs[3],
          Scalar(0), fit.outputs[2], Scalar(0)};
}

TEST(RegroGateways, FitThenEvaluateFollowsTheTargets) {
  const auto fit = Invoke(regrofit_mexFunction, 4, FitArgs());
  ASSERT_FALSE(fit.failed) << fit.error.message;
  EXPECT_EQ(fit.Rows(0), 2u);
  EXPECT_EQ(fit.Columns(0), 4u);
  EXPECT_EQ(fit.Values(0), std::vector<double>({0, 0, 1, 0, 2, 0, 3, 0}));  // copied, encoding off
  EXPECT_EQ(fit.Rows(1), 4u);
  EXPECT_EQ(fit.Columns(1), 1u);
  const auto f = Invoke(regroeval_mexFunction, 1, EvalArgs(fit, {0, 0, 1, 0, 2, 0, 3, 0}));
  ASSERT_FALSE(f.failed) << f.error.message;
  ASSERT_EQ(f.Columns(0), 4u);
  // Each prediction must lie within epsilon (0.1) plus tolerance (1e-6) of its target 0, 1, 2 or
  // 3.
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(f.Values(0)[i], i, 0.1 + 1e-6) << i;

  // One output asked for: only x_encoded is stored, nothing past the slot.
  const auto one = Invoke(regrofit_mexFunction, 1, FitArgs());
  ASSERT_FALSE(one.failed);
  EXPECT_EQ(one.Values(0), fit.Values(0));
  // Integer and logical scalars are read by value.
  Args typed = FitArgs();
  // An int32 nx and a logical doEncoding of 0 must give the same alpha as the double inputs.
  typed[2] = Make(Kind::kInt32, 1, 1, {2});
  typed[13] = Make(Kind::kLogical, 1, 1, {0});
  const auto same = Invoke(regrofit_mexFunction, 4, typed);
  ASSERT_FALSE(same.failed) << same.error.message;
  EXPECT_EQ(same.Values(1), fit.Values(1));
}

TEST(RegroGateways, ShapeMismatchReturnsNothingSilently) {
  // nx*ntraining values of 10, 6, 12, 4 and -8 all differ from the 8 values in x_training. Even a
  // negative nx is a silent shape mismatch rather than a refused integer.
  for (auto [nx, n] : {std::pair{2, 5}, {2, 3}, {3, 4}, {1, 4}, {-2, 4}}) {
    Args a = FitArgs();
    a[2] = Scalar(nx);
    a[3] = Scalar(n);
    const auto call = Invoke(regrofit_mexFunction, 4, a);
    EXPECT_FALSE(call.failed) << call.error.message;
    for (const auto& out : call.outputs) EXPECT_EQ(out, nullptr);
    EXPECT_EQ(call.printed, "");
  }
  const auto fit = Invoke(regrofit_mexFunction, 4, FitArgs());
  Args e = EvalArgs(fit, {0, 0});
  // ntraining 3 does not match the 2-by-4 encoded training points from the fit.
  e[4] = Scalar(3);
  const auto call = Invoke(regroeval_mexFunction, 1, e);
  EXPECT_FALSE(call.failed);
  EXPECT_EQ(call.outputs[0], nullptr);
}

// Zero points with ntraining 0 and empty y_training and C_bounds. x_encoded has no columns, alpha
// has no rows, and the bias output is exactly 0.
TEST(RegroGateways, NoPointGivesEmptyModelAndZeroBias) {
  Args a = FitArgs();
  a[0] = Make(Kind::kDouble, 2, 0);
  a[1] = Make(Kind::kDouble, 0, 0);
  a[3] = Scalar(0);
  a[7] = Make(Kind::kDouble, 0, 0);
  const auto fit = Invoke(regrofit_mexFunction, 4, a);
  ASSERT_FALSE(fit.failed) << fit.error.message;
  EXPECT_EQ(fit.Columns(0), 0u);
  EXPECT_EQ(fit.Rows(1), 0u);
  EXPECT_EQ(fit.Values(3), std::vector<double>({0.0}));
}

// One refused call: the input to change (or -1 to drop the last one), the expected error id, and a
// text its message must contain.
struct BadCall {
  int position;  // input to replace, or -1 for the argument count
  std::shared_ptr<mxArray> value;
  const char* id;
  const char* named;  // the argument the message must name
};

// Applies one BadCall to a copy of a valid argument list. It checks the error id, that the message
// names the argument, and that no output slot is left set.
void ExpectRefused(void (*gateway)(int, mxArray*[], int, const mxArray*[]), const Args& good, int nlhs,
                   const BadCall& bad) {
  Args a = good;
  if (bad.position < 0)
    a.pop_back();
  else
    a[bad.position] = bad.value;
  const auto call = Invoke(gateway, nlhs, a);
  ASSERT_TRUE(call.failed) << bad.id;
  EXPECT_EQ(call.error.id, bad.id) << call.error.message;
  EXPECT_NE(call.error.message.find(bad.named), std::string::npos) << call.error.message;
  for (const auto& out : call.outputs) EXPECT_EQ(out, nullptr) << bad.id;
}

TEST(RegroGateways, RegrofitRefusesBadInputNamingIt) {
  // "16" expects the nargin message to state the input count. y_training and C_bounds need 4
  // values, one per point. 1e10 lies outside the integer range for kernel.
  const BadCall cases[] = {
      {-1, nullptr, "regrofit:nargin", "16"},
      {1, Matrix(3, 1, {0, 1, 2}), "regrofit:tooShort", "y_training"},
      {7, Matrix(1, 3, {5, 5, 5}), "regrofit:tooShort", "C_bounds"},
      {0, Make(Kind::kInt32, 2, 4), "regrofit:notDouble", "x_training"},
      {1, Make(Kind::kComplexDouble, 4, 1), "regrofit:notDouble", "y_training"},
      {7, Make(Kind::kSparseDouble, 4, 1), "regrofit:notDouble", "C_bounds"},
      {4, Scalar(NAN), "regrofit:badInteger", "niter"},
      {8, Scalar(1e10), "regrofit:badInteger", "kernel"},
      {5, Make(Kind::kChar, 1, 1), "regrofit:notScalar", "tolerance"},
      {6, Make(Kind::kDouble, 0, 0), "regrofit:notScalar", "epsilon"},
      {15, Make(Kind::kCell, 1, 1), "regrofit:notScalar", "poly_power"},
  };
  for (const BadCall& c : cases) ExpectRefused(regrofit_mexFunction, FitArgs(), 4, c);

  // Encoding on: M_encoding and x_center must hold nx*nx and nx values.
  Args encode = FitArgs();
  encode[13] = Scalar(1);
  // With encoding on, 3 values for M_encoding fall short of nx*nx = 4, and 1 value for x_center
  // falls short of nx = 2.
  ExpectRefused(regrofit_mexFunction, encode, 4, {9, Matrix(1, 3, {1, 0, 0}), "regrofit:tooShort", "M_encoding"});
  ExpectRefused(regrofit_mexFunction, encode, 4, {12, Matrix(1, 1, {0}), "regrofit:tooShort", "x_center"});
  // Encoding off: they are not read, so any double array will do.
  Args off = FitArgs();
  off[9] = Make(Kind::kDouble, 0, 0);
  off[12] = Make(Kind::kDouble, 0, 0);
  EXPECT_FALSE(Invoke(regrofit_mexFunction, 4, off).failed);

  // regrofit gives at most four outputs.
  const auto tooMany = Invoke(regrofit_mexFunction, 5, FitArgs());
  EXPECT_EQ(tooMany.error.id, "regrofit:nargout");
}

TEST(RegroGateways, RegroevalRefusesBadInputNamingIt) {
  const auto fit = Invoke(regrofit_mexFunction, 4, FitArgs());
  // Two query points, (0, 0) and (1, 1).
  const Args good = EvalArgs(fit, {0, 0, 1, 1});
  // 2 values of x_eval are short of nx * neval = 4, and alpha needs one value per training point
  // (4). -1 is a negativeCount; Inf is a badInteger.
  const BadCall cases[] = {
      {-1, nullptr, "regroeval:nargin", "14"},
      {1, Matrix(2, 1, {0, 0}), "regroeval:tooShort", "x_eval"},
      {5, Matrix(3, 1, {1, 1, 1}), "regroeval:tooShort", "alpha"},
      {2, Scalar(-1), "regroeval:negativeCount", "neval"},
      {2, Scalar(INFINITY), "regroeval:badInteger", "neval"},
      {6, Make(Kind::kChar, 1, 1), "regroeval:notScalar", "kernelScale"},
      {10, Make(Kind::kComplexDouble, 1, 1), "regroeval:notScalar", "bias"},
      {1, Make(Kind::kLogical, 2, 2), "regroeval:notDouble", "x_eval"},
  };
  for (const BadCall& c : cases) ExpectRefused(regroeval_mexFunction, good, 1, c);
  Args encode = good;
  // regroeval's doEncoding is input 10; turning it on makes M_encoding and x_center subject to
  // length checks.
  encode[9] = Scalar(1);
  ExpectRefused(regroeval_mexFunction, encode, 1, {7, Matrix(1, 1, {1}), "regroeval:tooShort", "M_encoding"});
  ExpectRefused(regroeval_mexFunction, encode, 1, {8, Matrix(1, 1, {0}), "regroeval:tooShort", "x_center"});
  EXPECT_EQ(Invoke(regroeval_mexFunction, 2, good).error.id, "regroeval:nargout");

  // neval 0 gives an empty row; x_eval need hold nothing then.
  Args none = good;
  none[1] = Make(Kind::kDouble, 0, 0);
  none[2] = Scalar(0);
  const auto call = Invoke(regroeval_mexFunction, 1, none);
  ASSERT_FALSE(call.failed) << call.error.message;
  // Even when empty, the result is a 1-by-0 row.
  EXPECT_EQ(call.Rows(0), 1u);
  EXPECT_EQ(call.Columns(0), 0u);
}

}  // namespace
