#include "ordoeval_signature.hpp"

#include "memory.hpp"
#include "query.hpp"
#include "ranking_evaluation.hpp"
#include "signature_rules.hpp"

namespace ordo {
namespace {

using namespace rules;

namespace matrix {
enum : int {
  kX, kEval, kNeval, kNx, kN, kAlpha, kKernelScale, kM, kCenter, kDoEncoding, kKernel, kKernelParam, kPolyPower,
  kDoNormalization, kMin, kMax,
};
}  // namespace matrix

namespace point {
enum : int { kX, kEval, kNx, kN, kAlpha, kKernelScale, kM, kCenter, kDoEncoding };
}  // namespace point

std::size_t MatrixMemory(const CallArgs& a) {
  using namespace matrix;
  return MemoryPlan().Doubles(Count<kNeval>(a)).Bytes(EvaluationScratchBytes(a.Int(kNx), a.Int(kN))).total();
}

void RunMatrix(const CallArgs& a, OutputSink& out) {
  using namespace matrix;
  QueryPreparation prep{a.Int(kDoEncoding) == 1, a.Array(kM), a.Array(kCenter), a.Int(kDoNormalization) == 1,
                        a.Array(kMin), a.Array(kMax)};
  double* f = out.Matrix(0, 1, Count<kNeval>(a));
  EvaluateRanking(a.Array(kX), a.Array(kEval), a.Int(kNeval), a.Int(kNx), a.Int(kN), a.Array(kAlpha), prep,
                  a.Int(kKernel), a.Scalar(kKernelParam), a.Scalar(kPolyPower), f);
}

std::size_t PointMemory(const CallArgs& a) {
  using namespace point;
  return MemoryPlan().Doubles(1).Bytes(EvaluationScratchBytes(a.Int(kNx), a.Int(kN))).total();
}

void RunPoint(const CallArgs& a, OutputSink& out) {
  using namespace point;
  double* f = out.Matrix(0, 1, 1);
  *f = EvaluatePoint(a.Array(kX), a.Array(kEval), a.Int(kNx), a.Int(kN), a.Array(kAlpha), a.Scalar(kKernelScale),
                     a.Array(kM), a.Array(kCenter), a.Int(kDoEncoding));
}

Signature MakeMatrix() {
  using namespace matrix;
  Signature s;
  s.function = "ordoeval";
  s.inputs = {
      {"x_training", ArgKind::kArray, Points<kNx, kN>, FiniteRule::kAlways, 0,
       "the model's training points: x_encoded from ordofit"},
      {"x_eval", ArgKind::kArray, Points<kNx, kNeval>, FiniteRule::kNever, 0,
       "points to evaluate, one per column (nx rows, at least neval columns)"},
      {"neval", ArgKind::kCount, nullptr, FiniteRule::kNever, 3, "number of points to evaluate"},
      {"nx", ArgKind::kInteger, nullptr, FiniteRule::kNever, 2, "dimension of a point"},
      {"ntraining", ArgKind::kInteger, nullptr, FiniteRule::kNever, 4, "number of training points"},
      {"alpha", ArgKind::kArray, ConsecutivePairs<kN>, FiniteRule::kAlways, 0, "ntraining-1 coefficients from ordofit"},
      {"kernelScale", ArgKind::kScalar, nullptr, FiniteRule::kNever, 1, "read and not used: pass kernelParam"},
      {"M_encoding", ArgKind::kArray, EncodingMatrix<kNx, kDoEncoding>, FiniteRule::kWhenEncoding, 0,
       "nx-by-nx encoding matrix, as given to ordofit"},
      {"x_center", ArgKind::kArray, CoordinatesWhen<kNx, kDoEncoding>, FiniteRule::kWhenEncoding, 0,
       "nx values, the encoding centre"},
      {"doEncoding", ArgKind::kInteger, nullptr, FiniteRule::kNever, 1, "1 to encode each point first"},
      {"kernel", ArgKind::kInteger, nullptr, FiniteRule::kNever, 0, "0 Gaussian, 1 polynomial, other: constant -1"},
      {"kernelParam", ArgKind::kScalar, nullptr, FiniteRule::kKernelParam, 1.5,
       "Gaussian: the divisor (ordofit's kernelScale); polynomial: poly_offset"},
      {"poly_power", ArgKind::kScalar, nullptr, FiniteRule::kPolynomial, 2, "exponent of the polynomial kernel"},
      {"doNormalization", ArgKind::kInteger, nullptr, FiniteRule::kNever, 1,
       "1 to rescale each coordinate by x_min and x_max"},
      {"x_min", ArgKind::kArray, CoordinatesWhen<kNx, kDoNormalization>, FiniteRule::kWhenNormalizing, 0,
       "nx lower bounds of the rescaling, from ordofit"},
      {"x_max", ArgKind::kArray, CoordinatesWhen<kNx, kDoNormalization>, FiniteRule::kWhenNormalizing, 0,
       "nx upper bounds of the rescaling, from ordofit"},
  };
  s.required = 16;
  s.outputs = {{"f", "1-by-neval: the model's value at each point; higher ranks better"}};
  s.points = kX;
  s.nx = kNx;
  s.ntraining = kN;
  s.doEncoding = kDoEncoding;
  s.doNormalization = kDoNormalization;
  s.kernel = kKernel;
  s.memory = MatrixMemory;
  s.run = RunMatrix;
  return s;
}

Signature MakePoint() {
  using namespace point;
  Signature s;
  s.function = "ordoeval";
  s.inputs = {
      {"x_training", ArgKind::kArray, Points<kNx, kN>, FiniteRule::kAlways, 0,
       "the model's training points: x_encoded from ordofit"},
      {"x_eval", ArgKind::kArray, Coordinates<kNx>, FiniteRule::kNever, 0, "one point, nx values"},
      {"nx", ArgKind::kInteger, nullptr, FiniteRule::kNever, 2, "dimension of a point"},
      {"ntraining", ArgKind::kInteger, nullptr, FiniteRule::kNever, 4, "number of training points"},
      {"alpha", ArgKind::kArray, ConsecutivePairs<kN>, FiniteRule::kAlways, 0, "ntraining-1 coefficients from ordofit"},
      {"kernelScale", ArgKind::kScalar, nullptr, FiniteRule::kAlways, 1.5, "the Gaussian divisor from ordofit"},
      {"M_encoding", ArgKind::kArray, EncodingMatrix<kNx, kDoEncoding>, FiniteRule::kWhenEncoding, 0,
       "nx-by-nx encoding matrix, as given to ordofit"},
      {"x_center", ArgKind::kArray, CoordinatesWhen<kNx, kDoEncoding>, FiniteRule::kWhenEncoding, 0,
       "nx values, the encoding centre"},
      {"doEncoding", ArgKind::kInteger, nullptr, FiniteRule::kNever, 1, "1 to encode the point first"},
  };
  s.required = 9;
  s.outputs = {{"f", "the model's value at the point; higher ranks better", true}};
  s.points = kX;
  s.nx = kNx;
  s.ntraining = kN;
  s.shapeMessage = true;
  s.doEncoding = kDoEncoding;
  s.alwaysGaussian = true;
  s.memory = PointMemory;
  s.run = RunPoint;
  return s;
}

}  // namespace

const FunctionSpec& OrdoevalFunction() {
  static const Signature matrixForm = MakeMatrix();
  static const Signature pointForm = MakePoint();
  static const FunctionSpec spec{
      "ordoeval", {&matrixForm, &pointForm}, "16 inputs (matrix of points) or 9 inputs (one point)"};
  return spec;
}

}  // namespace ordo
