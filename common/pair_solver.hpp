// The cyclic pair solver the two ranking learners share: a pair matrix over
// pair constraints (stored, or computed from the Gram matrix when read) and
// single-coordinate steps taken cyclically over the pairs. Each learner
// supplies its own step (its start, its running quantity and its acceptance
// test, which the two historical learners write differently).
#pragma once

#include <cstddef>

#include "interrupt.hpp"
#include "pair_kernel.hpp"

namespace ordo {

// The pairs (j, j+1) of points given best first.
struct ConsecutivePairs {
  std::size_t better(std::size_t t) const { return t; }
  std::size_t worse(std::size_t t) const { return t + 1; }
};

// Pairs stated one by one: pair t asks point better[t] to score above worse[t].
struct StatedPairs {
  const int* betterPoints;
  const int* worsePoints;
  std::size_t better(std::size_t t) const { return static_cast<std::size_t>(betterPoints[t]); }
  std::size_t worse(std::size_t t) const { return static_cast<std::size_t>(worsePoints[t]); }
};

// Q(t, u) = ((K(b_t, b_u) - K(b_t, w_u)) - K(w_t, b_u)) + K(w_t, w_u) for the
// pairs `pairs`, from the N-by-N Gram matrix K (exactly symmetric, so row b
// is column b). Stored rows and computed entries come from the one
// expression, so both hold the same bits.
template <class Pairs>
class PairMatrix {
 public:
  PairMatrix(const double* K, std::size_t N, Pairs pairs, std::size_t count)
      : K_(K), N_(N), pairs_(pairs), count_(count) {}

  std::size_t count() const { return count_; }
  const Pairs& pairs() const { return pairs_; }

  // Q(t, u) for every u in ascending order, as f(u, value).
  template <class F>
  void ForEachInRow(std::size_t t, F&& f) const {
    const double* Kb = K_ + pairs_.better(t) * N_;
    const double* Kw = K_ + pairs_.worse(t) * N_;
    for (std::size_t u = 0; u < count_; ++u) f(u, PairKernel(Kb, Kw, pairs_.better(u), pairs_.worse(u)));
  }

  // Row t written out: row[u] = Q(t, u).
  void WriteRow(std::size_t t, double* row) const {
    ForEachInRow(t, [row](std::size_t u, double q) { row[u] = q; });
  }

  double Entry(std::size_t t, std::size_t u) const {
    return PairKernel(K_ + pairs_.better(t) * N_, K_ + pairs_.worse(t) * N_, pairs_.better(u), pairs_.worse(u));
  }

 private:
  const double* K_;
  std::size_t N_;
  Pairs pairs_;
  std::size_t count_;
};

// Single-coordinate steps v = t mod n for t = 0, 1, ... while t < niter:
// step(v) takes step t and returns whether it changed anything. Ends early
// once n consecutive steps changed nothing: every later sweep would repeat
// them exactly, so the result is the same bits as after all niter steps.
// Returns the number of steps examined; none when n is 0 or niter <= 0.
template <class Step>
int CyclicSteps(std::size_t n, int niter, StopPoller& poller, Step&& step) {
  if (n == 0) return 0;
  std::size_t unchanged = 0;
  int t = 0;
  for (; t < niter && unchanged < n; ++t) {
    poller.Add(1);
    if (step(static_cast<std::size_t>(t) % n))
      unchanged = 0;
    else
      ++unchanged;
  }
  return t;
}

}  // namespace ordo
