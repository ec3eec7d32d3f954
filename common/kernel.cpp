#include "kernel.hpp"

#include "parallel.hpp"

namespace ordo {

namespace {

// out[t] = -(d[t] / divisor), vectorised by the compiler for the instruction
// set of the function it is inlined into (division and negation are exact in
// every width).
__attribute__((always_inline)) inline void Exponents(const double* d, double* out, std::size_t n, double divisor) {
  for (std::size_t t = 0; t < n; ++t) out[t] = -(d[t] / divisor);
}
void ExponentsPlain(const double* d, double* out, std::size_t n, double divisor) { Exponents(d, out, n, divisor); }
#if ORDO_AVX2_PATHS
__attribute__((target("avx2"))) void ExponentsAvx2(const double* d, double* out, std::size_t n, double divisor) {
  Exponents(d, out, n, divisor);
}
#endif

}  // namespace

void GaussianValues(const double* d, double* values, std::size_t n, double divisor) {
  if (divisor == 0.0) {
    for (std::size_t t = 0; t < n; ++t) values[t] = GaussianValue(d[t], divisor);
    return;
  }
  // exp(-(d / divisor)) as GaussianValue computes it, in two passes: the
  // exponents, then the library's exp of each.
#if ORDO_AVX2_PATHS
  if (ActiveInstructionSet() == InstructionSet::kAvx2)
    ExponentsAvx2(d, values, n, divisor);
  else
#endif
    ExponentsPlain(d, values, n, divisor);
  for (std::size_t t = 0; t < n; ++t) values[t] = std::exp(values[t]);
}


Kernel Kernel::FromSelector(KernelType selector, double param, double power) {
  if (selector == kGaussianKernel) return Kernel(Kind::kGaussian, param, 0.0);
  if (selector == kPolynomialKernel) return Kernel(Kind::kPolynomial, param, power);
  return Kernel(Kind::kConstant, 0.0, 0.0);
}

KernelInputs Kernel::InputsReadBy(KernelType selector) {
  KernelInputs read;
  if (selector == kGaussianKernel) {
    read.width = true;
    read.divisor = true;
  } else if (selector == kPolynomialKernel) {
    read.offset = true;
    read.power = true;
  }
  return read;
}

}  // namespace ordo
