/*
 * Allocates double blocks that FreeDeleter releases with std::free, so both sources below must
 * come from the malloc family: blocks of at least two huge pages from posix_memalign, aligned and
 * rounded up to 2 MiB, smaller ones from malloc.
 */
#include "scratch.hpp"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace ordo {

void FreeDeleter::operator()(double* p) const { std::free(p); }

DoubleBlock AllocateUninitializedDoubles(std::size_t count) {
  const std::size_t bytes = DoubleBytes(count);
  if (bytes == kUnallocatable) throw OutOfMemory(bytes);
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  void* p = nullptr;
  // The upper limit keeps the rounding from wrapping. For example, 5 MiB rounds up to 6 MiB, three
  // whole huge pages.
  if (bytes >= 2 * kHugePage && bytes <= kUnallocatable - kHugePage) {
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (posix_memalign(&p, kHugePage, rounded) != 0) throw OutOfMemory(bytes);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    madvise(p, rounded, MADV_HUGEPAGE);  // a hint: without huge pages the block works all the same
#endif
  } else {
    // An empty block asks for one byte, because malloc(0) may return null, which would read as a
    // failure.
    p = std::malloc(bytes > 0 ? bytes : 1);
    if (p == nullptr) throw OutOfMemory(bytes);
  }
  return DoubleBlock(static_cast<double*>(p));
}

}  // namespace ordo
