// Pins the calling thread to one processor of its affinity mask for a scope,
// as `taskset -c` would, and gives the mask back when the scope ends.
#pragma once

#if defined(__linux__)
#include <sched.h>

class OneProcessor {
 public:
  // The first processor of the mask, or the last.
  explicit OneProcessor(bool last = false) {
    if (sched_getaffinity(0, sizeof all_, &all_) != 0) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int k = 0; k < CPU_SETSIZE; ++k) {
      const int c = last ? CPU_SETSIZE - 1 - k : k;
      if (CPU_ISSET(c, &all_)) {
        CPU_SET(c, &one);
        break;
      }
    }
    pinned_ = sched_setaffinity(0, sizeof one, &one) == 0;
  }
  ~OneProcessor() {
    if (pinned_) sched_setaffinity(0, sizeof all_, &all_);
  }
  OneProcessor(const OneProcessor&) = delete;
  OneProcessor& operator=(const OneProcessor&) = delete;

  bool pinned() const { return pinned_; }
  // Processors the mask allowed before.
  unsigned allowed() const { return static_cast<unsigned>(CPU_COUNT(&all_)); }

 private:
  cpu_set_t all_{};
  bool pinned_ = false;
};
#endif
