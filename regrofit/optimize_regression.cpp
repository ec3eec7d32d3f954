// Solves, over 2n variables beta (beta[k] = a+_k, beta[n+k] = -a-_k, k < n):
//   maximise W(beta) = sum_k lin[k] beta[k] - 1/2 sum_k sum_l Q(k, l) beta[k] beta[l],
//   Q(k, l) = K(k mod n, l mod n), lin = (y - epsilon, y + epsilon),
//   subject to 0 <= beta[k] <= C_k, -C_k <= beta[n+k] <= 0, sum_k beta[k] = 0.
// Step rule: from beta = 0, move the most violating pair (i: largest gradient
// among variables that may rise, j: smallest among those that may fall) by
// the Newton step along e_i - e_j, clamped into both boxes, until the gap
// grad[i] - grad[j] falls below `tolerance` or `niter` steps are taken.
//
// Cost of a step: one pass over the points that updates both halves of the
// gradient and, in the same pass, finds the next pair: the extremes of the
// four candidate streams (above-tube variables that may rise or fall,
// below-tube ones likewise) and the first index holding each. The pass is
// vectorised for the widest instruction set the processor has, and split over
// threads in lock step for large problems; neither changes a bit.
#include "optimize_regression.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <vector>

#include "interrupt.hpp"
#include "kernels.hpp"
#include "parallel.hpp"
#include "regression_bias.hpp"
#include "scratch.hpp"

#if ORDO_SSE2_PATHS
#include <immintrin.h>
#endif

namespace ordo {

namespace {

constexpr double kSentinel = 1e100;

// The pass finds extremes block by block (per vector lane, the first block
// that reached the lane's extreme) and then the first index within one block.
// Threads own whole blocks, so every block is one thread's.
constexpr std::size_t kBlock = 64;

// Doubles ahead of the pass that it asks the memory for (2 KiB).
constexpr std::size_t kPrefetchAhead = 256;

// Below this many points a step is too short to share between threads; above
// it, each thread gets at least this many points.
constexpr std::size_t kThreadedPoints = 2048;
constexpr std::size_t kPointsPerThread = 1024;

// An extreme of one candidate stream: the gradient (its own bits) and its
// variable's index in 0 ... 2n-1; index -1 and the sentinel when the stream
// has no candidate.
struct Extreme {
  double value;
  std::ptrdiff_t index;
};

// One thread's extremes of the four streams, on a cache line of its own.
struct alignas(64) PassResult {
  Extreme upA, downA, upB, downB;
};

// A pass over the points [begin, end): grad -= delta*(Kp - Kq) in both
// halves (when `update`), then the extremes of the candidates among the
// gradients. Masks are 0 or -1 per point; gradient and mask arrays are padded
// to whole blocks.
struct PassInput {
  bool update;
  const double* Kp;
  const double* Kq;
  double delta;
  double* gradA;
  double* gradB;
  const std::int8_t* riseA;
  const std::int8_t* fallA;
  const std::int8_t* riseB;
  const std::int8_t* fallB;
  std::size_t begin, end, N;
};

using PassFunction = void (*)(const PassInput&, PassResult*);

namespace scalar {

struct Ops {
  static constexpr std::size_t kWidth = 1;
  using V = double;
  using M = bool;
  static V Set(double x) { return x; }
  static V Load(const double* p) { return *p; }
  static void Store(double* p, V v) { *p = v; }
  static V Sub(V a, V b) { return a - b; }
  static V Mul(V a, V b) { return a * b; }
  static M Mask(const std::int8_t* p) { return *p != 0; }
  static V Select(M m, V a, V b) { return m ? a : b; }
  // The candidate first: a NaN candidate leaves the extreme as it is.
  static V Max(V candidate, V best) { return candidate > best ? candidate : best; }
  static V Min(V candidate, V best) { return candidate < best ? candidate : best; }
  static M Greater(V a, V b) { return a > b; }
  static M Less(V a, V b) { return a < b; }
  static void KeepFirst(M better, V value, V block, V* best, V* bestBlock) {
    if (better) *best = value, *bestBlock = block;
  }
  static unsigned EqualLanes(V g, V target, M mask) { return mask && g == target ? 1u : 0u; }
};

#include "regression_pass.inc"

}  // namespace scalar

#if ORDO_SSE2_PATHS

namespace sse2 {

struct Ops {
  static constexpr std::size_t kWidth = 2;
  using V = __m128d;
  using M = __m128d;
  static V Set(double x) { return _mm_set1_pd(x); }
  static V Load(const double* p) { return _mm_loadu_pd(p); }
  static void Store(double* p, V v) { _mm_storeu_pd(p, v); }
  static V Sub(V a, V b) { return _mm_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm_mul_pd(a, b); }
  static M Mask(const std::int8_t* p) {
    std::uint16_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    __m128i x = _mm_cvtsi32_si128(bytes);  // each byte is 0 or -1: widen by repeating it
    x = _mm_unpacklo_epi8(x, x);
    x = _mm_unpacklo_epi16(x, x);
    x = _mm_unpacklo_epi32(x, x);
    return _mm_castsi128_pd(x);
  }
  static V Select(M m, V a, V b) { return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b)); }
  // maxpd and minpd return their second operand when either is NaN.
  static V Max(V candidate, V best) { return _mm_max_pd(candidate, best); }
  static V Min(V candidate, V best) { return _mm_min_pd(candidate, best); }
  static M Greater(V a, V b) { return _mm_cmpgt_pd(a, b); }
  static M Less(V a, V b) { return _mm_cmplt_pd(a, b); }
  static void KeepFirst(M better, V value, V block, V* best, V* bestBlock) {
    *best = Select(better, value, *best);
    *bestBlock = Select(better, block, *bestBlock);
  }
  static unsigned EqualLanes(V g, V target, M mask) {
    return static_cast<unsigned>(_mm_movemask_pd(_mm_and_pd(mask, _mm_cmpeq_pd(g, target))));
  }
};

#include "regression_pass.inc"

}  // namespace sse2

