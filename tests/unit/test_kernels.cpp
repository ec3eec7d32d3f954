// Vector routines, encoding and the Gram matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "interrupt.hpp"
#include "kernels.hpp"
#include "parallel.hpp"
#include "core_wrappers.hpp"
#include "reference_numerics.hpp"

namespace {

using ordo::Encoding;
using ordo_test::DistPow2_Euclidean;
using ordo_test::DotPow_Polynomial;
using ordo_test::GramMatrix;

bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

TEST(VectorRoutines, DistanceAndPolynomial) {
  const double x[] = {1, 2}, y[] = {3, 4};
  EXPECT_EQ(DistPow2_Euclidean(x, y, 2), 8.0);
  EXPECT_EQ(DistPow2_Euclidean(x, x, 2), 0.0);
  EXPECT_EQ(DistPow2_Euclidean(x, y, 0), 0.0);
  EXPECT_EQ(DotPow_Polynomial(x, y, 2, 1.0, 2.0), 144.0);
  EXPECT_EQ(DotPow_Polynomial(x, y, 2, 0.0, 1.0), 11.0);
  EXPECT_EQ(DotPow_Polynomial(x, y, 0, 3.0, 2.0), 9.0);
  EXPECT_TRUE(std::isnan(DotPow_Polynomial(x, y, 2, -20.0, 0.5)));  // negative base, fractional power
}

TEST(Encoding, AppliesTransposeOfHostMatrixAfterCentring) {
  const double M[] = {0, 1, 2, 3}, center[] = {1, 1};
  double point[] = {2, 3}, out[2];
  Encoding(point, out, M, center, 1, 2);
  EXPECT_EQ(out[0], 2.0);
  EXPECT_EQ(out[1], 8.0);
  Encoding(point, point, M, center, 1, 2);  // in place: each point is copied before it is overwritten
  EXPECT_EQ(point[0], 2.0);
  EXPECT_EQ(point[1], 8.0);

  const double identity[] = {1, 0, 0, 1}, zero[] = {0, 0};
  const double pts[] = {5, -1, 0.25, 7};
  double same[4];
  Encoding(pts, same, identity, zero, 2, 2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(same[i], pts[i]);
}

TEST(Encoding, CopyWhenEncodingIsOff) {
  const double pts[] = {1, 2, 3, 4, 5, 6};
  double out[6] = {};
  ordo::EncodeOrCopy(pts, out, nullptr, nullptr, 3, 2, 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], pts[i]);
}

TEST(GramMatrix, WidthFollowsMeanDistance) {
  const double two[] = {0, 3};
  std::vector<double> K(4);
  double scale = -1;
  GramMatrix(two, 2, 1, K.data(), &scale, 1.0, 1.0, 0, 0, 0);
  EXPECT_EQ(scale, 18.0);
  EXPECT_EQ(K[1], std::exp(-0.5));
  EXPECT_EQ(K[2], K[1]);
  EXPECT_EQ(K[0], 1.0);
  EXPECT_EQ(K[3], 1.0);

  GramMatrix(two, 2, 1, K.data(), &scale, 1.5, 0.0, 0, 0, 0);  // sigma_Pow 0: sigma = sigma_A
  EXPECT_EQ(scale, 4.5);

  // Three points: the mean of the distances 3, 4 and 5, not of their squares.
  const double three[] = {0, 0, 3, 0, 0, 4};
  std::vector<double> K3(9);
  GramMatrix(three, 3, 2, K3.data(), &scale, 1.0, 1.0, 0, 0, 0);
  EXPECT_EQ(scale, 32.0);
}

TEST(GramMatrix, DegenerateKernelsAndPoints) {
  const double same[] = {1, 1, 1, 1, 1, 1};
  std::vector<double> K(9);
  double scale = -1;
  GramMatrix(same, 3, 2, K.data(), &scale, 1.0, 1.0, 0, 0, 0);
  EXPECT_EQ(scale, 0.0);
  // A zero divisor takes the limit: coinciding points give 1, not exp(-(0/0)).
  for (double k : K) EXPECT_EQ(k, 1.0);
  // sigma_A 0: distinct points give 0, equal ones 1; a NaN distance stays NaN.
  const double mixed[] = {0, 0, 0, 0, 1, 0};
  std::vector<double> Z(9);
  GramMatrix(mixed, 3, 2, Z.data(), &scale, 0.0, 1.0, 0, 0, 0);
  EXPECT_EQ(scale, 0.0);
  EXPECT_EQ(Z[1], 1.0);
  EXPECT_EQ(Z[2], 0.0);
  EXPECT_EQ(Z[7], 0.0);
  EXPECT_EQ(Z[4], 1.0);
  EXPECT_EQ(ordo::GaussianValue(4.0, -0.0), 0.0);
  EXPECT_EQ(ordo::GaussianValue(0.0, -0.0), 1.0);
  EXPECT_TRUE(std::isnan(ordo::GaussianValue(NAN, 0.0)));

  const double pts[] = {1, 2, 3, 4};
  std::vector<double> P(4);
  GramMatrix(pts, 2, 2, P.data(), &scale, 1.0, 1.0, 1, 1.0, 2.0);
  EXPECT_EQ(scale, 0.0);  // no distances are summed for the polynomial kernel
  EXPECT_EQ(P[0], 36.0);  // (1*1 + 2*2 + 1)^2
  EXPECT_EQ(P[3], 676.0);
  EXPECT_EQ(P[1], 144.0);

  GramMatrix(pts, 2, 2, P.data(), &scale, 1.0, 1.0, 5, 0, 0);
  for (double v : P) EXPECT_EQ(v, -1.0);
}

// The array form of GaussianValue: the same bits for every divisor, every
// distance (0, negative, infinite, NaN) and every length (vector remainders).
TEST(GaussianValues, SameBitsAsGaussianValue) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> u(0.0, 50.0);
  std::vector<double> d(37);
  for (double& v : d) v = u(rng);
  d[3] = 0.0;
  d[4] = -0.0;
  d[5] = INFINITY;
  d[6] = NAN;
  d[7] = -2.0;
  d[8] = 1e-310;
  for (double divisor : std::initializer_list<double>{1.7, 1e-300, 0.0, -0.0, -3.0, INFINITY, NAN}) {
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{3}, d.size()}) {
      std::vector<double> want(n), got(n), inPlace(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(n));
      for (std::size_t t = 0; t < n; ++t) want[t] = ordo::GaussianValue(d[t], divisor);
      ordo::GaussianValues(d.data(), got.data(), n, divisor);
      ordo::GaussianValues(inPlace.data(), inPlace.data(), n, divisor);
      EXPECT_TRUE(SameBits(want, got)) << divisor << " " << n;
      EXPECT_TRUE(SameBits(want, inPlace)) << divisor << " " << n;
    }
  }
}

