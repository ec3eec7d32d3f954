// bbob_eval for Octave and MATLAB: values of a BBOB test function, or its
// optimum. See bbob_eval.m for the usage.
#include <mex.h>

#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>

#include "bbob.hpp"

namespace {

// The last instance asked for, kept so that an optimizer calling once per
// point does not redraw the rotations each time. Only a memo: an instance is
// a pure function of its three numbers.
std::unique_ptr<ordo_bbob::Problem> last_problem;

bool ReadInteger(const mxArray* a, int* out) {
  if (!(mxIsNumeric(a) || mxIsLogical(a)) || mxIsComplex(a) || mxIsSparse(a) || mxGetNumberOfElements(a) != 1)
    return false;
  const double v = mxGetScalar(a);
  if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 1e9) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  static char message[512];
  const char* id = nullptr;
  {
    if (nrhs != 3 && nrhs != 4) {
      id = "bbob_eval:nargin";
      std::snprintf(message, sizeof message, "bbob_eval takes 3 or 4 inputs (fid, dim, instance[, X]), got %d", nrhs);
    }
    int numbers[3] = {0, 0, 0};
    const char* names[3] = {"fid", "dim", "instance"};
    for (int k = 0; !id && k < 3; ++k)
      if (!ReadInteger(prhs[k], &numbers[k])) {
        id = "bbob_eval:badInteger";
        std::snprintf(message, sizeof message, "%s must be a real integer scalar", names[k]);
      }
    if (!id && nrhs == 4 && (!mxIsDouble(prhs[3]) || mxIsComplex(prhs[3]) || mxIsSparse(prhs[3]) ||
                             static_cast<long>(mxGetM(prhs[3])) != numbers[1])) {
      id = "bbob_eval:badX";
      std::snprintf(message, sizeof message, "X must be a real double matrix of %d rows (one point per column)",
                    numbers[1]);
    }
    if (!id) {
      try {
        if (!last_problem || last_problem->fid() != numbers[0] || last_problem->dim() != numbers[1] ||
            last_problem->instance() != numbers[2]) {
          last_problem.reset();
          last_problem = std::make_unique<ordo_bbob::Problem>(numbers[0], numbers[1], numbers[2]);
        }
        const ordo_bbob::Problem& p = *last_problem;
        if (nrhs == 4) {
          const std::size_t count = mxGetN(prhs[3]);
          plhs[0] = mxCreateDoubleMatrix(1, count, mxREAL);
          p.Evaluate(mxGetPr(prhs[3]), count, mxGetPr(plhs[0]));
        } else {
          plhs[0] = mxCreateDoubleScalar(p.fopt());
          if (nlhs > 1) {
            plhs[1] = mxCreateDoubleMatrix(p.dim(), 1, mxREAL);
            double* x = mxGetPr(plhs[1]);
            for (int i = 0; i < p.dim(); ++i) x[i] = p.xopt()[i];
          }
        }
      } catch (const std::exception& e) {
        id = "bbob_eval:badArgument";
        std::snprintf(message, sizeof message, "%s", e.what());
      }
    }
  }
  if (id) mexErrMsgIdAndTxt(id, "%s", message);
}
