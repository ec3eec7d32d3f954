// The three evaluators (tiles of query points, threads over tiles) against
// the point-by-point loops as their formulas read (tests/reference), on the
// same model and query points: minimum and median of `runs` timings of each,
// taken in turn, the ratios, and a check that every bit of the results
// agrees. Ours runs on one thread and on DefaultThreadCount() threads (at
// least 2).
//   usage: bench_evaluators [--runs R] [neval [ntraining [nx]]]   (default: 3 runs, 100000 1000 10)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pair_evaluation.hpp"
#include "parallel.hpp"
#include "query.hpp"
#include "ranking_evaluation.hpp"
#include "reference_evaluation.hpp"
#include "regression_evaluation.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Min and median of `runs` timings of each fn, timed in turn within each run
// so that they share the machine's state.
std::vector<std::pair<double, double>> Time(int runs, const std::vector<std::function<void()>>& fns) {
  std::vector<std::vector<double>> t(fns.size());
  for (int r = 0; r < runs; ++r)
    for (std::size_t k = 0; k < fns.size(); ++k) {
      auto a = Clock::now();
      fns[k]();
      t[k].push_back(std::chrono::duration<double>(Clock::now() - a).count());
    }
  std::vector<std::pair<double, double>> result;
  for (auto& v : t) {
    std::sort(v.begin(), v.end());
    result.push_back({v.front(), v[v.size() / 2]});
  }
  return result;
}

void SetThreads(unsigned n) { setenv("ORDO_NUM_THREADS", std::to_string(n).c_str(), 1); }

}  // namespace

int main(int argc, char** argv) {
  int runs = 3;
  std::vector<int> sizes;
  for (int a = 1; a < argc; ++a) {
    if (std::strcmp(argv[a], "--runs") == 0 && a + 1 < argc)
      runs = std::max(1, std::atoi(argv[++a]));
    else
      sizes.push_back(std::atoi(argv[a]));
  }
  const int neval = sizes.size() > 0 ? sizes[0] : 100000;
  const int ntraining = sizes.size() > 1 ? sizes[1] : 1000;
  const int nx = sizes.size() > 2 ? sizes[2] : 10;
  const unsigned threads = std::max(2u, ordo::DefaultThreadCount());

  // A model as the learners leave it: encoded points, every coefficient
  // non-zero (the case that costs most), the encoding applied to queries.
  std::mt19937_64 rng(3);
  std::normal_distribution<double> normal;
  std::vector<double> x(static_cast<std::size_t>(nx) * ntraining), z(static_cast<std::size_t>(nx) * neval);
  std::vector<double> alpha(ntraining), M(static_cast<std::size_t>(nx) * nx, 0.0), center(nx);
  for (double& v : x) v = normal(rng);
  for (double& v : z) v = normal(rng);
  for (double& v : alpha) v = normal(rng);
  for (int k = 0; k < nx; ++k) M[k * nx + k] = 1.0 + 0.1 * k, center[k] = 0.05 * k;
  std::vector<ordo::PairTerm> terms;
  std::vector<reference::Triple> triples;
  for (int t = 0; t < 2 * ntraining; ++t) {
    const int b = static_cast<int>(rng() % ntraining), w = static_cast<int>(rng() % ntraining);
    terms.push_back({b, w, alpha[t % ntraining]});
    triples.push_back({b, w, alpha[t % ntraining]});
  }
  ordo::QueryPreparation prep;
  prep.encode = true;
  prep.M_encoding = M.data();
  prep.x_center = center.data();
  const double scale = 2.0 * nx, bias = 0.5;

  std::printf("%d query points, %d training points, %d-D, Gaussian kernel, encoding on; min and median of %d runs\n",
              neval, ntraining, nx, runs);
  std::printf("%-13s %22s %22s %22s %16s %16s %s\n", "evaluator", "plain [s] min, median", "1 thread min, median",
              "threads min, median", "ratio 1 thread", "ratio threads", "bits");
  bool allSame = true;
  for (int which = 0; which < 3; ++which) {
    std::vector<double> want(neval), got(neval);
    const auto plain = [&] {
      if (which == 0)
        reference::EvaluateRanking(x.data(), z.data(), neval, nx, ntraining, alpha.data(), prep, 0, scale, 0.0,
                                   want.data());
      else if (which == 1)
        reference::EvaluateRegression(x.data(), z.data(), neval, nx, ntraining, alpha.data(), bias, prep, 0, scale,
                                      0.0, want.data());
      else
        reference::EvaluatePairs(x.data(), z.data(), neval, nx, ntraining, triples, prep, 0, scale, 0.0, want.data());
    };
    const ordo::Kernel kernel = ordo::Kernel::FromSelector(ordo::kGaussianKernel, scale, 0.0);
    const ordo::TrainedRanking ranking{x.data(), nx, ntraining, alpha.data(), kernel};
    const ordo::TrainedRegression regression{x.data(), nx, ntraining, alpha.data(), bias, kernel};
    const ordo::TrainedPairModel pairs{x.data(), nx, ntraining, terms, kernel};
    const auto ours = [&] {
      if (which == 0)
        ordo::EvaluateRanking(ranking, prep, z.data(), neval, got.data());
      else if (which == 1)
        ordo::EvaluateRegression(regression, prep, z.data(), neval, got.data());
      else
        ordo::EvaluatePairs(pairs, prep, z.data(), neval, got.data());
    };
    const auto t = Time(runs, {plain,
                               [&] {
                                 SetThreads(1);
                                 ours();
                               },
                               [&] {
                                 SetThreads(threads);
                                 ours();
                               }});
    const auto tPlain = t[0], tOne = t[1], tMany = t[2];
    bool same = true;
    for (unsigned count : {1u, threads}) {
      std::fill(got.begin(), got.end(), 0.0);
      SetThreads(count);
      ours();
      same = same && std::memcmp(want.data(), got.data(), want.size() * sizeof(double)) == 0;
    }
    allSame = allSame && same;
    std::printf("%-13s %10.4f %10.4f %10.4f %10.4f %10.4f %10.4f %6.2fx %6.2fx %6.2fx %6.2fx %s\n",
                which == 0 ? "ordoeval" : which == 1 ? "regroeval" : "ordoplexeval", tPlain.first, tPlain.second,
                tOne.first, tOne.second, tMany.first, tMany.second, tPlain.first / tOne.first,
                tPlain.second / tOne.second, tPlain.first / tMany.first, tPlain.second / tMany.second,
                same ? "identical" : "DIFFERENT");
  }
  std::printf("threads: %u; ratio = plain / ours, as min, median; ordoplexeval with %d pairs\n", threads,
              2 * ntraining);
  return allSame ? 0 : 1;
}
