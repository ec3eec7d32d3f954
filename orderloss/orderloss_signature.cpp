/*
 * Declares the orderloss function for the hosts: a two-row input table, a memory estimate and a
 * Run step that writes OrderLoss of the first npoints values into a 1-by-1 output.
 * OrderlossFunction builds the Signature once, on its first call, and wraps it with the help text
 * in the FunctionSpec that the gateway hands to the host.
 */
#include "orderloss_signature.hpp"

#include "memory.hpp"
#include "order_loss.hpp"
#include "signature_rules.hpp"

namespace ordo {
namespace {

using namespace rules;

// Positions of the inputs in the call; the static_assert below checks each against its row's name.
enum : int { kRanking, kNpoints };

constexpr auto kInputs = rows::Rows({
    {"ranking", ArgKind::kArray, Count<kNpoints>, FiniteRule::kNever, 0,
     "at least npoints values (any shape, read column by column): in the true order of the points, the value a "
     "model gives each point"},
    {"npoints", ArgKind::kInteger, nullptr, FiniteRule::kNever, 5, "how many of them to score (truncated toward zero)"},
});

static_assert(rows::Named(kInputs, kRanking, "ranking", kNpoints, "npoints"));

// The merge count's two buffers.
std::size_t Memory(const CallArgs& a) { return MemoryPlan().Doubles(CheckedMul(Count<kNpoints>(a), 2)).total(); }

void Run(const CallArgs& a, OutputSink& out) {
  // npoints reaches OrderLoss as given; with 0 or 1 there is no pair, so the 1-by-1 result is 0/0,
  // a NaN.
  double* err = out.Matrix(0, 1, 1);
  *err = OrderLoss(a.Array(kRanking), a.Int(kNpoints));
}

Signature Make() {
  Signature s;
  s.function = "orderloss";
  s.inputs = rows::Table(kInputs);
  s.required = 2;
  s.outputs = {{"err", "the fraction of the npoints*(npoints-1)/2 pairs of positions i < j with ranking(i) >= ranking(j)", true}};
  s.memory = Memory;
  s.run = Run;
  return s;
}

}  // namespace

const FunctionSpec& OrderlossFunction() {
  static const Signature sig = Make();
  static const FunctionSpec function{
      "orderloss",
      {&sig},
      "2 inputs",
      {"Fraction of pairs that a list of values puts out of order.",
       "Ties count as errors; a pair with a NaN does not count but stays in the divisor. 0 is a perfect increasing "
       "order, 1 a fully reversed one, about 0.5 a random one.",
       "",
       "orderloss ([1 3 2], 3)          % 1/3\n"
       "% a model's scores, higher is better, of points sorted best first:\n"
       "err = orderloss (-scores, numel (scores));",
       "ORDOFIT, ORDOEVAL"}};
  return function;
}

}  // namespace ordo
