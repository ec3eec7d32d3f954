// regrofit's training against LIBSVM's svm-train -s 3 (epsilon-SVR) on the
// same data, kernel width, C, epsilon and tolerance, in the same run: a hard
// problem (10-D points in [-1, 1]^10, targets the Rosenbrock function / 100,
// about 100 steps per point). Each size is trained `runs` times by each
// solver, in turn, and the minimum and median times are printed with their
// ratios; then the steps of each solver, the dual objectives and the largest
// prediction difference (svm-predict against regroeval's evaluator).
//   usage: bench_regrofit_libsvm [--runs R] [--plain] [--shared-core] [N ...]
//   (default: 3 runs, N = 1000 3000 6000)
//   --plain also times the optimizer as written (tests/reference) and compares its bits.
//   --shared-core pins the process to one processor and times the optimizer
//   with 1, 2, 4 and 8 threads on it (N = 5000, 1000 and 50000 steps): what
//   threads cost when they share a core.
//   --large [--cache MB] [--svm-cache MB ...] [N ...] trains on Friedman's
//   first problem (10-D, C 10, tolerance 1e-2; default N = 20000 50000
//   100000) once per solver, each in a process of its own, and prints time,
//   steps and peak resident memory: regrofit with the given cacheSize
//   (default 0: its own choice) against svm-train -m 100 and -m 2000 (or the
//   --svm-cache sizes given).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core_wrappers.hpp"
#include "kernels.hpp"
#include "optimize_regression.hpp"
#include "parallel.hpp"
#include "reference_regression.hpp"
#include "regression_evaluation.hpp"
#include "regression_learning.hpp"

namespace {

// Dimension of every point; it is also the row stride of each point array here, and the number of
// feature columns written for LIBSVM.
constexpr int kDim = 10;
// Problem settings shared by Run and SharedCore; Large keeps kEpsilon, kSigmaA and kSigmaPow but
// uses its own C and tolerance.
constexpr double kC = 100.0, kEpsilon = 0.1, kTolerance = 1e-3, kSigmaA = 0.6, kSigmaPow = 1.0;

using Clock = std::chrono::steady_clock;
// Wall-clock seconds from a to b as a double.
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The Rosenbrock function / 100: a narrow curved valley, hard for the solvers.
double Target(const double* x) {
  // Sums over the nine neighbouring pairs (k = 0 to 8). At the origin each pair gives 100*0 + 1 =
  // 1, so s = 9 and the target is 0.09; at all ones every term is zero.
  double s = 0.0;
  for (int k = 0; k + 1 < kDim; ++k) {
    const double a = x[k + 1] - x[k] * x[k], b = 1.0 - x[k];
    s += 100.0 * a * a + b * b;
  }
  return s / 100.0;
}

// n points of kDim coordinates each, stored row by row, uniform in [-1, 1]. Each call advances
// rng, so two calls in a row give different sets (training and fresh points).
std::vector<double> Points(int n, std::mt19937_64& rng) {
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> x(static_cast<std::size_t>(n) * kDim);
  for (double& v : x) v = u(rng);
  return x;
}

// LIBSVM's text format: the target, then 1-based index:value pairs. %.17g prints enough digits
// that svm-train reads back the same doubles that ordo trains on.
void WriteLibsvm(const std::string& path, const std::vector<double>& x, const std::vector<double>& y) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  for (std::size_t i = 0; i < y.size(); ++i) {
    std::fprintf(f, "%.17g", y[i]);
    for (int k = 0; k < kDim; ++k) std::fprintf(f, " %d:%.17g", k + 1, x[i * kDim + k]);
    std::fprintf(f, "\n");
  }
  std::fclose(f);
}

// Whole file as one string; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Whitespace-separated numbers up to the first thing that is not one; an unreadable file gives an
// empty vector, which MaxDiff turns into NAN.
std::vector<double> ReadValues(const std::string& path) {
  std::vector<double> v;
  std::ifstream in(path);
  for (double d; in >> d;) v.push_back(d);
  return v;
}

