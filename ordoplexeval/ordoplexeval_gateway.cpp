// ordoplexeval's entry point for MEX hosts; its argument lists and the steps of a call are in ordoplexeval_signature.cpp.
#include "ordoplexeval_signature.hpp"
#include "host_binding.hpp"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  ordo::host::RunMex(ordo::OrdoplexevalFunction(), nlhs, plhs, nrhs, prhs);
}
