/*
 * Checks numeric inputs and turns the first bad element into an InputError. The message names the
 * argument, the rule, the 1-based element (left out for a scalar) and the value. Each public check
 * scans in index order and stops at the first failure, so the element reported is the earliest one
 * in its scan.
 */
#include "checks.hpp"

#include <cmath>
#include <cstdio>
#include <string>

#include "errors.hpp"

namespace ordo {

namespace {

const char* Shown(double v, char* text, std::size_t size) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Inf" : "-Inf";
  // %.17g prints enough digits to tell any two doubles apart, so the value shown in the message
  // reads back as the same number.
  std::snprintf(text, size, "%.17g", v);
  return text;
}

// `element` is 0-based; a scalar is named without one.
[[noreturn]] void Refuse(const char* mnemonic, const char* argument, const char* rule, std::size_t element,
                         bool scalar, double v) {
  char number[40];
  char message[320];
  if (scalar)
    std::snprintf(message, sizeof message, "%s must be %s; got %s", argument, rule, Shown(v, number, sizeof number));
  else
    std::snprintf(message, sizeof message, "%s must be %s; element %zu is %s", argument, rule, element + 1,
                  Shown(v, number, sizeof number));
  throw InputError(mnemonic, message);
}

}  // namespace

void RequireFinite(const char* argument, const double* data, std::size_t count) {
  RequireFiniteEvery(argument, data, count, 0, 1);
}

void RequireFinite(const char* argument, double value) {
  if (!std::isfinite(value)) Refuse("notFinite", argument, "finite", 0, true, value);
}

void RequireFiniteEvery(const char* argument, const double* data, std::size_t count, std::size_t first,
                        std::size_t stride) {
  for (std::size_t k = 0; k < count; ++k) {
    // With first 2 and stride 3, the checks fall on 2, 5 and 8, and the message reports i + 1, the
    // element's place in the whole array.
    const std::size_t i = first + k * stride;
    if (!std::isfinite(data[i])) Refuse("notFinite", argument, "finite", i, false, data[i]);
  }
}

namespace {
void RequireBound(const char* argument, const double* data, std::size_t i) {
  if (!std::isfinite(data[i])) Refuse("notFinite", argument, "finite", i, false, data[i]);
  // The comparison -0.0 < 0.0 is false, so negative zero passes. Finiteness is tested first so
  // that a NaN is reported as notFinite rather than slipping past the comparison.
  if (data[i] < 0.0) Refuse("badBound", argument, "a non-negative bound", i, false, data[i]);
}
}  // namespace

void RequireBounds(const char* argument, const double* data, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) RequireBound(argument, data, i);
}

void RequireStatedBounds(const char* argument, const double* data, const double* stated, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (stated[i] != 0.0) RequireBound(argument, data, i);
}

}  // namespace ordo
