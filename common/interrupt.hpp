// Stopping a long call when the user asks (Ctrl-C).
//
// The host binding installs a cheap "should stop" check for the duration of
// one call on the calling thread; the core's long loops poll it every few
// milliseconds of work and unwind by throwing Interrupted, so every scratch
// block is released on the way out. Polling reads a flag and never changes a
// result.
#pragma once

#include <cstddef>
#include <exception>

namespace ordo {

// Thrown by a long loop once the host's check says the user asked to stop.
class Interrupted : public std::exception {
 public:
  const char* what() const noexcept override { return "interrupted"; }
};

// The host's check: true when the user asked to stop.
using StopCheck = bool (*)(void* context);

// Installs `check` for this thread while the scope lives, then restores the
// check that was there before (scopes nest).
class StopScope {
 public:
  StopScope(StopCheck check, void* context);
  ~StopScope();
  StopScope(const StopScope&) = delete;
  StopScope& operator=(const StopScope&) = delete;

 private:
  StopCheck previousCheck_;
  void* previousContext_;
};

// Asks this thread's installed check now; false when none is installed.
bool StopRequested();

// Throws Interrupted when StopRequested().
void ThrowIfStopRequested();

// Work, in units of about one arithmetic operation, between two asks of the
// check: about a millisecond, so a stop is seen quickly while the ask costs
// nothing measurable.
constexpr std::size_t kPollWork = std::size_t{1} << 20;

// Lets a loop report its work as it goes and asks the check once per
// kPollWork units, so even a loop of tiny iterations may call Add on each.
class StopPoller {
 public:
  // Adds `work` units; throws Interrupted when the check says stop.
  void Add(std::size_t work) {
    pending_ += work;
    if (pending_ >= kPollWork) {
      pending_ = 0;
      ThrowIfStopRequested();
    }
  }

 private:
  std::size_t pending_ = 0;
};

}  // namespace ordo
