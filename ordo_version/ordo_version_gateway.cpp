// ordo_version: the version of ordo and how this module was built.
//   v = ordo_version
//   [v, build] = ordo_version
#include "build_info.hpp"
#include "host_binding.hpp"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  (void)prhs;
  ordo::host::RunGateway("ordo_version", [&] {
    ordo::host::CheckInputCount(nrhs, {0}, "no input");
    ordo::host::Outputs out(nlhs, plhs, 2);
    const ordo::BuildInfo build = ordo::ThisBuild();
    out.CreateString(0, build.version);
    out.CreateStruct(1, {{"version", build.version},
                         {"compiler", build.compiler},
                         {"flags", build.flags},
                         {"build", build.tool}});
  });
}
