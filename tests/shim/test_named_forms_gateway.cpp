// The named forms through the stand-in host: the model struct a learner
// returns holds the positional call's bits, its evaluator reads it back to
// the same values, and a call refused halfway (its model partly built) leaves
// nothing behind (the sanitized build checks for leaks).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "gateway_test.hpp"

namespace {

using namespace gateway_test;
using shim::Struct;
using shim::Text;

// memcmp compares bit patterns, so 0.0 and -0.0 differ while equal NaN patterns match. The empty
// case is settled first because data() may then be null.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// Each column is one point, so these are 5 points of 2 coordinates and 3 queries.
const auto kPoints = Matrix(2, 5, {0, 0, 1, 0.5, 2, 2, 3, 2.5, 0.2, 0.9});
const auto kQueries = Matrix(2, 3, {0, 1, 1, 1, 2, 0});
const auto kM = Matrix(2, 2, {1, 0.5, 0, 2});
const auto kCenter = Matrix(2, 1, {0.5, -1});
const auto kBounds = Matrix(4, 1, {5, 3, 8, 2});

TEST(NamedFormsGateway, OrdofitModelHoldsThePositionalBitsAndOrdoevalReadsIt) {
  // The positional call passes the same settings as the struct below, with 1 in the kernel
  // position where the struct says "polynomial", and asks for the five outputs named in `outputs`.
  const auto positional = Invoke(ordofit_mexFunction, 5,
                                 {kPoints, Scalar(2), Scalar(5), Scalar(400), Scalar(0.5), kBounds, Scalar(1), kM,
                                  Scalar(0.7), Scalar(1.2), kCenter, Scalar(1), Scalar(0.3), Scalar(3), Scalar(1)});
  ASSERT_FALSE(positional.failed) << positional.error.message;
  const auto opts = Struct({{"niter", Scalar(400)}, {"epsilon", Scalar(0.5)}, {"C_bounds", kBounds},
                            {"kernel", Text("polynomial")}, {"M_encoding", kM}, {"sigma_A", Scalar(0.7)},
                            {"sigma_Pow", Scalar(1.2)}, {"x_center", kCenter}, {"poly_offset", Scalar(0.3)},
                            {"poly_power", Scalar(3)}, {"doNormalization", Scalar(1)}});
  const auto named = Invoke(ordofit_mexFunction, 1, {kPoints, opts});
  ASSERT_FALSE(named.failed) << named.error.message;
  const char* outputs[] = {"x_encoded", "alpha", "kernelScale", "x_min", "x_max"};
  for (std::size_t k = 0; k < 5; ++k)
    EXPECT_TRUE(SameBits(named.Values(0, outputs[k]), positional.Values(k))) << outputs[k];
  EXPECT_EQ(named.Values(0, "version"), std::vector<double>{1});

  // The model back into ordoeval, as the host hands it over.
  std::vector<std::pair<std::string, std::shared_ptr<mxArray>>> fields;
  // Values drops shapes, so each field is rebuilt as a column (a single value as 1-by-1, an empty
  // one as 0-by-0).
  for (const std::string& name : named.FieldNames(0)) {
    const auto values = named.Values(0, name);
    fields.emplace_back(name, Matrix(values.size(), values.empty() ? 0 : 1, values));
  }
  // This relies on the first field name being x_encoded and restores its 2-by-5 shape.
  fields[0].second = Matrix(2, 5, named.Values(0, "x_encoded"));
  const auto f = Invoke(ordoeval_mexFunction, 1, {Struct(fields), kQueries});
  ASSERT_FALSE(f.failed) << f.error.message;
  // The positional evaluation takes the learner's outputs directly and serves as the expected
  // value.
  const auto want = Invoke(ordoeval_mexFunction, 1,
                           {positional.outputs[0], kQueries, Scalar(3), Scalar(2), Scalar(5), positional.outputs[1],
                            positional.outputs[2], kM, kCenter, Scalar(1), Scalar(1), Scalar(0.3), Scalar(3), Scalar(1),
                            positional.outputs[3], positional.outputs[4]});
  ASSERT_FALSE(want.failed) << want.error.message;
  EXPECT_TRUE(SameBits(f.Values(0), want.Values(0)));
}

TEST(NamedFormsGateway, RefusesWhatIsNotANamedCall) {
  struct Case {
    std::vector<std::shared_ptr<mxArray>> inputs;
    const char* id;
  };
  const Case cases[] = {
      {{kPoints, Struct({{"ntraining", Scalar(5)}})}, "ordofit:unknownField"},
      {{kPoints, Struct({{"kernel", Text("rbf")}})}, "ordofit:badOption"},
      {{kPoints, Struct({{"epsilon", Scalar(NAN)}})}, "ordofit:notFinite"},
      {{kPoints, Scalar(1)}, "ordofit:nargin"},
      {{kPoints, Struct({{"C_bounds", Matrix(4, 1, {1, 1, -1, 1})}})}, "ordofit:badBound"},
      {{Struct({{"x_encoded", kPoints}}), kQueries}, "ordoeval:badModel"},
  };
  // Each case runs through both gateways, and only the one named by the id's prefix is checked.
  for (const Case& c : cases) {
    const auto call = Invoke(ordofit_mexFunction, 1, c.inputs);
    const auto eval = Invoke(ordoeval_mexFunction, 1, c.inputs);
    // rfind from position 0 tests whether the id starts with "ordofit".
    const bool learner = std::string(c.id).rfind("ordofit", 0) == 0;
    const auto& got = learner ? call : eval;
    ASSERT_TRUE(got.failed) << c.id;
    EXPECT_EQ(got.error.id, c.id) << got.error.message;
  }
  // Stopped after the model's fields are made (the learner writes them
  // first): they are released, and the stop is acknowledged.
  const int N = 300, nx = 4;
  std::vector<double> points(N * nx);
  // fmod keeps each coordinate in [0, 1).
  for (int i = 0; i < N * nx; ++i) points[i] = std::fmod(0.618 * i, 1.0);
  // The first poll passes and the second stops, so the learner is interrupted after it has
  // started. With niter at 2e9 only the stop can end the run.
  shim::RequestStopAfter(1);
  const auto stopped = Invoke(ordofit_mexFunction, 1,
                              {Matrix(nx, N, points), Struct({{"niter", Scalar(2e9)},
                                                              {"C_bounds", Matrix(N - 1, 1, std::vector<double>(N - 1, 1))}})});
  ASSERT_TRUE(stopped.failed);
  EXPECT_EQ(stopped.error.id, "ordofit:interrupted");
  // The gateway's acknowledgement has cleared the countdown.
  EXPECT_FALSE(shim::StopPending());
  // This clears the countdown in any case, so later tests are never stopped.
  shim::RequestStopAfter(-1);
}

}  // namespace
