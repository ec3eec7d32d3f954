/*
 * Describes regroeval's call: its fourteen input rows with their checks and names, its single
 * output, and Run. Run builds the query preparation and the model from the checked arguments and
 * calls EvaluateRegression. RegroevalFunction builds this description once and adds the help text.
 */
#include "regroeval_signature.hpp"

#include "memory.hpp"
#include "query.hpp"
#include "regression_evaluation.hpp"
#include "signature_rules.hpp"

namespace ordo {
namespace {

using namespace rules;

// Each enumerator is its input's position, and the order must match the rows of kInputs.
enum : int {
  kX, kEval, kNeval, kNx, kN, kAlpha, kKernelScale, kM, kCenter, kDoEncoding, kBias, kKernel, kKernelParam, kPolyPower,
};

constexpr auto kInputs = rows::Join(
    rows::QueryLead<kNx, kN, kNeval>("the model's training points: x_encoded from regrofit"),
    rows::Rows({{"alpha", ArgKind::kArray, Count<kN>, FiniteRule::kAlways, 0, "ntraining coefficients from regrofit"}}),
    rows::UnusedKernelScale(), rows::QueryEncoding<kNx, kDoEncoding>(),
    rows::Rows({{"bias", ArgKind::kScalar, nullptr, FiniteRule::kAlways, 0.5, "the constant term from regrofit"}}),
    rows::QueryKernel());

// A compile-time check that each enumerator names the row at its position, so reordering the enum
// or the rows fails to build.
static_assert(rows::Named(kInputs, kX, "x_training", kEval, "x_eval", kNeval, "neval", kNx, "nx", kN, "ntraining",
                          kAlpha, "alpha", kKernelScale, "kernelScale", kM, "M_encoding", kCenter, "x_center",
                          kDoEncoding, "doEncoding", kBias, "bias", kKernel, "kernel", kKernelParam, "kernelParam",
                          kPolyPower, "poly_power"));

void Run(const CallArgs& a, OutputSink& out) {
  const QueryPreparation prep = rows::QueryEncodingOf<kDoEncoding, kM, kCenter>(a);
  double* f = out.Matrix(0, 1, Count<kNeval>(a));
  // kernelScale is checked as a row but never read here; the kernel's divisor or offset comes from
  // kernelParam through KernelOf.
  const TrainedRegression model{a.Array(kX), a.Int(kNx), a.Int(kN), a.Array(kAlpha), a.Scalar(kBias),
                                rows::KernelOf<kKernel, kKernelParam, kPolyPower>(a)};
  EvaluateRegression(model, prep, a.Array(kEval), a.Int(kNeval), f);
}

Signature Make() {
  Signature s;
  s.function = "regroeval";
  s.inputs = rows::Table(kInputs);
  // All fourteen inputs are required.
  s.required = 14;
  s.outputs = {{"f", "1-by-neval: the model's prediction at each point", false, Count<kNeval>}};
  s.shape = {kX, kNx, kN};
  s.switches = {kDoEncoding, kKernel};
  s.memory = rows::EvaluationMemory<kNeval, kNx, kN>;
  s.run = Run;
  return s;
}

}  // namespace

const FunctionSpec& RegroevalFunction() {
  // The statics are built on the first call, so the Signature pointer held by named and function
  // stays valid for the rest of the program.
  static const Signature sig = Make();
  static const NamedForm named{&sig, true, 0, {}};
  static const FunctionSpec function{
      "regroeval",
      {&sig},
      "14 inputs, or a model struct and x_eval",
      {"Evaluate a support vector regression model from REGROFIT.",
       "Returns the 1-by-neval row f(i) = bias + sum over j with alpha(j) ~= 0 of k(z_i, x_training(:,j)) * "
       "alpha(j), where z_i is column i of x_eval, encoded as M_encoding' * (x - x_center) when doEncoding is 1. "
       "Terms whose coefficient is 0 cost nothing. Pass REGROFIT's x_encoded as x_training, its alpha and bias, the "
       "same M_encoding, x_center, doEncoding and kernel, and as kernelParam its kernelScale (Gaussian) or its "
       "poly_offset (polynomial).",
       "A call whose x_training is not nx-by-ntraining returns no output. Bad input raises an error with an "
       "identifier regroeval:<reason>.\n"
       "\n"
       "The model (training points, coefficients, bias, the divisor or offset and power the kernel uses, M_encoding "
       "and x_center when encoding) must be finite (regroeval:notFinite); query points may hold NaN, which makes "
       "that point's value NaN. A zero Gaussian divisor takes its limit instead of NaN. Ctrl-C stops a long call "
       "(regroeval:interrupted).",
       "x = linspace (0, 2*pi, 40);  y = sin (x);  n = numel (x);\n"
       "[xe, alpha, ks, b] = regrofit (x, y, 1, n, 10000, 1e-3, 0.05, ...\n"
       "                               10*ones(n,1), 0, 1, 1, 1, 0, 0, 0, 0);\n"
       "xq = linspace (0, 2*pi, 7);\n"
       "f = regroeval (xe, xq, numel (xq), 1, n, alpha, ks, 1, 0, 0, b, 0, ks, 0)",
       "REGROFIT"},
      &named};
  return function;
}

}  // namespace ordo
