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

void Run(const CallArgs& a, OutputSink& out) {
  const QueryPreparation prep = rows::QueryEncodingOf<kDoEncoding, kM, kCenter>(a);
  double* f = out.Matrix(0, 1, Count<kNeval>(a));
  const TrainedRegression model{a.Array(kX), a.Int(kNx), a.Int(kN), a.Array(kAlpha), a.Scalar(kBias),
                                rows::KernelOf<kKernel, kKernelParam, kPolyPower>(a)};
  EvaluateRegression(model, prep, a.Array(kEval), a.Int(kNeval), f);
}

Signature Make() {
  Signature s;
  s.function = "regroeval";
  s.inputs = rows::Join({
      rows::QueryLead<kNx, kN, kNeval>("the model's training points: x_encoded from regrofit"),
      {{"alpha", ArgKind::kArray, Count<kN>, FiniteRule::kAlways, 0, "ntraining coefficients from regrofit"},
       rows::UnusedKernelScale()},
      rows::QueryEncoding<kNx, kDoEncoding>(),
      {{"bias", ArgKind::kScalar, nullptr, FiniteRule::kAlways, 0.5, "the constant term from regrofit"}},
      rows::QueryKernel(),
  });
  s.required = 14;
  s.outputs = {{"f", "the model's prediction at each point", false, Count<kNeval>}};
  s.shape = {kX, kNx, kN};
  s.switches = {kDoEncoding, kKernel};
  s.memory = rows::EvaluationMemory<kNeval, kNx, kN>;
  s.run = Run;
  return s;
}

}  // namespace

const FunctionSpec& RegroevalFunction() {
  static const Signature sig = Make();
  static const FunctionSpec function{"regroeval", {&sig}, "14 inputs"};
  return function;
}

}  // namespace ordo