#endif  // ORDO_SSE2_PATHS

#if ORDO_AVX2_PATHS

#pragma GCC push_options
#pragma GCC target("avx2")

namespace avx2 {

struct Ops {
  static constexpr std::size_t kWidth = 4;
  using V = __m256d;
  using M = __m256d;
  static V Set(double x) { return _mm256_set1_pd(x); }
  static V Load(const double* p) { return _mm256_loadu_pd(p); }
  static void Store(double* p, V v) { _mm256_storeu_pd(p, v); }
  static V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
  static M Mask(const std::int8_t* p) {
    std::int32_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    return _mm256_castsi256_pd(_mm256_cvtepi8_epi64(_mm_cvtsi32_si128(bytes)));
  }
  static V Select(M m, V a, V b) { return _mm256_blendv_pd(b, a, m); }
  static V Max(V candidate, V best) { return _mm256_max_pd(candidate, best); }
  static V Min(V candidate, V best) { return _mm256_min_pd(candidate, best); }
  static M Greater(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
  static M Less(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  static void KeepFirst(M better, V value, V block, V* best, V* bestBlock) {
    *best = _mm256_blendv_pd(*best, value, better);
    *bestBlock = _mm256_blendv_pd(*bestBlock, block, better);
  }
  static unsigned EqualLanes(V g, V target, M mask) {
    return static_cast<unsigned>(_mm256_movemask_pd(_mm256_and_pd(mask, _mm256_cmp_pd(g, target, _CMP_EQ_OQ))));
  }
};

#include "regression_pass.inc"

}  // namespace avx2

#pragma GCC pop_options

#endif  // ORDO_AVX2_PATHS

PassFunction PassFor(InstructionSet set) {
#if ORDO_AVX2_PATHS
  if (set == InstructionSet::kAvx2) return avx2::Pass;
#endif
#if ORDO_SSE2_PATHS
  if (set == InstructionSet::kSse2) return sse2::Pass;
#endif
  (void)set;
  return scalar::Pass;
}

// One thread's own copy of the variables and of their candidate masks; every
// thread takes the same decisions from the same shared gradients, so the
// copies stay equal.
struct ThreadState {
  std::vector<double> beta;  // 2n
  std::vector<std::int8_t> riseA, fallA, riseB, fallB;  // n, padded
  // With a column cache: which slot holds each column (-1: none), which
  // column each slot holds, and when each slot was last used. Every thread
  // keeps its own copy of this bookkeeping and takes the same decisions.
  std::vector<std::ptrdiff_t> slotOf, columnOf;
  std::vector<std::uint64_t> lastUse;
  std::uint64_t clock = 0;
};

// What the threads of one call share.
struct Problem {
  std::size_t N, padded;
  const double* K;  // the whole Gram matrix, or null with a column cache:
  // the columns computed on demand into `slotCount` slots of N doubles; each
  // thread fills the rows of its own points.
  const KernelColumns* columns;
  double* slots;
  std::size_t slotCount;
  const double* C;
  double tolerance;
  int niter;
  PassFunction pass;
  unsigned threads;
  // Gradients: the above-tube half [0, padded), the below-tube half
  // [padded, 2 padded). Each thread updates its own points; other threads
  // read them only in PreviousLeader, between two barriers.
  double* grad;
  // Extremes found by each thread's pass, in two sets used in turn (a step
  // reads one, writes the other): a thread may start the next pass while
  // another still selects from the last one.
  PassResult* results[2];
  SpinBarrier* barrier;
  // Set by thread 0 to the number of steps taken, before the barrier that
  // ends that step: after that barrier all threads end (stop), or the helpers
  // end and thread 0 goes on alone (solo). A helper still reading after the
  // barrier before sees the old step count there and goes on.
  std::atomic<int>* stopAfter;
  std::atomic<int>* soloAfter;
};

struct Outcome {
  int taken = 0;
  bool interrupted = false;
  bool leftToThreadZero = false;  // a helper that stopped so that thread 0 goes on alone
};

// Where helpers that left the loop to thread 0 sleep until it ends: asleep,
// they leave a shared processor to it, while a helper back in the pool would
// first spin.
class EndOfRun {
 public:
  void Open() {
    { const std::lock_guard<std::mutex> lock(mutex_); open_ = true; }
    opened_.notify_all();
  }
  void WaitOpen() {
    std::unique_lock<std::mutex> lock(mutex_);
    opened_.wait(lock, [&] { return open_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

inline double UpperBound(const Problem& P, std::size_t k) { return k < P.N ? P.C[k] : 0.0; }
inline double LowerBound(const Problem& P, std::size_t k) { return k < P.N ? 0.0 : -P.C[k - P.N]; }

inline double GradAt(const Problem& P, const double* grad, std::size_t k) {
  return k < P.N ? grad[k] : grad[P.padded + k - P.N];
}

void SetMasks(const Problem& P, ThreadState* s, std::size_t k) {
  const double b = s->beta[k];
  const std::int8_t rise = b < UpperBound(P, k) ? -1 : 0, fall = b > LowerBound(P, k) ? -1 : 0;
  if (k < P.N) {
    s->riseA[k] = rise;
    s->fallA[k] = fall;
  } else {
    s->riseB[k - P.N] = rise;
    s->fallB[k - P.N] = fall;
  }
}

// The leader just before index i in the scan: the first largest gradient
// among the variables below i that may rise; n-1 when there is none.
std::ptrdiff_t PreviousLeader(const Problem& P, const ThreadState& s, const double* grad, std::ptrdiff_t i) {
  double best = -kSentinel;
  std::ptrdiff_t previous = -1;
  for (std::size_t k = 0; k < static_cast<std::size_t>(i); ++k) {
    const bool rise = k < P.N ? s.riseA[k] != 0 : s.riseB[k - P.N] != 0;
    const double g = GradAt(P, grad, k);
    if (rise && g > best) {
      best = g;
      previous = static_cast<std::ptrdiff_t>(k);
    }
  }
  return previous >= 0 ? previous : static_cast<std::ptrdiff_t>(P.N) - 1;
}

// Column c of K for the rows [begin, end): from the whole matrix, or from
// the cache, computed there into the least recently used slot (the lowest
// such slot on a tie) when missing. Sets *computed when it had to.
const double* ColumnOf(const Problem& P, ThreadState* s, std::size_t c, std::size_t begin, std::size_t end,
                       bool* computed) {
  if (P.K != nullptr) return P.K + c * P.N;
  std::ptrdiff_t slot = s->slotOf[c];
  if (slot < 0) {
    slot = 0;
    for (std::size_t k = 1; k < P.slotCount; ++k)
      if (s->lastUse[k] < s->lastUse[static_cast<std::size_t>(slot)]) slot = static_cast<std::ptrdiff_t>(k);
    const std::size_t u = static_cast<std::size_t>(slot);
    if (s->columnOf[u] >= 0) s->slotOf[static_cast<std::size_t>(s->columnOf[u])] = -1;
    s->columnOf[u] = static_cast<std::ptrdiff_t>(c);
    s->slotOf[c] = slot;
    P.columns->Column(c, begin, end, P.slots + u * P.N);
    *computed = true;
  }
  s->lastUse[static_cast<std::size_t>(slot)] = ++s->clock;
  return P.slots + static_cast<std::size_t>(slot) * P.N;
}

// K(r, c), one entry.
inline double EntryOf(const Problem& P, std::size_t r, std::size_t c) {
  return P.K != nullptr ? P.K[c * P.N + r] : P.columns->Entry(r, c);
}

// When the threads together spend more than this share of the time yielding
// to threads that are not running (the processors are shared with other work,
// or there are more threads than free processors), thread 0 takes over all
// points alone: lock steps cannot go faster than their slowest thread, and
// on a shared core every step would pay for switches between the threads.
// It looks after steps 2, 4, 8, ..., kSoloCheckSteps, then every
// kSoloCheckSteps steps, so that a short run learns it within a few steps.
// The results do not depend on the split.
constexpr double kSoloWaitShare = 0.1;
constexpr int kSoloFirstCheck = 2;
constexpr int kSoloCheckSteps = 1024;

inline bool SoloCheckStep(int taken) {
  if (taken >= kSoloCheckSteps) return taken % kSoloCheckSteps == 0;
  return taken >= kSoloFirstCheck && (taken & (taken - 1)) == 0;
}

// The step rule, apart from the threads that run it.
struct Step {
  std::size_t i, j;  // the variables: i rises by delta, j falls by it
  std::size_t p, q;  // their points
  double delta;
};

// The next step from the extremes the last pass found (`active` threads'
// results, in index order): the first largest rising and the first smallest
// falling gradient, and their Newton step clamped into both boxes. False when
// no variable may rise or none may fall, or the gap is below the tolerance.
// `waitAll` is called, by every thread alike, before the step reads gradients
// that other threads own.
template <class WaitAll>
bool NextStep(const Problem& P, const ThreadState& s, const PassResult* results, unsigned active, WaitAll&& waitAll,
              Step* step) {
  Extreme up{-kSentinel, -1}, down{kSentinel, -1};
  for (unsigned u = 0; u < active; ++u)
    if (results[u].upA.value > up.value) up = results[u].upA;
  for (unsigned u = 0; u < active; ++u)
    if (results[u].upB.value > up.value) up = results[u].upB;
  for (unsigned u = 0; u < active; ++u)
    if (results[u].downA.value < down.value) down = results[u].downA;
  for (unsigned u = 0; u < active; ++u)
    if (results[u].downB.value < down.value) down = results[u].downB;
  const std::ptrdiff_t sn = static_cast<std::ptrdiff_t>(P.N);
  std::ptrdiff_t i = up.index;
  const std::ptrdiff_t j = down.index;
  // No variable may rise or none may fall: no pair to step on, whatever the tolerance.
  if (i < 0 || j < 0) return false;
  const double Gmax = up.value, Gmin = down.value;
  // Same point: equal rows of Q would make the denominator 0; the previous
  // leader takes the step instead, untested.
  double gradI = Gmax;
  if (i % sn == j % sn) {
    i = PreviousLeader(P, s, P.grad, i);
    gradI = GradAt(P, P.grad, static_cast<std::size_t>(i));
    // Every thread meets this branch in the same step; none may update its
    // gradients before all have read them.
    waitAll();
  }
  if (Gmax - Gmin < P.tolerance) return false;

  const std::size_t p = static_cast<std::size_t>(i % sn);
  const std::size_t q = static_cast<std::size_t>(j % sn);
  const std::size_t ui = static_cast<std::size_t>(i), uj = static_cast<std::size_t>(j);
  const double numerator = gradI - Gmin;
  const double denominator = (EntryOf(P, q, q) + EntryOf(P, p, p)) - 2.0 * EntryOf(P, p, q);
  // Both 0 (points equal in kernel space, equal gradients): no move, never 0/0.
  double delta = (numerator == 0.0 && denominator == 0.0) ? 0.0 : numerator / denominator;

  const std::vector<double>& beta = s.beta;
  if (beta[ui] + delta < LowerBound(P, ui))
    delta = LowerBound(P, ui) - beta[ui];
  else if (beta[ui] + delta > UpperBound(P, ui))
    delta = UpperBound(P, ui) - beta[ui];
  if (beta[uj] - delta < LowerBound(P, uj))
    delta = beta[uj] - LowerBound(P, uj);
  else if (beta[uj] - delta > UpperBound(P, uj))
    delta = beta[uj] - UpperBound(P, uj);
  *step = Step{ui, uj, p, q, delta};
  return true;
}

void ApplyStep(const Problem& P, ThreadState* s, const Step& step) {
  s->beta[step.i] += step.delta;
  s->beta[step.j] -= step.delta;
  SetMasks(P, s, step.i);
  SetMasks(P, s, step.j);
}

// The thread runner: thread t's loop over its points, in lock step with the
// other threads (or alone, once thread 0 has taken over every point). Thread
// 0 carries the host's stop check.
Outcome StepLoop(const Problem& P, ThreadState* s, unsigned t) {
  const std::size_t blocks = (P.N + kBlock - 1) / kBlock;
  PassInput in{};
  in.N = P.N;
  in.begin = blocks * t / P.threads * kBlock;
  in.end = std::min(P.N, blocks * (t + 1) / P.threads * kBlock);
  in.riseA = s->riseA.data();
  in.fallA = s->fallA.data();
  in.riseB = s->riseB.data();
  in.fallB = s->fallB.data();
  in.gradA = P.grad;
  in.gradB = P.grad + P.padded;

  Outcome outcome;
  int cur = 0;  // the set of results the next selection reads
  P.pass(in, &P.results[cur][t]);
  unsigned active = P.threads;  // threads whose results the next selection reads
  bool alone = active == 1;
  P.barrier->Wait();
  // Yields at the first barrier come from the threads' start, not from sharing.
  const double startYielded = P.barrier->YieldedSeconds();
  const auto start = std::chrono::steady_clock::now();

  StopPoller poller;
  const std::size_t N = P.N;
  const auto waitAll = [&] {
    if (!alone) P.barrier->Wait();
  };
  // niter <= 0 takes no step (a negative budget is not "unlimited").
  while (outcome.taken < P.niter) {
    Step step;
    if (!NextStep(P, *s, P.results[cur], active, waitAll, &step)) break;
    ApplyStep(P, s, step);
    // Row p of K read as column p: the same bits, since K is exactly symmetric.
    in.update = true;
    bool computed = false;
    in.Kp = ColumnOf(P, s, step.p, in.begin, in.end, &computed);
    in.Kq = ColumnOf(P, s, step.q, in.begin, in.end, &computed);
    in.delta = step.delta;
    cur = 1 - cur;
    P.pass(in, &P.results[cur][t]);
    ++outcome.taken;
    if (alone) {
      active = 1;
      try {
        poller.Add(computed ? 32 * N : 4 * N);
      } catch (const Interrupted&) {
        outcome.interrupted = true;
        break;
      }
      continue;
    }
    if (t == 0) {
      try {
        poller.Add(computed ? 32 * N : 4 * N);
      } catch (const Interrupted&) {
        P.stopAfter->store(outcome.taken, std::memory_order_relaxed);
      }
      if (SoloCheckStep(outcome.taken)) {
        const double yielded = P.barrier->YieldedSeconds() - startYielded;
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (yielded > kSoloWaitShare * elapsed) P.soloAfter->store(outcome.taken, std::memory_order_relaxed);
      }
    }
    P.barrier->Wait();
    if (P.stopAfter->load(std::memory_order_relaxed) == outcome.taken) {
      outcome.interrupted = true;
      break;
    }
    if (P.soloAfter->load(std::memory_order_relaxed) == outcome.taken) {
      if (t != 0) {
        outcome.leftToThreadZero = true;
        break;
      }
      alone = true;  // from the next pass on, thread 0 covers every point
      in.begin = 0;
      in.end = P.N;
    }
  }
  return outcome;
}

ThreadState NewThreadState(const Problem& P) {
  ThreadState s;
  s.beta = AllocateDoubles(2 * P.N);
  s.riseA = AllocateArray<std::int8_t>(P.padded);
  s.fallA = AllocateArray<std::int8_t>(P.padded);
  s.riseB = AllocateArray<std::int8_t>(P.padded);
  s.fallB = AllocateArray<std::int8_t>(P.padded);
  // Every variable at 0: above-tube ones may rise (up to C), below-tube ones may fall.
  for (std::size_t k = 0; k < 2 * P.N; ++k) SetMasks(P, &s, k);
  if (P.K == nullptr) {
    s.slotOf = AllocateArray<std::ptrdiff_t>(P.N);
    s.columnOf = AllocateArray<std::ptrdiff_t>(P.slotCount);
    s.lastUse = AllocateArray<std::uint64_t>(P.slotCount);
    std::fill(s.slotOf.begin(), s.slotOf.end(), -1);
    std::fill(s.columnOf.begin(), s.columnOf.end(), -1);
  }
  return s;
}

}  // namespace

namespace {

void Optimize(int n, const double* K, const KernelColumns* columns, std::size_t cacheColumns,
              const double* y_training, double epsilon, const double* C_bounds, double tolerance, int niter,
              double* alpha, double* bias, int* steps, unsigned threads) {
  if (steps != nullptr) *steps = 0;
  *bias = 0.0;
  if (n <= 0) return;  // no point: nothing to train, and no index modulo n
  const std::size_t N = static_cast<std::size_t>(n);
  const std::size_t blocks = (N + kBlock - 1) / kBlock;

  // By default no more threads than processors free to run them: in lock
  // step, a thread waiting for a processor holds up all the others.
  if (threads == 0)
    threads = N < kThreadedPoints ? 1
                                  : static_cast<unsigned>(std::min<std::size_t>(
                                        std::min(DefaultThreadCount(), ProcessorsFree()), N / kPointsPerThread));
  threads = static_cast<unsigned>(std::min<std::size_t>(std::max(threads, 1u), blocks));
  if (niter <= 0) threads = 1;

  Problem P{};
  P.N = N;
  P.padded = blocks * kBlock;
  P.K = K;
  P.columns = columns;
  DoubleBlock slots;
  if (K == nullptr) {
    // Two columns take part in every step.
    P.slotCount = std::min(N, std::max<std::size_t>(cacheColumns, 2));
    slots = AllocateUninitializedDoubles(CheckedMul(P.slotCount, N));
    P.slots = slots.get();
  }
  P.C = C_bounds;
  P.tolerance = tolerance;
  P.niter = niter;
  P.pass = PassFor(ActiveInstructionSet());

  std::vector<double> gradients = AllocateDoubles(CheckedMul(2, P.padded));
  P.grad = gradients.data();
  // Every variable at 0: the quadratic part adds nothing, the gradient is the linear term.
  for (std::size_t m = 0; m < N; ++m) {
    P.grad[m] = y_training[m] - epsilon;
    P.grad[P.padded + m] = epsilon + y_training[m];
  }

  WorkerPool pool(threads);
  P.threads = pool.size();
  std::vector<ThreadState> states;
  states.reserve(P.threads);
  for (unsigned t = 0; t < P.threads; ++t) states.push_back(NewThreadState(P));
  std::vector<PassResult> results = AllocateArray<PassResult>(2 * P.threads);
  P.results[0] = results.data();
  P.results[1] = results.data() + P.threads;
  SpinBarrier barrier(P.threads);
  std::atomic<int> stopAfter{-1}, soloAfter{-1};
  P.barrier = &barrier;
  P.stopAfter = &stopAfter;
  P.soloAfter = &soloAfter;

  Outcome outcome;
  EndOfRun endOfRun;
  pool.RunOnEach([&](unsigned t) {
    const Outcome o = StepLoop(P, &states[t], t);
    if (t == 0) {
      outcome = o;
      endOfRun.Open();
    } else if (o.leftToThreadZero) {
      endOfRun.WaitOpen();
    }
  });
  if (outcome.interrupted) throw Interrupted();
  if (steps != nullptr) *steps = outcome.taken;

  const std::vector<double>& beta = states[0].beta;
  // niter <= 0 asks for no training: the zero model, bias 0.
  if (niter > 0) *bias = RegressionBias(N, beta.data(), beta.data() + N, P.grad, P.grad + P.padded, C_bounds);

  for (std::size_t m = 0; m < N; ++m) alpha[m] = beta[m] + beta[N + m];
}

}  // namespace

void OptimizeRegression(int n, const double* K, const double* y_training, double epsilon, const double* C_bounds,
                        double tolerance, int niter, double* alpha, double* bias, int* steps, unsigned threads) {
  Optimize(n, K, nullptr, 0, y_training, epsilon, C_bounds, tolerance, niter, alpha, bias, steps, threads);
}

void OptimizeRegression(const KernelColumns& columns, std::size_t cacheColumns, const double* y_training,
                        double epsilon, const double* C_bounds, double tolerance, int niter, double* alpha,
                        double* bias, int* steps, unsigned threads) {
  const int n = static_cast<int>(columns.points());
  Optimize(n, nullptr, &columns, cacheColumns, y_training, epsilon, C_bounds, tolerance, niter, alpha, bias, steps,
           threads);
}

}  // namespace ordo
