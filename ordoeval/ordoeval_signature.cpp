/*
 * Declares ordoeval's two call forms: a 16-input form that evaluates many query points with a
 * choice of kernel and optional rescaling, and a 9-input form for one point with the Gaussian
 * kernel. Each form has its own input positions and a row table joined from shared row groups, and
 * a Run step that reads the checked arguments into TrainedRanking and QueryPreparation and calls
 * EvaluateRanking or EvaluatePoint. OrdoevalFunction builds both Signatures once, lists the matrix
 * form first and makes it the target of a call with a model struct.
 */
#include "ordoeval_signature.hpp"

#include "memory.hpp"
#include "query.hpp"
#include "ranking_evaluation.hpp"
#include "signature_rules.hpp"

namespace ordo {
namespace {

using namespace rules;

namespace matrix {
// Positions of the matrix form's inputs in call order; the static_assert checks each against its
// row's name, so the enum and the row groups must change together.
enum : int {
  kX, kEval, kNeval, kNx, kN, kAlpha, kKernelScale, kM, kCenter, kDoEncoding, kKernel, kKernelParam, kPolyPower,
  kDoNormalization, kMin, kMax,
};

// kernelScale keeps a row of its own, but RunMatrix never reads it; the kernel's divisor comes
// from kernelParam.
constexpr auto kInputs = rows::Join(
    rows::QueryLead<kNx, kN, kNeval>("the model's training points: x_encoded from ordofit"),
    rows::Rows({{"alpha", ArgKind::kArray, ConsecutivePairs<kN>, FiniteRule::kAlways, 0,
                 "ntraining-1 coefficients from ordofit"}}),
    rows::UnusedKernelScale(), rows::QueryEncoding<kNx, kDoEncoding>(), rows::QueryKernel(),
    rows::Rows({{"doNormalization", ArgKind::kInteger, nullptr, FiniteRule::kNever, 1,
                 "1 to rescale each coordinate by x_min and x_max"},
                {"x_min", ArgKind::kArray, CoordinatesWhen<kNx, kDoNormalization>, FiniteRule::kWhenNormalizing, 0,
                 "nx lower bounds of the rescaling, from ordofit"},
                {"x_max", ArgKind::kArray, CoordinatesWhen<kNx, kDoNormalization>, FiniteRule::kWhenNormalizing, 0,
                 "nx upper bounds of the rescaling, from ordofit"}}));

static_assert(rows::Named(kInputs, kX, "x_training", kEval, "x_eval", kNeval, "neval", kNx, "nx", kN, "ntraining",
                          kAlpha, "alpha", kKernelScale, "kernelScale", kM, "M_encoding", kCenter, "x_center",
                          kDoEncoding, "doEncoding", kKernel, "kernel", kKernelParam, "kernelParam", kPolyPower,
                          "poly_power", kDoNormalization, "doNormalization", kMin, "x_min", kMax, "x_max"));
}  // namespace matrix

namespace point {
// The one-point form's positions: kernelScale follows alpha directly, and there is no kernel
// choice or rescaling input.
enum : int { kX, kEval, kNx, kN, kAlpha, kKernelScale, kM, kCenter, kDoEncoding };

constexpr auto kInputs = rows::Join(
    rows::TrainingPoints<kNx, kN>("the model's training points: x_encoded from ordofit"),
    rows::Rows({{"x_eval", ArgKind::kArray, Coordinates<kNx>, FiniteRule::kNever, 0,
                 "one point, nx values; may hold NaN"}}),
    rows::Dimensions(),
    rows::Rows({{"alpha", ArgKind::kArray, ConsecutivePairs<kN>, FiniteRule::kAlways, 0,
                 "ntraining-1 coefficients from ordofit"},
                {"kernelScale", ArgKind::kScalar, nullptr, FiniteRule::kAlways, 1.5,
                 "the Gaussian divisor from ordofit"}}),
    rows::QueryEncoding<kNx, kDoEncoding>());

static_assert(rows::Named(kInputs, kX, "x_training", kEval, "x_eval", kNx, "nx", kN, "ntraining", kAlpha, "alpha",
                          kKernelScale, "kernelScale", kM, "M_encoding", kCenter, "x_center", kDoEncoding,
                          "doEncoding"));
}  // namespace point

void RunMatrix(const CallArgs& a, OutputSink& out) {
  using namespace matrix;
  // The encoding fields come from the shared helper; the rescaling fields are set here because
  // only this form has them, and x_min and x_max are passed even when normalize is off.
  QueryPreparation prep = rows::QueryEncodingOf<kDoEncoding, kM, kCenter>(a);
  prep.normalize = a.Int(kDoNormalization) == 1;
  prep.x_min = a.Array(kMin);
  prep.x_max = a.Array(kMax);
  // The 1-by-neval output is allocated before evaluation, so EvaluateRanking writes into the
  // host's array.
  double* f = out.Matrix(0, 1, Count<kNeval>(a));
  const TrainedRanking model{a.Array(kX), a.Int(kNx), a.Int(kN), a.Array(kAlpha),
                             rows::KernelOf<kKernel, kKernelParam, kPolyPower>(a)};
  EvaluateRanking(model, prep, a.Array(kEval), a.Int(kNeval), f);
}

std::size_t PointMemory(const CallArgs& a) {
  using namespace point;
  // One double for the result plus the evaluator's scratch for nx and ntraining; the matrix form
  // uses rows::EvaluationMemory instead.
  return MemoryPlan().Doubles(1).Bytes(EvaluationScratchBytes(a.Int(kNx), a.Int(kN))).total();
}

void RunPoint(const CallArgs& a, OutputSink& out) {
  using namespace point;
  // EvaluatePoint uses kernelScale as the Gaussian divisor and encodes the point only when
  // doEncoding is exactly 1.
  double* f = out.Matrix(0, 1, 1);
  *f = EvaluatePoint(a.Array(kX), a.Array(kEval), a.Int(kNx), a.Int(kN), a.Array(kAlpha), a.Scalar(kKernelScale),
                     a.Array(kM), a.Array(kCenter), a.Int(kDoEncoding));
}



Signature MakeMatrix() {
  using namespace matrix;
  Signature s;
  s.function = "ordoeval";
  s.inputs = rows::Table(kInputs);
  s.required = 16;
  s.title = "form for a matrix of points";
  s.outputs = {{"f", "1-by-neval: the model's value at each point; higher ranks better", false, Count<kNeval>}};
  s.shape = {kX, kNx, kN};
  s.switches = {kDoEncoding, kKernel, kDoNormalization};
  s.memory = rows::EvaluationMemory<kNeval, kNx, kN>;
  s.run = RunMatrix;
  return s;
}

Signature MakePoint() {
  using namespace point;
  Signature s;
  s.function = "ordoeval";
  s.inputs = rows::Table(kInputs);
  s.required = 9;
  s.title = "one-point form";
  s.about =
      "It evaluates one point with the Gaussian kernel, kernelScale being the divisor, and prints a message when "
      "x_training does not have nx rows and ntraining columns.";
  s.outputs = {{"f", "the model's value at the point; higher ranks better", true}};
  s.shape = {kX, kNx, kN, true};
  s.switches = {kDoEncoding};
  // Set because RunPoint ignores any kernel choice: EvaluatePoint always builds a Gaussian kernel.
  s.switches.alwaysGaussian = true;
  s.memory = PointMemory;
  s.run = RunPoint;
  return s;
}

}  // namespace

const FunctionSpec& OrdoevalFunction() {
  static const Signature matrixForm = MakeMatrix();
  static const Signature pointForm = MakePoint();
  // A call with a model struct and x_eval is routed to the matrix form, as the usage line states.
  static const NamedForm named{&matrixForm, true, 0, {}};
  // The help's example passes ks twice: as kernelScale, which the matrix form does not read, and
  // as kernelParam, which its kernel uses.
  static const FunctionSpec function{
      "ordoeval",
      {&matrixForm, &pointForm},
      "16 inputs (matrix of points), 9 inputs (one point), or a model struct and x_eval",
      {"Evaluate a ranking model trained by ORDOFIT.",
       "Returns f(z) = sum_j alpha(j) * (k(z, x_j) - k(z, x_j+1)) for each query point z; a higher value ranks the "
       "point better. Pass ORDOFIT's x_encoded as x_training, its alpha, its kernelScale as kernelParam (Gaussian "
       "kernel; for the polynomial kernel its poly_offset), the encoding given to it (M_encoding, x_center, "
       "doEncoding), and its rescaling (doNormalization, x_min, x_max).",
       "A call whose x_training is not nx-by-ntraining returns no output.\n"
       "\n"
       "The model (training points, coefficients, the divisor or offset and power the kernel uses, M_encoding and "
       "x_center when encoding, x_min and x_max when rescaling) must be finite (ordoeval:notFinite); query points "
       "may hold NaN, which makes that point's value NaN. A zero Gaussian divisor gives 1 where a query meets a "
       "training point and 0 elsewhere; a coordinate whose range is 0 maps its own value to 0. Ctrl-C stops a long "
       "call (ordoeval:interrupted).",
       "[xe, alpha, ks] = ordofit (x, nx, n, 20000, 1, 1e3 * ones (n-1, 1), ...\n"
       "                           0, eye (nx), 1, 1, zeros (nx, 1), 1, 0, 1, 0);\n"
       "f = ordoeval (xe, candidates, columns (candidates), nx, n, alpha, ks, ...\n"
       "              eye (nx), zeros (nx, 1), 1, 0, ks, 1, 0, 0, 0);\n"
       "[~, best_first] = sort (f, 'descend');",
       "ORDOFIT, ORDERLOSS"},
      &named};
  return function;
}

}  // namespace ordo