// First capture group of the first match, parsed as a double; NAN when the text has no match, e.g.
// an empty log.
double Match(const std::string& text, const char* pattern) {
  std::smatch m;
  return std::regex_search(text, m, std::regex(pattern)) ? std::stod(m[1]) : NAN;
}

// W = sum_i y_i a_i - epsilon sum_i |a_i| - 1/2 a'Ka: the dual objective of the coefficients.
double DualObjective(const std::vector<double>& K, const std::vector<double>& y, const std::vector<double>& a) {
  // K is n by n, row by row. Rows with a_i = 0 add nothing to the quadratic term, so they are
  // skipped, and the cost is n times the number of support vectors. Example: n = 1, K = 1, y = 2,
  // a = 1 gives lin = 1.9, quad = 1, W = 1.4.
  const std::size_t n = y.size();
  double lin = 0.0, quad = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    lin += y[i] * a[i] - kEpsilon * std::fabs(a[i]);
    if (a[i] == 0) continue;
    double r = 0.0;
    for (std::size_t j = 0; j < n; ++j) r += K[i * n + j] * a[j];
    quad += a[i] * r;
  }
  return lin - 0.5 * quad;
}

// Largest absolute difference; NAN when the sizes differ, e.g. when svm-predict wrote nothing.
double MaxDiff(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return NAN;
  double d = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) d = std::fmax(d, std::fabs(a[i] - b[i]));
  return d;
}

// Takes a copy so the caller's order is kept; for an even count it returns the upper of the two
// middle values (index 2 of 4).
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

