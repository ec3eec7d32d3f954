#include "parallel.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "interrupt.hpp"

namespace ordo {

namespace {

// Spins of a waiting thread (a pause instruction each, tens of nanoseconds)
// before it sleeps or yields: long enough to span the short serial stretches
// between two loops or two lock steps, short enough to free the processor
// soon when the wait is long.
constexpr unsigned kSpins = 4000;

// Between two asks of the host's stop check while the calling thread waits
// for the other threads of a loop.
constexpr std::chrono::milliseconds kStopInterval{1};

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  _mm_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Processors in this process's affinity mask; 0 when it cannot be read.
unsigned AffinityCount() {
#if defined(__linux__)
  for (std::size_t cpus = CPU_SETSIZE; cpus <= (std::size_t{1} << 16); cpus *= 2) {
    cpu_set_t* set = CPU_ALLOC(cpus);
    if (set == nullptr) return 0;
    const std::size_t bytes = CPU_ALLOC_SIZE(cpus);
    const int rc = sched_getaffinity(0, bytes, set);
    const int count = rc == 0 ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (rc == 0) return static_cast<unsigned>(count);
    if (errno != EINVAL) return 0;  // EINVAL: more processors than the set holds; ask again with more
  }
#endif
  return 0;
}

// ORDO_NUM_THREADS as a positive integer; 0 when unset or malformed.
unsigned ThreadCountFromEnvironment() {
  const char* text = std::getenv("ORDO_NUM_THREADS");
  if (text == nullptr || *text == '\0') return 0;
  unsigned long value = 0;
  for (const char* c = text; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return 0;
    value = std::min(value * 10 + static_cast<unsigned long>(*c - '0'), 1000000ul);
  }
  return static_cast<unsigned>(std::min(value, 256ul));
}

// Whole processors that a CPU quota of `quota` per `period` microseconds
// gives, rounded up; 0 for no limit or an unreadable one.
unsigned QuotaProcessors(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return 0;
  return static_cast<unsigned>(std::min<long long>((quota + period - 1) / period, 1 << 16));
}

// The tightest CPU quota of this process's control group and its parents
// (cgroup v2 cpu.max, v1 cpu.cfs_quota_us); 0 for none.
unsigned CgroupQuotaProcessors() {
#if defined(__linux__)
  std::FILE* groups = std::fopen("/proc/self/cgroup", "r");
  if (groups == nullptr) return 0;
  unsigned tightest = 0;
  const auto take = [&](unsigned processors) {
    if (processors != 0 && (tightest == 0 || processors < tightest)) tightest = processors;
  };
  char line[4096];
  while (std::fgets(line, sizeof line, groups) != nullptr) {
    // "hierarchy-id:controllers:path"; v2 has an empty controller list.
    char* first = std::strchr(line, ':');
    char* second = first != nullptr ? std::strchr(first + 1, ':') : nullptr;
    if (second == nullptr) continue;
    *second = '\0';
    const std::string controllers(first + 1);
    std::string path(second + 1);
    while (!path.empty() && (path.back() == '\n' || path.back() == '/')) path.pop_back();
    const bool v2 = controllers.empty();
    const bool v1 = ("," + controllers + ",").find(",cpu,") != std::string::npos;
    if (!v2 && !v1) continue;
    for (;;) {
      long long quota = 0, period = 0;
      if (v2) {
        if (std::FILE* f = std::fopen(("/sys/fs/cgroup" + path + "/cpu.max").c_str(), "r")) {
          if (std::fscanf(f, "%lld %lld", &quota, &period) == 2) take(QuotaProcessors(quota, period));
          std::fclose(f);
        }
      } else {
        for (const char* root : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
          std::FILE* q = std::fopen((root + path + "/cpu.cfs_quota_us").c_str(), "r");
          std::FILE* t = std::fopen((root + path + "/cpu.cfs_period_us").c_str(), "r");
          if (q != nullptr && t != nullptr && std::fscanf(q, "%lld", &quota) == 1 &&
              std::fscanf(t, "%lld", &period) == 1)
            take(QuotaProcessors(quota, period));
          if (q != nullptr) std::fclose(q);
          if (t != nullptr) std::fclose(t);
        }
      }
      if (path.empty()) break;
      path.erase(path.rfind('/'));
    }
  }
  std::fclose(groups);
  return tightest;
#else
  return 0;
#endif
}

}  // namespace

unsigned ProcessorsFree() {
  unsigned processors = AffinityCount();
  if (processors == 0) processors = std::thread::hardware_concurrency();
  const unsigned quota = CgroupQuotaProcessors();
  if (quota != 0) processors = std::min(processors, quota);
  return std::max(processors, 1u);
}

unsigned DefaultThreadCount() {
  if (const unsigned fromEnvironment = ThreadCountFromEnvironment()) return fromEnvironment;
  unsigned processors = AffinityCount();
  if (processors == 0) processors = std::thread::hardware_concurrency();
  return std::clamp(processors, 1u, 16u);
}

struct WorkerPool::Shared {
  std::mutex mutex;
  std::condition_variable wake;      // helpers sleep here between jobs
  std::condition_variable finished;  // the caller sleeps here until the helpers are done
  std::atomic<std::uint64_t> generation{0};
  std::atomic<unsigned> running{0};
  // The job of the current generation; null tells the helpers to end.
  const std::function<void(unsigned)>* job = nullptr;
};

WorkerPool::WorkerPool(unsigned threads) : shared_(new Shared) {
  if (threads == 0) threads = DefaultThreadCount();
  helpers_.reserve(threads > 1 ? threads - 1 : 0);
  for (unsigned t = 1; t < threads; ++t) {
    try {
      helpers_.emplace_back(HelperLoop, shared_.get(), t);
    } catch (const std::system_error&) {
      break;  // fewer helpers; every job still runs on all threads there are
    }
  }
}

WorkerPool::~WorkerPool() {
  if (helpers_.empty()) return;
  shared_->job = nullptr;
  shared_->generation.fetch_add(1, std::memory_order_release);
  { const std::lock_guard<std::mutex> lock(shared_->mutex); }
  shared_->wake.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

void WorkerPool::HelperLoop(Shared* shared, unsigned worker) {
  std::uint64_t seen = 0;
  for (;;) {
    std::uint64_t now = shared->generation.load(std::memory_order_acquire);
    for (unsigned spin = 0; now == seen; ++spin) {
      if (spin < kSpins) {
        CpuRelax();
      } else {
        std::unique_lock<std::mutex> lock(shared->mutex);
        shared->wake.wait(lock, [&] { return shared->generation.load(std::memory_order_acquire) != seen; });
      }
      now = shared->generation.load(std::memory_order_acquire);
    }
    seen = now;
    const std::function<void(unsigned)>* job = shared->job;
    if (job == nullptr) return;
    (*job)(worker);
    if (shared->running.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      const std::lock_guard<std::mutex> lock(shared->mutex);
      shared->finished.notify_one();
    }
  }
}

void WorkerPool::Run(const std::function<void(unsigned)>& job) {
  if (helpers_.empty()) {
    job(0);
    return;
  }
  Shared& s = *shared_;
  s.job = &job;
  s.running.store(static_cast<unsigned>(helpers_.size()), std::memory_order_relaxed);
  s.generation.fetch_add(1, std::memory_order_release);
  // A helper between its last look at the generation and its sleep holds the
  // mutex: taking it here means the notification cannot slip past it.
  { const std::lock_guard<std::mutex> lock(s.mutex); }
  s.wake.notify_all();
  job(0);
  for (unsigned spin = 0; s.running.load(std::memory_order_acquire) != 0; ++spin) {
    if (spin < kSpins) {
      CpuRelax();
    } else {
      std::unique_lock<std::mutex> lock(s.mutex);
      s.finished.wait(lock, [&] { return s.running.load(std::memory_order_acquire) == 0; });
    }
  }
}

void WorkerPool::RunOnEach(const std::function<void(unsigned)>& body) { Run(body); }

void WorkerPool::ParallelFor(std::size_t count, std::size_t chunk,
                             const std::function<void(std::size_t, std::size_t, unsigned)>& body) {
  if (count == 0) return;
  chunk = std::max<std::size_t>(chunk, 1);
  const std::size_t chunks = (count + chunk - 1) / chunk;
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> finished{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable lastChunkDone;
  // Only the calling thread (worker 0) carries the host's stop check. It asks
  // after each chunk of its own, and at least once per loop; while the other
  // threads finish their chunks it asks every kStopInterval. So the check is
  // asked every few milliseconds however the system schedules the threads,
  // even when the others take every chunk.
  const auto ask = [&] {
    if (StopRequested()) stop.store(true, std::memory_order_relaxed);
  };
  const std::function<void(unsigned)> work = [&](unsigned worker) {
    bool asked = false;
    while (!stop.load(std::memory_order_relaxed)) {
      const std::size_t c = next.fetch_add(1, std::memory_order_relaxed);
      if (c >= chunks) break;
      const std::size_t begin = c * chunk;
      body(begin, std::min(count, begin + chunk), worker);
      if (finished.fetch_add(1, std::memory_order_acq_rel) + 1 == chunks && worker != 0) {
        const std::lock_guard<std::mutex> lock(mutex);
        lastChunkDone.notify_one();
      }
      if (worker == 0) {
        ask();
        asked = true;
      }
    }
    if (worker != 0) return;
    if (!asked) ask();
    const auto allDone = [&] {
      return stop.load(std::memory_order_relaxed) || finished.load(std::memory_order_acquire) == chunks;
    };
    for (unsigned spin = 0; spin < kSpins && !allDone(); ++spin) CpuRelax();
    // A stop needs no wait here: Run waits for the chunks that are running.
    while (!allDone()) {
      {
        std::unique_lock<std::mutex> lock(mutex);
        lastChunkDone.wait_for(lock, kStopInterval, [&] { return finished.load(std::memory_order_acquire) == chunks; });
      }
      if (finished.load(std::memory_order_acquire) != chunks) ask();
    }
  };
  if (chunks == 1)
    work(0);
  else
    Run(work);
  if (stop.load(std::memory_order_relaxed)) throw Interrupted();
}

void ParallelFor(std::size_t count, std::size_t chunk, unsigned threads,
                 const std::function<void(std::size_t, std::size_t)>& body) {
  if (count == 0) return;
  if (threads == 0) threads = DefaultThreadCount();
  const std::size_t chunks = (count + std::max<std::size_t>(chunk, 1) - 1) / std::max<std::size_t>(chunk, 1);
  WorkerPool pool(static_cast<unsigned>(std::min<std::size_t>(threads, chunks)));
  pool.ParallelFor(count, chunk, [&](std::size_t begin, std::size_t end, unsigned) { body(begin, end); });
}

// The fewest spins of a barrier wait: a wait that other parties end within
// a microsecond still ends without a system call.
constexpr unsigned kMinBarrierSpins = 16;

SpinBarrier::SpinBarrier(unsigned parties) : spins_(kSpins), parties_(parties) {}

double SpinBarrier::Wait() {
  const unsigned round = round_.load(std::memory_order_acquire);
  if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == parties_) {
    arrived_.store(0, std::memory_order_relaxed);
    round_.store(round + 1, std::memory_order_release);
    return 0.0;
  }
  const unsigned spins = spins_.load(std::memory_order_relaxed);
  for (unsigned spin = 0; spin < spins; ++spin) {
    if (round_.load(std::memory_order_acquire) != round) {
      if (spins < kSpins) spins_.store(std::min(kSpins, 2 * spins), std::memory_order_relaxed);
      return 0.0;
    }
    CpuRelax();
  }
  spins_.store(std::max(kMinBarrierSpins, spins / 4), std::memory_order_relaxed);
  const auto start = std::chrono::steady_clock::now();
  while (round_.load(std::memory_order_acquire) == round) std::this_thread::yield();
  const auto yielded = std::chrono::steady_clock::now() - start;
  yieldedNanoseconds_.fetch_add(
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(yielded).count()),
      std::memory_order_relaxed);
  return std::chrono::duration<double>(yielded).count();
}

double SpinBarrier::YieldedSeconds() const {
  return 1e-9 * static_cast<double>(yieldedNanoseconds_.load(std::memory_order_relaxed));
}

namespace {

std::atomic<int> g_forcedSet{-1};

}  // namespace

InstructionSet BestInstructionSet() {
#if ORDO_AVX2_PATHS
  static const InstructionSet best = [] {
    __builtin_cpu_init();
    // The check includes the system's support for the 256-bit registers.
    return __builtin_cpu_supports("avx2") ? InstructionSet::kAvx2 : InstructionSet::kSse2;
  }();
  return best;
#elif ORDO_SSE2_PATHS
  return InstructionSet::kSse2;
#else
  return InstructionSet::kScalar;
#endif
}

InstructionSet ActiveInstructionSet() {
  const int forced = g_forcedSet.load(std::memory_order_relaxed);
  return forced < 0 ? BestInstructionSet() : static_cast<InstructionSet>(forced);
}

std::vector<InstructionSet> SupportedInstructionSets() {
  std::vector<InstructionSet> sets = {InstructionSet::kScalar};
  for (InstructionSet set : {InstructionSet::kSse2, InstructionSet::kAvx2})
    if (static_cast<int>(set) <= static_cast<int>(BestInstructionSet())) sets.push_back(set);
  return sets;
}

const char* InstructionSetName(InstructionSet set) {
  switch (set) {
    case InstructionSet::kScalar:
      return "scalar";
    case InstructionSet::kSse2:
      return "SSE2";
    case InstructionSet::kAvx2:
      return "AVX2";
  }
  return "?";
}

ForcedInstructionSet::ForcedInstructionSet(InstructionSet set)
    : previous_(g_forcedSet.exchange(static_cast<int>(set), std::memory_order_relaxed)) {}

ForcedInstructionSet::~ForcedInstructionSet() { g_forcedSet.store(previous_, std::memory_order_relaxed); }

}  // namespace ordo
