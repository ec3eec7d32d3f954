// What this build of ordo is: its version, the compiler that built it and the
// flags it was built with. Results depend on the flags (-ffp-contract=off,
// never fast-math), so a bug report that quotes them says which bits to expect.
#pragma once

namespace ordo {

struct BuildInfo {
  const char* version;   // the project's version, e.g. "0.1.0"
  const char* compiler;  // name and version from the compiler's predefined macros, e.g. "GCC 12.2.0"
  const char* flags;     // the compiler flags the build passed
  const char* tool;      // what drove the build: "CMake", "make.m" or "Octave package"
};

BuildInfo ThisBuild();

}  // namespace ordo