// The seed depends on n, so each size gets the same points on every invocation. The fresh points
// are drawn after the training points from the same generator.
void Run(int n, int runs, bool plain, const std::string& dir) {
  std::mt19937_64 rng(12345 + n);
  const std::vector<double> x = Points(n, rng), xFresh = Points(n, rng);
  std::vector<double> y(n), yFresh(n);
  for (int i = 0; i < n; ++i) y[i] = Target(&x[i * kDim]), yFresh[i] = Target(&xFresh[i * kDim]);
  const std::vector<double> C(n, kC);
  // A step limit far above the roughly 100 steps per point expected here, so the tolerance is what
  // is expected to end training.
  const int niter = 2000000000;
  // Fixed names in the temporary directory; every size and run overwrites them.
  const std::string train = dir + "/train", fresh = dir + "/fresh", model = dir + "/model", log = dir + "/log";
  WriteLibsvm(train, x, y);
  WriteLibsvm(fresh, xFresh, yFresh);

  // ordo: the whole driver, as regrofit runs it; LIBSVM: the svm-train
  // program with gamma = 1 / kernelScale. In turn, `runs` times each.
  std::vector<double> xe(x.size()), alpha(n);
  double scale = 0.0, bias = 0.0;
  int steps = 0;
  std::vector<double> ours, theirs;
  std::string out;
  ordo::RegressionParams params;
  params.kernel.sigma_A = kSigmaA;
  params.kernel.sigma_Pow = kSigmaPow;
  params.niter = niter;
  params.tolerance = kTolerance;
  params.epsilon = kEpsilon;
  params.C_bounds = C.data();
  // Each run times ordo first, then svm-train, so both see similar machine load. The order
  // matters: svm-train's gamma is 1 / scale, and scale comes from the driver call just before it.
  for (int r = 0; r < runs; ++r) {
    auto t0 = Clock::now();
    ordo::LearningRegression(x.data(), y.data(), kDim, n, params, {xe.data(), alpha.data(), &scale, &bias}, &steps);
    ours.push_back(Seconds(t0, Clock::now()));
    char cmd[1024];
    // -s 3 is epsilon-SVR and -t 2 the RBF kernel; -m 400 gives svm-train a 400 MB kernel cache.
    // Its output goes to the log file.
    std::snprintf(cmd, sizeof cmd, "svm-train -s 3 -t 2 -g %.17g -c %g -p %g -e %g -m 400 %s %s > %s", 1.0 / scale,
                  kC, kEpsilon, kTolerance, train.c_str(), model.c_str(), log.c_str());
    auto l0 = Clock::now();
    // This time includes starting the shell and svm-train, and reading and writing the files.
    const int rc = std::system(cmd);
    theirs.push_back(Seconds(l0, Clock::now()));
    // A failure ends this size only; main goes on to the next size.
    if (rc != 0) {
      std::printf("svm-train failed (%d): is libsvm-tools installed?\n", rc);
      return;
    }
    // Only the last run's log is kept; iterations and objective are parsed from it below.
    out = ReadFile(log);
  }
  const double libIter = Match(out, "#iter = ([0-9]+)"), libObj = Match(out, "obj = ([-0-9.e+]+)");

  // The two stages apart, and the same bits on one thread.
  std::vector<double> K(static_cast<std::size_t>(n) * n), a1(n);
  // Rebuilds the Gram matrix from the encoded points xe, which the driver wrote, to time the two
  // stages apart. GramMatrix also writes scale again.
  auto t1 = Clock::now();
  ordo_test::GramMatrix(xe.data(), n, kDim, K.data(), &scale, kSigmaA, kSigmaPow, ordo::kGaussianKernel, 0.0, 0.0);
  auto t2 = Clock::now();
  double b1 = 0.0;
  // The last argument asks for one thread, and nullptr skips the step count. The result is
  // compared with the driver's alpha and bias.
  ordo::OptimizeRegression(n, K.data(), y.data(), kEpsilon, C.data(), kTolerance, niter, a1.data(), &b1, nullptr, 1);
  auto t3 = Clock::now();
  // Element-wise exact comparison of the doubles.
  const bool sameOnOneThread = a1 == alpha && b1 == bias;

  // Support vectors are the points whose coefficient is not zero.
  int nsv = 0;
  for (double a : alpha) nsv += a != 0;
  std::printf("N = %d, %d-D, C = %g, epsilon = %g, tolerance = %g, kernelScale = %.4g (gamma %.4g), %d runs each\n", n,
              kDim, kC, kEpsilon, kTolerance, scale, 1.0 / scale, runs);
  std::printf("  regrofit   min %7.3f s  median %7.3f s   %d steps, %d SV (%s, %u threads at most)\n", Min(ours),
              Median(ours), steps, nsv, ordo::InstructionSetName(ordo::ActiveInstructionSet()),
              ordo::DefaultThreadCount());
  std::printf("  svm-train  min %7.3f s  median %7.3f s   %.0f iterations (second-order selection, shrinking, "
              "float kernel cache)\n",
              Min(theirs), Median(theirs), libIter);
  std::printf("  time ratio svm-train / regrofit: min %.2f, median %.2f\n", Min(theirs) / Min(ours),
              Median(theirs) / Median(ours));
  std::printf("  stages: Gram matrix %.3f s; optimizer on one thread %.3f s (%.2f us/step), same bits as regrofit: %s\n",
              Seconds(t1, t2), Seconds(t2, t3), 1e6 * Seconds(t2, t3) / steps, sameOnOneThread ? "yes" : "NO");
  // Runs the reference optimizer on the same K and compares its coefficients and bias exactly with
  // the driver's.
  if (plain) {
    std::vector<double> alphaPlain(n);
    double biasPlain = 0.0;
    int stepsPlain = 0;
    auto t4 = Clock::now();
    reference::OptimizeRegression(n, K.data(), y.data(), kEpsilon, C.data(), kTolerance, niter, alphaPlain.data(),
                                  &biasPlain, &stepsPlain);
    const double tPlain = Seconds(t4, Clock::now());
    std::printf("  plain optimizer (formulas as written) %.3f s, %d steps; same bits as regrofit: %s\n", tPlain,
                stepsPlain, alphaPlain == alpha && biasPlain == bias ? "yes" : "NO");
  }

  // Predictions of the trained model at the training and the fresh points. The model holds the
  // encoded points xe and a Gaussian kernel built from the driver's scale.
  std::vector<double> oursTrain(n), oursFresh(n);
  ordo::QueryPreparation none;
  const ordo::TrainedRegression trained{xe.data(), kDim, n, alpha.data(), bias,
                                        ordo::Kernel::FromSelector(ordo::kGaussianKernel, scale, 0.0)};
  ordo::EvaluateRegression(trained, none, x.data(), n, oursTrain.data());
  ordo::EvaluateRegression(trained, none, xFresh.data(), n, oursFresh.data());
  char cmd[1024];
  // The two svm-predict calls are joined by &&, so the fresh-point predictions are made only if
  // the training-point ones succeed.
  std::snprintf(cmd, sizeof cmd, "svm-predict %s %s %s/p_train > /dev/null && svm-predict %s %s %s/p_fresh > /dev/null",
                train.c_str(), model.c_str(), dir.c_str(), fresh.c_str(), model.c_str(), dir.c_str());
  if (std::system(cmd) != 0) std::printf("svm-predict failed\n");
  const std::vector<double> libTrain = ReadValues(dir + "/p_train"), libFresh = ReadValues(dir + "/p_fresh");
  // W is compared with -obj, so svm-train's reported obj is taken as the negated dual. The
  // relative difference is |W + obj| / |obj|.
  std::printf("  dual objective: regrofit %.8g, svm-train %.8g (relative difference %.2e)\n",
              DualObjective(K, y, alpha), -libObj, std::fabs(DualObjective(K, y, alpha) + libObj) / std::fabs(libObj));
  std::printf("  largest prediction difference: training points %.3e, fresh points %.3e\n",
              MaxDiff(oursTrain, libTrain), MaxDiff(oursFresh, libFresh));
  std::fflush(stdout);
}

