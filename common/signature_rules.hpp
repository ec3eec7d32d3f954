// Length rules that argument tables share, over the positions of the inputs
// they depend on: Points<1, 2> is the nx*ntraining values of a point set
// whose nx and ntraining are inputs 1 and 2 (0-based).
#pragma once

#include <cstddef>
#include <array>
#include <vector>

#include "learning.hpp"
#include "memory.hpp"
#include "query.hpp"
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

// Rows that several argument tables share, and the query preparation of the
// evaluators, over the positions of the inputs they depend on. A table is a
// constant array of rows (Rows, Join), so that the positions a signature
// names can be checked against it when it compiles (Named).
namespace ordo::rows {

// Rows written in place: Rows({{"niter", ...}, {"epsilon", ...}}).
template <std::size_t N>
constexpr std::array<ArgSpec, N> Rows(const ArgSpec (&rows)[N]) {
  std::array<ArgSpec, N> all{};
  for (std::size_t i = 0; i < N; ++i) all[i] = rows[i];
  return all;
}

// The tables' pieces, joined in order.
template <std::size_t... N>
constexpr std::array<ArgSpec, (N + ... + 0)> Join(const std::array<ArgSpec, N>&... parts) {
  std::array<ArgSpec, (N + ... + 0)> all{};
  std::size_t k = 0;
  const auto append = [&](const auto& part) {
    for (std::size_t i = 0; i < part.size(); ++i) all[k++] = part[i];
  };
  (append(parts), ...);
  return all;
}

constexpr bool SameName(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return *a == *b;
}

// Whether input `position` of `table` is named `name`, for every (position,
// name) pair given: static_assert(Named(kInputs, kNx, "nx", kN, "ntraining")).
template <std::size_t N>
constexpr bool Named(const std::array<ArgSpec, N>&) {
  return true;
}
template <std::size_t N, class... Rest>
constexpr bool Named(const std::array<ArgSpec, N>& table, int position, const char* name, Rest... rest) {
  return position >= 0 && static_cast<std::size_t>(position) < N && SameName(table[position].name, name) &&
         Named(table, rest...);
}

template <std::size_t N>
std::vector<ArgSpec> Table(const std::array<ArgSpec, N>& rows) {
  return std::vector<ArgSpec>(rows.begin(), rows.end());
}

template <int kNx, int kNpoints>
constexpr std::array<ArgSpec, 1> TrainingPoints(const char* description) {
  return {{{"x_training", ArgKind::kArray, rules::Points<kNx, kNpoints>, FiniteRule::kAlways, 0, description}}};
}

// nx and ntraining, the shape of x_training.
constexpr std::array<ArgSpec, 2> Dimensions() {
  return Rows({{"nx", ArgKind::kInteger, nullptr, FiniteRule::kNever, 2, "dimension of a point; the rows of x_training"},
               {"ntraining", ArgKind::kInteger, nullptr, FiniteRule::kNever, 4,
                "number of training points; the columns of x_training"}});
}

// A learner's kernel selector, encoding and Gaussian width, in the order every
// learner takes them.
template <int kNx, int kDoEncoding>
constexpr std::array<ArgSpec, 6> KernelAndEncoding() {
  return Rows({
      {"kernel", ArgKind::kInteger, nullptr, FiniteRule::kNever, 0,
       "0 Gaussian exp(-|a-b|^2 / kernelScale), 1 polynomial (a'*b + poly_offset)^poly_power, other: the constant -1"},
      {"M_encoding", ArgKind::kArray, rules::EncodingMatrix<kNx, kDoEncoding>, FiniteRule::kWhenEncoding, 0,
       "nx-by-nx matrix; points are encoded as M_encoding' * (x - x_center); read only when doEncoding is 1"},
      {"sigma_A", ArgKind::kScalar, nullptr, FiniteRule::kKernelWidth, 1, "Gaussian width multiplier"},
      {"sigma_Pow", ArgKind::kScalar, nullptr, FiniteRule::kKernelWidth, 1,
       "Gaussian width exponent: sigma = sigma_A * mean_distance^sigma_Pow"},
      {"x_center", ArgKind::kArray, rules::CoordinatesWhen<kNx, kDoEncoding>, FiniteRule::kWhenEncoding, 0,
       "nx values, the centre of the encoding; read only when doEncoding is 1"},
      {"doEncoding", ArgKind::kInteger, nullptr, FiniteRule::kNever, 1,
       "1 to encode the points first; any other value: no encoding"},
  });
}

constexpr std::array<ArgSpec, 2> PolynomialKernel() {
  return Rows({{"poly_offset", ArgKind::kScalar, nullptr, FiniteRule::kKernelOffset, 1,
                "polynomial kernel (x'*y + poly_offset)^poly_power"},
               {"poly_power", ArgKind::kScalar, nullptr, FiniteRule::kKernelPower, 2,
                "exponent of the polynomial kernel"}});
}

// The five inputs every evaluator of a matrix of points starts with.
template <int kNx, int kNpoints, int kNeval>
constexpr std::array<ArgSpec, 5> QueryLead(const char* trainingPoints) {
  return Join(TrainingPoints<kNx, kNpoints>(trainingPoints),
              Rows({{"x_eval", ArgKind::kArray, rules::Points<kNx, kNeval>, FiniteRule::kNever, 0,
                     "points to evaluate, one per column (nx rows, at least neval columns); may hold NaN"},
                    {"neval", ArgKind::kCount, nullptr, FiniteRule::kNever, 3,
                     "number of points to evaluate (not negative)"}}),
              Dimensions());
}

constexpr std::array<ArgSpec, 1> UnusedKernelScale() {
  return Rows({{"kernelScale", ArgKind::kScalar, nullptr, FiniteRule::kNever, 1,
                "read and not used: pass the learner's kernelScale as kernelParam"}});
}

// An evaluator's encoding of its query points, as the learner's.
template <int kNx, int kDoEncoding>
constexpr std::array<ArgSpec, 3> QueryEncoding() {
  return Rows({{"M_encoding", ArgKind::kArray, rules::EncodingMatrix<kNx, kDoEncoding>, FiniteRule::kWhenEncoding, 0,
                "nx-by-nx encoding matrix, as given to the learner; read only when doEncoding is 1"},
               {"x_center", ArgKind::kArray, rules::CoordinatesWhen<kNx, kDoEncoding>, FiniteRule::kWhenEncoding, 0,
                "nx values, the encoding centre, as given to the learner; read only when doEncoding is 1"},
               {"doEncoding", ArgKind::kInteger, nullptr, FiniteRule::kNever, 1,
                "1 to encode each point as M_encoding' * (z - x_center) first; any other value: use the points as "
                "they are"}});
}

// An evaluator's kernel: the selector and the learner's divisor or offset and power.
constexpr std::array<ArgSpec, 3> QueryKernel() {
  return Rows({{"kernel", ArgKind::kInteger, nullptr, FiniteRule::kNever, 0,
                "0 Gaussian, 1 polynomial, other: the constant -1; as given to the learner"},
               {"kernelParam", ArgKind::kScalar, nullptr, FiniteRule::kKernelParam, 1.5,
                "Gaussian: the divisor (the learner's kernelScale); polynomial: poly_offset"},
               {"poly_power", ArgKind::kScalar, nullptr, FiniteRule::kKernelPower, 2,
                "exponent of the polynomial kernel (the Gaussian kernel does not read it)"}});
}

// A learner's encoding of its points.
template <int kDoEncoding, int kM, int kCenter>
EncodingParams EncodingOf(const CallArgs& a) {
  return EncodingParams{a.Int(kDoEncoding) == 1, a.Array(kM), a.Array(kCenter)};
}

// A learner's kernel with its width rule and polynomial parameters.
template <int kKernel, int kSigmaA, int kSigmaPow, int kPolyOffset, int kPolyPower>
KernelRequest KernelRequestOf(const CallArgs& a) {
  return KernelRequest{a.Int(kKernel), a.Scalar(kSigmaA), a.Scalar(kSigmaPow), a.Scalar(kPolyOffset),
                       a.Scalar(kPolyPower)};
}

// An evaluator's kernel: the selector and the model's divisor or offset and power.
template <int kKernel, int kParam, int kPower>
Kernel KernelOf(const CallArgs& a) {
  return Kernel::FromSelector(a.Int(kKernel), a.Scalar(kParam), a.Scalar(kPower));
}

// The encoding of an evaluator's query points.
template <int kDoEncoding, int kM, int kCenter>
QueryPreparation QueryEncodingOf(const CallArgs& a) {
  return QueryPreparation{a.Int(kDoEncoding) == 1, a.Array(kM), a.Array(kCenter)};
}

// Bytes an evaluator holds at once: its output row and its scratch.
template <int kNeval, int kNx, int kNpoints>
std::size_t EvaluationMemory(const CallArgs& a) {
  return MemoryPlan()
      .Doubles(rules::Count<kNeval>(a))
      .Bytes(EvaluationScratchBytes(a.Int(kNx), a.Int(kNpoints)))
      .total();
}


}  // namespace ordo::rows
