/*
 * Declares ordofit's two call forms: a 15-input full form with a choice of kernel and optional
 * rescaling, and a 13- or 14-input compact form that always uses the Gaussian kernel, starts from
 * random coefficients and can print its arguments. Both share the first twelve input rows, three
 * outputs and the parameter reading in SharedParams and SharedModel. Each Run fills a
 * RankingParams and a RankingModel whose pointers are the host's output arrays, then calls
 * Learning, which writes its results there. OrdofitFunction builds both Signatures once and adds a
 * named form on the full form for x_training plus an options struct.
 */
#include "ordofit_signature.hpp"

#include <cstddef>
#include <cstdio>

#include "memory.hpp"
#include "ranking_learning.hpp"
#include "signature_rules.hpp"

namespace ordo {
namespace {

using namespace rules;

// Positions of the inputs; both forms share the first twelve.
enum : int {
  // Positions 12 and 13 have two meanings: poly_offset and poly_power in the full form, verbose
  // and seed in the compact form, so what they hold depends on the form that matched.
  kX, kNx, kN, kNiter, kEpsilon, kC, kKernel, kM, kSigmaA, kSigmaPow, kCenter, kDoEncoding,
  kPolyOffset, kPolyPower, kDoNormalization,  // full form
  kVerbose = 12, kSeed = 13,                  // compact form
};

// C_bounds are the upper bounds and, in the full form, also the optimizer's start; the compact
// form starts at a random fraction of them.
constexpr auto kSharedInputs = rows::Join(
    rows::TrainingPoints<kNx, kN>("nx-by-ntraining points, one per column, best first"), rows::Dimensions(),
    rows::Rows({{"niter", ArgKind::kInteger, nullptr, FiniteRule::kNever, 50, "number of coordinate steps of the optimizer"},
                {"epsilon", ArgKind::kScalar, nullptr, FiniteRule::kAlways, 0.5,
                 "required score margin between consecutive points"},
                {"C_bounds", ArgKind::kArray, ConsecutivePairs<kN>, FiniteRule::kBounds, 0,
                 "ntraining-1 upper bounds of alpha, also its start"}}),
    rows::KernelAndEncoding<kNx, kDoEncoding>());

constexpr auto kFullInputs =
    rows::Join(kSharedInputs, rows::PolynomialKernel(),
               rows::Rows({{"doNormalization", ArgKind::kInteger, nullptr, FiniteRule::kNever, 1,
                            "1 to rescale each coordinate to [0, 1] after encoding"}}));

constexpr auto kCompactInputs =
    rows::Join(kSharedInputs,
               rows::Rows({{"verbose", ArgKind::kInteger, nullptr, FiniteRule::kNever, 0,
                            "1 to print the arguments; any other value: print nothing"},
                           {"seed", ArgKind::kInteger, nullptr, FiniteRule::kNever, 1,
                            "optional: seeds the random start, so the same seed gives the same result"}}));

// Checked at compile time; the compact check below covers only its own two inputs, because the
// shared rows are already checked through the full table.
static_assert(rows::Named(kFullInputs, kX, "x_training", kNx, "nx", kN, "ntraining", kNiter, "niter", kEpsilon,
                          "epsilon", kC, "C_bounds", kKernel, "kernel", kM, "M_encoding", kSigmaA, "sigma_A", kSigmaPow,
                          "sigma_Pow", kCenter, "x_center", kDoEncoding, "doEncoding", kPolyOffset, "poly_offset",
                          kPolyPower, "poly_power", kDoNormalization, "doNormalization"));
static_assert(rows::Named(kCompactInputs, kVerbose, "verbose", kSeed, "seed"));

std::vector<OutputSpec> SharedOutputs() {
  // The outputs both forms return; kernelScale is 1-by-1, and the other two take their sizes from
  // nx and ntraining.
  return {{"x_encoded", "nx-by-ntraining training points as the kernel saw them", false, Points<kNx, kN>},
          {"alpha", "(ntraining-1)-by-1 coefficients, one per consecutive pair", false, ConsecutivePairs<kN>},
          {"kernelScale", "2*sigma^2, the Gaussian divisor (pass it as kernelParam)", true}};
}

// x_encoded, alpha and kernelScale, plus `extra` doubles, and the learner's scratch.
std::size_t Memory(const CallArgs& a, std::size_t extra) {
  // For nx = 2 and ntraining = 20 in the full form, that is 40 doubles for x_encoded, then 19 + 1
  // + 4 for alpha, kernelScale and the extra, plus the learner's scratch.
  return MemoryPlan()
      .Doubles(Points<kNx, kN>(a))
      .Doubles(ConsecutivePairs<kN>(a) + 1 + extra)
      .Bytes(LearningScratchBytes(a.Int(kNx), a.Int(kN)))
      .total();
}

// The full form's extra doubles are x_min and x_max, nx each.
std::size_t FullMemory(const CallArgs& a) { return Memory(a, 2 * Count<kNx>(a)); }

// The parameters both forms read at the same positions.
RankingParams SharedParams(const CallArgs& a) {
  RankingParams p;
  // The encoding comes from doEncoding, M_encoding and x_center; the kernel, form and seed are
  // left to each Run.
  p.encoding = rows::EncodingOf<kDoEncoding, kM, kCenter>(a);
  p.niter = a.Int(kNiter);
  p.epsilon = a.Scalar(kEpsilon);
  p.C_bounds = a.Array(kC);
  return p;
}

// x_encoded, alpha and kernelScale.
RankingModel SharedModel(const CallArgs& a, OutputSink& out) {
  // Outputs 0 to 2 are allocated here at their final sizes, so Learning writes x_encoded, alpha
  // and kernelScale straight into the host's arrays.
  return RankingModel{out.Matrix(0, Count<kNx>(a), Count<kN>(a)), out.Matrix(1, ConsecutivePairs<kN>(a), 1),
                      out.Matrix(2, 1, 1)};
}

void RunFull(const CallArgs& a, OutputSink& out) {
  RankingParams params = SharedParams(a);
  params.kernel = rows::KernelRequestOf<kKernel, kSigmaA, kSigmaPow, kPolyOffset, kPolyPower>(a);
  params.normalize = a.Int(kDoNormalization) == 1;
  RankingModel model = SharedModel(a, out);
  // x_min and x_max are always allocated in the full form, even when normalize is off.
  model.x_min = out.Matrix(3, Count<kNx>(a), 1);
  model.x_max = out.Matrix(4, Count<kNx>(a), 1);
  Learning(a.Array(kX), a.Int(kNx), a.Int(kN), params, model);
}

// The compact form's argument trace, printed when verbose is 1.
void Trace(const CallArgs& a, OutputSink& out) {
  // Any value other than 1 prints nothing.
  if (a.Int(kVerbose) != 1) return;
  char line[1024];
  // Each value is formatted into one fixed 1024-byte line, which snprintf truncates instead of
  // overrunning.
  const auto print = [&](const char* format, auto value) {
    std::snprintf(line, sizeof line, format, value);
    out.Print(line);
  };
  print("nx = %d\n", a.Int(kNx));
  print("ntraining = %d\n", a.Int(kN));
  print("niter = %d\n", a.Int(kNiter));
  print("epsilon = %f\n", a.Scalar(kEpsilon));
  print("kernel = %d\n", a.Int(kKernel));
  print("sigma_A = %f\n", a.Scalar(kSigmaA));
  print("sigma_Pow = %f\n", a.Scalar(kSigmaPow));
  print("doEncoding = %d\n", a.Int(kDoEncoding));
  // rowLen prints x_training's number of columns and colLen its number of rows, as the labels
  // stand.
  print("rowLen=%d\n", static_cast<int>(a.Columns(kX)));
  print("colLen=%d\n", static_cast<int>(a.Rows(kX)));
}

std::size_t CompactMemory(const CallArgs& a) { return Memory(a, 0); }

void RunCompact(const CallArgs& a, OutputSink& out) {
  // The optional seed makes the randomised start repeatable.
  const bool seeded = a.inputs() > kSeed;
  // A negative seed converts to a large unsigned value, which still gives a repeatable start.
  const unsigned seed = seeded ? static_cast<unsigned>(a.Int(kSeed)) : 0u;
  RankingParams params = SharedParams(a);
  // Always the Gaussian kernel, whatever the kernel input says.
  params.kernel.sigma_A = a.Scalar(kSigmaA);
  params.kernel.sigma_Pow = a.Scalar(kSigmaPow);
  params.form = RankingForm::kCompact;
  // params.seed points at the local seed, which lives until Learning has returned.
  params.seed = seeded ? &seed : nullptr;
  Learning(a.Array(kX), a.Int(kNx), a.Int(kN), params, SharedModel(a, out));
}

Signature MakeFull() {
  Signature s;
  s.function = "ordofit";
  s.inputs = rows::Table(kFullInputs);
  s.required = 15;
  s.title = "full form";
  s.outputs = SharedOutputs();
  s.outputs.push_back({"x_min", "per-coordinate lower bounds of the rescaling (zeros when off)", false, Coordinates<kNx>});
  s.outputs.push_back({"x_max", "per-coordinate upper bounds of the rescaling (zeros when off)", false, Coordinates<kNx>});
  s.shape = {kX, kNx, kN};
  s.switches = {kDoEncoding, kKernel};
  s.memory = FullMemory;
  s.run = RunFull;
  return s;
}

Signature MakeCompact() {
  Signature s;
  s.function = "ordofit";
  s.inputs = rows::Table(kCompactInputs);
  s.required = 13;
  s.title = "compact form";
  s.about =
      "It always uses the Gaussian kernel, starts from random coefficients between 0.95 and 1 times the bounds, "
      "accepts a step with epsilon added to its gain, and, when verbose is 1, prints its arguments. With 13 inputs "
      "the start comes from the C library's rand(), which the process shares and nothing seeds, so repeated calls "
      "differ and Octave's own rand seeding has no effect. Pass a 14th input, an integer seed, to draw the start "
      "from the call's own generator (mt19937): the same seed gives the same result to the last bit.";
  s.outputs = SharedOutputs();
  s.shape = {kX, kNx, kN, true};
  s.switches = {kDoEncoding, kKernel};
  // Matches RunCompact, which never reads the kernel input.
  s.switches.alwaysGaussian = true;
  s.trace = Trace;
  s.memory = CompactMemory;
  s.run = RunCompact;
  return s;
}

}  // namespace

const FunctionSpec& OrdofitFunction() {
  static const Signature full = MakeFull();
  static const Signature compact = MakeCompact();
  static const NamedForm named{&full, false, 1,
                               {{"niter", 1e6}, {"epsilon", 1}, {"C_bounds", 1e6}, {"kernel", 0}, {"sigma_A", 1}, {"sigma_Pow", 1}, {"x_center", 0}, {"poly_offset", 1}, {"poly_power", 2},
                                {"doNormalization", 0}}};
  // The help's example trains with 20000 steps, epsilon 1, every bound 1e3, the identity as
  // M_encoding with doEncoding 1 and doNormalization 0, then passes ks to ordoeval as both
  // kernelScale and kernelParam.
  static const FunctionSpec function{
      "ordofit",
      {&full, &compact},
      "15 inputs (full form), 13 or 14 inputs (compact form, 14 with a seed), or x_training and a struct opts",
      {"Train a pairwise ranking model on points given best first.",
       "The model f(x) = sum_p alpha(p) * (k(x_p, x) - k(x_p+1, x)) scores every training point at least epsilon "
       "above the next one (as far as the bounds allow); evaluate it with ORDOEVAL.",
       "When x_training does not have nx rows and ntraining columns, no output is returned (the compact form "
       "prints a message).\n"
       "\n"
       "The optimizer stops early once a whole sweep over the coefficients changes nothing, which cannot change the "
       "result. Training points, epsilon, the bounds, and the encoding and kernel parameters the call uses must be "
       "finite (ordofit:notFinite) and the bounds non-negative (ordofit:badBound). A zero Gaussian divisor (all "
       "points equal, sigma_A 0) and a coordinate that is constant under rescaling take their limits instead of "
       "NaN. Ctrl-C stops a long call (ordofit:interrupted); a call that needs more memory than the system can "
       "give is refused first (ordofit:outOfMemory).",
       "x = rand (2, 20);  [~, order] = sort (sum (x.^2));  x = x(:, order);\n"
       "[xe, alpha, ks] = ordofit (x, 2, 20, 20000, 1, 1e3 * ones (19, 1), 0, ...\n"
       "                           eye (2), 1, 1, zeros (2, 1), 1, 0, 1, 0);\n"
       "f = ordoeval (xe, x, 20, 2, 20, alpha, ks, eye (2), zeros (2, 1), 1, ...\n"
       "              0, ks, 1, 0, 0, 0);     % decreasing from best to worst\n"
       "C = 1e3 * ones (19, 1);\n"
       "model = ordofit (x, struct ('niter', 20000, 'C_bounds', C));\n"
       "isequal (ordoeval (model, x), f)     % the same model by name",
       "ORDOEVAL, ORDERLOSS"},
      &named};
  return function;
}

}  // namespace ordo
