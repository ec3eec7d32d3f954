// The three evaluators (tiles of query points, threads over tiles) against
// the per-point loops as their formulas read: the same bits for every kernel,
// query preparation, size (tiles and their remainders) and thread count.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "interrupt.hpp"
#include "pair_evaluation.hpp"
#include "query.hpp"
#include "ranking_evaluation.hpp"
#include "reference_evaluation.hpp"
#include "regression_evaluation.hpp"

namespace {

// Compares bytes rather than values, so -0.0 against 0.0 fails while NaNs with identical bits
// match. The empty check keeps memcmp off data() pointers of empty vectors, which happens when
// neval is 0.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// ORDO_NUM_THREADS set while the scope lives.
class ThreadCount {
 public:
  // Copies any old value into a string before setenv runs, because setenv may invalidate the
  // pointer getenv returned.
  explicit ThreadCount(unsigned n) {
    const char* old = std::getenv("ORDO_NUM_THREADS");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("ORDO_NUM_THREADS", std::to_string(n).c_str(), 1);
  }
  ~ThreadCount() {
    if (had_)
      setenv("ORDO_NUM_THREADS", old_.c_str(), 1);
    else
      unsetenv("ORDO_NUM_THREADS");
  }

 private:
  // Lets the destructor remove a variable that was not set before, instead of leaving it set to an
  // empty string.
  bool had_;
  std::string old_;
};

// x holds ntraining points of nx coordinates each. triples and terms carry the same (b, w, a)
// entries, one for the reference evaluator's type and one for ordo's.
struct Model {
  int nx, ntraining;
  std::vector<double> x, alpha, M, center, lo, hi;
  std::vector<reference::Triple> triples;
  std::vector<ordo::PairTerm> terms;
};

// Random model: some zero coefficients, a training point among the queries,
// a constant coordinate for the rescaling.
Model RandomModel(std::mt19937_64& rng, int nx, int ntraining) {
  std::normal_distribution<double> normal;
  Model m{nx, ntraining, {}, {}, {}, {}, {}, {}, {}, {}};
  m.x.resize(static_cast<std::size_t>(nx) * ntraining);
  for (double& v : m.x) v = normal(rng);
  m.alpha.resize(ntraining);
  // Every third coefficient is zero: with ntraining 9, entries 1, 4 and 7.
  for (int j = 0; j < ntraining; ++j) m.alpha[j] = j % 3 == 1 ? 0.0 : normal(rng);
  m.M.resize(static_cast<std::size_t>(nx) * nx);
  for (double& v : m.M) v = normal(rng);
  m.center.resize(nx);
  for (double& v : m.center) v = normal(rng);
  m.lo.resize(nx);
  m.hi.resize(nx);
  // Coordinate k gets the range [-1-k, 2+k], except coordinate 0, whose hi equals its lo. With nx
  // 3 that gives lo = -1, -2, -3 and hi = -1, 4, 5, so coordinate 0 has zero width under
  // normalization.
  for (int k = 0; k < nx; ++k) {
    m.lo[k] = -1.0 - k;
    m.hi[k] = k == 0 ? m.lo[k] : 2.0 + k;
  }
  // Draws 2*ntraining pair terms with independent random indices, so pairs may repeat or have b
  // equal to w. Every fourth term (t % 4 == 3) has weight 0.
  for (int t = 0; t < 2 * ntraining; ++t) {
    const int b = static_cast<int>(rng() % ntraining), w = static_cast<int>(rng() % ntraining);
    const double a = t % 4 == 3 ? 0.0 : normal(rng);
    m.triples.push_back({b, w, a});
    m.terms.push_back({b, w, a});
  }
  return m;
}

// Returns neval rows of nx normal draws, then overwrites rows only where they exist: row 1 becomes
// training point 0, row 2 starts with NaN, and row 3 starts at lo[0]. Small neval therefore skips
// these cases.
std::vector<double> Queries(std::mt19937_64& rng, const Model& m, int neval) {
  std::normal_distribution<double> normal;
  std::vector<double> z(static_cast<std::size_t>(m.nx) * neval);
  for (double& v : z) v = normal(rng);
  if (neval > 1) std::copy(m.x.begin(), m.x.begin() + m.nx, z.begin() + m.nx);  // on training point 0
  if (neval > 2) z[2 * m.nx] = NAN;
  if (neval > 3) z[3 * m.nx] = m.lo[0];  // on the constant coordinate's value
  return z;
}

// Runs all three evaluators and their plain versions; expects equal bits.
void ExpectSameBits(const Model& m, const std::vector<double>& z, int neval, const ordo::QueryPreparation& prep,
                    int kernel, double param, const std::string& where) {
  const double power = 3.0, bias = 0.25;
  // got and want start at different values, so an entry that either side leaves unwritten shows up
  // as a mismatch.
  std::vector<double> got(neval, -7.0), want(neval, -9.0);
  // The same power 3.0 goes into the ordo kernel and into each reference call, so the two sides
  // compute the same kernel.
  const ordo::Kernel k = ordo::Kernel::FromSelector(kernel, param, power);
  ordo::EvaluateRanking({m.x.data(), m.nx, m.ntraining, m.alpha.data(), k}, prep, z.data(), neval, got.data());
  reference::EvaluateRanking(m.x.data(), z.data(), neval, m.nx, m.ntraining, m.alpha.data(), prep, kernel, param,
                             power, want.data());
  EXPECT_TRUE(SameBits(got, want)) << "ordoeval " << where;
  ordo::EvaluateRegression({m.x.data(), m.nx, m.ntraining, m.alpha.data(), bias, k}, prep, z.data(), neval,
                           got.data());
  reference::EvaluateRegression(m.x.data(), z.data(), neval, m.nx, m.ntraining, m.alpha.data(), bias, prep, kernel,
                                param, power, want.data());
  EXPECT_TRUE(SameBits(got, want)) << "regroeval " << where;
  ordo::EvaluatePairs({m.x.data(), m.nx, m.ntraining, m.terms, k}, prep, z.data(), neval, got.data());
  reference::EvaluatePairs(m.x.data(), z.data(), neval, m.nx, m.ntraining, m.triples, prep, kernel, param, power,
                           want.data());
  EXPECT_TRUE(SameBits(got, want)) << "ordoplexeval " << where;
}

TEST(Evaluators, SameBitsAsThePointByPointLoops) {
  std::mt19937_64 rng(31);
  for (int ntraining : {1, 2, 9}) {
    for (int nx : {1, 3}) {
      const Model m = RandomModel(rng, nx, ntraining);
      // The sizes include the empty batch and both sizes below and above the special rows that
      // Queries plants.
      for (int neval : {0, 1, 7, 8, 9, 17}) {
        const std::vector<double> z = Queries(rng, m, neval);
        for (int preparation = 0; preparation < 4; ++preparation) {
          ordo::QueryPreparation prep;
          // Bit 0 of preparation turns on encoding and bit 1 turns on normalization, so values 0
          // to 3 cover neither, each alone, and both.
          prep.encode = preparation & 1;
          prep.M_encoding = m.M.data();
          prep.x_center = m.center.data();
          prep.normalize = preparation & 2;
          prep.x_min = m.lo.data();
          prep.x_max = m.hi.data();
          for (int kernel : {0, 1, 2})
            for (double param : {0.0, 1.7}) {
              const std::string where = "ntraining " + std::to_string(ntraining) + " nx " + std::to_string(nx) +
                                        " neval " + std::to_string(neval) + " preparation " +
                                        std::to_string(preparation) + " kernel " + std::to_string(kernel) +
                                        " param " + std::to_string(param);
              ExpectSameBits(m, z, neval, prep, kernel, param, where);
            }
        }
      }
    }
  }
}

// Large enough to run on threads; every count gives the same bits.
TEST(Evaluators, SameBitsOnEveryThreadCount) {
  std::mt19937_64 rng(32);
  const Model m = RandomModel(rng, 4, 150);
  // An odd, large count of queries, so any split over threads leaves uneven shares.
  const int neval = 2001;
  const std::vector<double> z = Queries(rng, m, neval);
  ordo::QueryPreparation prep;
  prep.encode = true;
  prep.M_encoding = m.M.data();
  prep.x_center = m.center.data();
  for (unsigned threads : {1u, 2u, 3u}) {
    // Destroyed at the end of each iteration, which puts back the caller's setting before the next
    // count is set.
    const ThreadCount count(threads);
    ExpectSameBits(m, z, neval, prep, 0, 2.5, "threads " + std::to_string(threads));
  }
}

// A stop request ends every evaluator, on one thread or several.
TEST(Evaluators, StopWhenTheHostAsks) {
  std::mt19937_64 rng(33);
  const Model m = RandomModel(rng, 4, 300);
  const int neval = 5000;
  const std::vector<double> z = Queries(rng, m, neval);
  std::vector<double> f(neval);
  for (unsigned threads : {1u, 2u}) {
    const ThreadCount count(threads);
    int asked = 0;
    // The callback counts its calls and asks to stop from the second call on, so the first poll
    // lets the evaluator run. asked is reset before each evaluator so each gets that one free
    // poll.
    const ordo::StopScope scope([](void* n) { return ++*static_cast<int*>(n) > 1; }, &asked);
    const ordo::Kernel k = ordo::Kernel::FromSelector(ordo::kGaussianKernel, 1.0, 0.0);
    EXPECT_THROW(ordo::EvaluateRanking({m.x.data(), m.nx, m.ntraining, m.alpha.data(), k}, {}, z.data(), neval,
                                       f.data()),
                 ordo::Interrupted);
    asked = 0;
    EXPECT_THROW(ordo::EvaluateRegression({m.x.data(), m.nx, m.ntraining, m.alpha.data(), 0.0, k}, {}, z.data(), neval,
                                          f.data()),
                 ordo::Interrupted);
    asked = 0;
    EXPECT_THROW(ordo::EvaluatePairs({m.x.data(), m.nx, m.ntraining, m.terms, k}, {}, z.data(), neval, f.data()),
                 ordo::Interrupted);
    // Checks only the pairs run, since asked was reset before it: exactly two polls, so it stops
    // asking once a stop is seen, whether on one thread or two.
    EXPECT_EQ(asked, 2);
  }
}

}  // namespace
