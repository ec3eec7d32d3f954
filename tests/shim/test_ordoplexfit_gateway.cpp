// ordoplexfit's gateway through the stand-in host: argument wiring, outputs,
// the shape test and validation.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "pair_learning.hpp"
#include "gateway_test.hpp"

namespace {

using namespace gateway_test;

// Three 2-D points; point 0 over 2 (margin 1), point 1 over 0 (margin 0.5).
const std::vector<double> kPoints = {0, 0, 1, 0.5, 2, 2};
// The margins are column-major 3-by-3, so flat index = row + 3*column. The nonzero entries at 2
// and 3 are therefore (row 2, column 0) and (row 0, column 1). These two stated pairs are why
// npairs must come out as 2.
const std::vector<double> kMargins = {0, 0, 1, 0.5, 0, 0, 0, 0, 0};
// The bounds use the margin layout. Only the entries at the two stated pairs (4 and 3) differ from
// the filler 9, so any mix-up of bound positions changes the fit.
const std::vector<double> kBounds = {9, 9, 4, 3, 9, 9, 9, 9, 9};
const std::vector<double> kM = {1, 0.5, 0, 2};
const std::vector<double> kCenter = {0.5, -1};

// x_training, P_margins, nx, ntraining, niter, epsilon, C_bounds, kernel,
// M_encoding, sigma_A, sigma_Pow, x_center, doEncoding, poly_offset, poly_power
Args Fit(int kernel, int doEncoding) {
  // Fifteen inputs in the order listed above. Only the kernel selector and doEncoding vary, so
  // every case fits the same points, margins and bounds.
  return {Matrix(2, 3, kPoints), Matrix(3, 3, kMargins), Scalar(2),       Scalar(3),
          Scalar(20),            Scalar(0.5),            Matrix(3, 3, kBounds), Scalar(kernel),
          Matrix(2, 2, kM),      Scalar(1.5),            Scalar(0.5),     Matrix(2, 1, kCenter),
          Scalar(doEncoding),    Scalar(1),              Scalar(2)};
}

// Runs the gateway and ordo::LearningPairs on the same inputs, for both kernels and both encoding
// settings, and demands exactly equal results. Any input wired to the wrong field shows up as a
// difference.
TEST(OrdoplexfitGateway, WiresEveryArgument) {
  for (int kernel : {0, 1}) {
    for (int doEncoding : {1, 0}) {
      const auto call = Invoke(ordoplexfit_mexFunction, 4, Fit(kernel, doEncoding));
      ASSERT_FALSE(call.failed) << call.error.message;
      // 27 = 3 * 3 * 3: three values for each cell of the 3-by-3 margin matrix, matching the
      // 27-by-1 second output checked below.
      std::vector<double> xe(6), ap(27);
      std::size_t npairs = 0;
      double scale = 0;
      ordo::PairParams params;
      params.encoding = {doEncoding == 1, kM.data(), kCenter.data()};
      params.kernel = {kernel, 1.5, 0.5, 1, 2};
      params.niter = 20;
      params.P_margins = kMargins.data();
      params.C_bounds = kBounds.data();
      // epsilon is left at its default although Fit passes 0.5, and equality still holds, so
      // ordoplexfit's result does not depend on epsilon.
      ordo::LearningPairs(kPoints.data(), 2, 3, params, {xe.data(), ap.data(), &scale, &npairs});
      EXPECT_EQ(call.Values(0), xe);
      EXPECT_EQ(call.Values(1), ap);
      EXPECT_EQ(call.Values(2)[0], scale);
      EXPECT_EQ(call.Values(3)[0], 2.0);
      EXPECT_EQ(npairs, 2u);
      EXPECT_EQ(call.Rows(0), 2u);
      EXPECT_EQ(call.Columns(0), 3u);
      EXPECT_EQ(call.Rows(1), 27u);
      EXPECT_EQ(call.Columns(1), 1u);
      // The pair count may come back 1-by-1 in either orientation; only its element count is
      // fixed.
      EXPECT_EQ(call.Rows(3) * call.Columns(3), 1u);
    }
  }
}

// With nlhs 0 the host still provides one output slot, and exactly that one is filled.
TEST(OrdoplexfitGateway, FewerOutputsRequestedFewerStored) {
  const auto call = Invoke(ordoplexfit_mexFunction, 0, Fit(0, 1));
  ASSERT_FALSE(call.failed) << call.error.message;
  ASSERT_EQ(call.outputs.size(), 1u);
  EXPECT_EQ(call.Rows(0), 2u);
}

// Each shape differs from nx-by-ntraining (2-by-3), including the 2-by-2 one with too few values.
// The gateway neither raises nor prints, and it leaves every slot empty.
TEST(OrdoplexfitGateway, ShapeMismatchReturnsNothing) {
  for (auto [rows, cols] : {std::pair<std::size_t, std::size_t>{2, 4}, {2, 2}, {3, 3}}) {
    Args a = Fit(0, 1);
    a[0] = Matrix(rows, cols, std::vector<double>(rows * cols, 1.0));
    const auto call = Invoke(ordoplexfit_mexFunction, 4, a);
    EXPECT_FALSE(call.failed) << call.error.message;
    EXPECT_TRUE(call.printed.empty());
    for (const auto& out : call.outputs) EXPECT_EQ(out, nullptr);
  }
}

TEST(OrdoplexfitGateway, RefusesBadCalls) {
  struct Case {
    int position;  // input to replace, or -1 to drop the last one
    std::shared_ptr<mxArray> value;
    int nlhs;
    const char* id;
  };
  // Each case breaks one thing in a valid call: a dropped last input, five outputs, or an int32
  // margin matrix. Others give arrays shorter than 9 values (margins, bounds) or 4 values
  // (M_encoding), a NaN iteration count, or a char sigma_A.
  const Case cases[] = {
      {-1, nullptr, 1, "ordoplexfit:nargin"},
      {0, Matrix(2, 3, kPoints), 5, "ordoplexfit:nargout"},
      {1, Make(Kind::kInt32, 3, 3), 1, "ordoplexfit:notDouble"},
      {1, Matrix(2, 4, std::vector<double>(8, 1.0)), 1, "ordoplexfit:tooShort"},
      {6, Matrix(1, 8, std::vector<double>(8, 1.0)), 1, "ordoplexfit:tooShort"},
      {8, Matrix(1, 3, {1, 0, 0}), 1, "ordoplexfit:tooShort"},
      {4, Scalar(NAN), 1, "ordoplexfit:badInteger"},
      {5, Make(Kind::kChar, 1, 1), 1, "ordoplexfit:notScalar"},
  };
  for (const Case& c : cases) {
    Args a = Fit(0, 1);
    if (c.position < 0)
      a.pop_back();
    else
      a[c.position] = c.value;
    const auto call = Invoke(ordoplexfit_mexFunction, c.nlhs, a);
    EXPECT_TRUE(call.failed) << c.id;
    EXPECT_EQ(call.error.id, c.id) << call.error.message;
    for (const auto& out : call.outputs) EXPECT_EQ(out, nullptr) << c.id;
  }
  // Without encoding, M_encoding and x_center are not read.
  Args a = Fit(0, 0);
  // With doEncoding 0, empty arrays in both encoding slots are accepted.
  a[8] = Make(Kind::kDouble, 0, 0);
  a[11] = Make(Kind::kDouble, 0, 0);
  EXPECT_FALSE(Invoke(ordoplexfit_mexFunction, 4, a).failed);
}

}  // namespace
