// Length rules that argument tables share, over the positions of the inputs
// they depend on: Points<1, 2> is the nx*ntraining values of a point set
// whose nx and ntraining are inputs 1 and 2 (0-based).
#pragma once

#include <cstddef>

#include "scratch.hpp"
#include "signature.hpp"

namespace ordo::rules {

template <int kNx, int kNpoints>
std::size_t Points(const CallArgs& a) {
  return CheckedMul(CountOf(a.Int(kNx)), CountOf(a.Int(kNpoints)));
}

// The value of an integer input, as a count (negative: none).
template <int kCount>
std::size_t Count(const CallArgs& a) {
  return CountOf(a.Int(kCount));
}

// One value per consecutive pair of the points: ntraining-1 (none below 2).
template <int kNpoints>
std::size_t ConsecutivePairs(const CallArgs& a) {
  return ConsecutivePairCount(a.Int(kNpoints));
}

template <int kNpoints>
std::size_t Square(const CallArgs& a) {
  return CheckedMul(CountOf(a.Int(kNpoints)), CountOf(a.Int(kNpoints)));
}

// The encoding matrix and centre, read only when doEncoding is exactly 1.
template <int kNx, int kDoEncoding>
std::size_t EncodingMatrix(const CallArgs& a) {
  return a.Int(kDoEncoding) == 1 ? CheckedMul(CountOf(a.Int(kNx)), CountOf(a.Int(kNx))) : 0;
}

// One value per coordinate, read only when the switch at kFlag is exactly 1.
template <int kNx, int kFlag>
std::size_t CoordinatesWhen(const CallArgs& a) {
  return a.Int(kFlag) == 1 ? CountOf(a.Int(kNx)) : 0;
}

template <int kNx>
std::size_t Coordinates(const CallArgs& a) {
  return CountOf(a.Int(kNx));
}

// Triples (better, worse, alpha), one per pair.
template <int kNpairs>
std::size_t Triples(const CallArgs& a) {
  return CheckedMul(3, CountOf(a.Int(kNpairs)));
}

}  // namespace ordo::rules
