// ordo_version's entry point for MEX hosts; its argument lists and the steps of a call are in ordo_version_signature.cpp.
#include "ordo_version_signature.hpp"
#include "host_binding.hpp"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  ordo::host::RunMex(ordo::OrdoVersionFunction(), nlhs, plhs, nrhs, prhs);
}
