// ordoplexeval's gateway through the stand-in host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pair_evaluation.hpp"
#include "gateway_test.hpp"

namespace {

using namespace gateway_test;

// Each column is a 2-coordinate point, so both sets hold 3 points.
const std::vector<double> kTraining = {0, 0, 1, 0.5, 2, 2};
const std::vector<double> kEval = {0.5, 0.5, 1, 1, -1, 2};
// Each pair term takes three values, with 0-based training indices below ntraining.
const std::vector<double> kTriples = {0, 2, 1.5, 1, 0, 0.25, 2, 1, -3};  // the third is beyond npairs
const std::vector<double> kM = {1, 0.5, 0, 2};
const std::vector<double> kCenter = {0.5, -1};

// x_training, x_eval, neval, nx, ntraining, npairs, alpha_pairs, kernelScale,
// M_encoding, x_center, doEncoding, kernel, kernelParam, poly_power
Args Eval(int kernel) {
  return {Matrix(2, 3, kTraining), Matrix(2, 3, kEval),  Scalar(3),  Scalar(2),        Scalar(3),
          Scalar(2),               Matrix(9, 1, kTriples), Scalar(7), Matrix(2, 2, kM), Matrix(2, 1, kCenter),
          Scalar(1),               Scalar(kernel),         Scalar(2.5), Scalar(3)};
}

// Both kernel selectors are checked against ordo::EvaluatePairs run on the same encoding, and the
// output must be a 1-by-neval row.
TEST(OrdoplexevalGateway, WiresEveryArgument) {
  for (int kernel : {0, 1}) {
    const auto call = Invoke(ordoplexeval_mexFunction, 1, Eval(kernel));
    ASSERT_FALSE(call.failed) << call.error.message;
    ordo::QueryPreparation prep;
    prep.encode = true;
    prep.M_encoding = kM.data();
    prep.x_center = kCenter.data();
    const ordo::TrainedPairModel model{kTraining.data(), 2, 3, ordo::ReadPairTerms(kTriples.data(), 2, 3, "alpha_pairs"),
                                       ordo::Kernel::FromSelector(kernel, 2.5, 3)};
    std::vector<double> f(3);
    ordo::EvaluatePairs(model, prep, kEval.data(), 3, f.data());
    EXPECT_EQ(call.Values(0), f);
    EXPECT_EQ(call.Rows(0), 1u);
    EXPECT_EQ(call.Columns(0), 3u);
  }
}

TEST(OrdoplexevalGateway, EmptyAndShapeMismatch) {
  Args a = Eval(0);
  // With neval 0 the output is a 1-by-0 row, not an error.
  a[2] = Scalar(0);
  const auto none = Invoke(ordoplexeval_mexFunction, 1, a);
  ASSERT_FALSE(none.failed) << none.error.message;
  EXPECT_EQ(none.Rows(0), 1u);
  EXPECT_EQ(none.Columns(0), 0u);

  a = Eval(0);
  a[4] = Scalar(2);  // ntraining against a 2-by-3 x_training
  const auto call = Invoke(ordoplexeval_mexFunction, 1, a);
  // Here the call neither fails nor prints, and it stores no output.
  EXPECT_FALSE(call.failed);
  EXPECT_TRUE(call.printed.empty());
  EXPECT_EQ(call.outputs[0], nullptr);
}

// `position` indexes the arguments from Eval, counting from 0; -1 drops the last one, leaving 13
// inputs.
TEST(OrdoplexevalGateway, RefusesBadCalls) {
  struct Case {
    int position;
    std::shared_ptr<mxArray> value;
    const char* id;
  };
  const Case cases[] = {
      {-1, nullptr, "ordoplexeval:nargin"},
      {6, Matrix(1, 6, {0, 3, 1.0, 0, 1, 1.0}), "ordoplexeval:badIndex"},
      {6, Matrix(1, 6, {0, 1, 1.0, -1, 0, 1.0}), "ordoplexeval:badIndex"},
      {6, Matrix(1, 5, {0, 1, 1.0, 1, 2}), "ordoplexeval:tooShort"},
      {6, Make(Kind::kLogical, 1, 6), "ordoplexeval:notDouble"},
      {1, Matrix(2, 2, {0, 0, 1, 1}), "ordoplexeval:tooShort"},
      {2, Scalar(-1), "ordoplexeval:negativeCount"},
      {8, Matrix(1, 3, {1, 0, 0}), "ordoplexeval:tooShort"},
      {12, Make(Kind::kCell, 1, 1), "ordoplexeval:notScalar"},
  };
  for (const Case& c : cases) {
    Args a = Eval(0);
    if (c.position < 0)
      a.pop_back();
    else
      a[c.position] = c.value;
    const auto call = Invoke(ordoplexeval_mexFunction, 1, a);
    EXPECT_TRUE(call.failed) << c.id;
    EXPECT_EQ(call.error.id, c.id) << call.error.message;
    EXPECT_EQ(call.outputs[0], nullptr) << c.id;
  }
  // The badIndex message names the argument.
  Args a = Eval(0);
  a[6] = Matrix(1, 6, {0, 3, 1.0, 0, 1, 1.0});
  const auto call = Invoke(ordoplexeval_mexFunction, 1, a);
  EXPECT_NE(call.error.message.find("alpha_pairs"), std::string::npos) << call.error.message;
}

}  // namespace
