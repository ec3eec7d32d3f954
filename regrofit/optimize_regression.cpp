// Solves, over 2n variables beta (beta[k] = a+_k, beta[n+k] = -a-_k, k < n):
//   maximise W(beta) = sum_k lin[k] beta[k] - 1/2 sum_k sum_l Q(k, l) beta[k] beta[l],
//   Q(k, l) = K(k mod n, l mod n), lin = (y - epsilon, y + epsilon),
//   subject to 0 <= beta[k] <= C_k, -C_k <= beta[n+k] <= 0, sum_k beta[k] = 0.
// Step rule: from beta = 0, move the most violating pair (i: largest gradient
// among variables that may rise, j: smallest among those that may fall) by
// the Newton step along e_i - e_j, clamped into both boxes, until the gap
// grad[i] - grad[j] falls below `tolerance` or `niter` steps are taken.
#include "optimize_regression.hpp"

#include <cstddef>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "interrupt.hpp"
#include "scratch.hpp"

namespace ordo {

namespace {

constexpr double kSentinel = 1e100;
constexpr double kInf = std::numeric_limits<double>::infinity();

// The selection scan, in increasing k with strict comparisons, picks as i
// the first variable that may rise (beta < upperBound) with the largest
// gradient above -1e100, and as j the first that may fall (beta > lowerBound)
// with the smallest gradient below 1e100; a NaN is never a candidate. That is
// the first index holding the extreme of the masked gradients, so the scan
// can run as block-wise maxima and minima (exact, vectorised) followed by a
// short search in the one block that holds the extreme. Each half of the 2n
// variables has its own blocks, so the gradient update, which walks both
// halves together, refreshes a block's extremes while it is in cache.
constexpr std::size_t kBlock = 64;

struct Variables {
  const double* beta;
  const double* grad;
  const double* lowerBound;
  const double* upperBound;

  bool MayRise(std::size_t k) const { return beta[k] < upperBound[k] && grad[k] > -kSentinel; }
  bool MayFall(std::size_t k) const { return beta[k] > lowerBound[k] && grad[k] < kSentinel; }
};

// Largest gradient of the variables in [begin, end) that may rise (-inf when
// none) and smallest of those that may fall (+inf when none).
void Extremes(const Variables& v, std::size_t begin, std::size_t end, double* largest, double* smallest) {
  std::size_t k = begin;
  double up = -kInf, down = kInf;
#if defined(__SSE2__)
  const __m128d lo = _mm_set1_pd(-kSentinel), hi = _mm_set1_pd(kSentinel);
  const __m128d minusInf = _mm_set1_pd(-kInf), plusInf = _mm_set1_pd(kInf);
  __m128d vUp = minusInf, vDown = plusInf;
  for (; k + 2 <= end; k += 2) {
    const __m128d b = _mm_loadu_pd(v.beta + k), g = _mm_loadu_pd(v.grad + k);
    const __m128d rise = _mm_and_pd(_mm_cmplt_pd(b, _mm_loadu_pd(v.upperBound + k)), _mm_cmpgt_pd(g, lo));
    const __m128d fall = _mm_and_pd(_mm_cmpgt_pd(b, _mm_loadu_pd(v.lowerBound + k)), _mm_cmplt_pd(g, hi));
    vUp = _mm_max_pd(vUp, _mm_or_pd(_mm_and_pd(rise, g), _mm_andnot_pd(rise, minusInf)));
    vDown = _mm_min_pd(vDown, _mm_or_pd(_mm_and_pd(fall, g), _mm_andnot_pd(fall, plusInf)));
  }
  double lanes[2];
  _mm_storeu_pd(lanes, vUp);
  up = lanes[0] > lanes[1] ? lanes[0] : lanes[1];
  _mm_storeu_pd(lanes, vDown);
  down = lanes[0] < lanes[1] ? lanes[0] : lanes[1];
#endif
  for (; k < end; ++k) {
    if (v.MayRise(k) && v.grad[k] > up) up = v.grad[k];
    if (v.MayFall(k) && v.grad[k] < down) down = v.grad[k];
  }
  *largest = up;
  *smallest = down;
}

// Block extremes of the 2n variables: blocks 0 ... B-1 cover [0, n), blocks
// B ... 2B-1 cover [n, 2n), in index order.
class BlockExtremes {
 public:
  explicit BlockExtremes(std::size_t n)
      : n_(n), blocks_((n + kBlock - 1) / kBlock), largest_(AllocateDoubles(2 * blocks_)),
        smallest_(AllocateDoubles(2 * blocks_)) {}

