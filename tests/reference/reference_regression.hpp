// The regression dual optimizer written line by line as its formulas read,
// with every matrix indexed as written (K(r, c) = K[r + c*n]). Tests compare
// the core's bits against it; the benchmark times the core against it.
#pragma once

#include <cstddef>
#include <vector>

namespace reference {

// Same contract as ordo::OptimizeRegression, including its answers for
// n <= 0, niter <= 0, a direction without candidates and a 0/0 step.
inline void OptimizeRegression(int n, const double* K, const double* y, double epsilon, const double* C,
                               double tolerance, int niter, double* alpha, double* bias, int* steps = nullptr) {
  *bias = 0.0;
  if (steps) *steps = 0;
  if (n <= 0) return;
  const auto Kat = [&](int r, int c) { return K[static_cast<std::size_t>(r) + static_cast<std::size_t>(c) * n]; };
  std::vector<double> beta(2 * n), linearTerm(2 * n), lowerBound(2 * n), upperBound(2 * n), grad(2 * n);
  for (int i = 0; i < n; ++i) {
    beta[i] = 0.0;
    beta[n + i] = 0.0;
    linearTerm[i] = y[i] - epsilon;
    linearTerm[n + i] = epsilon + y[i];
    lowerBound[i] = 0.0;
    lowerBound[n + i] = -C[i];
    upperBound[i] = C[i];
    upperBound[n + i] = 0.0;
  }
  for (int k = 0; k < 2 * n; ++k) grad[k] = linearTerm[k];

  int counter = 0;
  if (niter > 0) {
    for (;;) {
      double Gmax = -1e100, Gmin = 1e100;
      int i = -1, j = -1, previous = -1;
      for (int k = 0; k < 2 * n; ++k) {
        if (beta[k] < upperBound[k] && grad[k] > Gmax) {
          previous = i == -1 ? n - 1 : i;
          Gmax = grad[k];
          i = k;
        }
        if (beta[k] > lowerBound[k] && grad[k] < Gmin) {
          Gmin = grad[k];
          j = k;
        }
      }
      if (i < 0 || j < 0) break;
      if (i % n == j % n) i = previous;
      if (Gmax - Gmin < tolerance) break;
      const int p = i % n, q = j % n;
      const double num = grad[i] - grad[j];
      const double den = Kat(q, q) + Kat(p, p) - 2.0 * Kat(p, q);
      double delta = (num == 0.0 && den == 0.0) ? 0.0 : num / den;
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
      for (int m = 0; m < n; ++m) {
        const double t = delta * (Kat(p, m) - Kat(q, m));
        grad[m] -= t;
        grad[n + m] -= t;
      }
      ++counter;
      if (counter == niter) break;
    }
  }
  if (steps) *steps = counter;

  // The constant term: the mean gradient of the free variables; without
  // any, the midpoint of the limits that the variables at a bound set
  // (b >= grad where the variable may only rise, b <= grad where it may only
  // fall), over the points with C > 0.
  double sum = 0.0;
  int count = 0;
  double largestLower = 0.0, smallestUpper = 0.0;
  int lowers = 0, uppers = 0;
  for (int m = 0; m < n; ++m) {
    if (!(C[m] > 0.0)) continue;
    for (int k : {m, n + m}) {
      if (beta[k] > lowerBound[k] && beta[k] < upperBound[k]) {
        sum += grad[k];
        count += 1;
      } else if (beta[k] <= lowerBound[k]) {
        if (lowers == 0 || grad[k] > largestLower) largestLower = grad[k];
        lowers += 1;
      } else {
        if (uppers == 0 || grad[k] < smallestUpper) smallestUpper = grad[k];
        uppers += 1;
      }
    }
  }
  if (niter > 0) {
    if (count > 0)
      *bias = sum / count;
    else if (lowers > 0 && uppers > 0)
      *bias = (largestLower + smallestUpper) * 0.5;
    else if (lowers > 0)
      *bias = largestLower;
    else if (uppers > 0)
      *bias = smallestUpper;
  }
  for (int m = 0; m < n; ++m) alpha[m] = beta[m] + beta[n + m];
}

}  // namespace reference
