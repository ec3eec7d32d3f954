// The covariance matrix adaptation evolution strategy (CMA-ES) with its
// default parameters: weighted recombination of the best mu of lambda points,
// cumulative step-size adaptation, rank-one and rank-mu covariance update;
// optionally the active update, where the worst lambda - mu steps enter the
// rank-mu term with negative weights and so shrink C along them.
//
// A generation draws z_k ~ N(0, I), y_k = B * (D .* z_k), x_k = m + sigma*y_k
// (C = B*diag(D^2)*B'); once ranked, the mean moves to the weighted mean of
// the best mu points, the evolution paths ps and pc accumulate the steps, and
// C and sigma follow them. Matrices are n-by-n, column-major.
#pragma once

#include <vector>

#include "generator.hpp"

namespace ordo::ordomin {

// The strategy's constants for dimension n and population lambda.
struct StrategyParameters {
  int n = 0, lambda = 0, mu = 0;
  std::vector<double> weights;  // mu positive recombination weights, summing to 1
  double mueff = 0, cs = 0, ds = 0, cc = 0, c1 = 0, cmu = 0, chiN = 0;
  // Active update: lambda - mu weights (<= 0) of the ranks mu+1 ... lambda,
  // log-shaped like the positive ones and scaled so that their absolute sum
  // is min(1 + c1/cmu, 1 + 2 mueff_neg/(mueff + 2), (1 - c1 - cmu)/(n cmu));
  // empty when the update is plain.
  std::vector<double> negativeWeights;
  double negativeSum = 0;  // the sum of negativeWeights (<= 0)

  static StrategyParameters Default(int n, int lambda, bool active = false);
};

// The search distribution and its paths.
struct Distribution {
  std::vector<double> mean;  // n
  double sigma = 0;
  std::vector<double> C, B;  // n*n; B's columns the eigenvectors of C
  std::vector<double> D;     // n, square roots of C's eigenvalues
  std::vector<double> pc, ps;
  int generation = 0;        // generations updated so far
  int eigenGeneration = 0;   // the generation of the last decomposition

  static Distribution Start(const std::vector<double>& x0, double sigma0);
};

// z (n values) into y = B*(D.*z) and x = mean + sigma*y.
void Transform(const Distribution& d, int n, const double* z, double* y, double* x);

// One update from the generation's lambda columns z and y (n-by-lambda) and
// its ranking `order` (indices best first). With negative weights, C becomes
//   (1 - c1 - cmu*sum(w)) C + c1 (pc pc' + (1 - hsig) cc (2 - cc) C) + cmu sum_k w_k' y_k y_k'
// over all lambda ranks, w_k' = w_k for the best mu and w_k * n / |z_k|^2
// for the others (|z_k| = |C^(-1/2) y_k|: the shrinking step has unit length
// in the distribution's metric). Decomposes C again when due;
// returns false when C is no longer a sound covariance matrix (not finite, an
// eigenvalue <= 0, or a condition above 1e14): the run must stop.
bool Update(const StrategyParameters& p, Distribution& d, const double* z, const double* y, const int* order);

// (C^(-1/2) / sigma)', stored so that M' * (x - mean) takes x to the
// distribution's unit sphere (the learners encode with M' * (x - center)).
std::vector<double> InverseRootOverSigma(const Distribution& d, int n);

}  // namespace ordo::ordomin
