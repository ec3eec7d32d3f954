// Parallel work: threads over independent index ranges, and the vector
// instruction set that the numeric loops use.
//
// Threads never change a result: work is split only where the pieces are
// independent, so every thread count gives the same bits. Vector widths never
// change a result either: every vectorised loop computes lane by lane exactly
// the operations of the scalar formula (add, subtract, multiply, divide,
// square root, compare, max, min are exact in every width; never fused).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace ordo {

// The number of threads the numeric routines use: the environment variable
// ORDO_NUM_THREADS when it holds a positive integer (at most 256 are used;
// any other value is ignored), else the processors this process may run on
// (its affinity mask, as taskset and cgroup cpusets set it), at most 16.
// Read on every call, so a change of the variable counts from the next call.
unsigned DefaultThreadCount();

// The processors this process can really run on at once: those in its
// affinity mask, fewer when its control group's CPU quota allows less (as
// containers and batch schedulers set it: a quota of 1.5 processors counts
// as 2). At least 1. For loops in lock step, where a thread without a
// processor of its own slows every other.
unsigned ProcessorsFree();

// Threads that live as long as the pool: started once (per call of a numeric
// routine), then handed one loop after another, never started per loop.
// Asks for `threads` threads in all, the caller's included (0:
// DefaultThreadCount()); runs on fewer when the system refuses to start one.
class WorkerPool {
 public:
  explicit WorkerPool(unsigned threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Threads in the pool, the caller's included (at least 1).
  unsigned size() const { return 1 + static_cast<unsigned>(helpers_.size()); }

  // Runs body(begin, end, worker) over [0, count) in chunks of `chunk`
  // indices, handed out dynamically to the pool's threads; `worker` (0 ...
  // size()-1, 0 the caller) names the thread, for per-thread scratch. Every
  // index is visited exactly once; chunks are independent, so results do not
  // depend on the thread count. `body` must not throw.
  // The calling thread asks the host's stop check (interrupt.hpp) after each
  // of its chunks, at least once per loop, and every millisecond while it
  // waits for the other threads' chunks; on a stop no further chunk starts,
  // and once the running ones end ParallelFor throws Interrupted. Keep a
  // chunk's work to a few milliseconds.
  void ParallelFor(std::size_t count, std::size_t chunk,
                   const std::function<void(std::size_t, std::size_t, unsigned)>& body);

  // Runs body(worker) once on every thread of the pool (worker 0 on the
  // caller) and returns when all have returned. For loops in lock step (see
  // SpinBarrier); the host's stop check is the caller's business. `body` must
  // not throw.
  void RunOnEach(const std::function<void(unsigned)>& body);

 private:
  struct Shared;
  static void HelperLoop(Shared* shared, unsigned worker);
  void Run(const std::function<void(unsigned)>& job);
  std::unique_ptr<Shared> shared_;
  std::vector<std::thread> helpers_;
};

// Runs body(begin, end) over [0, count) as WorkerPool::ParallelFor does, on a
// pool of up to `threads` threads started for this loop alone (0:
// DefaultThreadCount()). Falls back to the calling thread alone when a thread
// cannot be started. `body` must not throw.
// Asks the host's stop check as WorkerPool::ParallelFor does; on a stop no
// further chunk starts, and once the running chunks end ParallelFor throws
// Interrupted. Keep a chunk's work to a few milliseconds.
void ParallelFor(std::size_t count, std::size_t chunk, unsigned threads,
                 const std::function<void(std::size_t, std::size_t)>& body);

// A barrier for a fixed number of threads that meet every microsecond or so:
// waiting spins, then yields the processor. The spin adapts: every wait that
// had to yield (another party was not running, as when threads share a core)
// cuts the next spins to a quarter, every wait that ended while spinning
// doubles them back, up to a full spin.
class SpinBarrier {
 public:
  explicit SpinBarrier(unsigned parties);
  // Returns once all parties have called Wait for this round. Every write made
  // before Wait is visible to every party after it. Returns the seconds spent
  // yielding the processor (another party was not running); 0 for a short wait.
  double Wait();
  // Seconds all parties together have spent yielding in Wait so far.
  double YieldedSeconds() const;

 private:
  alignas(64) std::atomic<unsigned> arrived_{0};
  alignas(64) std::atomic<unsigned> round_{0};
  alignas(64) std::atomic<unsigned> spins_;
  std::atomic<std::uint64_t> yieldedNanoseconds_{0};
  unsigned parties_;
};

// Code paths of the vectorised loops, narrowest first: kScalar is portable
// C++ (any processor); kSse2 (every x86-64) and kAvx2 use those instructions.
// The AVX2 paths are built where the compiler targets AVX2 per function
// (GCC); the processor's support is checked at run time.
#if defined(__x86_64__)
#define ORDO_SSE2_PATHS 1
#else
#define ORDO_SSE2_PATHS 0
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ORDO_AVX2_PATHS 1
#else
#define ORDO_AVX2_PATHS 0
#endif
enum class InstructionSet { kScalar, kSse2, kAvx2 };

// The widest set this processor and system support.
InstructionSet BestInstructionSet();

// The set the numeric loops use now: BestInstructionSet(), unless a
// ForcedInstructionSet is alive.
InstructionSet ActiveInstructionSet();

// Every set this processor supports, narrowest first.
std::vector<InstructionSet> SupportedInstructionSets();

const char* InstructionSetName(InstructionSet set);

// Makes every numeric loop use `set` while it lives (process-wide), so tests
// can compare each path's bits. Requires `set` to be supported.
class ForcedInstructionSet {
 public:
  explicit ForcedInstructionSet(InstructionSet set);
  ~ForcedInstructionSet();
  ForcedInstructionSet(const ForcedInstructionSet&) = delete;
  ForcedInstructionSet& operator=(const ForcedInstructionSet&) = delete;

 private:
  int previous_;
};

}  // namespace ordo