// The optimizer alone on one processor with 1, 2, 4 and 8 threads: the
// minimum of `runs` times each, and its ratio to one thread's, for a short
// and a long run.
void SharedCore(int runs) {
  // Reads the processors this process may run on and keeps the highest-numbered one; last stays -1
  // when the mask is empty.
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (sched_getaffinity(0, sizeof mask, &mask) != 0) return;
  int last = -1;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &mask)) last = c;
  CPU_ZERO(&mask);
  CPU_SET(last, &mask);
  // sched_setaffinity pins the whole process, so every thread the optimizer starts shares that one
  // processor.
  if (last < 0 || sched_setaffinity(0, sizeof mask, &mask) != 0) {
    std::printf("cannot pin to one processor\n");
    return;
  }
  // The same n and seed formula as Run(5000), so these are Run's training points for that size.
  const int n = 5000;
  std::mt19937_64 rng(12345 + n);
  const std::vector<double> x = Points(n, rng);
  std::vector<double> y(n), K(static_cast<std::size_t>(n) * n), alpha(n);
  for (int i = 0; i < n; ++i) y[i] = Target(&x[i * kDim]);
  const std::vector<double> C(n, kC);
  double scale = 0.0;
  // The Gram matrix is built once, before any timing, and shared by every thread count, so only
  // the optimizer is timed.
  ordo_test::GramMatrix(x.data(), n, kDim, K.data(), &scale, kSigmaA, kSigmaPow, ordo::kGaussianKernel, 0.0, 0.0);
  std::printf("shared core: pinned to processor %d, N = %d, minimum of %d runs\n", last, n, runs);
  // Thread counts in turn within each round, so that load from other work
  // falls on all of them alike.
  const unsigned counts[] = {1, 2, 4, 8};
  // A short and a long step limit, to show the fixed cost of threads apart from their cost per
  // step.
  for (int niter : {1000, 50000}) {
    std::vector<double> times[4], first;
    double firstBias = 0.0;
    int steps = 0;
    bool same[4] = {true, true, true, true};
    for (int r = 0; r < runs; ++r) {
      for (int c = 0; c < 4; ++c) {
        double bias = 0.0;
        auto t0 = Clock::now();
        ordo::OptimizeRegression(n, K.data(), y.data(), kEpsilon, C.data(), kTolerance, niter, alpha.data(), &bias,
                                 &steps, counts[c]);
        times[c].push_back(Seconds(t0, Clock::now()));
        // The first one-thread call is the reference. same[0] thus also checks that one thread
        // repeats its own bits from run to run.
        if (r == 0 && c == 0) first = alpha, firstBias = bias;
        same[c] = same[c] && alpha == first && bias == firstBias;
      }
    }
    // steps holds the count from the most recent optimizer call, and it is used for every row's
    // time per step.
    for (int c = 0; c < 4; ++c)
      std::printf("  niter %5d  %u thread%s  min %7.4f s  median %7.4f s  (%.2f us/step)  ratio to 1 thread: min %.2f, "
                  "median %.2f%s\n",
                  niter, counts[c], c == 0 ? " " : "s", Min(times[c]), Median(times[c]), 1e6 * Min(times[c]) / steps,
                  Min(times[c]) / Min(times[0]), Median(times[c]) / Median(times[0]),
                  same[c] ? "" : "  DIFFERENT BITS");
  }
  // The whole driver, as regrofit runs it, with ORDO_NUM_THREADS asking for
  // 1, 2, 4 and 8 threads: its optimizer runs on what is free.
  std::printf("whole regrofit driver, ORDO_NUM_THREADS = 1, 2, 4, 8 on the one processor:\n");
  ordo::RegressionParams params;
  params.kernel.sigma_A = kSigmaA;
  params.kernel.sigma_Pow = kSigmaPow;
  params.tolerance = kTolerance;
  params.epsilon = kEpsilon;
  params.C_bounds = C.data();
  std::vector<double> xe(x.size());
  // The caller's value is saved, so it can be put back after the loop changes it.
  const char* before = std::getenv("ORDO_NUM_THREADS");
  const std::string saved = before != nullptr ? before : "";
  for (int niter : {1000, 50000}) {
    params.niter = niter;
    std::vector<double> times[4];
    for (int r = 0; r < runs; ++r) {
      for (int c = 0; c < 4; ++c) {
        // Set before every driver call, so each call runs with the thread count of its slot.
        setenv("ORDO_NUM_THREADS", std::to_string(counts[c]).c_str(), 1);
        double scale = 0.0, bias = 0.0;
        auto t0 = Clock::now();
        ordo::LearningRegression(x.data(), y.data(), kDim, n, params, {xe.data(), alpha.data(), &scale, &bias});
        times[c].push_back(Seconds(t0, Clock::now()));
      }
    }
    for (int c = 0; c < 4; ++c)
      std::printf("  niter %5d  %u thread%s  min %7.4f s  median %7.4f s  ratio to 1 thread: min %.2f, median %.2f\n",
                  niter, counts[c], c == 0 ? " " : "s", Min(times[c]), Median(times[c]), Min(times[c]) / Min(times[0]),
                  Median(times[c]) / Median(times[0]));
  }
  // Restores the variable, or removes it if it was not set before.
  if (before != nullptr)
    setenv("ORDO_NUM_THREADS", saved.c_str(), 1);
  else
    unsetenv("ORDO_NUM_THREADS");
  std::fflush(stdout);
}

