// The mis-ordered pair count and the ranking error.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "order_loss.hpp"
#include "reference_numerics.hpp"

namespace {

using ordo::OrderLoss;

TEST(OrderLoss, SmallCases) {
  const double up[] = {1, 2, 3}, down[] = {3, 2, 1}, one_off[] = {1, 3, 2}, tie[] = {1, 1}, nan_first[] = {NAN, 1};
  EXPECT_EQ(OrderLoss(up, 3), 0.0);
  EXPECT_EQ(OrderLoss(down, 3), 1.0);
  EXPECT_EQ(OrderLoss(one_off, 3), 1.0 / 3.0);
  EXPECT_EQ(OrderLoss(tie, 2), 1.0);
  EXPECT_EQ(OrderLoss(nan_first, 2), 0.0);  // the NaN pair counts only in the divisor
  EXPECT_TRUE(std::isnan(OrderLoss(up, 0)));
  EXPECT_TRUE(std::isnan(OrderLoss(up, 1)));
  EXPECT_EQ(OrderLoss(up, -1), 0.0);
  EXPECT_EQ(OrderLoss(up, -7), 0.0);
}

// Against the pairwise loop, on values with many ties, NaNs, signed zeros and
// infinities, at sizes around the merge widths.
TEST(OrderLoss, SameAsPairwiseLoop) {
  std::mt19937_64 rng(3);
  std::uniform_int_distribution<int> pick(0, 12);
  for (int n : {2, 3, 5, 8, 16, 17, 31, 64, 100, 257, 1000}) {
    for (int trial = 0; trial < 5; ++trial) {
      std::vector<double> r(n);
      for (double& v : r) {
        const int c = pick(rng);
        v = c == 0 ? NAN : c == 1 ? -0.0 : c == 2 ? INFINITY : c == 3 ? -INFINITY : static_cast<double>(c % 5);
      }
      const double pairs = n * (n - 1) / 2.0;
      EXPECT_EQ(OrderLoss(r.data(), n), reference::MisorderedPairsPairwise(r.data(), n) / pairs) << "n=" << n;
      EXPECT_EQ(static_cast<double>(ordo::CountMisorderedPairs(r.data(), n)),
                reference::MisorderedPairsPairwise(r.data(), n));
    }
  }
}

// Above 46341 values the pair count no longer fits 32 bits.
TEST(OrderLoss, CountsBeyondThirtyTwoBits) {
  const int n = 100000;
  std::vector<double> down(n), up(n);
  for (int i = 0; i < n; ++i) {
    down[i] = n - i;
    up[i] = i;
  }
  EXPECT_EQ(ordo::CountMisorderedPairs(down.data(), n), 4999950000ull);
  EXPECT_EQ(OrderLoss(down.data(), n), 1.0);
  EXPECT_EQ(OrderLoss(up.data(), n), 0.0);
  up[0] = n;  // the first value now exceeds every other: n-1 mis-ordered pairs
  EXPECT_EQ(OrderLoss(up.data(), n), (n - 1) / 4999950000.0);
}

}  // namespace
