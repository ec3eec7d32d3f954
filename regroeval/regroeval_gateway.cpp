// regroeval's entry point for MEX hosts; its argument lists and the steps of a call are in regroeval_signature.cpp.
#include "regroeval_signature.hpp"
#include "host_binding.hpp"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  ordo::host::RunMex(ordo::RegroevalFunction(), nlhs, plhs, nrhs, prhs);
}
