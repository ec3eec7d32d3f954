#include "regrofit_signature.hpp"

#include "memory.hpp"
#include "regression_learning.hpp"
#include "signature_rules.hpp"

namespace ordo {
namespace {

using namespace rules;

enum : int {
  kX, kY, kNx, kN, kNiter, kTolerance, kEpsilon, kC, kKernel, kM, kSigmaA, kSigmaPow, kCenter, kDoEncoding,
  kPolyOffset, kPolyPower, kCacheSize,
};

// The optional last input: megabytes for the Gram matrix (0, the default:
// chosen from the memory the system can give).
double CacheSizeOf(const CallArgs& a) { return a.inputs() > kCacheSize ? a.Scalar(kCacheSize) : 0.0; }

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
  const RegressionModel model{out.Matrix(0, Count<kNx>(a), Count<kN>(a)), out.Matrix(1, Count<kN>(a), 1),
                              out.Matrix(2, 1, 1), out.Matrix(3, 1, 1)};
  int steps = 0;
  LearningRegression(a.Array(kX), a.Array(kY), a.Int(kNx), a.Int(kN), params, model, &steps);
  out.Note("steps", steps);
}

Signature Make() {
  Signature s;
  s.function = "regrofit";
  s.inputs = rows::Join({
      {rows::TrainingPoints<kNx, kN>("nx-by-ntraining points, one per column"),
       {"y_training", ArgKind::kArray, Count<kN>, FiniteRule::kAlways, 0, "ntraining targets, one per point"}},
      rows::Dimensions(),
      {{"niter", ArgKind::kInteger, nullptr, FiniteRule::kNever, 100, "largest number of optimizer steps"},
       {"tolerance", ArgKind::kScalar, nullptr, FiniteRule::kAlways, 1e-3,
        "the optimizer stops once its violation gap is below this"},
       {"epsilon", ArgKind::kScalar, nullptr, FiniteRule::kAlways, 0.1,
        "half-width of the tube within which deviations cost nothing"},
       {"C_bounds", ArgKind::kArray, Count<kN>, FiniteRule::kBounds, 0,
        "ntraining bounds: alpha(i) lies in [-C_bounds(i), C_bounds(i)]"}},
      rows::KernelAndEncoding<kNx, kDoEncoding>(),
      rows::PolynomialKernel(),
      {{"cacheSize", ArgKind::kScalar, nullptr, FiniteRule::kAlways, 1024,
        "optional: megabytes for the kernel matrix; above them, kernel columns are computed when needed and the "
        "most recently used kept (same results); 0, less or absent: the whole matrix while it takes at most half the "
        "free memory, else 1024 (at most a quarter of the free memory)"}},
  });
  s.required = 16;
  s.outputs = {{"x_encoded", "nx-by-ntraining training points as the kernel saw them", false, Points<kNx, kN>},
               {"alpha", "ntraining-by-1 coefficients", false, Count<kN>},
               {"kernelScale", "2*sigma^2, the Gaussian divisor (pass it as kernelParam)", true},
               {"bias", "the constant term of the model", true}};
  s.shape = {kX, kNx, kN};
  s.switches = {kDoEncoding, kKernel};
  s.memory = Memory;
  s.run = Run;
  return s;
}

}  // namespace

const FunctionSpec& RegrofitFunction() {
  static const Signature sig = Make();
  static const FunctionSpec function{"regrofit", {&sig}, "16 inputs (17 with cacheSize)"};
  return function;
}

}  // namespace ordo
