// ordofit's and ordoeval's gateways through the stand-in host: argument lists,
// validation, outputs and the shape test.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ranking_evaluation.hpp"
#include "ranking_learning.hpp"
#include "gateway_test.hpp"

namespace {

using namespace gateway_test;

// Four ranked 2-D points, best first.
const std::vector<double> kPoints = {0, 0, 1, 0.5, 2, 2, 3, 2.5};
// One bound per entry of alpha, which has ntraining - 1 = 3 entries here. The compact test checks
// that each fitted alpha stays at or below its bound.
const std::vector<double> kBounds = {10, 20, 30};
const std::vector<double> kM = {1, 0.5, 0, 2};
const std::vector<double> kCenter = {0.5, -1};

// x_training, nx, ntraining, niter, epsilon, C_bounds, kernel, M_encoding,
// sigma_A, sigma_Pow, x_center, doEncoding, poly_offset, poly_power, doNormalization
Args FullFit() {
  // Gaussian kernel (0) with encoding and normalization both on, so every optional step of the fit
  // runs.
  return {Matrix(2, 4, kPoints), Scalar(2), Scalar(4), Scalar(50), Scalar(0.5), Matrix(3, 1, kBounds), Scalar(0),
          Matrix(2, 2, kM), Scalar(1.2), Scalar(1), Matrix(2, 1, kCenter), Scalar(1), Scalar(1), Scalar(2),
          Scalar(1)};
}

// The first twelve of the full form, then verbose.
Args CompactFit(double verbose) {
  // Keeps inputs 1 to 12 (x_training through doEncoding) and appends verbose as the thirteenth,
  // giving the compact form's argument list.
  Args a = FullFit();
  a.resize(12);
  a.push_back(Scalar(verbose));
  return a;
}

// Recomputes the fit with ordo::Learning from the same values and demands bit-equal outputs. The
// last two outputs hold nx values each.
TEST(OrdofitGateway, FullFormWiresEveryArgument) {
  const auto call = Invoke(ordofit_mexFunction, 5, FullFit());
  ASSERT_FALSE(call.failed) << call.error.message;
  std::vector<double> xe(8), alpha(3), lo(2), hi(2);
  double scale;
  ordo::RankingParams params;
  params.encoding = {true, kM.data(), kCenter.data()};
  // Field order follows the gateway's inputs: selector 0, sigma_A 1.2, sigma_Pow 1, poly_offset 1,
  // poly_power 2.
  params.kernel = {0, 1.2, 1, 1, 2};
  params.niter = 50;
  params.epsilon = 0.5;
  params.C_bounds = kBounds.data();
  params.normalize = true;
  ordo::Learning(kPoints.data(), 2, 4, params, {xe.data(), alpha.data(), &scale, lo.data(), hi.data()});
  EXPECT_EQ(call.Values(0), xe);
  EXPECT_EQ(call.Values(1), alpha);
  EXPECT_EQ(call.Values(2)[0], scale);
  EXPECT_EQ(call.Values(3), lo);
  EXPECT_EQ(call.Values(4), hi);
  EXPECT_EQ(call.Rows(0), 2u);
  EXPECT_EQ(call.Columns(0), 4u);
  EXPECT_EQ(call.Rows(1), 3u);
  EXPECT_EQ(call.Columns(1), 1u);
  // The full form prints nothing, even on success.
  EXPECT_EQ(call.printed, "");
}

TEST(OrdofitGateway, StoresOnlyTheRequestedOutputs) {
  for (int nlhs : {0, 1, 2}) {
    const auto call = Invoke(ordofit_mexFunction, nlhs, FullFit());  // ASan guards the slots past nlhs
    ASSERT_FALSE(call.failed) << call.error.message;
    // The stored output count is max(nlhs, 1), so nlhs 0 and nlhs 1 both yield one output.
    EXPECT_EQ(call.outputs.size(), static_cast<std::size_t>(nlhs > 1 ? nlhs : 1));
    for (const auto& out : call.outputs) EXPECT_NE(out, nullptr);
  }
}

// verbose 0 prints nothing. verbose 1 prints a trace of the scalar inputs and the x_training
// dimensions, and changes no result.
TEST(OrdofitGateway, CompactFormTracesAndTrains) {
  const auto quiet = Invoke(ordofit_mexFunction, 3, CompactFit(0));
  ASSERT_FALSE(quiet.failed) << quiet.error.message;
  EXPECT_EQ(quiet.printed, "");
  EXPECT_EQ(quiet.Values(1).size(), 3u);
  // Each fitted alpha stays within its bound from C_bounds.
  for (int p = 0; p < 3; ++p) EXPECT_LE(quiet.Values(1)[p], kBounds[p]);

  const auto traced = Invoke(ordofit_mexFunction, 3, CompactFit(1));
  // The trace is compared verbatim, six-decimal %f values included. Any change of wording, order
  // or number format breaks this check.
  EXPECT_EQ(traced.printed,
            "nx = 2\nntraining = 4\nniter = 50\nepsilon = 0.500000\nkernel = 0\nsigma_A = 1.200000\n"
            "sigma_Pow = 1.000000\ndoEncoding = 1\nrowLen=4\ncolLen=2\n");
  EXPECT_EQ(traced.Values(0), quiet.Values(0));
  EXPECT_EQ(traced.Values(2), quiet.Values(2));
}

TEST(OrdofitGateway, ShapeMismatchGivesNoOutput) {
  for (int form : {15, 13}) {
    // nx*ntraining is 6, 10 and 12, none equal to the 8 values held by x_training.
    for (auto [nx, n] : {std::pair{2, 3}, std::pair{2, 5}, std::pair{3, 4}}) {
      Args a = form == 15 ? FullFit() : CompactFit(0);
      a[1] = Scalar(nx);
      a[2] = Scalar(n);
      // Nine bounds cover ntraining - 1 for every n tried (at most 4), so only the shape test can
      // stop the call.
      a[5] = Matrix(1, 9, std::vector<double>(9, 1.0));
      const auto call = Invoke(ordofit_mexFunction, 1, a);
      EXPECT_FALSE(call.failed) << call.error.message;
      EXPECT_EQ(call.outputs[0], nullptr);
      // The full form fails silently and the compact form prints this message; neither raises an
      // error.
      EXPECT_EQ(call.printed, form == 15 ? ""
                                         : "Small error: the matrix 'x_training' should have 'nx' rows and "
                                           "'ntraining' columns");
    }
  }
}

TEST(OrdofitGateway, RefusesBadInput) {
  struct Case {
    int index;
    std::shared_ptr<mxArray> value;
    const char* id;
  };
  // Complex and sparse arrays count as notDouble, and an empty 0-by-0 or a 1-by-2 value as
  // notScalar. -3e9 for nx is a badInteger like NaN and Inf. A one-value x_center is tooShort
  // because nx is 2.
  const Case cases[] = {
      {0, Make(Kind::kInt32, 2, 4), "ordofit:notDouble"},
      {5, Make(Kind::kComplexDouble, 3, 1), "ordofit:notDouble"},
      {7, Make(Kind::kSparseDouble, 2, 2), "ordofit:notDouble"},
      {3, Scalar(NAN), "ordofit:badInteger"},
      {3, Scalar(INFINITY), "ordofit:badInteger"},
      {1, Scalar(-3e9), "ordofit:badInteger"},
      {4, Make(Kind::kChar, 1, 1), "ordofit:notScalar"},
      {8, Make(Kind::kDouble, 0, 0), "ordofit:notScalar"},
      {9, Make(Kind::kCell, 1, 1), "ordofit:notScalar"},
      {6, Matrix(1, 2, {0, 1}), "ordofit:notScalar"},
      {5, Matrix(2, 1, {1, 1}), "ordofit:tooShort"},
      {7, Matrix(1, 3, {1, 0, 0}), "ordofit:tooShort"},
      {10, Scalar(0), "ordofit:tooShort"},
  };
  for (const Case& c : cases) {
    Args a = FullFit();
    a[c.index] = c.value;
    const auto call = Invoke(ordofit_mexFunction, 2, a);
    EXPECT_TRUE(call.failed) << c.id;
    EXPECT_EQ(call.error.id, c.id) << call.error.message;
  }
  // One input matches no form. Six outputs exceed the full form's five, and four exceed the
  // compact form's three.
  EXPECT_EQ(Invoke(ordofit_mexFunction, 1, {Scalar(1)}).error.id, "ordofit:nargin");
  EXPECT_EQ(Invoke(ordofit_mexFunction, 6, FullFit()).error.id, "ordofit:nargout");
  EXPECT_EQ(Invoke(ordofit_mexFunction, 4, CompactFit(0)).error.id, "ordofit:nargout");
}

// With encoding and normalization off, empty M_encoding and x_center pass. With neither step
// applied, x_encoded equals the training points.
TEST(OrdofitGateway, UnreadArraysNeedNoLength) {
  Args a = FullFit();
  a[7] = Make(Kind::kDouble, 0, 0);  // encoding off: M_encoding and x_center are not read
  a[10] = Make(Kind::kDouble, 0, 0);
  a[11] = Scalar(0);
  a[3] = Make(Kind::kLogical, 1, 1, {1});  // a logical scalar is read by value
  a[1] = Make(Kind::kInt32, 1, 1, {2});
  a[2] = Scalar(4.7);  // truncated toward zero
  a[14] = Scalar(0);
  const auto call = Invoke(ordofit_mexFunction, 1, a);
  ASSERT_FALSE(call.failed) << call.error.message;
  EXPECT_EQ(call.Values(0), kPoints);
}

// With one point, ntraining - 1 = 0 bounds, so an empty C_bounds is long enough and alpha comes
// out 0-by-1. The scale output must still be finite.
TEST(OrdofitGateway, FewerThanTwoPointsGiveAnEmptyAlpha) {
  Args a = FullFit();
  a[0] = Matrix(2, 1, {1, 2});
  a[2] = Scalar(1);
  a[5] = Make(Kind::kDouble, 0, 0);
  const auto call = Invoke(ordofit_mexFunction, 3, a);
  ASSERT_FALSE(call.failed) << call.error.message;
  EXPECT_EQ(call.Rows(1), 0u);
  EXPECT_EQ(call.Columns(1), 1u);
  EXPECT_TRUE(std::isfinite(call.Values(2)[0]));
}

// x_training, x_eval, neval, nx, ntraining, alpha, kernelScale, M_encoding,
// x_center, doEncoding, kernel, kernelParam, poly_power, doNormalization, x_min, x_max
Args MatrixEval(const std::vector<double>& alpha) {
  // Sixteen inputs with three query points. Normalization rescales with x_min (-1, 0) and x_max
  // (3, 4).
  return {Matrix(2, 4, kPoints), Matrix(2, 3, {0, 1, 1, 1, 2, 0}), Scalar(3), Scalar(2), Scalar(4),
          Matrix(3, 1, alpha),   Scalar(99), Matrix(2, 2, kM), Matrix(2, 1, kCenter), Scalar(1), Scalar(0),
          Scalar(1.5),           Scalar(2),  Scalar(1), Matrix(2, 1, {-1, 0}), Matrix(2, 1, {3, 4})};
}

// Compares with ordo::EvaluateRanking on the same model. The result is a 1-by-neval row.
TEST(OrdoevalGateway, MatrixFormWiresEveryArgument) {
  const std::vector<double> alpha = {0.5, 0, 2};
  const auto call = Invoke(ordoeval_mexFunction, 1, MatrixEval(alpha));
  ASSERT_FALSE(call.failed) << call.error.message;
  ordo::QueryPreparation prep;
  prep.encode = prep.normalize = true;
  prep.M_encoding = kM.data();
  prep.x_center = kCenter.data();
  const double lo[] = {-1, 0}, hi[] = {3, 4}, q[] = {0, 1, 1, 1, 2, 0};
  prep.x_min = lo;
  prep.x_max = hi;
  std::vector<double> want(3);
  // FromSelector takes the kernel selector (0), kernelParam (1.5) and poly_power (2), as passed to
  // the gateway.
  ordo::EvaluateRanking({kPoints.data(), 2, 4, alpha.data(), ordo::Kernel::FromSelector(0, 1.5, 2)}, prep, q, 3,
                        want.data());
  EXPECT_EQ(call.Values(0), want);
  EXPECT_EQ(call.Rows(0), 1u);
  EXPECT_EQ(call.Columns(0), 3u);

  Args changed = MatrixEval(alpha);
  changed[6] = Scalar(-7);  // kernelScale is not used by this form
  EXPECT_EQ(Invoke(ordoeval_mexFunction, 1, changed).Values(0), want);

  Args none = MatrixEval(alpha);
  // neval 0 gives a result with no columns and no error.
  none[2] = Scalar(0);
  const auto empty = Invoke(ordoeval_mexFunction, 1, none);
  ASSERT_FALSE(empty.failed);
  EXPECT_EQ(empty.Columns(0), 0u);
}

TEST(OrdoevalGateway, PointFormMatchesMatrixForm) {
  const std::vector<double> alpha = {0.5, 0, 2};
  // Nine inputs: one nx-by-1 query, no neval, and kernelScale (1.5) where the matrix form has
  // kernelParam. (1, 1) is column 1 of the matrix form's x_eval, hence index [1] below.
  const Args point = {Matrix(2, 4, kPoints), Matrix(2, 1, {1, 1}), Scalar(2), Scalar(4), Matrix(3, 1, alpha),
                      Scalar(1.5),           Matrix(2, 2, kM),     Matrix(2, 1, kCenter), Scalar(1)};
  const auto one = Invoke(ordoeval_mexFunction, 1, point);
  ASSERT_FALSE(one.failed) << one.error.message;
  Args matrix = MatrixEval(alpha);
  matrix[13] = Scalar(0);  // no rescaling in the one-point form
  EXPECT_EQ(one.Values(0)[0], Invoke(ordoeval_mexFunction, 1, matrix).Values(0)[1]);

  Args wrong = point;
  // ntraining 3 against 8 training values fails the shape test: no error, a null output and the
  // printed message.
  wrong[3] = Scalar(3);
  const auto mismatch = Invoke(ordoeval_mexFunction, 1, wrong);
  EXPECT_FALSE(mismatch.failed);
  EXPECT_EQ(mismatch.outputs[0], nullptr);
  EXPECT_EQ(mismatch.printed, "Small error: the matrix 'x_training' should have 'nx' rows and 'ntraining' columns");
}

TEST(OrdoevalGateway, RefusesBadInput) {
  struct Case {
    int index;
    std::shared_ptr<mxArray> value;
    const char* id;
  };
  // neval 4 exceeds x_eval's three points, and alpha needs 3 values but gets 2. x_min and x_max
  // need nx = 2 values. A logical x_eval is not double, a complex kernelParam is not a scalar, and
  // a NaN kernel selector is not an integer.
  const Case cases[] = {
      {2, Scalar(-1), "ordoeval:negativeCount"},
      {2, Scalar(4), "ordoeval:tooShort"},  // x_eval holds 3 points
      {5, Matrix(2, 1, {1, 1}), "ordoeval:tooShort"},
      {14, Scalar(0), "ordoeval:tooShort"},
      {15, Make(Kind::kDouble, 0, 0), "ordoeval:tooShort"},
      {1, Make(Kind::kLogical, 2, 3), "ordoeval:notDouble"},
      {11, Make(Kind::kComplexDouble, 1, 1), "ordoeval:notScalar"},
      {10, Scalar(NAN), "ordoeval:badInteger"},
  };
  for (const Case& c : cases) {
    Args a = MatrixEval({1, 1, 1});
    a[c.index] = c.value;
    const auto call = Invoke(ordoeval_mexFunction, 1, a);
    EXPECT_EQ(call.error.id, c.id) << call.error.message;
  }
  // Two inputs match neither form. ordoeval gives one output, so nlhs 2 is refused.
  EXPECT_EQ(Invoke(ordoeval_mexFunction, 1, {Scalar(1), Scalar(2)}).error.id, "ordoeval:nargin");
  EXPECT_EQ(Invoke(ordoeval_mexFunction, 2, MatrixEval({1, 1, 1})).error.id, "ordoeval:nargout");
}

}  // namespace
