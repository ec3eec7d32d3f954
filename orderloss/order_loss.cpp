#include "order_loss.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "interrupt.hpp"
#include "scratch.hpp"

namespace ordo {

std::uint64_t CountMisorderedPairs(const double* ranking, std::size_t npoints) {
  // NaN takes part in no counted pair, so it leaves the sequence; the rest
  // keeps its order.
  std::vector<double> values = AllocateDoubles(npoints);
  std::size_t m = 0;
  for (std::size_t i = 0; i < npoints; ++i)
    if (!std::isnan(ranking[i])) values[m++] = ranking[i];
  std::vector<double> merged = AllocateDoubles(m);

  // Bottom-up merge sort. When the right run's head is taken, every value
  // still in the left run is >= it and stood before it: each such pair counts.
  std::uint64_t count = 0;
  StopPoller poller;
  double* from = values.data();
  double* to = merged.data();
  for (std::size_t width = 1; width < m; width *= 2) {
    for (std::size_t lo = 0; lo < m; lo += 2 * width) {
      const std::size_t mid = std::min(lo + width, m);
      const std::size_t hi = std::min(lo + 2 * width, m);
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        if (from[i] < from[j]) {
          to[k++] = from[i++];
        } else {
          count += mid - i;
          to[k++] = from[j++];
        }
      }
      while (i < mid) to[k++] = from[i++];
      while (j < hi) to[k++] = from[j++];
      poller.Add(hi - lo);
    }
    std::swap(from, to);
  }
  return count;
}

double OrderLoss(const double* ranking, int npoints) {
  const std::uint64_t misordered = npoints > 0 ? CountMisorderedPairs(ranking, static_cast<std::size_t>(npoints)) : 0;
  const std::int64_t n = npoints;
  const std::int64_t pairs = n * (n - 1) / 2;
  return static_cast<double>(misordered) / static_cast<double>(pairs);
}

}  // namespace ordo
