// Training driver of the pairwise ranking model (ordofit).
//
// The caller gives ntraining points, one per column of an nx-by-ntraining
// array, best first. The model f(x) = sum_p alpha[p] (k(x_p, x) - k(x_{p+1}, x))
// is trained so that every point scores at least epsilon above the next.
#pragma once

#include <cstddef>

#include "learning.hpp"
#include "optimize_l.hpp"

namespace ordo {

// What the ranking learner is asked for.
struct RankingParams {
  EncodingParams encoding;
  KernelRequest kernel;
  int niter = 0;                     // coordinate steps of the optimizer
  double epsilon = 0.0;              // the score margin between consecutive points
  const double* C_bounds = nullptr;  // ntraining-1 bounds of alpha, also its start (full form)
  bool normalize = false;            // rescale each encoded coordinate to [0, 1]
  RankingForm form = RankingForm::kFull;
  const unsigned* seed = nullptr;    // compact form: null draws the start from rand()
};

// Where the ranking learner writes its model.
struct RankingModel {
  double* x_encoded;              // nx*ntraining: the points as the kernel saw them
  double* alpha;                  // ntraining-1 coefficients, one per consecutive pair
  double* kernelScale;            // one value
  double* x_min = nullptr;        // nx lower bounds of the rescaling, written when normalize
  double* x_max = nullptr;        // nx upper bounds, likewise
};

// In order: x_encoded = the encoding of x_training (or a copy); the
// per-coordinate rescaling to [0, 1] when asked; the Gram matrix; OptimizeL.
// The compact form (RankingForm::kCompact) starts from a random fraction of
// the bounds (see OptimizeL) and takes the kernel the caller gives it: the
// historical compact form always asks for the Gaussian one.
// Requires: arrays of the lengths stated above; M_encoding nx*nx and x_center
// nx when encoding. With fewer than two points there is no pair and alpha is
// not written.
// Throws OutOfMemory when the scratch (about 2*ntraining^2 doubles) cannot be had.
void Learning(const double* x_training, int nx, int ntraining, const RankingParams& params, const RankingModel& model);

// Bytes of scratch that either form of Learning holds at once.
std::size_t LearningScratchBytes(int nx, int ntraining);

// Rescales each coordinate of the npoints columns of x to [0, 1] in place:
// x(k, i) = (x(k, i) - x_min[k]) / (x_max[k] - x_min[k]), with the bounds taken
// over all columns by strict comparisons (a NaN never replaces a bound).
// With no point, nothing is written.
void Normalization(double* x, int npoints, int nx, double* x_min, double* x_max);

}  // namespace ordo