  std::size_t blocks() const { return blocks_; }
  std::size_t Begin(std::size_t b) const { return b < blocks_ ? b * kBlock : n_ + (b - blocks_) * kBlock; }
  std::size_t End(std::size_t b) const {
    const std::size_t halfEnd = b < blocks_ ? n_ : 2 * n_;
    const std::size_t e = Begin(b) + kBlock;
    return e < halfEnd ? e : halfEnd;
  }
  void Refresh(const Variables& v, std::size_t b) { Extremes(v, Begin(b), End(b), &largest_[b], &smallest_[b]); }

  // The scan's i, its previous leader and j.
  void Select(const Variables& v, std::ptrdiff_t* i, std::ptrdiff_t* previous, std::ptrdiff_t* j) const {
    double up = -kInf, down = kInf;
    for (std::size_t b = 0; b < 2 * blocks_; ++b) {
      if (largest_[b] > up) up = largest_[b];
      if (smallest_[b] < down) down = smallest_[b];
    }
    *i = FirstRising(v, up, 2 * n_);
    *j = -1;
    if (down != kInf)
      for (std::size_t b = 0; *j < 0; ++b)
        if (smallest_[b] == down)
          for (std::size_t k = Begin(b); k < End(b); ++k)
            if (v.MayFall(k) && v.grad[k] == down) {
              *j = static_cast<std::ptrdiff_t>(k);
              break;
            }
    *previous = -1;
    if (*i < 0) return;
    // The leader just before i: the first largest rising gradient below index i.
    const std::size_t end = static_cast<std::size_t>(*i);
    double before = -kInf;
    for (std::size_t b = 0; b < 2 * blocks_ && End(b) <= end; ++b)
      if (largest_[b] > before) before = largest_[b];
    for (std::size_t k = Begin(BlockOf(end)); k < end; ++k)
      if (v.MayRise(k) && v.grad[k] > before) before = v.grad[k];
    *previous = FirstRising(v, before, end);
    if (*previous < 0) *previous = static_cast<std::ptrdiff_t>(n_) - 1;
  }

 private:
  std::size_t BlockOf(std::size_t k) const { return k < n_ ? k / kBlock : blocks_ + (k - n_) / kBlock; }

  // First index below `end` that may rise with gradient `value`; -1 if none.
  std::ptrdiff_t FirstRising(const Variables& v, double value, std::size_t end) const {
    if (value == -kInf) return -1;
    for (std::size_t b = 0; b < 2 * blocks_ && Begin(b) < end; ++b) {
      if (End(b) <= end && largest_[b] != value) continue;
      const std::size_t stop = End(b) < end ? End(b) : end;
      for (std::size_t k = Begin(b); k < stop; ++k)
        if (v.MayRise(k) && v.grad[k] == value) return static_cast<std::ptrdiff_t>(k);
    }
    return -1;
  }

