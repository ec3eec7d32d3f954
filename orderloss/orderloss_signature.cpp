#include "orderloss_signature.hpp"

#include "memory.hpp"
#include "order_loss.hpp"
#include "signature_rules.hpp"

namespace ordo {
namespace {

using namespace rules;

enum : int { kRanking, kNpoints };

// The merge count's two buffers.
std::size_t Memory(const CallArgs& a) { return MemoryPlan().Doubles(CheckedMul(Count<kNpoints>(a), 2)).total(); }

void Run(const CallArgs& a, OutputSink& out) {
  double* err = out.Matrix(0, 1, 1);
  *err = OrderLoss(a.Array(kRanking), a.Int(kNpoints));
}

Signature Make() {
  Signature s;
  s.function = "orderloss";
  s.inputs = {
      {"ranking", ArgKind::kArray, Count<kNpoints>, FiniteRule::kNever, 0,
       "values in the true order of the points; NaN takes part in no counted pair"},
      {"npoints", ArgKind::kInteger, nullptr, FiniteRule::kNever, 5, "number of values to score"},
  };
  s.required = 2;
  s.outputs = {{"err", "the fraction of pairs i < j with ranking(i) >= ranking(j)", true}};
  s.memory = Memory;
  s.run = Run;
  return s;
}

}  // namespace

const FunctionSpec& OrderlossFunction() {
  static const Signature sig = Make();
  static const FunctionSpec function{"orderloss", {&sig}, "2 inputs"};
  return function;
}

}  // namespace ordo
