// ordoplexfit's training driver with every pair stated (npairs = N^2):
//   N = 150 (npairs 22500): the pair matrix would need 4 GB dense, so it is
//   computed on the fly; wall time and peak resident memory (VmHWM).
//   N = 60 (npairs 3600, 104 MB dense): dense against on the fly, time ratio,
//   and a check that both give the same bits.
//   N = 200 with 2.5% of the pairs stated (npairs about 1000, 8 MB dense): the
//   same comparison where the dense matrix stays in cache.
// Usage: bench_ordoplexfit [sweeps at N=150 (default 1)] [sweeps at N=60 (default 2)]
// The N=150 run goes first so that the peak memory is its own.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "pair_learning.hpp"

namespace {

struct Run {
  double seconds;
  std::vector<double> alpha_pairs;
  std::size_t npairs;
};

// density: the fraction of the N^2 entries of P_margins that are stated.
Run Train(int N, int niter, std::size_t budget, double density = 1.0) {
  const int nx = 4;
  std::mt19937_64 rng(2024);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  std::vector<double> x(static_cast<std::size_t>(nx) * N), encoded(x.size());
  for (double& v : x) v = value(rng);
  // Margins from a latent score, so pairs agree and disagree with the kernel.
  std::vector<double> score(N), P(static_cast<std::size_t>(N) * N), C(P.size(), 1.0);
  for (double& s : score) s = value(rng);
  std::bernoulli_distribution stated(density);
  for (int i = 0; i < N; ++i)
    for (int r = 0; r < N; ++r)
      if (stated(rng)) P[r + static_cast<std::size_t>(i) * N] = 0.25 + (score[i] - score[r]);
  Run run;
  run.alpha_pairs.assign(3 * P.size(), 0.0);
  double scale = 0;
  const auto t0 = std::chrono::steady_clock::now();
  ordo::PairParams params;
  params.niter = niter;
  params.P_margins = P.data();
  params.C_bounds = C.data();
  params.pairMatrixBudgetBytes = budget;
  ordo::LearningPairs(x.data(), nx, N, params, {encoded.data(), run.alpha_pairs.data(), &scale, &run.npairs});
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return run;
}

// Peak resident memory of this process so far, in MB.
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
  return -1.0;
}

}  // namespace

// A budget that keeps any of these pair matrices dense.
constexpr std::size_t kAlwaysDense = std::size_t{1} << 40;

int main(int argc, char** argv) {
  const int sweeps150 = argc > 1 ? std::atoi(argv[1]) : 1;
  const int sweeps60 = argc > 2 ? std::atoi(argv[2]) : 2;

  const double before = PeakMegabytes();
  const Run big = Train(150, sweeps150 * 150 * 150, ordo::kPairMatrixBudgetBytes);
  std::printf("N=150 npairs=%zu niter=%d on the fly: %.2f s, peak memory %.1f MB (%.1f MB before the run)\n",
              big.npairs, sweeps150 * 150 * 150, big.seconds, PeakMegabytes(), before);

  const int niter = sweeps60 * 60 * 60;
  const Run dense = Train(60, niter, kAlwaysDense);
  const Run fly = Train(60, niter, 0);
  const bool same = std::memcmp(dense.alpha_pairs.data(), fly.alpha_pairs.data(),
                                dense.alpha_pairs.size() * sizeof(double)) == 0;
  std::printf("N=60 npairs=%zu niter=%d: dense %.3f s, on the fly %.3f s, ratio on the fly / dense %.2f, %s\n",
              dense.npairs, niter, dense.seconds, fly.seconds, fly.seconds / dense.seconds,
              same ? "same bits" : "DIFFERENT BITS");

  // A sparse constraint set whose dense pair matrix (about 8 MB) stays in cache.
  const Run sparseDense = Train(200, 20 * 1000, kAlwaysDense, 0.025);
  const Run sparseFly = Train(200, 20 * 1000, 0, 0.025);
  const bool sparseSame = std::memcmp(sparseDense.alpha_pairs.data(), sparseFly.alpha_pairs.data(),
                                      sparseDense.alpha_pairs.size() * sizeof(double)) == 0;
  std::printf("N=200 npairs=%zu niter=%d: dense %.3f s, on the fly %.3f s, ratio on the fly / dense %.2f, %s\n",
              sparseDense.npairs, 20 * 1000, sparseDense.seconds, sparseFly.seconds,
              sparseFly.seconds / sparseDense.seconds, sparseSame ? "same bits" : "DIFFERENT BITS");
  return same && sparseSame ? 0 : 1;
}
