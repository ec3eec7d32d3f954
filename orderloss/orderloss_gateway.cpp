// orderloss: fraction of pairs that a list of values fails to put in strictly
// increasing order.
//   err = orderloss(ranking, npoints)
#include "host_binding.hpp"
#include "memory.hpp"
#include "order_loss.hpp"
#include "scratch.hpp"

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  ordo::host::RunGateway("orderloss", [&] {
    ordo::host::CheckInputCount(nrhs, {2}, "2 inputs");
    const ordo::host::Inputs in(nrhs, prhs);
    ordo::host::Outputs out(nlhs, plhs, 1);
    const ordo::host::ArrayArg ranking = in.Array(0, "ranking");
    const int npoints = in.Integer(1, "npoints");
    const double* values = ranking.Require(ordo::CountOf(npoints));
    ordo::MemoryPlan().Doubles(ordo::CheckedMul(ordo::CountOf(npoints), 2)).Require();  // the merge count's two buffers
    double* err = out.Create(0, 1, 1);
    *err = ordo::OrderLoss(values, npoints);
  });
}
