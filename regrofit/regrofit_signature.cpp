/*
 * Describes regrofit's inputs and outputs as rule rows, checks at compile time that the index enum
 * matches the row names, and supplies the memory estimate and the run step a host calls. Make
 * builds the Signature, and RegrofitFunction keeps it in function-local statics together with the
 * named form and help text, so every call gets the same object. Run copies the checked arguments
 * into RegressionParams, points the model at output matrices 0 to 3, and passes both to
 * LearningRegression.
 */
#include "regrofit_signature.hpp"

#include "memory.hpp"
#include "regression_learning.hpp"
#include "signature_rules.hpp"

namespace ordo {
namespace {

using namespace rules;

// These are input positions in call order. kInputs must list its rows in the same order, and the
// static_assert below holds each index to its name, so adding or moving an input means changing
// the enum and the table together.
enum : int {
  kX, kY, kNx, kN, kNiter, kTolerance, kEpsilon, kC, kKernel, kM, kSigmaA, kSigmaPow, kCenter, kDoEncoding,
  kPolyOffset, kPolyPower, kCacheSize,
};

// The rows are joined in enum order, so cacheSize sits last. A call may leave it off, and
// CacheSizeOf checks the input count before reading it.
constexpr auto kInputs = rows::Join(
    rows::TrainingPoints<kNx, kN>("nx-by-ntraining points, one per column"),
    rows::Rows({{"y_training", ArgKind::kArray, Count<kN>, FiniteRule::kAlways, 0, "ntraining targets, one per point"}}),
    rows::Dimensions(),
    rows::Rows({{"niter", ArgKind::kInteger, nullptr, FiniteRule::kNever, 100,
                 "largest number of optimizer steps (0 or less: no step)"},
                {"tolerance", ArgKind::kScalar, nullptr, FiniteRule::kAlways, 1e-3,
                 "the optimizer stops once its violation gap is below this (e.g. 1e-3)"},
                {"epsilon", ArgKind::kScalar, nullptr, FiniteRule::kAlways, 0.1,
                 "half-width of the tube within which deviations cost nothing"},
                {"C_bounds", ArgKind::kArray, Count<kN>, FiniteRule::kBounds, 0,
                 "ntraining bounds: alpha(i) lies in [-C_bounds(i), C_bounds(i)]"}}),
    rows::KernelAndEncoding<kNx, kDoEncoding>(), rows::PolynomialKernel(),
    rows::Rows({{"cacheSize", ArgKind::kScalar, nullptr, FiniteRule::kAlways, 1024,
                 "optional: megabytes for the kernel matrix; above them, kernel columns are computed when needed and "
                 "the most recently used kept (same results); 0, less or absent: the whole matrix while it takes at "
                 "most half the free memory, else 1024 (at most a quarter of the free memory)"}}));

// The build fails here if any enum index names a different row than the one listed, for example
// after rows are reordered inside a helper.
static_assert(rows::Named(kInputs, kX, "x_training", kY, "y_training", kNx, "nx", kN, "ntraining", kNiter, "niter",
                          kTolerance, "tolerance", kEpsilon, "epsilon", kC, "C_bounds", kKernel, "kernel", kM,
                          "M_encoding", kSigmaA, "sigma_A", kSigmaPow, "sigma_Pow", kCenter, "x_center", kDoEncoding,
                          "doEncoding", kPolyOffset, "poly_offset", kPolyPower, "poly_power", kCacheSize,
                          "cacheSize"));

// The optional last input: megabytes for the Gram matrix (0, the default:
// chosen from the memory the system can give).
double CacheSizeOf(const CallArgs& a) { return a.inputs() > kCacheSize ? a.Scalar(kCacheSize) : 0.0; }

// These are the bytes a call holds at once: the nx*ntraining encoded points, ntraining+2 doubles
// for alpha, kernelScale and bias, and the learner's scratch for the same cacheSize that Run will
// pass.
std::size_t Memory(const CallArgs& a) {
  const std::size_t dim = Count<kNx>(a), points = Count<kN>(a);
  return MemoryPlan()
      .Doubles(CheckedMul(dim, points))
      .Doubles(points + 2)
      .Bytes(LearningRegressionScratchBytes(a.Int(kNx), a.Int(kN), CacheSizeOf(a)))
      .total();
}

void Run(const CallArgs& a, OutputSink& out) {
  RegressionParams params;
  params.encoding = rows::EncodingOf<kDoEncoding, kM, kCenter>(a);
  params.kernel = rows::KernelRequestOf<kKernel, kSigmaA, kSigmaPow, kPolyOffset, kPolyPower>(a);
  params.niter = a.Int(kNiter);
  params.tolerance = a.Scalar(kTolerance);
  params.epsilon = a.Scalar(kEpsilon);
  params.C_bounds = a.Array(kC);
  params.cacheSize = CacheSizeOf(a);
  // The outputs are filled in Make's order: x_encoded, then alpha, then the 1-by-1 kernelScale and
  // bias.
  const RegressionModel model{out.Matrix(0, Count<kNx>(a), Count<kN>(a)), out.Matrix(1, Count<kN>(a), 1),
                              out.Matrix(2, 1, 1), out.Matrix(3, 1, 1)};
  int steps = 0;
  LearningRegression(a.Array(kX), a.Array(kY), a.Int(kNx), a.Int(kN), params, model, &steps);
  out.Note("steps", steps);
}

Signature Make() {
  Signature s;
  s.function = "regrofit";
  s.inputs = rows::Table(kInputs);
  // The 16 inputs up to poly_power are required; cacheSize, the 17th, is optional.
  s.required = 16;
  s.outputs = {{"x_encoded", "nx-by-ntraining training points as the kernel saw them", false, Points<kNx, kN>},
               {"alpha", "ntraining-by-1 coefficients (above-tube minus below-tube dual variable)", false, Count<kN>},
               {"kernelScale", "2*sigma^2, the Gaussian divisor (pass it as kernelParam)", true},
               {"bias", "the constant term of the model", true}};
  // This ties x_training to the nx and ntraining inputs. According to the help text, a call whose
  // points do not match returns no outputs.
  s.shape = {kX, kNx, kN};
  s.switches = {kDoEncoding, kKernel};
  s.memory = Memory;
  s.run = Run;
  return s;
}

}  // namespace

const FunctionSpec& RegrofitFunction() {
  // The signature is built once, on the first call, and stays alive for the references that
  // FunctionSpec hands out.
  static const Signature sig = Make();
  // These defaults apply to fields that the opts struct leaves out when the function is called as
  // x_training, y_training, opts.
  static const NamedForm named{&sig, false, 2,
                               {{"niter", 1e6}, {"tolerance", 1e-3}, {"epsilon", 0.1}, {"C_bounds", 1}, {"kernel", 0}, {"sigma_A", 1}, {"sigma_Pow", 1}, {"x_center", 0}, {"poly_offset", 1}, {"poly_power", 2},
                                {"cacheSize", 0}}};
  static const FunctionSpec function{
      "regrofit",
      {&sig},
      "16 inputs (17 with cacheSize), or x_training, y_training and a struct opts",
      {"Train an epsilon-insensitive support vector regression model.",
       "Learns f(x) = bias + sum_i alpha(i) * k(x_encoded(:,i), x) so that f follows the targets to within epsilon "
       "wherever the bounds C_bounds allow. The dual problem is solved by steps on the most violating pair of "
       "variables until the violation gap is below tolerance or niter steps are taken. Evaluate the model with "
       "REGROEVAL.",
       "A call whose x_training is not nx-by-ntraining returns no outputs. Bad input raises an error with an "
       "identifier regrofit:<reason>.\n"
       "\n"
       "Training points, targets, tolerance, epsilon, the bounds, and the encoding and kernel parameters the call "
       "uses must be finite (regrofit:notFinite); the bounds must be non-negative (regrofit:badBound). A zero "
       "Gaussian divisor takes its limit (1 for equal points, 0 otherwise) instead of NaN. Ctrl-C stops a long call "
       "(regrofit:interrupted); a call that needs more memory than the system can give is refused first "
       "(regrofit:outOfMemory).",
       "x = linspace (0, 2*pi, 40);  y = sin (x);  n = numel (x);\n"
       "[xe, alpha, ks, b] = regrofit (x, y, 1, n, 10000, 1e-3, 0.05, ...\n"
       "                               10*ones(n,1), 0, 1, 1, 1, 0, 0, 0, 0);\n"
       "xq = linspace (0, 2*pi, 7);\n"
       "f = regroeval (xe, xq, numel (xq), 1, n, alpha, ks, 1, 0, 0, b, 0, ks, 0)\n"
       "model = regrofit (x, y, struct ('niter', 10000, 'epsilon', 0.05, ...\n"
       "                                'C_bounds', 10*ones(n,1)));\n"
       "isequal (regroeval (model, xq), f)   % the same model by name",
       "REGROEVAL"},
      &named};
  return function;
}

}  // namespace ordo
