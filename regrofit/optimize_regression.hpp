// Dual optimizer of the epsilon-insensitive support vector regression model.
#pragma once

#include <cstddef>

namespace ordo {

class KernelColumns;

// Trains the regression coefficients over the Gram matrix K of n points.
//
// Requires: K holds n*n doubles, column-major and exactly symmetric (as
// GramMatrix fills it: K(p, m) and K(m, p) are the same bits); y_training and
// C_bounds hold n doubles; alpha has room for n doubles.
// Ensures: alpha[m] = a+_m - a-_m, the above-tube minus the below-tube
// variable of point m; *bias is the constant term of
// f(x) = bias + sum_m alpha[m] k(x_m, x). With n <= 0 or niter <= 0 no step
// is taken and *bias is 0.0. When `steps` is given it receives the number of
// steps taken. Steps run on `threads` threads (0: one below 2048 points,
// else up to DefaultThreadCount() and ProcessorsFree(), at least 1024 points
// each); every count gives the same bits. Threads that find themselves
// sharing processors (they spend a tenth of the time yielding to each other)
// leave the rest of the run to the calling thread within a few steps. Throws OutOfMemory when the working arrays cannot be
// had: 2*n doubles, and 2.5*n doubles per thread (at most 16 threads unless
// ORDO_NUM_THREADS asks for more). Throws Interrupted when the host's stop
// check (interrupt.hpp) says stop.
void OptimizeRegression(int n, const double* K, const double* y_training, double epsilon, const double* C_bounds,
                        double tolerance, int niter, double* alpha, double* bias, int* steps = nullptr,
                        unsigned threads = 0);

// The same over a Gram matrix given a column at a time (n =
// columns.points()), with the same bits: the columns the steps need are
// computed on demand into a cache of `cacheColumns` columns of n doubles (at
// least 2, at most n), the least recently used one giving way. Throws
// OutOfMemory also when the cache cannot be had.
void OptimizeRegression(const KernelColumns& columns, std::size_t cacheColumns, const double* y_training,
                        double epsilon, const double* C_bounds, double tolerance, int niter, double* alpha,
                        double* bias, int* steps = nullptr, unsigned threads = 0);

}  // namespace ordo
