// Scratch memory with sizes that cannot wrap around.
#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "errors.hpp"

namespace ordo {

// Sentinel for a size that does not fit size_t: allocating it always fails.
constexpr std::size_t kUnallocatable = std::numeric_limits<std::size_t>::max();

// a*b, or kUnallocatable when the product does not fit.
inline std::size_t CheckedMul(std::size_t a, std::size_t b) {
  if (a != 0 && b > kUnallocatable / a) return kUnallocatable;
  return a * b;
}

// Byte size of `count` doubles, saturating at kUnallocatable.
inline std::size_t DoubleBytes(std::size_t count) { return CheckedMul(count, sizeof(double)); }

// A block of `count` value-initialised (zero) elements. Throws OutOfMemory
// (with the byte size asked for) when the block cannot be had.
template <class T>
std::vector<T> AllocateArray(std::size_t count) {
  const std::size_t bytes = CheckedMul(count, sizeof(T));
  if (bytes == kUnallocatable || count > std::vector<T>().max_size()) throw OutOfMemory(bytes);
  try {
    return std::vector<T>(count);
  } catch (const std::bad_alloc&) {
    throw OutOfMemory(bytes);
  } catch (const std::length_error&) {
    throw OutOfMemory(bytes);
  }
}

inline std::vector<double> AllocateDoubles(std::size_t count) { return AllocateArray<double>(count); }

struct FreeDeleter {
  void operator()(double* p) const;
};
using DoubleBlock = std::unique_ptr<double[], FreeDeleter>;

// A block of `count` doubles left unwritten, for a matrix that its producer
// fills completely (the Gram matrix): at n^2 doubles a zero-fill pass would
// cost as much as filling it. Large blocks are asked for in huge pages, where
// the system offers them, so that first touching them costs few page faults.
// Throws OutOfMemory as AllocateArray does.
DoubleBlock AllocateUninitializedDoubles(std::size_t count);

// Non-negative int as size_t (negative counts mean "none").
inline std::size_t CountOf(int n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

// The consecutive pairs (p, p+1) of `npoints` points in rank order: one
// fewer than the points, none below two.
inline std::size_t ConsecutivePairCount(int npoints) { return npoints > 1 ? CountOf(npoints) - 1 : 0; }

}  // namespace ordo
