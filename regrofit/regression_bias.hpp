// The constant term of the regression model from the optimizer's final state.
#pragma once

#include <cstddef>

namespace ordo {

// The constant term b of f(x) = b + sum_m alpha[m] k(x_m, x), read from the
// optimality conditions of the dual that OptimizeRegression solves.
//
// Requires: n points; betaAbove[m] = a+_m in [0, C_m] and betaBelow[m] = -a-_m
// in [-C_m, 0]; gradAbove and gradBelow the gradients of the dual at those
// variables; C_bounds the n bounds.
// Ensures: with a free variable (strictly inside its box), b is the mean
// gradient over the free variables, summed in point order, above-tube before
// below-tube. Without one, every variable at a bound limits b: a variable
// that may only rise (above-tube at 0, below-tube at -C_m) gives b >= its
// gradient, one that may only fall (above-tube at C_m, below-tube at 0) gives
// b <= its gradient; points with C_m = 0 give nothing. b is the midpoint of
// the largest lower and the smallest upper limit, the one limit when only one
// kind exists, and 0 when there is none.
inline double RegressionBias(std::size_t n, const double* betaAbove, const double* betaBelow,
                             const double* gradAbove, const double* gradBelow, const double* C_bounds) {
  double sum = 0.0;
  std::size_t count = 0;
  double lower = 0.0, upper = 0.0;
  bool hasLower = false, hasUpper = false;
  const auto AddLower = [&](double g) {
    if (!hasLower || g > lower) lower = g;
    hasLower = true;
  };
  const auto AddUpper = [&](double g) {
    if (!hasUpper || g < upper) upper = g;
    hasUpper = true;
  };
  for (std::size_t m = 0; m < n; ++m) {
    const double C = C_bounds[m];
    if (!(C > 0.0)) continue;  // both variables pinned at 0: no condition on b
    const double a = betaAbove[m], b = betaBelow[m];
    if (a > 0.0 && a < C) {
      sum += gradAbove[m];
      count += 1;
    } else if (a > 0.0) {
      AddUpper(gradAbove[m]);
    } else {
      AddLower(gradAbove[m]);
    }
    if (b < 0.0 && b > -C) {
      sum += gradBelow[m];
      count += 1;
    } else if (b < 0.0) {
      AddLower(gradBelow[m]);
    } else {
      AddUpper(gradBelow[m]);
    }
  }
  if (count > 0) return sum / static_cast<double>(count);
  if (hasLower && hasUpper) return (lower + upper) * 0.5;
  if (hasLower) return lower;
  if (hasUpper) return upper;
  return 0.0;
}

}  // namespace ordo
