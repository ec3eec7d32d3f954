// Refusing a call whose memory the system cannot give, before any of it is
// touched: on Linux, a block the kernel grants lazily is only found missing
// when it is filled, and the out-of-memory killer then ends the whole host
// session. A call adds up everything it will hold at once and asks first.
#pragma once

#include <cstddef>

namespace ordo {

// What the system can still give, in bytes: on Linux MemAvailable plus
// SwapFree from /proc/meminfo, and under an address-space limit (ulimit -v)
// at most what is left of it. 0 where it cannot be told.
std::size_t AvailableMemoryBytes();

// The same from the text of /proc/meminfo and an address-space limit in
// bytes (0: none) of which addressUsed is mapped. Sums saturate.
std::size_t AvailableMemoryBytes(const char* meminfo, std::size_t addressLimit, std::size_t addressUsed);

// Below this many bytes a call does not ask the system: the answer would cost
// more than the call.
constexpr std::size_t kMemoryCheckThreshold = std::size_t{64} << 20;

// The message of an OutOfMemory(bytes, available), the same in every host,
// written into `text` (at most `size` bytes): no allocation, since memory
// has just run out.
void FormatOutOfMemory(char* text, std::size_t size, std::size_t bytes, std::size_t available);

// The bytes one call holds at once, summed without wrapping around.
class MemoryPlan {
 public:
  MemoryPlan& Bytes(std::size_t bytes);
  MemoryPlan& Doubles(std::size_t count);
  std::size_t total() const { return total_; }

  // Throws OutOfMemory(total, available) when the total exceeds what the
  // system can give. Skipped below kMemoryCheckThreshold and where the
  // available memory cannot be told; a total that does not fit size_t is
  // always refused.
  void Require() const;
  // The same against a given availability (0: unknown), for tests.
  void Require(std::size_t available) const;

 private:
  std::size_t total_ = 0;
};

}  // namespace ordo
