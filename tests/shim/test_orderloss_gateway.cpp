// orderloss's gateway through the stand-in host.
#include <gtest/gtest.h>

#include <cmath>

#include "gateway_test.hpp"

namespace {

using namespace gateway_test;

TEST(OrderlossGateway, ScoresTheFirstNpointsValues) {
  // A count of 3.9 scores only 1, 3 and 2. Of their three pairs only (3, 2) is out of order, which
  // gives 1/3; all four values would give 4/6.
  const auto call = Invoke(orderloss_mexFunction, 1, {Matrix(1, 4, {1, 3, 2, 0}), Scalar(3.9)});
  ASSERT_FALSE(call.failed) << call.error.message;
  EXPECT_DOUBLE_EQ(call.Values(0)[0], 1.0 / 3.0);
}

TEST(OrderlossGateway, RefusesBadCalls) {
  struct Case {
    std::vector<std::shared_ptr<mxArray>> inputs;
    int nlhs;
    const char* id;
  };
  const Case cases[] = {
      {{Matrix(1, 2, {1, 2})}, 1, "orderloss:nargin"},
      {{Matrix(1, 2, {1, 2}), Scalar(2)}, 2, "orderloss:nargout"},
      {{Matrix(1, 2, {1, 2}), Scalar(3)}, 1, "orderloss:tooShort"},
      {{Make(Kind::kInt32, 1, 2, {1, 2}), Scalar(2)}, 1, "orderloss:notDouble"},
      {{Make(Kind::kComplexDouble, 1, 2, {1, 2}), Scalar(2)}, 1, "orderloss:notDouble"},
      {{Make(Kind::kSparseDouble, 1, 2, {1, 2}), Scalar(2)}, 1, "orderloss:notDouble"},
      {{Matrix(1, 2, {1, 2}), Scalar(NAN)}, 1, "orderloss:badInteger"},
      {{Matrix(1, 2, {1, 2}), Scalar(3e9)}, 1, "orderloss:badInteger"},
      {{Matrix(1, 2, {1, 2}), Make(Kind::kChar, 1, 1)}, 1, "orderloss:notScalar"},
      {{Matrix(1, 2, {1, 2}), Make(Kind::kDouble, 0, 0)}, 1, "orderloss:notScalar"},
  };
  for (const Case& c : cases) {
    const auto call = Invoke(orderloss_mexFunction, c.nlhs, c.inputs);
    EXPECT_TRUE(call.failed) << c.id;
    EXPECT_EQ(call.error.id, c.id) << call.error.message;
    // A refused call leaves its only slot empty.
    EXPECT_EQ(call.outputs[0], nullptr) << c.id;
  }
}

TEST(OrderlossGateway, AcceptsLogicalAndIntegerCounts) {
  // With nlhs 0 the result still lands in the one slot. In {2, 1} the single pair is out of order,
  // so the loss is 1.
  const auto call = Invoke(orderloss_mexFunction, 0, {Matrix(1, 2, {2, 1}), Make(Kind::kInt32, 1, 1, {2})});
  ASSERT_FALSE(call.failed) << call.error.message;
  EXPECT_EQ(call.Values(0)[0], 1.0);
  const auto one = Invoke(orderloss_mexFunction, 1, {Matrix(1, 2, {2, 1}), Make(Kind::kLogical, 1, 1, {1})});
  ASSERT_FALSE(one.failed);
  EXPECT_TRUE(std::isnan(one.Values(0)[0]));  // a single value has no pair: 0/0
}

}  // namespace
