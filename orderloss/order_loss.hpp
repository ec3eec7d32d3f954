// Scoring of a predicted ordering: the fraction of pairs of positions that a
// list of values fails to put in strictly increasing order.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ordo {

// Number of pairs i < j with ranking[i] >= ranking[j] (ties count); a pair
// involving a NaN is not counted. Merge-based, O(n log n) time, n doubles of scratch.
// Throws OutOfMemory when the scratch cannot be had.
std::uint64_t CountMisorderedPairs(const double* ranking, std::size_t npoints);

// CountMisorderedPairs over the first npoints values divided by the number of
// pairs npoints*(npoints-1)/2, formed exactly in 64-bit integers. No pair
// (npoints 0 or 1) gives 0/0, a NaN; a negative npoints visits no value and
// gives 0 over the formula's positive count.
double OrderLoss(const double* ranking, int npoints);

}  // namespace ordo
