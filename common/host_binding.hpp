// The one layer between the host's MEX interface and the host-free core:
// argument counts, validated reads of scalars and arrays, output creation and
// error reporting with identifiers <function>:<mnemonic>. Every gateway uses
// it; nothing else includes mex.h.
//
// Errors found here are thrown as InputError and reported by RunGateway after
// the gateway's scratch has been released, so a bad call never leaks, never
// crashes the host, and leaves the session running.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "errors.hpp"
#include "interrupt.hpp"
#include "query.hpp"
#include "mex.h"

namespace ordo::host {

// "input 6 (C_bounds)" for the input at 0-based position `index`.
std::string Label(int index, const char* name);

// Throws <function>:nargin unless nrhs is one of `allowed`; `expected` reads
// like "15 inputs (full form) or 13 inputs (compact form)".
void CheckInputCount(int nrhs, std::initializer_list<int> allowed, const char* expected);

// An array input, already checked to be real, non-sparse doubles.
class ArrayArg {
 public:
  ArrayArg(int position, const char* name, const double* data, std::size_t count)
      : position_(position), name_(name), data_(data), count_(count) {}
  std::size_t count() const { return count_; }
  // "input 6 (C_bounds)", as errors name it.
  std::string Label() const;
  // The data, after checking that it holds at least `needed` elements
  // (<function>:tooShort otherwise).
  const double* Require(std::size_t needed) const;

 private:
  int position_;  // 1-based, as the caller counts arguments
  const char* name_;
  const double* data_;
  std::size_t count_;
};

// The encoding inputs a call reads: M_encoding (nx*nx values) and x_center
// (nx values) when doEncoding is exactly 1; when it is not, neither is read
// and both stay null.
struct EncodingInputs {
  const double* M_encoding = nullptr;
  const double* x_center = nullptr;
};
EncodingInputs RequireEncoding(const ArrayArg& M_encoding, const ArrayArg& x_center, int nx, int doEncoding);

// An evaluator's query preparation: the encoding when doEncoding is exactly 1,
// its arrays checked as RequireEncoding checks them.
QueryPreparation RequireQueryPreparation(const ArrayArg& M_encoding, const ArrayArg& x_center, int nx,
                                         int doEncoding);

// An evaluator's model checks: M_encoding and x_center when the queries are
// encoded; the kernel parameters (inputs at 0-based positions paramIndex and
// powerIndex) that `kernel` reads: the divisor or offset for the Gaussian and
// polynomial kernels, the power for the polynomial one. <function>:notFinite.
void RequireFiniteEncoding(const ArrayArg& M_encoding, const ArrayArg& x_center, const QueryPreparation& prep,
                           int nx);
void RequireFiniteKernel(int kernel, int paramIndex, double kernelParam, int powerIndex, double poly_power);

// Bytes of scratch an evaluator holds at once: the kernel row and the
// prepared point.
std::size_t EvaluationScratchBytes(int nx, int ntraining);

class Inputs;

// The five inputs that every evaluator of a matrix of points starts with,
// inputs 1 to 5 in this order.
struct QueryInputs {
  ArrayArg x_training, x_eval;
  int neval;  // not negative
  int nx, ntraining;

  // The model's nx*ntraining training values and the first neval query
  // points, each checked for length.
  const double* TrainingPoints() const;
  const double* QueryPoints() const;
};
QueryInputs ReadQueryInputs(const Inputs& in);

// Reads the inputs of one call by position (0-based, as prhs).
class Inputs {
 public:
  Inputs(int nrhs, const mxArray* const* prhs) : nrhs_(nrhs), prhs_(prhs) {}

  // A real numeric or logical scalar, read by value (<function>:notScalar otherwise).
  double Double(int index, const char* name) const;
  // A scalar that is finite and within the range of int, truncated toward
  // zero: 5.7 gives 5 (<function>:badInteger otherwise).
  int Integer(int index, const char* name) const;
  // As Integer, and not negative (<function>:negativeCount otherwise).
  int Count(int index, const char* name) const;
  // A real, non-sparse double array of any shape (<function>:notDouble otherwise).
  ArrayArg Array(int index, const char* name) const;

  // True when input `index` has nx rows and ntraining columns.
  bool ShapeMatches(int index, int nx, int ntraining) const;
  std::size_t Rows(int index) const;
  std::size_t Columns(int index) const;

 private:
  const mxArray* CheckedScalar(int index, const char* name) const;
  int nrhs_;
  const mxArray* const* prhs_;
};

// Creates the outputs of one call. Only the outputs the caller asked for (at
// least one, for `ans`) go to the host: the host's output slots end there.
// The others get scratch of the same size, so the core can always write every
// output it computes.
class Outputs {
 public:
  // Throws <function>:nargout when more than `available` outputs are requested.
  Outputs(int nlhs, mxArray** plhs, int available);
  // A zero-filled rows-by-cols double matrix for output `slot`; returns its data.
  double* Create(int slot, std::size_t rows, std::size_t cols);
  // A character row vector holding `text`, for output `slot` when requested.
  void CreateString(int slot, const char* text);
  // A 1-by-1 struct whose fields (name, text) hold character row vectors,
  // for output `slot` when requested.
  void CreateStruct(int slot, std::initializer_list<std::pair<const char*, const char*>> fields);

 private:
  int stored_;
  mxArray** plhs_;
  std::vector<std::vector<double>> unrequested_;
};

// printf-style text to the host's console (the argument trace and shape messages).
void Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The host's "should stop" check (Ctrl-C pending), for StopScope.
bool HostStopRequested(void* context);

// Tells the host that the pending stop request has been handled by failing
// the call, so that it does not interrupt the next command as well.
void AcknowledgeHostStop();

// Records a failure in fixed storage and raises it as a host error once every
// scratch block of the failed call has been released.
class GatewayFailure {
 public:
  void Record(const char* function, const char* mnemonic, const char* message);
  void RecordOutOfMemory(const char* function, std::size_t bytes, std::size_t available = 0);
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
  try {
    const StopScope stop(HostStopRequested, nullptr);
    body();
    return;
  } catch (const Interrupted&) {
    failure.RecordInterrupted(function);
  } catch (const InputError& e) {
    failure.Record(function, e.mnemonic().c_str(), e.what());
  } catch (const OutOfMemory& e) {
    failure.RecordOutOfMemory(function, e.bytes(), e.available());
  } catch (const std::bad_alloc&) {
    failure.RecordOutOfMemory(function, 0);
  } catch (const std::length_error&) {
    failure.RecordOutOfMemory(function, 0);
  }
  failure.Raise();
}

}  // namespace ordo::host
