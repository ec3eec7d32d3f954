#include "ordoplexeval_signature.hpp"

#include <vector>

#include "memory.hpp"
#include "pair_evaluation.hpp"
#include "query.hpp"
#include "signature_rules.hpp"

namespace ordo {
namespace {

using namespace rules;

enum : int {
  kX, kEval, kNeval, kNx, kN, kNpairs, kAlphaPairs, kKernelScale, kM, kCenter, kDoEncoding, kKernel, kKernelParam,
  kPolyPower,
};

const char* const kTriplesLabel = "input 7 (alpha_pairs)";

// Every stored index must select a column of the training points.
void CheckIndices(const CallArgs& a) { CheckPairIndices(a.Array(kAlphaPairs), a.Int(kNpairs), a.Int(kN), kTriplesLabel); }

std::size_t Memory(const CallArgs& a) {
  return MemoryPlan()
      .Bytes(rows::EvaluationMemory<kNeval, kNx, kN>(a))
      .Bytes(CheckedMul(Count<kNpairs>(a), sizeof(PairTerm)))
      .total();
}

void Run(const CallArgs& a, OutputSink& out) {
  const QueryPreparation prep = rows::QueryEncodingOf<kDoEncoding, kM, kCenter>(a);
  const TrainedPairModel model{a.Array(kX), a.Int(kNx), a.Int(kN),
                               ReadPairTerms(a.Array(kAlphaPairs), a.Int(kNpairs), a.Int(kN), kTriplesLabel),
                               rows::KernelOf<kKernel, kKernelParam, kPolyPower>(a)};
  double* f = out.Matrix(0, 1, Count<kNeval>(a));
  EvaluatePairs(model, prep, a.Array(kEval), a.Int(kNeval), f);
}

Signature Make() {
  Signature s;
  s.function = "ordoplexeval";
  s.inputs = rows::Join({
      rows::QueryLead<kNx, kN, kNeval>("the model's training points: x_encoded from ordoplexfit"),
      {{"npairs", ArgKind::kInteger, nullptr, FiniteRule::kNever, 2, "number of triples to use (0 or less: none)"},
       {"alpha_pairs", ArgKind::kArray, Triples<kNpairs>, FiniteRule::kPairCoefficients, 0,
        "triples (better, worse, coefficient) from ordoplexfit, indices 0-based"},
       rows::UnusedKernelScale()},
      rows::QueryEncoding<kNx, kDoEncoding>(),
      rows::QueryKernel(),
  });
  s.required = 14;
  s.outputs = {{"f", "the model's value at each point; higher ranks better", false, Count<kNeval>}};
  s.shape = {kX, kNx, kN};
  s.switches = {kDoEncoding, kKernel};
  s.check = CheckIndices;
  s.memory = Memory;
  s.run = Run;
  return s;
}

}  // namespace

const FunctionSpec& OrdoplexevalFunction() {
  static const Signature sig = Make();
  static const FunctionSpec function{"ordoplexeval", {&sig}, "14 inputs"};
  return function;
}

}  // namespace ordo