// Friedman's first regression problem: 10 coordinates uniform in [0, 1], of
// which five matter, plus unit normal noise.
void Friedman(int n, std::mt19937_64& rng, std::vector<double>& x, std::vector<double>& y) {
  // y = 10 sin(pi x0 x1) + 20 (x2 - 0.5)^2 + 10 x3 + 5 x4 + noise; coordinates x5 to x9 do not
  // enter y.
  std::uniform_real_distribution<double> u(0.0, 1.0);
  std::normal_distribution<double> noise(0.0, 1.0);
  x.resize(static_cast<std::size_t>(n) * kDim);
  y.resize(n);
  for (double& v : x) v = u(rng);
  const double pi = 3.14159265358979323846;
  for (int i = 0; i < n; ++i) {
    const double* p = &x[static_cast<std::size_t>(i) * kDim];
    y[i] = 10.0 * std::sin(pi * p[0] * p[1]) + 20.0 * (p[2] - 0.5) * (p[2] - 0.5) + 10.0 * p[3] + 5.0 * p[4] +
           noise(rng);
  }
}

// The defaults stand for a failure: ok stays false and the numbers stay zero unless the child
// exits with status 0.
struct ChildResult {
  double seconds = 0.0, peakMegabytes = 0.0;
  bool ok = false;
};

