/*
 * Fills BuildInfo from build_config.hpp's macros and from a compiler string chosen at
 * preprocessing time out of the compiler's predefined macros.
 */
#include "build_info.hpp"

#include "build_config.hpp"

// Two levels so that an argument such as __GNUC__ is expanded to its number before # turns it into
// a string literal.
#define ORDO_STRINGIFY_(x) #x
#define ORDO_STRINGIFY(x) ORDO_STRINGIFY_(x)

// Checked from the most specific: Intel's and Apple's compilers also define
// __clang__, and Clang also defines __GNUC__.
#if defined(__INTEL_LLVM_COMPILER)
#define ORDO_COMPILER "Intel oneAPI " ORDO_STRINGIFY(__INTEL_LLVM_COMPILER)
#elif defined(__apple_build_version__)
#define ORDO_COMPILER \
  "Apple Clang " ORDO_STRINGIFY(__clang_major__) "." ORDO_STRINGIFY(__clang_minor__) "." ORDO_STRINGIFY(__clang_patchlevel__)
#elif defined(__clang__)
#define ORDO_COMPILER \
  "Clang " ORDO_STRINGIFY(__clang_major__) "." ORDO_STRINGIFY(__clang_minor__) "." ORDO_STRINGIFY(__clang_patchlevel__)
#elif defined(__GNUC__)
#define ORDO_COMPILER \
  "GCC " ORDO_STRINGIFY(__GNUC__) "." ORDO_STRINGIFY(__GNUC_MINOR__) "." ORDO_STRINGIFY(__GNUC_PATCHLEVEL__)
#elif defined(_MSC_FULL_VER)
#define ORDO_COMPILER "MSVC " ORDO_STRINGIFY(_MSC_FULL_VER)
#else
#define ORDO_COMPILER "unknown compiler"
#endif

namespace ordo {

// compiler is one literal formed by joining adjacent string literals; the other three fields come
// from build_config.hpp.
BuildInfo ThisBuild() { return BuildInfo{ORDO_VERSION, ORDO_COMPILER, ORDO_BUILD_FLAGS, ORDO_BUILD_TOOL}; }

}  // namespace ordo
