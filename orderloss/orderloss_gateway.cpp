// orderloss's entry point for MEX hosts; its argument lists and the steps of a call are in orderloss_signature.cpp.
#include "orderloss_signature.hpp"
#include "host_binding.hpp"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  ordo::host::RunMex(ordo::OrderlossFunction(), nlhs, plhs, nrhs, prhs);
}
