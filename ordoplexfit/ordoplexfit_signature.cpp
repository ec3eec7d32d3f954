#include "ordoplexfit_signature.hpp"

#include "memory.hpp"
#include "pair_learning.hpp"
#include "signature_rules.hpp"

namespace ordo {
namespace {

using namespace rules;

enum : int {
  kX, kP, kNx, kN, kNiter, kEpsilon, kC, kKernel, kM, kSigmaA, kSigmaPow, kCenter, kDoEncoding, kPolyOffset,
  kPolyPower,
};

// The alpha_pairs output: room for a triple per pair of points.
std::size_t ThreeSquares(const CallArgs& a) { return CheckedMul(3, Square<kN>(a)); }

std::size_t Memory(const CallArgs& a) {
  return MemoryPlan()
      .Doubles(Points<kNx, kN>(a))
      .Doubles(ThreeSquares(a))
      .Doubles(2)
      .Bytes(LearningPairsScratchBytes(a.Int(kNx), a.Int(kN), CountPairs(a.Array(kP), a.Int(kN))))
      .total();
}

void Run(const CallArgs& a, OutputSink& out) {
  PairParams params;
  params.encoding = rows::EncodingOf<kDoEncoding, kM, kCenter>(a);
  params.kernel = rows::KernelRequestOf<kKernel, kSigmaA, kSigmaPow, kPolyOffset, kPolyPower>(a);
  params.niter = a.Int(kNiter);
  params.P_margins = a.Array(kP);
  params.C_bounds = a.Array(kC);
  std::size_t count = 0;
  const PairModel model{out.Matrix(0, Count<kNx>(a), Count<kN>(a)), out.Matrix(1, CheckedMul(3, Square<kN>(a)), 1),
                        out.Matrix(2, 1, 1), &count};
  double* npairs = out.Matrix(3, 1, 1);
  LearningPairs(a.Array(kX), a.Int(kNx), a.Int(kN), params, model);
  *npairs = static_cast<double>(count);
}

Signature Make() {
  Signature s;
  s.function = "ordoplexfit";
  s.inputs = rows::Join({
      {rows::TrainingPoints<kNx, kN>("nx-by-ntraining points, one per column"),
       {"P_margins", ArgKind::kArray, Square<kN>, FiniteRule::kAlways, 0,
        "ntraining-by-ntraining: a nonzero (r, i) asks point i to score that much above point r"}},
      rows::Dimensions(),
      {{"niter", ArgKind::kInteger, nullptr, FiniteRule::kNever, 50, "number of coordinate steps of the optimizer"},
       {"epsilon", ArgKind::kScalar, nullptr, FiniteRule::kNever, 0, "read and not used"},
       {"C_bounds", ArgKind::kArray, Square<kN>, FiniteRule::kStatedBounds, 0,
        "ntraining-by-ntraining upper bounds (and start values) of the stated pairs' coefficients"}},
      rows::KernelAndEncoding<kNx, kDoEncoding>(),
      rows::PolynomialKernel(),
  });
  s.required = 15;
  s.outputs = {{"x_encoded", "nx-by-ntraining training points as the kernel saw them", false, Points<kNx, kN>},
               {"alpha_pairs", "3*ntraining^2-by-1: npairs triples (better, worse, coefficient), then zeros", false,
                ThreeSquares},
               {"kernelScale", "2*sigma^2, the Gaussian divisor (pass it as kernelParam)", true},
               {"npairs", "the number of stated pairs", true}};
  s.shape = {kX, kNx, kN};
  s.switches = {kDoEncoding, kKernel};
  s.switches.margins = kP;
  s.memory = Memory;
  s.run = Run;
  return s;
}

}  // namespace

const FunctionSpec& OrdoplexfitFunction() {
  static const Signature sig = Make();
  static const FunctionSpec function{"ordoplexfit", {&sig}, "15 inputs"};
  return function;
}

}  // namespace ordo
