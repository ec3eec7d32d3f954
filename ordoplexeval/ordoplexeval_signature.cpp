#include "ordoplexeval_signature.hpp"

#include <vector>

#include "memory.hpp"
#include "pair_evaluation.hpp"
#include "query.hpp"
#include "signature_rules.hpp"

namespace ordo {
namespace {

using namespace rules;

enum : int {
  kX, kEval, kNeval, kNx, kN, kNpairs, kAlphaPairs, kKernelScale, kM, kCenter, kDoEncoding, kKernel, kKernelParam,
  kPolyPower,
};

const char* const kTriplesLabel = "input 7 (alpha_pairs)";

// Every stored index must select a column of the training points.
void CheckIndices(const CallArgs& a) { CheckPairIndices(a.Array(kAlphaPairs), a.Int(kNpairs), a.Int(kN), kTriplesLabel); }

std::size_t Memory(const CallArgs& a) {
  return MemoryPlan()
      .Doubles(Count<kNeval>(a))
      .Bytes(EvaluationScratchBytes(a.Int(kNx), a.Int(kN)))
      .Bytes(CheckedMul(Count<kNpairs>(a), sizeof(PairTerm)))
      .total();
}

void Run(const CallArgs& a, OutputSink& out) {
  const QueryPreparation prep{a.Int(kDoEncoding) == 1, a.Array(kM), a.Array(kCenter)};
  const std::vector<PairTerm> terms = ReadPairTerms(a.Array(kAlphaPairs), a.Int(kNpairs), a.Int(kN), kTriplesLabel);
  double* f = out.Matrix(0, 1, Count<kNeval>(a));
  EvaluatePairs(a.Array(kX), a.Array(kEval), a.Int(kNeval), a.Int(kNx), a.Int(kN), terms, prep, a.Int(kKernel),
                a.Scalar(kKernelParam), a.Scalar(kPolyPower), f);
}

Signature Make() {
  Signature s;
  s.function = "ordoplexeval";
  s.inputs = {
      {"x_training", ArgKind::kArray, Points<kNx, kN>, FiniteRule::kAlways, 0,
       "the model's training points: x_encoded from ordoplexfit"},
      {"x_eval", ArgKind::kArray, Points<kNx, kNeval>, FiniteRule::kNever, 0,
       "points to evaluate, one per column (nx rows, at least neval columns)"},
      {"neval", ArgKind::kCount, nullptr, FiniteRule::kNever, 3, "number of points to evaluate"},
      {"nx", ArgKind::kInteger, nullptr, FiniteRule::kNever, 2, "dimension of a point"},
      {"ntraining", ArgKind::kInteger, nullptr, FiniteRule::kNever, 4, "number of training points"},
      {"npairs", ArgKind::kInteger, nullptr, FiniteRule::kNever, 2, "number of triples to use (0 or less: none)"},
      {"alpha_pairs", ArgKind::kArray, Triples<kNpairs>, FiniteRule::kPairCoefficients, 0,
       "triples (better, worse, coefficient) from ordoplexfit, indices 0-based"},
      {"kernelScale", ArgKind::kScalar, nullptr, FiniteRule::kNever, 1, "read and not used: pass kernelParam"},
      {"M_encoding", ArgKind::kArray, EncodingMatrix<kNx, kDoEncoding>, FiniteRule::kWhenEncoding, 0,
       "nx-by-nx encoding matrix, as given to ordoplexfit"},
      {"x_center", ArgKind::kArray, CoordinatesWhen<kNx, kDoEncoding>, FiniteRule::kWhenEncoding, 0,
       "nx values, the encoding centre"},
      {"doEncoding", ArgKind::kInteger, nullptr, FiniteRule::kNever, 1, "1 to encode each point first"},
      {"kernel", ArgKind::kInteger, nullptr, FiniteRule::kNever, 0, "0 Gaussian, 1 polynomial, other: constant -1"},
      {"kernelParam", ArgKind::kScalar, nullptr, FiniteRule::kKernelParam, 1.5,
       "Gaussian: the divisor (ordoplexfit's kernelScale); polynomial: poly_offset"},
      {"poly_power", ArgKind::kScalar, nullptr, FiniteRule::kPolynomial, 2, "exponent of the polynomial kernel"},
  };
  s.required = 14;
  s.outputs = {{"f", "the model's value at each point; higher ranks better"}};
  s.points = kX;
  s.nx = kNx;
  s.ntraining = kN;
  s.doEncoding = kDoEncoding;
  s.kernel = kKernel;
  s.check = CheckIndices;
  s.memory = Memory;
  s.run = Run;
  return s;
}

}  // namespace

const FunctionSpec& OrdoplexevalFunction() {
  static const Signature sig = Make();
  static const FunctionSpec spec{"ordoplexeval", {&sig}, "14 inputs"};
  return spec;
}

}  // namespace ordo
