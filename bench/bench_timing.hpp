// Wall-clock timing for the benchmark programs.
#pragma once

#include <algorithm>
#include <chrono>

// Best of `repeats` runs of fn, in seconds.
template <class Fn>
double BestSeconds(int repeats, Fn&& fn) {
  double best = 1e300;
  for (int r = 0; r < repeats; ++r) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}
