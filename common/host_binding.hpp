// The one layer between the host's MEX interface and the host-free core.
// A gateway hands its function's description (signature.hpp) and the host's
// arguments to RunMex, which turns each argument into a RawArg, checks the
// number of outputs, runs the call, and reports any failure as a host error
// with the identifier <function>:<mnemonic>. Nothing else includes mex.h.
//
// Failures are raised only after every scratch block of the call has been
// released, so a bad call never leaks, never crashes the host, and leaves the
// session running.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>

#include "errors.hpp"
#include "interrupt.hpp"
#include "mex.h"
#include "signature.hpp"

namespace ordo::host {

// Runs one call of `function` from the host: the form is chosen by the number
// of inputs; the outputs the caller did not ask for get scratch of the same
// size, so the core can always write every output it computes.
void RunMex(const FunctionSpec& function, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

// The host's "should stop" check (Ctrl-C pending), for StopScope.
bool HostStopRequested(void* context);

// Tells the host that the pending stop request has been handled by failing
// the call, so that it does not interrupt the next command as well.
void AcknowledgeHostStop();

// Records a failure in fixed storage and raises it as a host error once every
// scratch block of the failed call has been released.
class GatewayFailure {
 public:
  void Record(const char* function, const CallFailure& failure);
  void Record(const char* function, const char* mnemonic, const char* message);
  void RecordInterrupted(const char* function);
  [[noreturn]] void Raise() const;

 private:
  char id_[96] = {};
  char message_[512] = {};
};

// Runs a gateway body with the host's stop check installed and turns the
// failures of the core and of the binding into host errors with identifiers
// <function>:<mnemonic> (a stop is <function>:interrupted). The host's own
// exceptions pass through untouched.
template <class Body>
void RunGateway(const char* function, Body&& body) {
  GatewayFailure failure;
  {
    const CallFailure failed = Guarded([&] {
      const StopScope stop(HostStopRequested, nullptr);
      body();
    });
    if (!failed) return;
    failure.Record(function, failed);
  }
  failure.Raise();
}

}  // namespace ordo::host
