// Refusals of numbers that would silently spoil a model, host-free so every
// binding reports them the same way. `argument` names the input as the caller
// counts it, e.g. "input 6 (C_bounds)".
#pragma once

#include <cstddef>

namespace ordo {

// Throws InputError "notFinite" naming the first element of data[0, count)
// that is NaN, Inf or -Inf.
void RequireFinite(const char* argument, const double* data, std::size_t count);

// The same for one scalar value.
void RequireFinite(const char* argument, double value);

// RequireFinite over the `count` elements data[first + k*stride]: the
// coefficients of an array of triples, say.
void RequireFiniteEvery(const char* argument, const double* data, std::size_t count, std::size_t first,
                        std::size_t stride);

// Bounds: the first element that is not finite ("notFinite") or negative
// ("badBound"; -0.0 is not negative) decides the error.
void RequireBounds(const char* argument, const double* data, std::size_t count);

// RequireBounds over only the elements i where stated[i] != 0.0 (a NaN
// counts as stated): the bounds of the pairs a margin matrix states.
void RequireStatedBounds(const char* argument, const double* data, const double* stated, std::size_t count);

}  // namespace ordo
