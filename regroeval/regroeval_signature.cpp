#include "regroeval_signature.hpp"

#include "memory.hpp"
#include "query.hpp"
#include "regression_evaluation.hpp"
#include "signature_rules.hpp"

namespace ordo {
namespace {

using namespace rules;

enum : int {
  kX, kEval, kNeval, kNx, kN, kAlpha, kKernelScale, kM, kCenter, kDoEncoding, kBias, kKernel, kKernelParam, kPolyPower,
};

std::size_t Memory(const CallArgs& a) {
  return MemoryPlan().Doubles(Count<kNeval>(a)).Bytes(EvaluationScratchBytes(a.Int(kNx), a.Int(kN))).total();
}

void Run(const CallArgs& a, OutputSink& out) {
  const QueryPreparation prep{a.Int(kDoEncoding) == 1, a.Array(kM), a.Array(kCenter)};
  double* f = out.Matrix(0, 1, Count<kNeval>(a));
  EvaluateRegression(a.Array(kX), a.Array(kEval), a.Int(kNeval), a.Int(kNx), a.Int(kN), a.Array(kAlpha),
                     a.Scalar(kBias), prep, a.Int(kKernel), a.Scalar(kKernelParam), a.Scalar(kPolyPower), f);
}

Signature Make() {
  Signature s;
  s.function = "regroeval";
  s.inputs = {
      {"x_training", ArgKind::kArray, Points<kNx, kN>, FiniteRule::kAlways, 0,
       "the model's training points: x_encoded from regrofit"},
      {"x_eval", ArgKind::kArray, Points<kNx, kNeval>, FiniteRule::kNever, 0,
       "points to evaluate, one per column (nx rows, at least neval columns)"},
      {"neval", ArgKind::kCount, nullptr, FiniteRule::kNever, 3, "number of points to evaluate"},
      {"nx", ArgKind::kInteger, nullptr, FiniteRule::kNever, 2, "dimension of a point"},
      {"ntraining", ArgKind::kInteger, nullptr, FiniteRule::kNever, 4, "number of training points"},
      {"alpha", ArgKind::kArray, Count<kN>, FiniteRule::kAlways, 0, "ntraining coefficients from regrofit"},
      {"kernelScale", ArgKind::kScalar, nullptr, FiniteRule::kNever, 1, "read and not used: pass kernelParam"},
      {"M_encoding", ArgKind::kArray, EncodingMatrix<kNx, kDoEncoding>, FiniteRule::kWhenEncoding, 0,
       "nx-by-nx encoding matrix, as given to regrofit"},
      {"x_center", ArgKind::kArray, CoordinatesWhen<kNx, kDoEncoding>, FiniteRule::kWhenEncoding, 0,
       "nx values, the encoding centre"},
      {"doEncoding", ArgKind::kInteger, nullptr, FiniteRule::kNever, 1, "1 to encode each point first"},
      {"bias", ArgKind::kScalar, nullptr, FiniteRule::kAlways, 0.5, "the constant term from regrofit"},
      {"kernel", ArgKind::kInteger, nullptr, FiniteRule::kNever, 0, "0 Gaussian, 1 polynomial, other: constant -1"},
      {"kernelParam", ArgKind::kScalar, nullptr, FiniteRule::kKernelParam, 1.5,
       "Gaussian: the divisor (regrofit's kernelScale); polynomial: poly_offset"},
      {"poly_power", ArgKind::kScalar, nullptr, FiniteRule::kPolynomial, 2, "exponent of the polynomial kernel"},
  };
  s.required = 14;
  s.outputs = {{"f", "the model's prediction at each point"}};
  s.points = kX;
  s.nx = kNx;
  s.ntraining = kN;
  s.doEncoding = kDoEncoding;
  s.kernel = kKernel;
  s.memory = Memory;
  s.run = Run;
  return s;
}

}  // namespace

const FunctionSpec& RegroevalFunction() {
  static const Signature sig = Make();
  static const FunctionSpec spec{"regroeval", {&sig}, "14 inputs"};
  return spec;
}

}  // namespace ordo
