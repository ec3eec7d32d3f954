/*
 * Declares ordo_version, which takes no input and returns the version string and a struct
 * describing the build, both read from ThisBuild. OrdoVersionFunction makes the Signature once and
 * wraps it with its help text in a FunctionSpec for the hosts.
 */
#include "ordo_version_signature.hpp"

#include "build_info.hpp"

namespace ordo {
namespace {

void Run(const CallArgs&, OutputSink& out) {
  const BuildInfo build = ThisBuild();
  out.String(0, build.version);
  // The struct's field for the build tool is named build, not tool, and version repeats output 0.
  out.Struct(1, {{"version", build.version}, {"compiler", build.compiler}, {"flags", build.flags}, {"build", build.tool}});
}

Signature Make() {
  Signature s;
  s.function = "ordo_version";
  s.required = 0;
  s.outputs = {{"v", "the version of this ordo installation, a string such as '1.2.3'"},
               {"build",
                "a struct that says how the modules were built (quote it in a bug report): version, the same string "
                "as v; compiler, the compiler's name and version, e.g. 'GCC 12.2.0'; flags, the compiler flags of "
                "the build (the results, to the last bit, rely on -ffp-contract=off and on never using fast-math); "
                "build, what drove the build: 'CMake', 'make.m' or 'Octave package'"}};
  // No memory estimate is set; Run needs no scratch beyond its two outputs.
  s.run = Run;
  return s;
}

}  // namespace

const FunctionSpec& OrdoVersionFunction() {
  static const Signature sig = Make();
  static const FunctionSpec function{
      "ordo_version",
      {&sig},
      "no input",
      {"The version of ordo, and how its modules were built.", "", "",
       "[v, build] = ordo_version ();\n"
       "fprintf ('ordo %s, built by %s with %s\\n', v, build.compiler, ...\n"
       "         build.flags);",
       ""}};
  return function;
}

}  // namespace ordo
