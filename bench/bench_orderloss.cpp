// orderloss's merge count at n = 1e6 against the pairwise loop, timed at
// n = 2e4 and scaled by (1e6 / 2e4)^2; both counts are checked at 2e4.
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "bench_timing.hpp"
#include "order_loss.hpp"
#include "reference_numerics.hpp"

int main() {
  std::mt19937_64 rng(9);
  std::uniform_int_distribution<int> value(0, 100000);  // plenty of ties
  const int big = 1000000, small = 20000;
  std::vector<double> r(big);
  for (double& v : r) v = value(rng);
  r[7] = NAN;

  double lossSmallPairwise = 0, lossSmallMerge = 0, lossBig = 0;
  const double tPairwiseSmall = BestSeconds(2, [&] {
    lossSmallPairwise = reference::MisorderedPairsPairwise(r.data(), small) / (small * (small - 1.0) / 2);
  });
  const double tMergeSmall = BestSeconds(3, [&] { lossSmallMerge = ordo::OrderLoss(r.data(), small); });
  const double tMergeBig = BestSeconds(3, [&] { lossBig = ordo::OrderLoss(r.data(), big); });
  const double scale = (static_cast<double>(big) / small) * (static_cast<double>(big) / small);
  const double tPairwiseBig = tPairwiseSmall * scale;

  std::printf("n = %d: pairwise %.4f s, merge %.6f s, loss %s\n", small, tPairwiseSmall, tMergeSmall,
              lossSmallPairwise == lossSmallMerge ? "identical" : "DIFFERENT");
  std::printf("n = %d: merge %.4f s, pairwise (scaled from n = %d) %.1f s, ratio %.0fx, loss %.6f\n", big, tMergeBig,
              small, tPairwiseBig, tPairwiseBig / tMergeBig, lossBig);
  return lossSmallPairwise == lossSmallMerge ? 0 : 1;
}
