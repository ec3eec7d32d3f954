// What every gateway test starts with: the stand-in host, the entry point of
// each gateway (its mexFunction, renamed <function>_mexFunction so that all
// of them link into one program), and the short names the tests use.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "shim.hpp"

void ordofit_mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
void ordoeval_mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
void regrofit_mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
void regroeval_mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
void ordoplexfit_mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
void ordoplexeval_mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
void orderloss_mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
void ordo_version_mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

namespace gateway_test {

using shim::Invoke;
using shim::Kind;
using shim::Make;
using shim::Matrix;
using shim::Scalar;
using Args = std::vector<std::shared_ptr<mxArray>>;

}  // namespace gateway_test
