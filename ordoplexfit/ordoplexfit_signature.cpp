/*
 * Defines ordoplexfit's 15 argument rows, its four outputs and the steps of a call. Memory counts
 * the stated pairs in P_margins to size the learning scratch next to the outputs. Run gathers the
 * encoding, the kernel request, niter, the margins and the bounds into PairParams, lets
 * LearningPairs fill x_encoded, alpha_pairs and kernelScale, and then writes the number of pairs
 * it reports. Make gathers these into one Signature, and OrdoplexfitFunction builds it once
 * together with the named form that takes a struct of options.
 */
#include "ordoplexfit_signature.hpp"

#include "memory.hpp"
#include "pair_learning.hpp"
#include "signature_rules.hpp"

namespace ordo {
namespace {

using namespace rules;

// Positions of the 15 inputs in kInputs, in the order the static_assert below checks by name.
enum : int {
  kX, kP, kNx, kN, kNiter, kEpsilon, kC, kKernel, kM, kSigmaA, kSigmaPow, kCenter, kDoEncoding, kPolyOffset,
  kPolyPower,
};

// epsilon keeps its place in the list although Run never reads it, so positional calls stay
// aligned.
constexpr auto kInputs = rows::Join(
    rows::TrainingPoints<kNx, kN>("nx-by-ntraining points, one per column"),
    rows::Rows({{"P_margins", ArgKind::kArray, Square<kN>, FiniteRule::kAlways, 0,
                 "ntraining-by-ntraining: a nonzero entry (r, i) asks point i to score P_margins(r, i) above point r "
                 "(negative and NaN entries count)"}}),
    rows::Dimensions(),
    rows::Rows({{"niter", ArgKind::kInteger, nullptr, FiniteRule::kNever, 50,
                 "number of single coordinate steps (not sweeps); 0 or less: none"},
                {"epsilon", ArgKind::kScalar, nullptr, FiniteRule::kNever, 0,
                 "read and not used (the margins come from P_margins)"},
                {"C_bounds", ArgKind::kArray, Square<kN>, FiniteRule::kStatedBounds, 0,
                 "ntraining-by-ntraining: entry (r, i) is the upper bound and the start value of the coefficient of "
                 "constraint (r, i)"}}),
    rows::KernelAndEncoding<kNx, kDoEncoding>(), rows::PolynomialKernel());

// Fails the build unless rows::Named accepts every position-name pair listed.
static_assert(rows::Named(kInputs, kX, "x_training", kP, "P_margins", kNx, "nx", kN, "ntraining", kNiter, "niter",
                          kEpsilon, "epsilon", kC, "C_bounds", kKernel, "kernel", kM, "M_encoding", kSigmaA, "sigma_A",
                          kSigmaPow, "sigma_Pow", kCenter, "x_center", kDoEncoding, "doEncoding", kPolyOffset,
                          "poly_offset", kPolyPower, "poly_power"));

// The alpha_pairs output: room for a triple per pair of points.
std::size_t ThreeSquares(const CallArgs& a) { return CheckedMul(3, Square<kN>(a)); }

// The pair count is found by scanning P_margins here, so the learning scratch matches what this
// call states. The two single doubles are kernelScale and npairs.
std::size_t Memory(const CallArgs& a) {
  return MemoryPlan()
      .Doubles(Points<kNx, kN>(a))
      .Doubles(ThreeSquares(a))
      .Doubles(2)
      .Bytes(LearningPairsScratchBytes(a.Int(kNx), a.Int(kN), CountPairs(a.Array(kP), a.Int(kN))))
      .total();
}

// Rows not copied into params, such as epsilon, play no part in training.
void Run(const CallArgs& a, OutputSink& out) {
  PairParams params;
  params.encoding = rows::EncodingOf<kDoEncoding, kM, kCenter>(a);
  params.kernel = rows::KernelRequestOf<kKernel, kSigmaA, kSigmaPow, kPolyOffset, kPolyPower>(a);
  params.niter = a.Int(kNiter);
  params.P_margins = a.Array(kP);
  params.C_bounds = a.Array(kC);
  std::size_t count = 0;
  // alpha_pairs is sized for a triple per entry of P_margins, however few are stated.
  // LearningPairs writes the number of triples it fills through &count, and the help states that
  // the rest stays 0.
  const PairModel model{out.Matrix(0, Count<kNx>(a), Count<kN>(a)), out.Matrix(1, CheckedMul(3, Square<kN>(a)), 1),
                        out.Matrix(2, 1, 1), &count};
  // Taken before training and written after, because count is known only once LearningPairs
  // returns. In the help's example, with two nonzero margins, npairs is 2 and 42 of the 48 doubles
  // stay 0.
  double* npairs = out.Matrix(3, 1, 1);
  LearningPairs(a.Array(kX), a.Int(kNx), a.Int(kN), params, model);
  *npairs = static_cast<double>(count);
}

Signature Make() {
  Signature s;
  s.function = "ordoplexfit";
  s.inputs = rows::Table(kInputs);
  // All 15 rows are required in the positional form.
  s.required = 15;
  s.outputs = {{"x_encoded", "nx-by-ntraining training points as the kernel saw them", false, Points<kNx, kN>},
               {"alpha_pairs", "3*ntraining^2-by-1: the first npairs triples are (better index, worse index, coefficient), indices "
                "0-based, in the order of P_margins' nonzero entries column by column; the rest is 0", false,
                ThreeSquares},
               {"kernelScale", "2*sigma^2, the Gaussian divisor (pass it as kernelParam)", true},
               {"npairs", "the number of triples (nonzero entries of P_margins)", true}};
  // Ties x_training's shape to nx and ntraining; the help states that a mismatched call returns no
  // output.
  s.shape = {kX, kNx, kN};
  s.switches = {kDoEncoding, kKernel};
  s.switches.margins = kP;
  s.memory = Memory;
  s.run = Run;
  return s;
}

}  // namespace

// Built once on the first call through thread-safe function-local statics; every later call
// returns the same object.
const FunctionSpec& OrdoplexfitFunction() {
  static const Signature sig = Make();
  static const NamedForm named{&sig, false, 2,
                               {{"niter", 1e6}, {"epsilon", 0}, {"C_bounds", 1e6}, {"kernel", 0}, {"sigma_A", 1}, {"sigma_Pow", 1}, {"x_center", 0}, {"poly_offset", 1}, {"poly_power", 2}}};
  static const FunctionSpec function{
      "ordoplexfit",
      {&sig},
      "15 inputs, or x_training, P_margins and a struct opts",
      {"Train a structured ranking model from stated pair constraints.",
       "Every nonzero entry (r, i) of P_margins is one constraint: training point i must score at least "
       "P_margins(r, i) above training point r. The model is\n"
       "    f(x) = sum over t of alpha_t * (k(x, x_better_t) - k(x, x_worse_t))\n"
       "and is trained by cyclic coordinate ascent on its dual problem. Evaluate it with ORDOPLEXEVAL.",
       "A call whose x_training is not nx-by-ntraining returns no output.\n"
       "\n"
       "Training points, the stated margins (every nonzero entry of P_margins, NaN included), the bounds of stated "
       "pairs, and the encoding and kernel parameters the call uses must be finite (ordoplexfit:notFinite); those "
       "bounds must be non-negative (ordoplexfit:badBound). Bounds where no pair is stated, and epsilon, are not "
       "read. The optimizer stops early once a whole sweep changes nothing, which cannot change the result. Ctrl-C "
       "stops a long call (ordoplexfit:interrupted); a call that needs more memory than the system can give is "
       "refused first (ordoplexfit:outOfMemory).",
       "x = [0 1 2 3];                      % four points in one dimension\n"
       "P = zeros (4);  P(2, 1) = 1;  P(4, 3) = 1;  % 1 above 2, 3 above 4\n"
       "C = 10 * ones (4);\n"
       "[xe, ap, ks, np] = ordoplexfit (x, P, 1, 4, 100, 0, C, 0, 1, 1, 1, 0, ...\n"
       "                                1, 0, 0);\n"
       "f = ordoplexeval (xe, x, 4, 1, 4, np, ap, ks, 1, 0, 1, 0, ks, 0)\n"
       "% f(1) > f(2) and f(3) > f(4)\n"
       "model = ordoplexfit (x, P, struct ('niter', 100, 'C_bounds', C));\n"
       "isequal (ordoplexeval (model, x), f)  % the same model by name",
       "ORDOPLEXEVAL, ORDOFIT"},
      &named};
  return function;
}

}  // namespace ordo
