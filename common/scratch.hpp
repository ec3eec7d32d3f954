// Scratch memory with sizes that cannot wrap around.
#pragma once

#include <cstddef>
#include <limits>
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

// A zero-filled block of `count` doubles. Throws OutOfMemory (with the
// byte size asked for) when the block cannot be had.
inline std::vector<double> AllocateDoubles(std::size_t count) {
  const std::size_t bytes = DoubleBytes(count);
  if (bytes == kUnallocatable || count > std::vector<double>().max_size()) throw OutOfMemory(bytes);
  try {
    return std::vector<double>(count, 0.0);
  } catch (const std::bad_alloc&) {
    throw OutOfMemory(bytes);
  } catch (const std::length_error&) {
    throw OutOfMemory(bytes);
  }
}

// Non-negative int as size_t (negative counts mean "none").
inline std::size_t CountOf(int n) { return n > 0 ? static_cast<std::size_t>(n) : 0; }

}  // namespace ordo
