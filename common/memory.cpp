/*
 * Estimates how much memory the system can still give and refuses a call whose planned total
 * exceeds it. AvailableMemoryBytes() gathers the raw facts: the text of /proc/meminfo and, under
 * an RLIMIT_AS limit, the bytes already mapped from /proc/self/statm. It hands them to the parsing
 * overload, which tests can call with text of their own. MemoryPlan adds up byte counts,
 * saturating at kUnallocatable. Require asks the system only once the total reaches
 * kMemoryCheckThreshold, so small calls never read /proc. FormatOutOfMemory writes the error text
 * into the caller's buffer with snprintf.
 */
#include "memory.hpp"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include "errors.hpp"
#include "scratch.hpp"

namespace ordo {

std::size_t AvailableMemoryBytes(const char* meminfo, std::size_t addressLimit, std::size_t addressUsed) {
  unsigned long long available = 0, swapFree = 0;
  bool haveAvailable = false;
  // Walks the text one line at a time: strchr finds the next newline, and a last line without one
  // ends the loop through nullptr. A null meminfo leaves both figures at zero.
  for (const char* line = meminfo; line != nullptr && *line != '\0';) {
    unsigned long long kib = 0;
    if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
      available = kib;
      haveAvailable = true;
    } else if (std::sscanf(line, "SwapFree: %llu kB", &kib) == 1) {
      swapFree = kib;
    }
    line = std::strchr(line, '\n');
    if (line != nullptr) ++line;
  }
  std::size_t bytes = 0;
  if (haveAvailable) {
    // Saturates at ULLONG_MAX instead of wrapping. The next line caps the KiB count at
    // kUnallocatable before multiplying by 1024.
    const unsigned long long kib = swapFree > ULLONG_MAX - available ? ULLONG_MAX : available + swapFree;
    bytes = kib > kUnallocatable ? kUnallocatable : CheckedMul(static_cast<std::size_t>(kib), 1024);
  }
  // With no address-space limit the answer is the meminfo figure alone, which is 0 (unknown) when
  // MemAvailable was absent.
  if (addressLimit == 0) return bytes;
  // Under an address-space limit (ulimit -v) a block past it cannot be had,
  // whatever the system has free; 1 rather than 0, which means "unknown".
  const std::size_t left = addressLimit > addressUsed ? addressLimit - addressUsed : 1;
  // When meminfo gave nothing, the room left under the limit is the whole answer. For example, a 4
  // GiB limit with 1 GiB mapped and 8 GiB free in meminfo gives 3 GiB.
  return bytes == 0 ? left : std::min(bytes, left);
}

std::size_t AvailableMemoryBytes() {
#if defined(__linux__)
  std::string meminfo;
  if (std::FILE* f = std::fopen("/proc/meminfo", "r")) {
    char block[4096];
    // Reads in 4096-byte blocks until fread returns 0, since a /proc file reports no size. An
    // unopenable file leaves the text empty.
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) meminfo.append(block, n);
    std::fclose(f);
  }
  std::size_t addressLimit = 0, addressUsed = 0;
  struct rlimit limit;
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    // rlim_cur may exceed size_t, so it is clamped to kUnallocatable.
    addressLimit = limit.rlim_cur > kUnallocatable ? kUnallocatable : static_cast<std::size_t>(limit.rlim_cur);
    // The first field of statm: pages mapped by this process.
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
      unsigned long long pages = 0;
      if (std::fscanf(f, "%llu", &pages) == 1)
        addressUsed = CheckedMul(static_cast<std::size_t>(pages), static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
      std::fclose(f);
    }
  }
  return AvailableMemoryBytes(meminfo.c_str(), addressLimit, addressUsed);
#else
  // Elsewhere nothing can be told, and 0 (unknown) makes Require skip the check.
  return 0;
#endif
}

void FormatOutOfMemory(char* text, std::size_t size, std::size_t bytes, std::size_t available) {
  // A known availability gives both numbers. Zero bytes gives the bare message, and kUnallocatable
  // means the total saturated.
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
  // Compares against kUnallocatable - total_ so the addition cannot wrap. Once saturated, the
  // total stays kUnallocatable whatever is added.
  total_ = bytes > kUnallocatable - total_ ? kUnallocatable : total_ + bytes;
  return *this;
}

MemoryPlan& MemoryPlan::Doubles(std::size_t count) { return Bytes(DoubleBytes(count)); }

void MemoryPlan::Require() const {
  // A saturated total is refused before the threshold test and without asking the system.
  if (total_ == kUnallocatable) throw OutOfMemory(total_);
  if (total_ < kMemoryCheckThreshold) return;
  Require(AvailableMemoryBytes());
}

void MemoryPlan::Require(std::size_t available) const {
  if (total_ == kUnallocatable) throw OutOfMemory(total_);
  // An availability of 0 means unknown, so nothing is refused on it.
  if (available != 0 && total_ > available) throw OutOfMemory(total_, available);
}

}  // namespace ordo
