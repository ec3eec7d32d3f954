/*
 * Defines ordoplexeval's argument rows, its single output and the steps of a call. CheckIndices
 * checks the triples' indices against ntraining, Memory sizes the evaluation scratch and the
 * parsed triples, and Run prepares the query encoding, assembles the model from x_training, the
 * triples and the kernel, then fills f through EvaluatePairs. Make gathers these into one
 * Signature, and OrdoplexevalFunction builds it once in function-local statics along with the
 * named form and the help text.
 */
#include "ordoplexeval_signature.hpp"

#include <string>
#include <vector>

#include "memory.hpp"
#include "pair_evaluation.hpp"
#include "query.hpp"
#include "signature_rules.hpp"

namespace ordo {
namespace {

using namespace rules;

// Each value is an input's position in kInputs; the 14 values match the 14 names listed in the
// static_assert below.
enum : int {
  kX, kEval, kNeval, kNx, kN, kNpairs, kAlphaPairs, kKernelScale, kM, kCenter, kDoEncoding, kKernel, kKernelParam,
  kPolyPower,
};

// The rows' order fixes the positional calling order, so a row moved here must move in the enum as
// well.
constexpr auto kInputs = rows::Join(
    rows::QueryLead<kNx, kN, kNeval>("the model's training points: x_encoded from ordoplexfit"),
    rows::Rows({{"npairs", ArgKind::kInteger, nullptr, FiniteRule::kNever, 2,
                 "number of triples to use (ordoplexfit's npairs); 0 or less: f is 0"},
                {"alpha_pairs", ArgKind::kArray, Triples<kNpairs>, FiniteRule::kPairCoefficients, 0,
                 "at least 3*npairs values: triples (better index, worse index, coefficient) from ordoplexfit; "
                 "indices 0-based, truncated toward zero, and each must select a column of x_training "
                 "(ordoplexeval:badIndex)"}}),
    rows::UnusedKernelScale(), rows::QueryEncoding<kNx, kDoEncoding>(), rows::QueryKernel());

// Fails the build unless rows::Named accepts each position-name pair for kInputs, which keeps the
// enum and the rows from drifting apart.
static_assert(rows::Named(kInputs, kX, "x_training", kEval, "x_eval", kNeval, "neval", kNx, "nx", kN, "ntraining",
                          kNpairs, "npairs", kAlphaPairs, "alpha_pairs", kKernelScale, "kernelScale", kM, "M_encoding",
                          kCenter, "x_center", kDoEncoding, "doEncoding", kKernel, "kernel", kKernelParam,
                          "kernelParam", kPolyPower, "poly_power"));

// Every stored index must select a column of the training points.
void CheckIndices(const CallArgs& a) {
  // Reads the same array, count and bound that Run passes to ReadPairTerms.
  CheckPairIndices(a.Array(kAlphaPairs), a.Int(kNpairs), a.Int(kN), a.Label(kAlphaPairs).c_str());
}

// Adds one PairTerm per triple to the evaluation scratch, sized like the vector ReadPairTerms
// returns in Run.
std::size_t Memory(const CallArgs& a) {
  return MemoryPlan()
      .Bytes(rows::EvaluationMemory<kNeval, kNx, kN>(a))
      .Bytes(CheckedMul(Count<kNpairs>(a), sizeof(PairTerm)))
      .total();
}

void Run(const CallArgs& a, OutputSink& out) {
  // Built before the model so that query points get the encoding the training points had in
  // ordoplexfit.
  const QueryPreparation prep = rows::QueryEncodingOf<kDoEncoding, kM, kCenter>(a);
  const TrainedPairModel model{a.Array(kX), a.Int(kNx), a.Int(kN),
                               ReadPairTerms(a.Array(kAlphaPairs), a.Int(kNpairs), a.Int(kN), a.Label(kAlphaPairs).c_str()),
                               rows::KernelOf<kKernel, kKernelParam, kPolyPower>(a)};
  // One value per query point; the npairs row states that npairs <= 0 leaves every value 0.
  double* f = out.Matrix(0, 1, Count<kNeval>(a));
  EvaluatePairs(model, prep, a.Array(kEval), a.Int(kNeval), f);
}

Signature Make() {
  Signature s;
  s.function = "ordoplexeval";
  s.inputs = rows::Table(kInputs);
  // All 14 rows are required in the positional form.
  s.required = 14;
  s.outputs = {{"f", "1-by-neval: the model's value at each point; higher ranks better", false, Count<kNeval>}};
  // Ties x_training's shape to nx and ntraining; the help states that a mismatched call returns no
  // output.
  s.shape = {kX, kNx, kN};
  s.switches = {kDoEncoding, kKernel};
  s.check = CheckIndices;
  s.memory = Memory;
  s.run = Run;
  return s;
}

}  // namespace

const FunctionSpec& OrdoplexevalFunction() {
  // Function-local statics are built once, on the first call, and C++ makes that initialisation
  // thread-safe; later calls return the same objects.
  static const Signature sig = Make();
  static const NamedForm named{&sig, true, 0, {}};
  static const FunctionSpec function{
      "ordoplexeval",
      {&sig},
      "14 inputs, or a model struct and x_eval",
      {"Evaluate a structured kernel ranking model from ORDOPLEXFIT.",
       "Returns, for each of the first neval columns z of x_eval,\n"
       "    f(z) = sum over t < npairs of (k(z, x_better_t) - k(z, x_worse_t)) *\n"
       "           alpha_t\n"
       "where x_k is column k (0-based) of x_training. Higher values rank better. Pass ORDOPLEXFIT's x_encoded as "
       "x_training, its npairs and alpha_pairs unchanged, and its kernelScale as kernelParam (Gaussian kernel; for "
       "the polynomial kernel its poly_offset and poly_power).",
       "A call whose x_training is not nx-by-ntraining returns no output.\n"
       "\n"
       "The model (training points, the npairs coefficients, the divisor or offset and power the kernel uses, "
       "M_encoding and x_center when encoding) must be finite (ordoplexeval:notFinite); query points may hold NaN, "
       "which makes that point's value NaN. A zero Gaussian divisor takes its limit instead of NaN. Ctrl-C stops a "
       "long call (ordoplexeval:interrupted).",
       "x = [0 1 2 3];\n"
       "P = zeros (4);  P(2, 1) = 1;  P(4, 3) = 1;\n"
       "[xe, ap, ks, np] = ordoplexfit (x, P, 1, 4, 100, 0, 10 * ones (4), ...\n"
       "                                0, 1, 1, 1, 0, 1, 0, 0);\n"
       "f = ordoplexeval (xe, [0.5 2.5], 2, 1, 4, np, ap, ks, 1, 0, 1, 0, ks, 0)",
       "ORDOPLEXFIT, ORDOEVAL"},
      &named};
  return function;
}

}  // namespace ordo
