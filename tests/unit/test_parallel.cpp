// Threads: the count users choose, the pool's loops and their stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "interrupt.hpp"
#include "one_processor.hpp"
#include "parallel.hpp"

namespace {

// The count without ORDO_NUM_THREADS: the processors this process may run on, at most 16.
unsigned ProcessorsAllowed() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::min(16u, static_cast<unsigned>(CPU_COUNT(&set)));
#endif
  return std::clamp(std::thread::hardware_concurrency(), 1u, 16u);
}

TEST(DefaultThreadCount, FromTheEnvironmentElseTheAffinityMask) {
  const char* old = std::getenv("ORDO_NUM_THREADS");
  const std::string saved = old != nullptr ? old : "";
  unsetenv("ORDO_NUM_THREADS");
  const unsigned allowed = ProcessorsAllowed();
  EXPECT_EQ(ordo::DefaultThreadCount(), allowed);
  const std::pair<const char*, unsigned> cases[] = {
      {"3", 3},       {"1", 1},      {"40", 40},      {"100000", 256}, {"0", allowed},  {"-2", allowed},
      {"2x", allowed}, {"", allowed}, {" 2", allowed}, {"abc", allowed}, {"1.5", allowed},
  };
  for (const auto& [text, want] : cases) {
    setenv("ORDO_NUM_THREADS", text, 1);
    EXPECT_EQ(ordo::DefaultThreadCount(), want) << "'" << text << "'";
  }
  if (old != nullptr)
    setenv("ORDO_NUM_THREADS", saved.c_str(), 1);
  else
    unsetenv("ORDO_NUM_THREADS");
#if defined(__linux__)
  // Fewer processors allowed (as taskset does): fewer threads.
  unsigned pinned = 0;
  {
    const OneProcessor one;
    ASSERT_TRUE(one.pinned());
    pinned = ordo::DefaultThreadCount();
  }
  if (std::getenv("ORDO_NUM_THREADS") == nullptr) {
    EXPECT_EQ(pinned, 1u);
  }
#endif
}

// A pool runs loop after loop on the same threads; every index once.
TEST(WorkerPool, EveryIndexOnceInEveryLoop) {
  for (unsigned threads : {1u, 2u, 5u}) {
    ordo::WorkerPool pool(threads);
    EXPECT_GE(pool.size(), 1u);
    EXPECT_LE(pool.size(), threads);
    for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{1000}}) {
      std::vector<std::atomic<int>> seen(count);
      std::atomic<bool> badWorker{false};
      pool.ParallelFor(count, 3, [&](std::size_t begin, std::size_t end, unsigned worker) {
        if (worker >= pool.size()) badWorker = true;
        for (std::size_t i = begin; i < end; ++i) seen[i].fetch_add(1);
      });
      EXPECT_FALSE(badWorker);
      for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(seen[i].load(), 1) << threads << " " << count << " " << i;
    }
    std::vector<std::atomic<int>> ran(pool.size());
    pool.RunOnEach([&](unsigned worker) { ran[worker].fetch_add(1); });
    for (auto& r : ran) EXPECT_EQ(r.load(), 1);
  }
}

// Only the calling thread asks the stop check; a stop ends the loop after
// the running chunks with Interrupted.
TEST(WorkerPool, StopEndsTheLoop) {
  ordo::WorkerPool pool(3);
  struct State {
    std::thread::id caller;
    std::atomic<int> asks{0};
    std::atomic<bool> otherThreadAsked{false};
  } state;
  state.caller = std::this_thread::get_id();
  const ordo::StopScope scope(
      [](void* p) {
        auto* s = static_cast<State*>(p);
        if (std::this_thread::get_id() != s->caller) s->otherThreadAsked = true;
        return ++s->asks >= 3;
      },
      &state);
  std::atomic<std::size_t> done{0};
  EXPECT_THROW(pool.ParallelFor(100000, 1,
                                [&](std::size_t, std::size_t, unsigned) {
                                  std::this_thread::sleep_for(std::chrono::microseconds(50));
                                  done.fetch_add(1);
                                }),
               ordo::Interrupted);
  EXPECT_EQ(state.asks.load(), 3);
  EXPECT_FALSE(state.otherThreadAsked);
  EXPECT_LT(done.load(), 1000u);
  // The pool works on after a stop.
  std::atomic<int> after{0};
  state.asks = -1000;
  pool.ParallelFor(10, 1, [&](std::size_t, std::size_t, unsigned) { after.fetch_add(1); });
  EXPECT_EQ(after.load(), 10);
}

// The calling thread asks while the other threads hold the last chunks, so
// a stop is seen even when they take every chunk left: here the helper's
// chunk ends only once the caller has asked three times (or after 5 s).
TEST(WorkerPool, CallerAsksWhileTheOthersWork) {
  ordo::WorkerPool pool(2);
  ASSERT_EQ(pool.size(), 2u);
  std::atomic<int> asks{0};
  std::atomic<bool> helperStarted{false};
  const ordo::StopScope scope([](void* p) { return ++*static_cast<std::atomic<int>*>(p) >= 3; }, &asks);
  const auto waitFor = [](const auto& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::microseconds(100));
  };
  EXPECT_THROW(pool.ParallelFor(2, 1,
                                [&](std::size_t, std::size_t, unsigned worker) {
                                  if (worker == 0) {
                                    waitFor([&] { return helperStarted.load(); });
                                  } else {
                                    helperStarted = true;
                                    waitFor([&] { return asks.load() >= 3; });
                                  }
                                }),
               ordo::Interrupted);
  EXPECT_TRUE(helperStarted.load());
  EXPECT_EQ(asks.load(), 3);
}

}  // namespace

// Free processors: at least one, never more than the affinity mask allows,
// and one when pinned to one processor.
TEST(ProcessorsFree, WithinTheAffinityMask) {
  const unsigned free = ordo::ProcessorsFree();
  EXPECT_GE(free, 1u);
#if defined(__linux__)
  unsigned pinned = 0;
  {
    const OneProcessor one(/*last=*/true);
    ASSERT_TRUE(one.pinned());
    EXPECT_LE(free, one.allowed());
    pinned = ordo::ProcessorsFree();
  }
  EXPECT_EQ(pinned, 1u);
#endif
}
