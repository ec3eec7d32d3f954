// Every gateway, called many times with arguments of random kinds, shapes and
// values: each call must either return or raise a host error with the
// gateway's identifier. In the sanitized build any out-of-bounds access, leak
// or undefined behaviour on the way fails the test too.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "catalog.hpp"
#include "gateway_test.hpp"
#include "host_binding.hpp"

namespace {

using namespace gateway_test;

// A valid call of one argument list with `ninputs` inputs, made from its
// table: integers and scalars take the table's example values, arrays the
// length their rule asks for (the point set nx-by-ntraining), filled with
// values in [0.1, 1) (valid bounds, margins and pair indices alike).
Args ValidCall(const ordo::Signature& sig, int ninputs, std::mt19937& rng) {
  std::uniform_real_distribution<double> fill(0.1, 1.0);
  std::vector<ordo::RawArg> raw(static_cast<std::size_t>(ninputs));
  for (int i = 0; i < ninputs; ++i) raw[i].value = sig.inputs[i].example;
  const ordo::CallArgs lengths(sig.inputs, raw);
  Args args;
  for (int i = 0; i < ninputs; ++i) {
    const ordo::ArgSpec& input = sig.inputs[i];
    if (input.kind != ordo::ArgKind::kArray) {
      args.push_back(shim::Scalar(input.example));
      continue;
    }
    std::size_t rows = lengths.Length(i), cols = 1;
    if (i == sig.shape.points) {
      rows = static_cast<std::size_t>(lengths.Int(sig.shape.nx));
      cols = static_cast<std::size_t>(lengths.Int(sig.shape.ntraining));
    }
    std::vector<double> values(rows * cols);
    for (double& v : values) v = fill(rng);
    args.push_back(shim::Matrix(rows, cols, values));
  }
  return args;
}

struct Target {
  const ordo::FunctionSpec* function;
  Args valid;
};

// Every argument list of every function, at each number of inputs it takes.
std::vector<Target> Targets() {
  std::mt19937 rng(7);
  std::vector<Target> targets;
  for (const ordo::FunctionSpec* function : ordo::AllFunctions())
    for (const ordo::Signature* form : function->forms)
      for (int n = form->required; n <= static_cast<int>(form->inputs.size()); ++n)
        targets.push_back({function, ValidCall(*form, n, rng)});
  return targets;
}

void Gateway(const ordo::FunctionSpec& function, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  ordo::host::RunMex(function, nlhs, plhs, nrhs, prhs);
}

// Values that probe the edges: counts around the small shapes below, flags,
// truncation, non-finite and out-of-range numbers.
const double kValues[] = {0, 1, 2, 3, 4, 5, -1, 0.5, 2.9, -0.7, 100, NAN, INFINITY, -INFINITY, 3e9, -3e9, 1e300};

class RandomArgs {
 public:
  explicit RandomArgs(unsigned seed) : rng_(seed) {}

  std::shared_ptr<mxArray> Next() {
    const int what = Pick(10);
    if (what < 4) return shim::Scalar(Value());
    if (what < 7) {
      const std::size_t rows = Pick(5), cols = Pick(5);
      std::vector<double> v(rows * cols);
      for (double& x : v) x = Pick(4) == 0 ? Value() : Uniform();
      return shim::Make(Kind::kDouble, rows, cols, v);
    }
    static const Kind kOthers[] = {Kind::kComplexDouble, Kind::kSparseDouble, Kind::kLogical, Kind::kInt32, Kind::kChar,
                                   Kind::kCell};
    return shim::Make(kOthers[Pick(6)], Pick(3), Pick(3), {Value()});
  }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

 private:
  double Value() { return kValues[Pick(sizeof kValues / sizeof kValues[0])]; }
  double Uniform() { return std::uniform_real_distribution<double>(-2.0, 2.0)(rng_); }
  std::mt19937 rng_;
};

TEST(RandomCalls, EveryGatewayReturnsOrRaisesItsOwnError) {
  RandomArgs random(2026);
  const std::vector<Target> targets = Targets();
  EXPECT_EQ(targets.size(), 12u);  // the 8 functions' 10 argument lists, ordofit's seed and regrofit's cacheSize optional
  for (const Target& target : targets) {
    const std::string name = target.function->name;
    const auto gateway = [&](int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
      Gateway(*target.function, nlhs, plhs, nrhs, prhs);
    };
    const shim::Call valid = shim::Invoke(gateway, 1, target.valid);
    ASSERT_FALSE(valid.failed) << name << ": " << valid.error.message;
    ASSERT_NE(valid.outputs[0], nullptr) << name;
    for (int trial = 0; trial < 2000; ++trial) {
      Args args = target.valid;
      const int changes = 1 + random.Pick(3);
      for (int k = 0; k < changes && !args.empty(); ++k)
        args[random.Pick(static_cast<int>(args.size()))] = random.Next();
      if (random.Pick(20) == 0) args.resize(random.Pick(18), shim::Scalar(1));
      const shim::Call call = shim::Invoke(gateway, random.Pick(7), args);
      if (call.failed) {
        EXPECT_EQ(call.error.id.rfind(name + ":", 0), 0u) << call.error.id;
        EXPECT_FALSE(call.error.message.empty()) << call.error.id;
      }
    }
  }
}

}  // namespace
