// Every gateway, called many times with arguments of random kinds, shapes and
// values: each call must either return or raise a host error with the
// gateway's identifier. In the sanitized build any out-of-bounds access, leak
// or undefined behaviour on the way fails the test too.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "shim.hpp"

void ordofit_mexFunction(int, mxArray*[], int, const mxArray*[]);
void ordoeval_mexFunction(int, mxArray*[], int, const mxArray*[]);
void orderloss_mexFunction(int, mxArray*[], int, const mxArray*[]);
void regrofit_mexFunction(int, mxArray*[], int, const mxArray*[]);
void regroeval_mexFunction(int, mxArray*[], int, const mxArray*[]);
void ordoplexfit_mexFunction(int, mxArray*[], int, const mxArray*[]);
void ordoplexeval_mexFunction(int, mxArray*[], int, const mxArray*[]);

namespace {

using shim::Kind;

using Args = std::vector<std::shared_ptr<mxArray>>;
using shim::Matrix;
using shim::Scalar;

// A valid call of each argument list, on four 2-D points: the random calls
// below are these with a few arguments replaced.
struct Target {
  const char* name;
  shim::Gateway gateway;
  Args valid;
};

std::vector<Target> Targets() {
  const auto x = Matrix(2, 4, {0, 0, 1, 0.5, 2, 2, 3, 2.5});
  const auto q = Matrix(2, 3, {0, 1, 1, 1, 2, 0});
  const auto M = Matrix(2, 2, {1, 0.5, 0, 2});
  const auto c = Matrix(2, 1, {0.5, -1});
  const auto pairs3 = Matrix(3, 1, {10, 20, 30});
  const auto square = Matrix(4, 4, {0, 1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 1, 0, 0, 0});
  const Args fit = {x, Scalar(2), Scalar(4), Scalar(50), Scalar(0.5), pairs3, Scalar(0), M, Scalar(1), Scalar(1),
                    c, Scalar(1), Scalar(1), Scalar(2), Scalar(1)};
  Args compact(fit.begin(), fit.begin() + 12);
  compact.push_back(Scalar(0));
  return {
      {"ordofit", ordofit_mexFunction, fit},
      {"ordofit", ordofit_mexFunction, compact},
      {"ordoeval", ordoeval_mexFunction,
       {x, q, Scalar(3), Scalar(2), Scalar(4), pairs3, Scalar(1), M, c, Scalar(1), Scalar(0), Scalar(1.5), Scalar(2),
        Scalar(1), Matrix(2, 1, {-1, 0}), Matrix(2, 1, {3, 4})}},
      {"ordoeval", ordoeval_mexFunction, {x, c, Scalar(2), Scalar(4), pairs3, Scalar(1.5), M, c, Scalar(1)}},
      {"orderloss", orderloss_mexFunction, {Matrix(1, 5, {1, 3, 2, 2, 5}), Scalar(5)}},
      {"regrofit", regrofit_mexFunction,
       {x, Matrix(4, 1, {0, 1, 0.5, 2}), Scalar(2), Scalar(4), Scalar(100), Scalar(1e-3), Scalar(0.1),
        Matrix(4, 1, {1, 1, 1, 1}), Scalar(0), M, Scalar(1), Scalar(1), c, Scalar(1), Scalar(0), Scalar(2)}},
      {"regroeval", regroeval_mexFunction,
       {x, q, Scalar(3), Scalar(2), Scalar(4), Matrix(4, 1, {0.5, 0, -1, 2}), Scalar(1), M, c, Scalar(1),
        Scalar(0.5), Scalar(0), Scalar(1.5), Scalar(2)}},
      {"ordoplexfit", ordoplexfit_mexFunction,
       {x, square, Scalar(2), Scalar(4), Scalar(50), Scalar(0), Matrix(4, 4, std::vector<double>(16, 5.0)), Scalar(0),
        M, Scalar(1), Scalar(1), c, Scalar(1), Scalar(0), Scalar(2)}},
      {"ordoplexeval", ordoplexeval_mexFunction,
       {x, q, Scalar(3), Scalar(2), Scalar(4), Scalar(2), Matrix(6, 1, {0, 1, 0.5, 2, 3, 1.0}), Scalar(1), M, c,
        Scalar(1), Scalar(0), Scalar(1.5), Scalar(2)}},
  };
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
  for (const Target& target : Targets()) {
    const shim::Call valid = shim::Invoke(target.gateway, 1, target.valid);
    ASSERT_FALSE(valid.failed) << target.name << ": " << valid.error.message;
    ASSERT_NE(valid.outputs[0], nullptr) << target.name;
    for (int trial = 0; trial < 2000; ++trial) {
      Args args = target.valid;
      const int changes = 1 + random.Pick(3);
      for (int k = 0; k < changes; ++k) args[random.Pick(static_cast<int>(args.size()))] = random.Next();
      if (random.Pick(20) == 0) args.resize(random.Pick(18), shim::Scalar(1));
      const shim::Call call = shim::Invoke(target.gateway, random.Pick(7), args);
      if (call.failed) {
        EXPECT_EQ(call.error.id.rfind(std::string(target.name) + ":", 0), 0u) << call.error.id;
        EXPECT_FALSE(call.error.message.empty()) << call.error.id;
      }
    }
  }
}

}  // namespace
