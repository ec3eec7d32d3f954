#include "ordo_version_signature.hpp"

#include "build_info.hpp"

namespace ordo {
namespace {

void Run(const CallArgs&, OutputSink& out) {
  const BuildInfo build = ThisBuild();
  out.String(0, build.version);
  out.Struct(1, {{"version", build.version}, {"compiler", build.compiler}, {"flags", build.flags}, {"build", build.tool}});
}

Signature Make() {
  Signature s;
  s.function = "ordo_version";
  s.required = 0;
  s.outputs = {{"v", "the version of ordo"},
               {"build", "a struct: version, compiler, flags and build (what drove the build)"}};
  s.run = Run;
  return s;
}

}  // namespace

const FunctionSpec& OrdoVersionFunction() {
  static const Signature sig = Make();
  static const FunctionSpec function{"ordo_version", {&sig}, "no input"};
  return function;
}

}  // namespace ordo
