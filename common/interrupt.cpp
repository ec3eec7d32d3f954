/*
 * Holds the stop check per thread; each StopScope saves the previous check and context and
 * restores them on destruction, so nested scopes unwind in order.
 */
#include "interrupt.hpp"

namespace ordo {

namespace {
thread_local StopCheck t_check = nullptr;
thread_local void* t_context = nullptr;
}  // namespace

StopScope::StopScope(StopCheck check, void* context) : previousCheck_(t_check), previousContext_(t_context) {
  t_check = check;
  t_context = context;
}

StopScope::~StopScope() {
  t_check = previousCheck_;
  t_context = previousContext_;
}

bool StopRequested() { return t_check != nullptr && t_check(t_context); }

void ThrowIfStopRequested() {
  if (StopRequested()) throw Interrupted();
}

}  // namespace ordo
