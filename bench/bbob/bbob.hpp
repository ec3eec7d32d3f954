// The 24 noiseless BBOB test functions (Hansen, Finck, Ros, Auger 2009,
// "Real-Parameter Black-Box Optimization Benchmarking 2009: Noiseless
// Functions Definitions"), written from their published definitions, with
// seeded instances.
//
// An instance (function id, dimension, instance number) draws its optimum
// x_opt, its optimal value f_opt, its rotations R and Q, its sign vector 1_+-
// and (Gallagher's functions) its peaks from a generator of our own, seeded
// by the three numbers, in the distributions the definitions give. The draws
// are ours: the same numbers always give the same instance, on every machine
// with an IEEE double libm of the usual accuracy, but instance k here is not
// COCO's instance k.
//
// Points are dim doubles; a batch is dim-by-count, column-major (one point per
// column), as the rest of ordo lays out points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "generator.hpp"

namespace ordo_bbob {

constexpr int kFunctionCount = 24;

// The function's short name ("sphere", "ellipsoid", ...), for tables.
// Requires 1 <= fid <= 24.
const char* FunctionName(int fid);

// A seeded generator: ordomin's xoshiro256** bits (seeded through
// splitmix64, uniform doubles from the top 53 bits), normal deviates by the
// Box-Muller transform. Our own, so that instances do not depend on the
// standard library's distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed);
  std::uint64_t Next();
  double Uniform();  // in [0, 1)
  double Normal();   // standard normal
  int Below(int n);  // uniform integer in 0 .. n-1, n >= 1

 private:
  ordo::ordomin::Generator bits_;
  bool has_spare_ = false;
  double spare_ = 0.0;
};

class Problem {
 public:
  // Throws std::invalid_argument unless 1 <= fid <= 24, 2 <= dim <= 10000
  // and instance >= 0.
  Problem(int fid, int dim, int instance);

  // f(x) for one point of dim values.
  double operator()(const double* x) const;
  // f of each column of the dim-by-count matrix X into f[0 .. count-1].
  void Evaluate(const double* X, std::size_t count, double* f) const;

  int fid() const { return fid_; }
  int dim() const { return dim_; }
  int instance() const { return instance_; }
  double fopt() const { return fopt_; }
  const std::vector<double>& xopt() const { return xopt_; }
  // The instance's rotations, dim-by-dim, row-major (R[i*dim + j]).
  const std::vector<double>& R() const { return R_; }
  const std::vector<double>& Q() const { return Q_; }

 private:
  double Value(const double* x, double* scratch) const;

  int fid_, dim_, instance_;
  double fopt_ = 0.0;
  std::vector<double> xopt_;
  std::vector<double> R_, Q_;
  std::vector<double> sign_;  // the vector 1_+- of the definitions
  // Per-coordinate constants of the function (its Lambda^alpha diagonal,
  // ill-conditioning weights or exponents), formed once per instance.
  std::vector<double> coef_;
  // Products of the fixed linear maps, formed once per instance (for example
  // Q Lambda^10 R of the attractive sector).
  std::vector<double> M_;
  // Gallagher's peaks: weights, the peaks' centres rotated by R (peak-major),
  // and each peak's diagonal C_i.
  std::vector<double> peak_weight_, peak_centre_, peak_scale_;
};

}  // namespace ordo_bbob
