// Training driver of the epsilon-insensitive support vector regression model (regrofit).
//
// From ntraining points (columns of an nx-by-ntraining array) and a target
// each, it learns f(x) = bias + sum_i alpha[i] k(x_i, x), which follows the
// targets to within epsilon wherever the bounds C_bounds allow.
#pragma once

#include <cstddef>

#include "learning.hpp"

namespace ordo {

// What the regression learner is asked for.
struct RegressionParams {
  EncodingParams encoding;
  KernelRequest kernel;
  int niter = 0;                     // largest number of pair steps (<= 0: none)
  double tolerance = 0.0;            // stop once the violation gap is below it
  double epsilon = 0.0;              // half-width of the insensitive tube
  const double* C_bounds = nullptr;  // ntraining bounds of the coefficients
  // Megabytes for the Gram matrix: the whole matrix when it fits in them,
  // else a cache of as many columns as fit (at least 2), computed on demand.
  // 0: the whole matrix when it takes at most half the memory the system can
  // give, else a cache of kDefaultCacheMegabytes, at most a quarter of it.
  double cacheSize = 0.0;
};

// Above about a thousand columns the steps mostly find their columns in the
// cache (at 20,000 points, 100 MB computes 0.53 columns per step, 1 GB 0.04).
constexpr double kDefaultCacheMegabytes = 1024.0;

// How LearningRegression holds the Gram matrix of ntraining points.
struct GramStorage {
  bool whole = true;             // the whole matrix, as GramMatrix fills it
  std::size_t cacheColumns = 0;  // else a cache of this many columns
};
GramStorage GramStorageFor(int ntraining, double cacheSize);

// Where the regression learner writes its model.
struct RegressionModel {
  double* x_encoded;    // nx*ntraining: the points as the kernel saw them
  double* alpha;        // ntraining coefficients
  double* kernelScale;  // one value
  double* bias;         // one value
};

// In order: x_encoded = the encoding of x_training (or a copy); the Gram
// matrix of x_encoded, whole or a column at a time (GramStorageFor); then
// OptimizeRegression. Both ways give the same bits.
// Requires: y_training and C_bounds ntraining doubles; M_encoding nx*nx and
// x_center nx when encoding. With ntraining <= 0 or niter <= 0 no step is
// taken and the bias is 0.0. `steps`, when given, receives the number of
// optimizer steps.
// Throws OutOfMemory when the Gram matrix (ntraining^2 doubles, or the
// cache) or the optimizer's arrays cannot be had.
void LearningRegression(const double* x_training, const double* y_training, int nx, int ntraining,
                        const RegressionParams& params, const RegressionModel& model, int* steps = nullptr);

// Bytes of scratch that LearningRegression holds at once.
std::size_t LearningRegressionScratchBytes(int nx, int ntraining, double cacheSize = 0.0);

}  // namespace ordo
