// Work over independent index ranges on a few threads.
#pragma once

#include <cstddef>
#include <functional>

namespace ordo {

// Threads the numeric routines use by default (the hardware's count, at most 16).
unsigned DefaultThreadCount();

// Runs body(begin, end) over [0, count) in chunks of `chunk` indices, handed
// out dynamically to up to `threads` threads (the caller's thread included).
// Every index is visited exactly once; chunks are independent, so results do
// not depend on the thread count. Falls back to the calling thread alone when
// a thread cannot be started. `body` must not throw.
// The calling thread asks the host's stop check (interrupt.hpp) after each of
// its chunks; on a stop no further chunk starts, and once the running ones
// end ParallelFor throws Interrupted. Keep a chunk's work to a few milliseconds.
void ParallelFor(std::size_t count, std::size_t chunk, unsigned threads,
                 const std::function<void(std::size_t, std::size_t)>& body);

}  // namespace ordo
