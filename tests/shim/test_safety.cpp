// Safety in long sessions, through the stand-in host: non-finite numbers and
// negative bounds are refused where a call uses them (and only there), and a
// stop request (Ctrl-C) ends every function's long call with
// <function>:interrupted, after which the next call works. In the sanitized
// build, a leak on the interrupted path fails the test too.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gateway_test.hpp"

namespace {

using namespace gateway_test;

// Valid calls on four 2-D points, encoding on, Gaussian kernel.
const auto kPoints = Matrix(2, 4, {0, 0, 1, 0.5, 2, 2, 3, 2.5});
// These arrays are shared by every argument list below. With replaces an input by a fresh matrix,
// so they are never modified.
const auto kQueries = Matrix(2, 3, {0, 1, 1, 1, 2, 0});
const auto kM = Matrix(2, 2, {1, 0.5, 0, 2});
const auto kCenter = Matrix(2, 1, {0.5, -1});

// Gaussian kernel, with encoding (input 12) and normalization (input 15) on.
Args OrdofitFull() {
  return {kPoints, Scalar(2), Scalar(4), Scalar(50), Scalar(0.5), Matrix(3, 1, {10, 20, 30}), Scalar(0), kM, Scalar(1),
          Scalar(1), kCenter, Scalar(1), Scalar(1), Scalar(2), Scalar(1)};
}
// The compact form: the first twelve full-form inputs plus verbose 0.
Args OrdofitCompact() {
  Args a = OrdofitFull();
  a.resize(12);
  a.push_back(Scalar(0));
  return a;
}
Args Ordoeval() {
  return {kPoints, kQueries, Scalar(3), Scalar(2), Scalar(4), Matrix(3, 1, {10, 20, 30}), Scalar(1), kM, kCenter,
          Scalar(1), Scalar(0), Scalar(1.5), Scalar(2), Scalar(1), Matrix(2, 1, {-1, 0}), Matrix(2, 1, {3, 4})};
}
// The nine-input one-point form; kCenter doubles as the single query point.
Args OrdoevalPoint() {
  return {kPoints, kCenter, Scalar(2), Scalar(4), Matrix(3, 1, {10, 20, 30}), Scalar(1.5), kM, kCenter, Scalar(1)};
}
// Encoding is on (input 14).
Args Regrofit() {
  return {kPoints, Matrix(4, 1, {0, 1, 0.5, 2}), Scalar(2), Scalar(4), Scalar(100), Scalar(1e-3), Scalar(0.1),
          Matrix(4, 1, {1, 1, 1, 1}), Scalar(0), kM, Scalar(1), Scalar(1), kCenter, Scalar(1), Scalar(0), Scalar(2)};
}
// alpha holds one value per training point, including a negative one.
Args Regroeval() {
  return {kPoints, kQueries, Scalar(3), Scalar(2), Scalar(4), Matrix(4, 1, {0.5, 0, -1, 2}), Scalar(1), kM, kCenter,
          Scalar(1), Scalar(0.5), Scalar(0), Scalar(1.5), Scalar(2)};
}
// Two stated pairs: (row 1, column 0) and (row 2, column 3).
Args Ordoplexfit() {
  // P and C are 4-by-4 column-major, flat index = row + 4*column, so index 1 is (1, 0) and index
  // 14 is (2, 3). Every other margin is 0 and every other bound 5.
  std::vector<double> P(16, 0.0), C(16, 5.0);
  P[1 + 0 * 4] = 1;
  P[2 + 3 * 4] = 2;
  return {kPoints, Matrix(4, 4, P), Scalar(2), Scalar(4), Scalar(50), Scalar(0), Matrix(4, 4, C), Scalar(0), kM,
          Scalar(1), Scalar(1), kCenter, Scalar(1), Scalar(0), Scalar(2)};
}
Args Ordoplexeval() {
  // npairs (input 6) is 2 and alpha_pairs holds 9 values. The cases below show that index 5 is
  // checked while index 8 is not read.
  return {kPoints, kQueries, Scalar(3), Scalar(2), Scalar(4), Scalar(2), Matrix(9, 1, {0, 1, 0.5, 2, 3, 1.0, 1, 2, 3}),
          Scalar(1), kM, kCenter, Scalar(1), Scalar(0), Scalar(1.5), Scalar(2)};
}

// A copy of `args` with element `element` of input `input` (0-based) set to `value`.
Args With(Args args, std::size_t input, std::size_t element, double value) {
  // Copies all values of the input, changes one (at() throws past the end) and rebuilds a matrix
  // of the same rows and columns.
  const mxArray* a = args[input].get();
  std::vector<double> v(mxGetPr(a), mxGetPr(a) + mxGetNumberOfElements(a));
  v.at(element) = value;
  args[input] = Matrix(mxGetM(args[input].get()), mxGetN(args[input].get()), v);
  return args;
}

// One case: a label for failure output, the gateway, its arguments, the expected id ("" when the
// call must succeed) and text the message must contain.
struct Case {
  const char* what;
  shim::Gateway gateway;
  Args args;
  std::string id;       // "" when the call must succeed
  std::string naming;   // text the message must hold
};

std::vector<Case> Cases() {
  // Messages count inputs and elements from 1, so With(..., 0, 5, nan) is reported as input 1,
  // element 6. Inputs are checked lowest first and elements in order. The first bad element
  // decides between notFinite and badBound. -0.0 passes as a non-negative bound.
  const double nan = NAN, inf = INFINITY;
  // Only values a call uses are refused. Encoding arrays count only with doEncoding on, and only
  // the selected kernel's width or power counts. x_min and x_max count only when rescaling, bounds
  // only at stated pairs, and alpha_pairs only within npairs. A NaN margin counts as a stated pair
  // and is refused. NaN query points are accepted.
  return {
      {"training point", ordofit_mexFunction, With(OrdofitFull(), 0, 5, nan), "ordofit:notFinite",
       "input 1 (x_training) must be finite; element 6 is NaN"},
      {"epsilon", ordofit_mexFunction, With(OrdofitFull(), 4, 0, -inf), "ordofit:notFinite",
       "input 5 (epsilon) must be finite; got -Inf"},
      {"negative bound first", ordofit_mexFunction, With(With(OrdofitFull(), 5, 1, -1), 5, 2, nan), "ordofit:badBound",
       "input 6 (C_bounds) must be a non-negative bound; element 2 is -1"},
      {"non-finite bound first", ordofit_mexFunction, With(With(OrdofitFull(), 5, 1, inf), 5, 2, -1),
       "ordofit:notFinite", "element 2 is Inf"},
      {"-0.0 is a bound", ordofit_mexFunction, With(OrdofitFull(), 5, 0, -0.0), "", ""},
      {"inputs in order", ordofit_mexFunction, With(With(OrdofitFull(), 5, 0, -1), 0, 7, nan), "ordofit:notFinite",
       "input 1 (x_training)"},
      {"encoding used", ordofit_mexFunction, With(OrdofitFull(), 7, 3, nan), "ordofit:notFinite",
       "input 8 (M_encoding) must be finite; element 4 is NaN"},
      {"encoding unused", ordofit_mexFunction, With(With(OrdofitFull(), 7, 3, nan), 11, 0, 0), "", ""},
      {"Gaussian width", ordofit_mexFunction, With(OrdofitFull(), 9, 0, nan), "ordofit:notFinite", "input 10 (sigma_Pow)"},
      {"width unused by the polynomial kernel", ordofit_mexFunction,
       With(With(OrdofitFull(), 9, 0, nan), 6, 0, 1), "", ""},
      {"polynomial power", ordofit_mexFunction, With(With(OrdofitFull(), 13, 0, inf), 6, 0, 1), "ordofit:notFinite",
       "input 14 (poly_power)"},
      {"power unused by the Gaussian kernel", ordofit_mexFunction, With(OrdofitFull(), 13, 0, inf), "", ""},
      {"compact form is always Gaussian", ordofit_mexFunction, With(With(OrdofitCompact(), 8, 0, nan), 6, 0, 1),
       "ordofit:notFinite", "input 9 (sigma_A)"},
      {"targets", regrofit_mexFunction, With(Regrofit(), 1, 2, nan), "regrofit:notFinite",
       "input 2 (y_training) must be finite; element 3 is NaN"},
      {"tolerance", regrofit_mexFunction, With(Regrofit(), 5, 0, nan), "regrofit:notFinite", "input 6 (tolerance)"},
      {"regression bound", regrofit_mexFunction, With(Regrofit(), 7, 3, -2), "regrofit:badBound",
       "input 8 (C_bounds) must be a non-negative bound; element 4 is -2"},
      {"stated margin", ordoplexfit_mexFunction, With(Ordoplexfit(), 1, 1, inf), "ordoplexfit:notFinite",
       "input 2 (P_margins) must be finite; element 2 is Inf"},
      {"NaN margin states a pair", ordoplexfit_mexFunction, With(Ordoplexfit(), 1, 5, nan), "ordoplexfit:notFinite",
       "element 6 is NaN"},
      {"bound of a stated pair", ordoplexfit_mexFunction, With(Ordoplexfit(), 6, 14, -1), "ordoplexfit:badBound",
       "input 7 (C_bounds) must be a non-negative bound; element 15 is -1"},
      {"bound of no pair", ordoplexfit_mexFunction, With(With(Ordoplexfit(), 6, 0, nan), 6, 5, -1), "", ""},
      {"unused epsilon", ordoplexfit_mexFunction, With(Ordoplexfit(), 5, 0, nan), "", ""},
      {"model points", ordoeval_mexFunction, With(Ordoeval(), 0, 1, inf), "ordoeval:notFinite",
       "input 1 (x_training)"},
      {"query points may hold NaN", ordoeval_mexFunction, With(Ordoeval(), 1, 2, nan), "", ""},
      {"coefficients", ordoeval_mexFunction, With(Ordoeval(), 5, 2, nan), "ordoeval:notFinite",
       "input 6 (alpha) must be finite; element 3 is NaN"},
      {"unused kernelScale", ordoeval_mexFunction, With(Ordoeval(), 6, 0, nan), "", ""},
      {"divisor", ordoeval_mexFunction, With(Ordoeval(), 11, 0, nan), "ordoeval:notFinite", "input 12 (kernelParam)"},
      {"divisor unused by another kernel", ordoeval_mexFunction, With(With(Ordoeval(), 11, 0, nan), 10, 0, 7), "",
       ""},
      {"rescaling bounds", ordoeval_mexFunction, With(Ordoeval(), 15, 1, nan), "ordoeval:notFinite",
       "input 16 (x_max)"},
      {"rescaling off", ordoeval_mexFunction, With(With(Ordoeval(), 15, 1, nan), 13, 0, 0), "", ""},
      {"one-point divisor", ordoeval_mexFunction, With(OrdoevalPoint(), 5, 0, inf), "ordoeval:notFinite",
       "input 6 (kernelScale)"},
      {"bias", regroeval_mexFunction, With(Regroeval(), 10, 0, nan), "regroeval:notFinite", "input 11 (bias)"},
      {"center", regroeval_mexFunction, With(Regroeval(), 8, 1, nan), "regroeval:notFinite", "input 9 (x_center)"},
      {"pair coefficient", ordoplexeval_mexFunction, With(Ordoplexeval(), 6, 5, nan), "ordoplexeval:notFinite",
       "input 7 (alpha_pairs) must be finite; element 6 is NaN"},
      {"coefficient past npairs", ordoplexeval_mexFunction, With(Ordoplexeval(), 6, 8, nan), "", ""},
  };
}

// Each case is called with one output. An empty id requires success; otherwise both the id and the
// message text must match.
TEST(Safety, NonFiniteInputIsRefusedWhereItIsUsed) {
  for (const Case& c : Cases()) {
    const shim::Call call = shim::Invoke(c.gateway, 1, c.args);
    if (c.id.empty()) {
      EXPECT_FALSE(call.failed) << c.what << ": " << call.error.id << " " << call.error.message;
    } else {
      EXPECT_TRUE(call.failed) << c.what;
      EXPECT_EQ(call.error.id, c.id) << c.what << ": " << call.error.message;
      EXPECT_NE(call.error.message.find(c.naming), std::string::npos) << c.what << ": " << call.error.message;
    }
  }
}

// The compact form's trace still prints before a refusal.
TEST(Safety, CompactTracePrintsBeforeARefusal) {
  // NaN epsilon with verbose 1 (input 13). The trace, showing epsilon as "nan", is printed before
  // the notFinite refusal.
  Args a = With(OrdofitCompact(), 4, 0, NAN);
  a[12] = Scalar(1);
  const shim::Call call = shim::Invoke(ordofit_mexFunction, 1, a);
  EXPECT_EQ(call.error.id, "ordofit:notFinite");
  EXPECT_NE(call.printed.find("epsilon = nan\n"), std::string::npos) << call.printed;
}

// Values in [-1, 1) from a fixed seed, so the long calls are identical on every run.
std::vector<double> Random(std::size_t n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> v(n);
  for (double& x : v) x = u(rng);
  return v;
}

// Long calls of every function: each polls the stop check more than once.
struct LongCall {
  const char* name;
  shim::Gateway gateway;
  Args args;
};

std::vector<LongCall> LongCalls() {
  // Fits get 300 points in 4 dimensions, evaluations 20000 queries, and orderloss 2^21 values. A
  // niter of 2e9 means no fit ends on its iteration limit before the stop request arrives.
  const int N = 300, nx = 4, Q = 20000;
  const auto x = Matrix(nx, N, Random(nx * N, 1));
  const auto z = Matrix(nx, Q, Random(nx * Q, 2));
  const auto ones = Matrix(N, 1, std::vector<double>(N, 1.0));
  const auto eye = Matrix(1, 1, {1});
  std::vector<double> P(N * N, 0.0), triples;
  // Each point i+1 is stated over point i, giving N - 1 pairs on the subdiagonal of the
  // column-major N-by-N margins. This matches the N - 1 triples (t, t+1, 0.5) passed to
  // ordoplexeval with npairs N - 1.
  for (int i = 0; i + 1 < N; ++i) P[(i + 1) + i * N] = 1;
  for (int t = 0; t + 1 < N; ++t) triples.insert(triples.end(), {double(t), double(t + 1), 0.5});
  return {
      {"ordofit", ordofit_mexFunction,
       {x, Scalar(nx), Scalar(N), Scalar(2e9), Scalar(1), ones, Scalar(0), eye, Scalar(1), Scalar(1), eye, Scalar(0),
        Scalar(0), Scalar(0), Scalar(0)}},
      {"regrofit", regrofit_mexFunction,
       {x, Matrix(N, 1, Random(N, 3)), Scalar(nx), Scalar(N), Scalar(2e9), Scalar(0), Scalar(0), ones, Scalar(0), eye,
        Scalar(1), Scalar(1), eye, Scalar(0), Scalar(0), Scalar(0)}},
      {"ordoplexfit", ordoplexfit_mexFunction,
       {x, Matrix(N, N, P), Scalar(nx), Scalar(N), Scalar(2e9), Scalar(0), Matrix(N, N, std::vector<double>(N * N, 1.0)),
        Scalar(0), eye, Scalar(1), Scalar(1), eye, Scalar(0), Scalar(0), Scalar(0)}},
      {"ordoeval", ordoeval_mexFunction,
       {x, z, Scalar(Q), Scalar(nx), Scalar(N), ones, Scalar(0), eye, eye, Scalar(0), Scalar(0), Scalar(2), Scalar(0),
        Scalar(0), eye, eye}},
      {"regroeval", regroeval_mexFunction,
       {x, z, Scalar(Q), Scalar(nx), Scalar(N), ones, Scalar(0), eye, eye, Scalar(0), Scalar(0), Scalar(0), Scalar(2),
        Scalar(0)}},
      {"ordoplexeval", ordoplexeval_mexFunction,
       {x, z, Scalar(Q), Scalar(nx), Scalar(N), Scalar(N - 1), Matrix(triples.size(), 1, triples), Scalar(0), eye, eye,
        Scalar(0), Scalar(0), Scalar(2), Scalar(0)}},
      {"orderloss", orderloss_mexFunction, {Matrix(1, 1 << 21, Random(1 << 21, 4)), Scalar(1 << 21)}},
  };
}

// For each function, the call must fail with <name>:interrupted and leave no stop request pending.
TEST(Safety, AStopRequestEndsEveryLongCall) {
  for (const LongCall& c : LongCalls()) {
    shim::RequestStopAfter(1);  // the second ask says stop
    const shim::Call stopped = shim::Invoke(c.gateway, 1, c.args);
    EXPECT_TRUE(stopped.failed) << c.name;
    EXPECT_EQ(stopped.error.id, std::string(c.name) + ":interrupted") << stopped.error.message;
    EXPECT_FALSE(shim::StopPending()) << c.name << ": the request was not acknowledged";
  }
  // -1 turns the stop request off, so later calls run to completion.
  shim::RequestStopAfter(-1);
  // The session goes on: the next call runs to its end.
  const shim::Call next = shim::Invoke(ordoeval_mexFunction, 1, Ordoeval());
  EXPECT_FALSE(next.failed) << next.error.message;
}

}  // namespace
