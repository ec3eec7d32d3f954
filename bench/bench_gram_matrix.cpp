// GramMatrix (tiled, vectorised, threaded) against the plain double loop on
// the same points: minimum and median of `runs` timings of each, taken in
// turn (a timing of a small problem repeats the call until it takes about
// 50 ms), the ratios, and a check that every bit of K and kernelScale agrees
// on one thread and on several.
//   usage: bench_gram_matrix [--runs R]      (default: 3 runs)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "core_wrappers.hpp"
#include "kernels.hpp"
#include "parallel.hpp"
#include "reference_numerics.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds per call of each fn: min and median over `runs` timings, the
// functions timed in turn within each run so they share the machine's state.
template <class... Fn>
std::vector<std::pair<double, double>> Time(int runs, Fn&&... fn) {
  const std::vector<std::function<void()>> fns = {fn...};
  // Calls per timing: enough for about 50 ms.
  std::vector<int> calls;
  for (const auto& f : fns) {
    auto t0 = Clock::now();
    f();
    const double once = std::chrono::duration<double>(Clock::now() - t0).count();
    calls.push_back(std::max(1, static_cast<int>(0.05 / std::max(once, 1e-7))));
  }
  std::vector<std::vector<double>> t(fns.size());
  for (int r = 0; r < runs; ++r)
    for (std::size_t k = 0; k < fns.size(); ++k) {
      auto a = Clock::now();
      for (int c = 0; c < calls[k]; ++c) fns[k]();
      t[k].push_back(std::chrono::duration<double>(Clock::now() - a).count() / calls[k]);
    }
  std::vector<std::pair<double, double>> result;
  for (auto& v : t) {
    std::sort(v.begin(), v.end());
    result.push_back({v.front(), v[v.size() / 2]});
  }
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  for (int a = 1; a + 1 < argc; ++a)
    if (std::strcmp(argv[a], "--runs") == 0) runs = std::max(1, std::atoi(argv[a + 1]));
  const unsigned threads = std::max(2u, ordo::DefaultThreadCount());
  std::printf("min and median of %d runs; %s; ratio = plain / ours\n", runs,
              ordo::InstructionSetName(ordo::ActiveInstructionSet()));
  std::printf("%-5s %-3s %-6s %21s %21s %21s %15s %15s %s\n", "N", "nx", "kernel", "plain [s] min, median",
              "1 thread min, median", "threads min, median", "ratio 1 thread", "ratio threads", "bits");
  // Read at run time, as in the modules: with a literal 2.0 the compiler would
  // turn the baseline's pow(v, 2.0) into v*v, which is not always pow's result.
  volatile double power = 2.0;
  const double poly_power = power;
  bool allSame = true;
  for (auto [N, nx] : {std::pair{2000, 10}, std::pair{3000, 50}, std::pair{60, 5}}) {
    std::mt19937_64 rng(1);
    std::normal_distribution<double> normal;
    std::vector<double> x(static_cast<std::size_t>(N) * nx);
    for (double& v : x) v = normal(rng);
    for (int kernel : {0, 1}) {
      std::vector<double> plain(static_cast<std::size_t>(N) * N), fast(plain.size());
      double plainScale = 0, fastScale = 0;
      const auto t = Time(
          runs,
          [&] { reference::GramMatrix(x.data(), N, nx, plain.data(), &plainScale, 1.0, 1.0, kernel, 1.0, poly_power); },
          [&] { ordo_test::GramMatrix(x.data(), N, nx, fast.data(), &fastScale, 1.0, 1.0, kernel, 1.0, poly_power, 1); },
          [&] {
            ordo_test::GramMatrix(x.data(), N, nx, fast.data(), &fastScale, 1.0, 1.0, kernel, 1.0, poly_power, threads);
          });
      const auto tPlain = t[0], tOne = t[1], tMany = t[2];
      bool same = true;
      for (unsigned count : {1u, threads}) {
        std::fill(fast.begin(), fast.end(), 0.0);
        ordo_test::GramMatrix(x.data(), N, nx, fast.data(), &fastScale, 1.0, 1.0, kernel, 1.0, poly_power, count);
        same = same && std::memcmp(plain.data(), fast.data(), plain.size() * sizeof(double)) == 0 &&
               std::memcmp(&plainScale, &fastScale, sizeof(double)) == 0;
      }
      allSame = allSame && same;
      std::printf("%-5d %-3d %-6s %10.6f %10.6f %10.6f %10.6f %10.6f %10.6f %6.2fx %6.2fx %6.2fx %6.2fx %s\n", N, nx,
                  kernel == 0 ? "gauss" : "poly", tPlain.first, tPlain.second, tOne.first, tOne.second, tMany.first,
                  tMany.second, tPlain.first / tOne.first, tPlain.second / tOne.second, tPlain.first / tMany.first,
                  tPlain.second / tMany.second, same ? "identical" : "DIFFERENT");
    }
  }
  std::printf("threads: %u (ORDO_NUM_THREADS, else the affinity mask, at least 2 here); "
              "each ratio as min, median\n",
              threads);
  return allSame ? 0 : 1;
}
