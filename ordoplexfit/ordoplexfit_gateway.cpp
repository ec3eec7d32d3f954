// ordoplexfit's entry point for MEX hosts; its argument lists and the steps of a call are in ordoplexfit_signature.cpp.
#include "ordoplexfit_signature.hpp"
#include "host_binding.hpp"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  ordo::host::RunMex(ordo::OrdoplexfitFunction(), nlhs, plhs, nrhs, prhs);
}
