// GramMatrix (tiled, threaded) against the plain double loop on the same
// points: time ratio, and a check that every bit of K and kernelScale agrees.
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "bench_timing.hpp"
#include "kernels.hpp"
#include "parallel.hpp"
#include "reference_numerics.hpp"

int main() {
  std::printf("%-6s %-4s %-7s %12s %12s %12s %8s %8s %s\n", "N", "nx", "kernel", "plain [s]", "1 thread [s]",
              "threads [s]", "ratio1", "ratio", "bits");
  const unsigned threads = ordo::DefaultThreadCount();
  // Read at run time, as in the modules: with a literal 2.0 the compiler would
  // turn the baseline's pow(v, 2.0) into v*v, which is not always pow's result.
  volatile double power = 2.0;
  const double poly_power = power;
  bool allSame = true;
  for (auto [N, nx] : {std::pair{2000, 10}, std::pair{3000, 50}}) {
    std::mt19937_64 rng(1);
    std::normal_distribution<double> normal;
    std::vector<double> x(static_cast<std::size_t>(N) * nx);
    for (double& v : x) v = normal(rng);
    for (int kernel : {0, 1}) {
      std::vector<double> plain(static_cast<std::size_t>(N) * N), fast(plain.size());
      double plainScale = 0, fastScale = 0;
      const double tPlain = BestSeconds(2, [&] {
        reference::GramMatrix(x.data(), N, nx, plain.data(), &plainScale, 1.0, 1.0, kernel, 1.0, poly_power);
      });
      const double tOne = BestSeconds(3, [&] {
        ordo::GramMatrix(x.data(), N, nx, fast.data(), &fastScale, 1.0, 1.0, kernel, 1.0, poly_power, 1);
      });
      const double tMany = BestSeconds(3, [&] {
        ordo::GramMatrix(x.data(), N, nx, fast.data(), &fastScale, 1.0, 1.0, kernel, 1.0, poly_power, threads);
      });
      const bool same = std::memcmp(plain.data(), fast.data(), plain.size() * sizeof(double)) == 0 &&
                        std::memcmp(&plainScale, &fastScale, sizeof(double)) == 0;
      allSame = allSame && same;
      std::printf("%-6d %-4d %-7s %12.4f %12.4f %12.4f %7.2fx %7.2fx %s\n", N, nx, kernel == 0 ? "gauss" : "poly",
                  tPlain, tOne, tMany, tPlain / tOne, tPlain / tMany, same ? "identical" : "DIFFERENT");
    }
  }
  std::printf("threads: %u; ratio1 = plain / 1 thread, ratio = plain / %u threads\n", threads, threads);
  return allSame ? 0 : 1;
}