// Runs `work` in a child process and reports its wall time and peak resident
// memory; `work` returns the child's exit code.
template <class Work>
ChildResult InChild(Work&& work) {
  ChildResult r;
  // Flushing before fork keeps buffered output from being copied into the child and printed twice.
  std::fflush(stdout);
  const auto t0 = Clock::now();
  const pid_t pid = fork();
  if (pid < 0) return r;
  // _exit ends the child without running exit handlers or flushing stdio buffers inherited from
  // the parent.
  if (pid == 0) _exit(work());
  int status = 0;
  struct rusage usage {};
  // wait4 waits for this child and fills in its resource usage, including its peak resident size.
  if (wait4(pid, &status, 0, &usage) != pid) return r;
  r.seconds = Seconds(t0, Clock::now());
  // On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives MB.
  r.peakMegabytes = usage.ru_maxrss / 1024.0;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return r;
}

void Large(const std::vector<int>& sizes, double cacheMegabytes, const std::vector<int>& libsvmCaches,
           const std::string& dir) {
  constexpr double kLargeC = 10.0, kLargeTolerance = 1e-2;
  constexpr int kFresh = 2000;
  for (int n : sizes) {
    // Training and fresh points come from one generator seeded by n, so each size repeats across
    // invocations.
    std::mt19937_64 rng(777 + n);
    std::vector<double> x, y, xFresh, yFresh;
    Friedman(n, rng, x, y);
    Friedman(kFresh, rng, xFresh, yFresh);
    const std::string train = dir + "/train", fresh = dir + "/fresh", model = dir + "/model", log = dir + "/log",
                      ours = dir + "/ours";
    WriteLibsvm(train, x, y);
    WriteLibsvm(fresh, xFresh, yFresh);
    const std::vector<double> C(n, kLargeC);
    // Used only for the printed line. The full matrix would take 8 n^2 bytes: n = 20000 gives
    // about 3052 MB.
    const ordo::GramStorage storage = ordo::GramStorageFor(n, cacheMegabytes);
    std::printf("N = %d, Friedman #1 (%d-D), C = %g, epsilon = %g, tolerance = %g; Gram matrix %.0f MB; regrofit %s\n",
                n, kDim, kLargeC, kEpsilon, kLargeTolerance, 8.0 * n * n / 1048576.0,
                storage.whole ? "keeps it whole"
                              : ("caches " + std::to_string(storage.cacheColumns) + " columns").c_str());
    // The child writes steps, kernelScale and its predictions at the fresh points.
    const ChildResult mine = InChild([&] {
      ordo::RegressionParams params;
      params.kernel.sigma_A = kSigmaA;
      params.kernel.sigma_Pow = kSigmaPow;
      params.niter = 2000000000;
      params.tolerance = kLargeTolerance;
      params.epsilon = kEpsilon;
      params.C_bounds = C.data();
      params.cacheSize = cacheMegabytes;
      std::vector<double> xe(x.size()), alpha(n), f(kFresh);
      double scale = 0.0, bias = 0.0;
      int steps = 0;
      ordo::LearningRegression(x.data(), y.data(), kDim, n, params, {xe.data(), alpha.data(), &scale, &bias}, &steps);
      const ordo::TrainedRegression trained{xe.data(), kDim, n, alpha.data(), bias,
                                            ordo::Kernel::FromSelector(ordo::kGaussianKernel, scale, 0.0)};
      ordo::QueryPreparation none;
      ordo::EvaluateRegression(trained, none, xFresh.data(), kFresh, f.data());
      int nsv = 0;
      for (double a : alpha) nsv += a != 0;
      std::ofstream out(ours);
      out.precision(17);
      out << steps << ' ' << scale << ' ' << nsv << '\n';
      for (double v : f) out << v << '\n';
      // Exit code 0 only if every write to the file succeeded.
      return out ? 0 : 1;
    });
    std::ifstream in(ours);
    // Steps and support-vector count are read as doubles, and printed with %.0f.
    double steps = 0, scale = 0, nsv = 0;
    in >> steps >> scale >> nsv;
    std::vector<double> oursFresh(kFresh);
    for (double& v : oursFresh) in >> v;
    // A failed child or a short file skips svm-train for this size, since its gamma would come
    // from an unread scale.
    if (!mine.ok || !in) {
      std::printf("  regrofit failed\n");
      continue;
    }
    std::printf("  regrofit             %8.2f s  peak resident %7.0f MB  %.0f steps, %.0f SV\n", mine.seconds,
                mine.peakMegabytes, steps, nsv);
    for (int megabytes : libsvmCaches) {
      char cmd[1024];
      std::snprintf(cmd, sizeof cmd, "svm-train -s 3 -t 2 -g %.17g -c %g -p %g -e %g -m %d %s %s > %s", 1.0 / scale,
                    kLargeC, kEpsilon, kLargeTolerance, megabytes, train.c_str(), model.c_str(), log.c_str());
      // execl replaces the child with the shell and returns only if it fails; its -1 then becomes
      // a nonzero exit status, so ok is false.
      const ChildResult theirs = InChild([&] { return execl("/bin/sh", "sh", "-c", cmd, static_cast<char*>(nullptr)); });
      // break skips the remaining cache sizes for this n, and the loop goes on to the next size.
      if (!theirs.ok) {
        std::printf("  svm-train -m %d failed: is libsvm-tools installed?\n", megabytes);
        break;
      }
      const std::string text = ReadFile(log);
      std::snprintf(cmd, sizeof cmd, "svm-predict %s %s %s/p_fresh > /dev/null", fresh.c_str(), model.c_str(),
                    dir.c_str());
      const bool predicted = std::system(cmd) == 0;
      std::printf("  svm-train -m %-5d   %8.2f s  peak resident %7.0f MB  %.0f iterations; time ratio svm-train / "
                  "regrofit %.2f; largest prediction difference at %d fresh points %s\n",
                  megabytes, theirs.seconds, theirs.peakMegabytes, Match(text, "#iter = ([0-9]+)"),
                  theirs.seconds / mine.seconds, kFresh,
                  predicted ? std::to_string(MaxDiff(oursFresh, ReadValues(dir + "/p_fresh"))).c_str() : "(failed)");
    }
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // mkdtemp replaces the X's in tmpl itself, so dir points into tmpl and stays valid through main.
  char tmpl[] = "/tmp/bench_regrofit_XXXXXX";
  const char* dir = mkdtemp(tmpl);
  if (dir == nullptr) return 1;
  std::vector<int> sizes;
  int runs = 3;
  bool plain = false, sharedCore = false, large = false;
  double cacheMegabytes = 0.0;
  std::vector<int> libsvmCaches;
  // Any argument that is not a known flag is read as a size with atoi.
  for (int a = 1; a < argc; ++a) {
    if (std::strcmp(argv[a], "--runs") == 0 && a + 1 < argc)
      runs = std::max(1, std::atoi(argv[++a]));
    else if (std::strcmp(argv[a], "--cache") == 0 && a + 1 < argc)
      cacheMegabytes = std::atof(argv[++a]);
    else if (std::strcmp(argv[a], "--svm-cache") == 0 && a + 1 < argc)
      libsvmCaches.push_back(std::atoi(argv[++a]));
    else if (std::strcmp(argv[a], "--large") == 0)
      large = true;
    else if (std::strcmp(argv[a], "--plain") == 0)
      plain = true;
    else if (std::strcmp(argv[a], "--shared-core") == 0)
      sharedCore = true;
    else
      sizes.push_back(std::atoi(argv[a]));
  }
  // The modes exclude each other: --shared-core goes before --large, and each path removes the
  // temporary directory before returning.
  if (sharedCore) {
    SharedCore(runs);
    std::system((std::string("rm -rf ") + dir).c_str());
    return 0;
  }
  if (large) {
    if (sizes.empty()) sizes = {20000, 50000, 100000};
    if (libsvmCaches.empty()) libsvmCaches = {100, 2000};
    Large(sizes, cacheMegabytes, libsvmCaches, dir);
    std::system((std::string("rm -rf ") + dir).c_str());
    return 0;
  }
  // With no sizes given, the default comparison runs at 1000, 3000 and 6000 points.
  if (sizes.empty()) sizes = {1000, 3000, 6000};
  for (int n : sizes) Run(n, runs, plain, dir);
  std::system((std::string("rm -rf ") + dir).c_str());
  return 0;
}
