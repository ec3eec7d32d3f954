// ordofit's entry point for MEX hosts; its argument lists and the steps of a call are in ordofit_signature.cpp.
#include "ordofit_signature.hpp"
#include "host_binding.hpp"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  ordo::host::RunMex(ordo::OrdofitFunction(), nlhs, plhs, nrhs, prhs);
}
