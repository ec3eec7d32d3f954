// The kernels, in one place.
//
// A Kernel is a value: its kind and its parameters. Each kind is a small
// struct that says which sum over a pair of points its value is a function
// of (the squared distance or the dot product), how it gets its width when a
// learner builds a Gram matrix, and its value of that sum. Kernel::Visit
// calls a generic body with the concrete kind, so the Gram matrix, the pair
// terms and the evaluators keep loops specialised per kind, with no virtual
// call per pair.
//
// Adding a kind: its struct and a case in Kernel (this header), its selector
// and the inputs it reads (kernel.cpp), and its tests.
#pragma once

#include <cmath>
#include <cstddef>

namespace ordo {

// The hosts' kernel selector: 0 Gaussian, 1 polynomial; any other value is
// accepted and gives the constant kernel -1.0.
using KernelType = int;
constexpr KernelType kGaussianKernel = 0;
constexpr KernelType kPolynomialKernel = 1;

// The Gaussian kernel's value for squared distance d: exp(-(d / divisor)).
// A divisor of 0 (+0.0 or -0.0: all points equal, or sigma_A 0) takes the
// limit as the divisor goes to 0 from above instead of 0/0: 1 where the points
// coincide (d = 0), 0 elsewhere; a NaN distance stays NaN. Every other
// divisor gives exactly the bits of the plain formula.
inline double GaussianValue(double d, double divisor) {
  if (divisor == 0.0) return d == 0.0 ? 1.0 : (d > 0.0 ? 0.0 : d);
  return std::exp(-(d / divisor));
}

// values[t] = GaussianValue(d[t], divisor) for t < n, with the same bits; d
// and values may be the same array. The divisions run several at a time.
void GaussianValues(const double* d, double* values, std::size_t n, double divisor);

// The sum over a pair of points that a kernel's value is a function of.
enum class PairSum {
  kSquaredDistance,  // sum of (x[k] - y[k])^2 in ascending k from 0.0
  kDot,              // sum of x[k] * y[k] in ascending k from 0.0
  kNone,             // the value does not depend on the points
};

// What a learner asks for: the selector, the width rule of the kernels that
// take their width from the points (sigma = sigma_A * (mean pairwise
// distance)^sigma_Pow, kernelScale = 2*sigma^2), and the polynomial kernel's
// offset and power.
struct KernelRequest {
  KernelType type = kGaussianKernel;
  double sigma_A = 1.0, sigma_Pow = 1.0;
  double poly_offset = 0.0, poly_power = 1.0;
};

// exp(-(d / divisor)), with the zero-divisor limit of GaussianValue.
struct GaussianKernel {
  static constexpr PairSum kSum = PairSum::kSquaredDistance;
  static constexpr bool kWidthFromDistances = true;  // its divisor is the learner's kernelScale
  static constexpr bool kUnitDiagonal = true;        // k(x, x) is exactly 1.0 in a Gram matrix
  double divisor;

  static GaussianKernel ForLearner(const KernelRequest&, double kernelScale) { return {kernelScale}; }
  double Value(double d) const { return GaussianValue(d, divisor); }
  void Values(const double* sums, double* out, std::size_t n) const { GaussianValues(sums, out, n, divisor); }
};

// (dot + offset)^power, with the C library's pow.
struct PolynomialKernel {
  static constexpr PairSum kSum = PairSum::kDot;
  static constexpr bool kWidthFromDistances = false;
  static constexpr bool kUnitDiagonal = false;
  double offset, power;

  static PolynomialKernel ForLearner(const KernelRequest& r, double) { return {r.poly_offset, r.poly_power}; }
  double Value(double dot) const { return std::pow(dot + offset, power); }
  void Values(const double* sums, double* out, std::size_t n) const {
    for (std::size_t t = 0; t < n; ++t) out[t] = Value(sums[t]);
  }
};

// -1.0 everywhere.
struct ConstantKernel {
  static constexpr PairSum kSum = PairSum::kNone;
  static constexpr bool kWidthFromDistances = false;
  static constexpr bool kUnitDiagonal = false;

  static ConstantKernel ForLearner(const KernelRequest&, double) { return {}; }
  double Value(double) const { return -1.0; }
  void Values(const double*, double* out, std::size_t n) const {
    for (std::size_t t = 0; t < n; ++t) out[t] = -1.0;
  }
};

// Which of the hosts' kernel inputs a selector's kernel reads, so that the
// input checks ask only for those: a learner's width (sigma_A, sigma_Pow),
// its polynomial offset and power; an evaluator's divisor or offset
// (kernelParam) and power.
struct KernelInputs {
  bool width = false;
  bool divisor = false;
  bool offset = false;
  bool power = false;
};

class Kernel {
 public:
  enum class Kind { kGaussian, kPolynomial, kConstant };

  // The kernel a selector names, with an evaluator's parameters: `param` is
  // the Gaussian divisor or the polynomial offset, `power` the polynomial power.
  static Kernel FromSelector(KernelType selector, double param, double power);
  static KernelInputs InputsReadBy(KernelType selector);

  Kind kind() const { return kind_; }

  // body(k) with k this kernel's concrete kind; returns what body returns.
  template <class Body>
  decltype(auto) Visit(Body&& body) const {
    switch (kind_) {
      case Kind::kGaussian: return body(GaussianKernel{param_});
      case Kind::kPolynomial: return body(PolynomialKernel{param_, power_});
      default: return body(ConstantKernel{});
    }
  }

  // The kind a learner's request names, for a body that builds its kernel
  // with K::ForLearner once the Gram matrix has its width.
  template <class Body>
  static decltype(auto) VisitRequest(const KernelRequest& request, Body&& body) {
    switch (FromSelector(request.type, 0.0, 0.0).kind_) {
      case Kind::kGaussian: return body(GaussianKernel{0.0});
      case Kind::kPolynomial: return body(PolynomialKernel{0.0, 0.0});
      default: return body(ConstantKernel{});
    }
  }

 private:
  Kernel(Kind kind, double param, double power) : kind_(kind), param_(param), power_(power) {}
  Kind kind_;
  double param_;
  double power_;
};

// The sum of kind `sum` over points x and y of dimension n, in ascending order
// from 0.0 (0.0 for kNone).
template <PairSum sum>
inline double PairSumOf(const double* x, const double* y, int n) {
  double s = 0.0;
  for (int i = 0; i < n; ++i) {
    if (sum == PairSum::kSquaredDistance) {
      const double t = x[i] - y[i];
      s = s + t * t;
    } else if (sum == PairSum::kDot) {
      s = s + x[i] * y[i];
    }
  }
  return s;
}

// k(x, y) for points of dimension n.
inline double KernelOf(const Kernel& kernel, const double* x, const double* y, int n) {
  return kernel.Visit([&](const auto k) { return k.Value(PairSumOf<decltype(k)::kSum>(x, y, n)); });
}

}  // namespace ordo
