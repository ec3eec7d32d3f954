#include "host_binding.hpp"

#include <cmath>
#include <cstdio>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "checks.hpp"
#include "kernels.hpp"
#include "memory.hpp"
#include "scratch.hpp"

// Octave's mex.h defines HAVE_OCTAVE; MATLAB's mex builds define MATLAB_MEX_FILE.
#if defined(HAVE_OCTAVE)
#include "quit.h"
#include "sighandlers.h"
#elif defined(MATLAB_MEX_FILE)
// MATLAB's interrupt flag, exported by libut (undocumented, widely used).
extern "C" bool utIsInterruptPending(void);
extern "C" bool utSetInterruptPending(bool);
#endif

namespace ordo::host {

namespace {

// "1x3 complex double", "0x0 double", "2x2 sparse logical", "1x5 char".
std::string Describe(const mxArray* a) {
  std::string text = std::to_string(mxGetM(a)) + "x" + std::to_string(mxGetN(a)) + " ";
  if (mxIsSparse(a)) text += "sparse ";
  if (mxIsComplex(a)) text += "complex ";
  text += mxGetClassName(a);
  return text;
}

std::string Argument(int index, const char* name) { return Label(index, name); }

}  // namespace

std::string Label(int index, const char* name) { return "input " + std::to_string(index + 1) + " (" + name + ")"; }

std::string ArrayArg::Label() const { return host::Label(position_ - 1, name_); }

void CheckInputCount(int nrhs, std::initializer_list<int> allowed, const char* expected) {
  for (int n : allowed)
    if (nrhs == n) return;
  throw InputError("nargin", std::string("expected ") + expected + "; got " + std::to_string(nrhs));
}

const double* ArrayArg::Require(std::size_t needed) const {
  if (count_ < needed)
    throw InputError("tooShort", Argument(position_ - 1, name_) + " must hold at least " + std::to_string(needed) +
                                     " values; it has " + std::to_string(count_));
  return data_;
}

EncodingInputs RequireEncoding(const ArrayArg& M_encoding, const ArrayArg& x_center, int nx, int doEncoding) {
  if (doEncoding != 1) return EncodingInputs{};
  const std::size_t dim = CountOf(nx);
  const double* M = M_encoding.Require(CheckedMul(dim, dim));
  return EncodingInputs{M, x_center.Require(dim)};
}

QueryPreparation RequireQueryPreparation(const ArrayArg& M_encoding, const ArrayArg& x_center, int nx,
                                         int doEncoding) {
  const EncodingInputs encoding = RequireEncoding(M_encoding, x_center, nx, doEncoding);
  return QueryPreparation{doEncoding == 1, encoding.M_encoding, encoding.x_center};
}

void RequireFiniteEncoding(const ArrayArg& M_encoding, const ArrayArg& x_center, const QueryPreparation& prep,
                           int nx) {
  if (!prep.encode) return;
  const std::size_t dim = CountOf(nx);
  RequireFinite(M_encoding.Label().c_str(), prep.M_encoding, CheckedMul(dim, dim));
  RequireFinite(x_center.Label().c_str(), prep.x_center, dim);
}

void RequireFiniteKernel(int kernel, int paramIndex, double kernelParam, int powerIndex, double poly_power) {
  if (kernel != kGaussianKernel && kernel != kPolynomialKernel) return;
  RequireFinite(Label(paramIndex, "kernelParam").c_str(), kernelParam);
  if (kernel == kPolynomialKernel) RequireFinite(Label(powerIndex, "poly_power").c_str(), poly_power);
}

std::size_t EvaluationScratchBytes(int nx, int ntraining) {
  return MemoryPlan().Doubles(CountOf(ntraining)).Doubles(CheckedMul(CountOf(nx), 2)).total();
}

QueryInputs ReadQueryInputs(const Inputs& in) {
  return QueryInputs{in.Array(0, "x_training"), in.Array(1, "x_eval"), in.Count(2, "neval"), in.Integer(3, "nx"),
                     in.Integer(4, "ntraining")};
}

const double* QueryInputs::TrainingPoints() const {
  return x_training.Require(CheckedMul(CountOf(nx), CountOf(ntraining)));
}

const double* QueryInputs::QueryPoints() const { return x_eval.Require(CheckedMul(CountOf(neval), CountOf(nx))); }

const mxArray* Inputs::CheckedScalar(int index, const char* name) const {
  const mxArray* a = prhs_[index];
  const bool scalar = (mxIsNumeric(a) || mxIsLogical(a)) && !mxIsComplex(a) && !mxIsSparse(a) &&
                      mxGetNumberOfElements(a) == 1;
  if (!scalar)
    throw InputError("notScalar",
                     Argument(index, name) + " must be a real numeric or logical scalar; got " + Describe(a));
  return a;
}

double Inputs::Double(int index, const char* name) const { return mxGetScalar(CheckedScalar(index, name)); }

int Inputs::Integer(int index, const char* name) const {
  const double v = mxGetScalar(CheckedScalar(index, name));
  if (!(std::isfinite(v) && v > -2147483649.0 && v < 2147483648.0)) {
    char shown[64];
    if (std::isnan(v))
      std::snprintf(shown, sizeof shown, "NaN");
    else if (std::isinf(v))
      std::snprintf(shown, sizeof shown, v > 0 ? "Inf" : "-Inf");
    else
      std::snprintf(shown, sizeof shown, "%.17g", v);
    throw InputError("badInteger", Argument(index, name) +
                                       " must be finite and within the range of int (-2147483648 to 2147483647); got " +
                                       shown);
  }
  return static_cast<int>(std::trunc(v));
}

int Inputs::Count(int index, const char* name) const {
  const int n = Integer(index, name);
  if (n < 0) throw InputError("negativeCount", Argument(index, name) + " must not be negative; got " + std::to_string(n));
  return n;
}

ArrayArg Inputs::Array(int index, const char* name) const {
  const mxArray* a = prhs_[index];
  if (!mxIsDouble(a) || mxIsComplex(a) || mxIsSparse(a))
    throw InputError("notDouble", Argument(index, name) + " must be a real, non-sparse double array; got " + Describe(a));
  return ArrayArg(index + 1, name, mxGetPr(a), mxGetNumberOfElements(a));
}

bool Inputs::ShapeMatches(int index, int nx, int ntraining) const {
  if (nx < 0 || ntraining < 0) return false;
  return Columns(index) == static_cast<std::size_t>(ntraining) && Rows(index) == static_cast<std::size_t>(nx);
}

std::size_t Inputs::Rows(int index) const { return mxGetM(prhs_[index]); }
std::size_t Inputs::Columns(int index) const { return mxGetN(prhs_[index]); }

Outputs::Outputs(int nlhs, mxArray** plhs, int available) : stored_(nlhs > 1 ? nlhs : 1), plhs_(plhs) {
  if (nlhs > available)
    throw InputError("nargout", "expected at most " + std::to_string(available) + " outputs; got " + std::to_string(nlhs));
  unrequested_.reserve(static_cast<std::size_t>(available));
}

double* Outputs::Create(int slot, std::size_t rows, std::size_t cols) {
  const std::size_t count = CheckedMul(rows, cols);
  if (slot >= stored_) {
    unrequested_.push_back(AllocateDoubles(count));
    return unrequested_.back().data();
  }
  if (DoubleBytes(count) == kUnallocatable) throw OutOfMemory(kUnallocatable);
  mxArray* out = mxCreateDoubleMatrix(rows, cols, mxREAL);
  if (out == nullptr) throw OutOfMemory(DoubleBytes(count));
  plhs_[slot] = out;
  return mxGetPr(out);
}

#if defined(HAVE_OCTAVE)
bool HostStopRequested(void*) { return octave_signal_caught != 0 || octave_interrupt_state > 0; }
void AcknowledgeHostStop() {
  // Let Octave take the caught signal off its own list first, so that it is
  // not handled again at the next command; then clear the request.
  octave_signal_caught = 0;
  octave::respond_to_pending_signals();
  octave_interrupt_state = 0;
}
#elif defined(MATLAB_MEX_FILE)
bool HostStopRequested(void*) { return utIsInterruptPending(); }
void AcknowledgeHostStop() { utSetInterruptPending(false); }
#else
// The stand-in host of the tests.
bool HostStopRequested(void*) { return mexShimStopRequested(); }
void AcknowledgeHostStop() { mexShimAcknowledgeStop(); }
#endif

void Outputs::CreateString(int slot, const char* text) {
  if (slot >= stored_) return;
  mxArray* out = mxCreateString(text);
  if (out == nullptr) throw OutOfMemory(0);
  plhs_[slot] = out;
}

void Outputs::CreateStruct(int slot, std::initializer_list<std::pair<const char*, const char*>> fields) {
  if (slot >= stored_) return;
  std::vector<const char*> names;
  for (const auto& field : fields) names.push_back(field.first);
  mxArray* out = mxCreateStructMatrix(1, 1, static_cast<int>(names.size()), names.data());
  if (out == nullptr) throw OutOfMemory(0);
  for (const auto& field : fields) {
    mxArray* value = mxCreateString(field.second);
    if (value == nullptr) {
      mxDestroyArray(out);
      throw OutOfMemory(0);
    }
    mxSetField(out, 0, field.first, value);
  }
  plhs_[slot] = out;
}

void Printf(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  mexPrintf("%s", text);
}

void GatewayFailure::Record(const char* function, const char* mnemonic, const char* message) {
  std::snprintf(id_, sizeof id_, "%s:%s", function, mnemonic);
  std::snprintf(message_, sizeof message_, "%s", message);
}

void GatewayFailure::RecordOutOfMemory(const char* function, std::size_t bytes, std::size_t available) {
  std::snprintf(id_, sizeof id_, "%s:outOfMemory", function);
  if (available != 0)
    std::snprintf(message_, sizeof message_,
                  "out of memory: this call needs %zu bytes at once and the system can give %zu bytes", bytes,
                  available);
  else if (bytes == 0)
    std::snprintf(message_, sizeof message_, "out of memory");
  else if (bytes == kUnallocatable)
    std::snprintf(message_, sizeof message_, "out of memory: the block needed exceeds the address space");
  else
    std::snprintf(message_, sizeof message_, "out of memory: cannot allocate %zu bytes", bytes);
}

void GatewayFailure::RecordInterrupted(const char* function) {
  AcknowledgeHostStop();
  std::snprintf(id_, sizeof id_, "%s:interrupted", function);
  std::snprintf(message_, sizeof message_, "interrupted by the user; nothing was returned");
}

void GatewayFailure::Raise() const {
  mexErrMsgIdAndTxt(id_, "%s", message_);
  std::abort();  // not reached: the host unwinds the call
}

}  // namespace ordo::host
