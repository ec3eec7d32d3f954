// The kernel between two pair constraints, shared by the ranking learners.
#pragma once

#include <cstddef>

namespace ordo {

// The kernel of the difference vectors phi(x_b) - phi(x_w) and
// phi(x_b2) - phi(x_w2), from rows b (Kb) and w (Kw) of a Gram matrix:
// ((K(b, b2) - K(b, w2)) - K(w, b2)) + K(w, w2), in exactly this grouping.
// The result is not bit-symmetric in the two pairs, so callers keep the
// order in which their formula reads it.
inline double PairKernel(const double* Kb, const double* Kw, std::size_t b2, std::size_t w2) {
  return ((Kb[b2] - Kb[w2]) - Kw[b2]) + Kw[w2];
}

}  // namespace ordo
