#include "memory.hpp"

#include <cstdio>
#include <cstring>

#include "errors.hpp"
#include "scratch.hpp"

namespace ordo {

std::size_t AvailableMemoryBytes() {
#if defined(__linux__)
  std::FILE* f = std::fopen("/proc/meminfo", "r");
  if (f == nullptr) return 0;
  char line[256];
  unsigned long long available = 0, swapFree = 0;
  bool haveAvailable = false;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    unsigned long long kib = 0;
    if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
      available = kib;
      haveAvailable = true;
    } else if (std::sscanf(line, "SwapFree: %llu kB", &kib) == 1) {
      swapFree = kib;
    }
  }
  std::fclose(f);
  if (!haveAvailable) return 0;
  const std::size_t kib = static_cast<std::size_t>(available + swapFree);
  return CheckedMul(kib, 1024);
#else
  return 0;
#endif
}

void FormatOutOfMemory(char* text, std::size_t size, std::size_t bytes, std::size_t available) {
  if (available != 0)
    std::snprintf(text, size, "out of memory: this call needs %zu bytes at once and the system can give %zu bytes",
                  bytes, available);
  else if (bytes == 0)
    std::snprintf(text, size, "out of memory");
  else if (bytes == kUnallocatable)
    std::snprintf(text, size, "out of memory: the block needed exceeds the address space");
  else
    std::snprintf(text, size, "out of memory: cannot allocate %zu bytes", bytes);
}

MemoryPlan& MemoryPlan::Bytes(std::size_t bytes) {
  total_ = bytes > kUnallocatable - total_ ? kUnallocatable : total_ + bytes;
  return *this;
}

MemoryPlan& MemoryPlan::Doubles(std::size_t count) { return Bytes(DoubleBytes(count)); }

void MemoryPlan::Require() const {
  if (total_ == kUnallocatable) throw OutOfMemory(total_);
  if (total_ < kMemoryCheckThreshold) return;
  Require(AvailableMemoryBytes());
}

void MemoryPlan::Require(std::size_t available) const {
  if (total_ == kUnallocatable) throw OutOfMemory(total_);
  if (available != 0 && total_ > available) throw OutOfMemory(total_, available);
}

}  // namespace ordo
