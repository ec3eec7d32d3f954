// ordoeval's entry point for MEX hosts; its argument lists and the steps of a call are in ordoeval_signature.cpp.
#include "ordoeval_signature.hpp"
#include "host_binding.hpp"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  ordo::host::RunMex(ordo::OrdoevalFunction(), nlhs, plhs, nrhs, prhs);
}