TEST(GramMatrix, FewerThanTwoPointsGiveAFiniteWidth) {
  const double one[] = {2, 5};
  double K = 0, scale = -1;
  GramMatrix(one, 1, 2, &K, &scale, 2.0, 1.0, 0, 0, 0);
  EXPECT_EQ(K, 1.0);
  EXPECT_EQ(scale, 0.0);
  GramMatrix(one, 1, 2, &K, &scale, 2.0, 0.0, 0, 0, 0);
  EXPECT_EQ(scale, 8.0);
  GramMatrix(one, 0, 2, &K, &scale, 2.0, 1.0, 0, 0, 0);
  EXPECT_EQ(scale, 0.0);
}

// The tiled, threaded routine must give the bits of the plain double loop for
// every kernel, every size (tiles and their remainders), every instruction
// set and every thread count (threads start only above about 20000 pairs).
TEST(GramMatrix, SameBitsAsPlainLoops) {
  std::mt19937_64 rng(7);
  std::normal_distribution<double> normal(0.0, 3.0);
  // Parameters read at run time, as the modules read them (a literal power
  // lets the compiler replace pow by multiplications in the plain version).
  volatile double power = 2.0, offset = 0.5;
  const double poly_power = power, poly_offset = offset;
  for (int N : {1, 2, 7, 16, 17, 33, 130, 301}) {
    for (int nx : {1, 3, 10}) {
      std::vector<double> x(static_cast<std::size_t>(N) * nx);
      for (double& v : x) v = normal(rng);
      if (N == 33) x[5] = x[5 + nx];  // two points share a coordinate
      for (int kernel : {0, 1, 2}) {
        std::vector<double> want(static_cast<std::size_t>(N) * N), got(want.size());
        double wantScale = 0, gotScale = 0;
        reference::GramMatrix(x.data(), N, nx, want.data(), &wantScale, 0.7, 1.3, kernel, poly_offset, poly_power);
        for (ordo::InstructionSet set : ordo::SupportedInstructionSets()) {
          const ordo::ForcedInstructionSet forced(set);
          for (unsigned threads : {1u, 3u}) {
            std::fill(got.begin(), got.end(), 12345.0);
            GramMatrix(x.data(), N, nx, got.data(), &gotScale, 0.7, 1.3, kernel, poly_offset, poly_power, threads);
            EXPECT_TRUE(SameBits(want, got)) << "N=" << N << " nx=" << nx << " kernel=" << kernel << " "
                                             << ordo::InstructionSetName(set) << " threads=" << threads;
            EXPECT_EQ(std::memcmp(&wantScale, &gotScale, sizeof(double)), 0);
          }
        }
      }
    }
  }
}

// A stop request ends the Gram matrix, on one thread or several.
TEST(GramMatrix, StopsWhenTheHostAsks) {
  const int N = 600, nx = 4;
  std::vector<double> x(N * nx), K(static_cast<std::size_t>(N) * N);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = std::sin(0.37 * static_cast<double>(i));
  for (unsigned threads : {1u, 2u}) {
    for (int kernel : {0, 1}) {
      int asked = 0;
      const ordo::StopScope scope([](void* count) { return ++*static_cast<int*>(count) > 1; }, &asked);
      double scale = 0;
      EXPECT_THROW(GramMatrix(x.data(), N, nx, K.data(), &scale, 1.0, 1.0, kernel, 1.0, 2.0, threads),
                   ordo::Interrupted);
      EXPECT_EQ(asked, 2);
    }
  }
}

}  // namespace