  std::size_t n_, blocks_;
  std::vector<double> largest_, smallest_;
};

}  // namespace

void OptimizeRegression(int n, const double* K, const double* y_training, double epsilon, const double* C_bounds,
                        double tolerance, int niter, double* alpha, double* bias, int* steps) {
  if (steps != nullptr) *steps = 0;
  *bias = 0.0;
  if (n <= 0) return;  // no point: nothing to train, and no index modulo n
  const std::size_t N = static_cast<std::size_t>(n);
  const std::size_t twoN = CheckedMul(N, 2);

  std::vector<double> beta = AllocateDoubles(twoN);
  std::vector<double> linearTerm = AllocateDoubles(twoN);
  std::vector<double> lowerBound = AllocateDoubles(twoN);
  std::vector<double> upperBound = AllocateDoubles(twoN);
  std::vector<double> grad = AllocateDoubles(twoN);

  for (std::size_t i = 0; i < N; ++i) {
    linearTerm[i] = y_training[i] - epsilon;
    linearTerm[N + i] = epsilon + y_training[i];
    lowerBound[N + i] = -C_bounds[i];
    upperBound[i] = C_bounds[i];
  }
  grad = linearTerm;  // every variable at 0: the quadratic part adds nothing

  const Variables v{beta.data(), grad.data(), lowerBound.data(), upperBound.data()};
  BlockExtremes blocks(N);
  if (niter > 0)
    for (std::size_t b = 0; b < 2 * blocks.blocks(); ++b) blocks.Refresh(v, b);

  int taken = 0;
  StopPoller poller;
  const std::ptrdiff_t sn = static_cast<std::ptrdiff_t>(N);
  // niter <= 0 takes no step (a negative budget is not "unlimited").
  while (taken < niter) {
    std::ptrdiff_t i, previous, j;
    blocks.Select(v, &i, &previous, &j);
    // No variable may rise or none may fall: no pair to step on, whatever the tolerance.
    if (i < 0 || j < 0) break;
    const double Gmax = grad[i], Gmin = grad[j];
    // Same point: equal rows of Q would make the denominator 0; the previous
    // leader takes the step instead, untested.
    if (i % sn == j % sn) i = previous;
    if (Gmax - Gmin < tolerance) break;

    const std::size_t p = static_cast<std::size_t>(i % sn);
    const std::size_t q = static_cast<std::size_t>(j % sn);
    const double numerator = grad[i] - grad[j];
    const double denominator = (K[q * N + q] + K[p * N + p]) - 2.0 * K[q * N + p];
    // Both 0 (points equal in kernel space, equal gradients): no move, never 0/0.
    double delta = (numerator == 0.0 && denominator == 0.0) ? 0.0 : numerator / denominator;

    if (beta[i] + delta < lowerBound[i])
      delta = lowerBound[i] - beta[i];
    else if (beta[i] + delta > upperBound[i])
      delta = upperBound[i] - beta[i];
    if (beta[j] - delta < lowerBound[j])
      delta = beta[j] - lowerBound[j];
    else if (beta[j] - delta > upperBound[j])
      delta = beta[j] - upperBound[j];

    beta[i] += delta;
    beta[j] -= delta;
    // Row p of K read as column p: the same bits, since K is exactly symmetric.
    const double* Kp = K + p * N;
    const double* Kq = K + q * N;
    double* gradAbove = grad.data();
    double* gradBelow = grad.data() + N;
    for (std::size_t b = 0; b < blocks.blocks(); ++b) {
      for (std::size_t m = blocks.Begin(b); m < blocks.End(b); ++m) {
        const double t = delta * (Kp[m] - Kq[m]);
        gradAbove[m] -= t;
        gradBelow[m] -= t;
      }
      blocks.Refresh(v, b);
      blocks.Refresh(v, blocks.blocks() + b);
    }
    ++taken;
    poller.Add(4 * N);
  }
  if (steps != nullptr) *steps = taken;

  // The constant term: mean gradient over the free variables; without any,
  // the midpoint between the bounded above-tube and below-tube extremes.
  double sum = 0.0;
  std::size_t count = 0;
  double upperSet = -kSentinel, lowerSet = kSentinel;
  for (std::size_t m = 0; m < N; ++m) {
    if (beta[m] > 0.0) {
      if (beta[m] < C_bounds[m]) {
        sum += grad[m];
        count += 1;
      } else if (grad[m] > upperSet) {
        upperSet = grad[m];
      }
    }
    if (beta[N + m] < 0.0) {
      if (beta[N + m] > -C_bounds[m]) {
        sum += grad[N + m];
        count += 1;
      } else if (grad[N + m] < lowerSet) {
        lowerSet = grad[N + m];
      }
    }
  }
  *bias = count > 0 ? sum / static_cast<double>(count) : (upperSet + lowerSet) * 0.5;

  for (std::size_t m = 0; m < N; ++m) alpha[m] = beta[m] + beta[N + m];
}

}  // namespace ordo
