// regrofit's entry point for MEX hosts; its argument lists and the steps of a call are in regrofit_signature.cpp.
#include "regrofit_signature.hpp"
#include "host_binding.hpp"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  ordo::host::RunMex(ordo::RegrofitFunction(), nlhs, plhs, nrhs, prhs);
}
