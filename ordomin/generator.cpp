/*
 * Holds four 64-bit words of state that NextBits advances. Uniform and Normal both draw from
 * NextBits. Normal keeps the second deviate of each pair in spare_ and hands it out on the next
 * call. Seed resets the state and drops the kept deviate. Save and Load carry every field through
 * eleven 32-bit words, so a restored generator continues the same sequence.
 */
#include "generator.hpp"

#include <cmath>
#include <cstring>

namespace ordo::ordomin {
namespace {

std::uint64_t SplitMix64(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// k must lie in 1..63, because a shift by 64 is undefined; the calls here use 7 and 45.
std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Generator::Seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  // All four words come from one running SplitMix64 sequence, so each word takes a different
  // output.
  for (auto& word : s_) word = SplitMix64(x);
  haveSpare_ = false;
  spare_ = 0.0;
}

std::uint64_t Generator::NextBits() {
  // The output is taken from s_[1] before the state moves on.
  const std::uint64_t result = RotateLeft(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = RotateLeft(s_[3], 45);
  return result;
}

// The largest value is 1 - 2^-53, so 1.0 never comes out.
double Generator::Uniform() { return static_cast<double>(NextBits() >> 11) * 0x1.0p-53; }

double Generator::Normal() {
  if (haveSpare_) {
    haveSpare_ = false;
    return spare_;
  }
  // A point uniform in the unit disc (without its centre), then both
  // coordinates scaled by sqrt(-2 log(s) / s).
  double u, v, s;
  do {
    u = 2.0 * Uniform() - 1.0;
    v = 2.0 * Uniform() - 1.0;
    s = u * u + v * v;
  } while (s >= 1.0 || s == 0.0);
  const double factor = std::sqrt(-2.0 * std::log(s) / s);
  spare_ = v * factor;
  haveSpare_ = true;
  return u * factor;
}

std::array<std::uint32_t, Generator::kWords> Generator::Save() const {
  std::array<std::uint32_t, kWords> w{};
  for (int i = 0; i < 4; ++i) {
    w[2 * i] = static_cast<std::uint32_t>(s_[i] >> 32);
    w[2 * i + 1] = static_cast<std::uint32_t>(s_[i]);
  }
  std::uint64_t bits;
  // memcpy copies the double's bit pattern, so the kept deviate comes back from Load bit for bit.
  std::memcpy(&bits, &spare_, sizeof bits);
  w[8] = haveSpare_ ? 1u : 0u;
  w[9] = static_cast<std::uint32_t>(bits >> 32);
  w[10] = static_cast<std::uint32_t>(bits);
  return w;
}

void Generator::Load(const std::array<std::uint32_t, kWords>& w) {
  for (int i = 0; i < 4; ++i) s_[i] = (std::uint64_t{w[2 * i]} << 32) | w[2 * i + 1];
  const std::uint64_t bits = (std::uint64_t{w[9]} << 32) | w[10];
  std::memcpy(&spare_, &bits, sizeof bits);
  haveSpare_ = w[8] != 0;
}

}  // namespace ordo::ordomin
