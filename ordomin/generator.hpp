// The strategy's own random numbers, so that a seed gives the same points to
// the bit in every host and with every standard library.
//
// Uniform numbers come from xoshiro256** (Blackman and Vigna), seeded by
// splitmix64 from the 32-bit seed; normal deviates from Marsaglia's polar
// method, which needs only log and sqrt and keeps the second deviate of each
// pair for the next draw. The whole state is a few words that the caller can
// store and restore exactly.
#pragma once

#include <array>
#include <cstdint>

namespace ordo::ordomin {

class Generator {
 public:
  explicit Generator(std::uint64_t seed = 0) { Seed(seed); }
  void Seed(std::uint64_t seed);

  // The next 64 random bits.
  std::uint64_t NextBits();
  // Uniform in [0, 1): the top 53 bits of NextBits scaled by 2^-53.
  double Uniform();
  // A standard normal deviate.
  double Normal();

  // The state as 32-bit words (each exact in a double): the four 64-bit
  // words in halves, then the kept deviate's flag and its value's two halves.
  static constexpr int kWords = 11;
  std::array<std::uint32_t, kWords> Save() const;
  void Load(const std::array<std::uint32_t, kWords>& words);

 private:
  std::array<std::uint64_t, 4> s_{};
  bool haveSpare_ = false;
  double spare_ = 0.0;
};

}  // namespace ordo::ordomin
