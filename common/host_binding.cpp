#include "host_binding.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "memory.hpp"
#include "named_form.hpp"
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

// Octave copies every output of a module into its own array once the call
// returns, so a call holds its outputs twice at its end.
#if defined(HAVE_OCTAVE)
constexpr bool kHostCopiesOutputs = true;
#else
constexpr bool kHostCopiesOutputs = false;
#endif

// "1x3 complex double", "0x0 double", "2x2 sparse logical", "1x5 char".
std::string Describe(const mxArray* a) {
  std::string text = std::to_string(mxGetM(a)) + "x" + std::to_string(mxGetN(a)) + " ";
  if (mxIsSparse(a)) text += "sparse ";
  if (mxIsComplex(a)) text += "complex ";
  text += mxGetClassName(a);
  return text;
}

RawArg ReadRaw(const mxArray* a) {
  RawArg raw;
  raw.rows = mxGetM(a);
  raw.cols = mxGetN(a);
  if (mxIsStruct(a) && mxGetNumberOfElements(a) != 1) raw.structArray = true;
  if (mxIsStruct(a) && mxGetNumberOfElements(a) == 1) {
    raw.isStruct = true;
    for (int k = 0; k < mxGetNumberOfFields(a); ++k) {
      raw.fieldNames.push_back(mxGetFieldNameByNumber(a, k));
      const mxArray* value = mxGetFieldByNumber(a, 0, k);
      raw.fieldValues.push_back(value != nullptr ? ReadRaw(value) : RawArg{});
      if (value == nullptr) raw.fieldValues.back().given = "0x0 double";
    }
  }
  if (mxIsChar(a)) {
    char* text = mxArrayToString(a);
    if (text != nullptr) {
      raw.isText = true;
      raw.text = text;
      mxFree(text);
    }
  }
  const bool real = !mxIsComplex(a) && !mxIsSparse(a);
  raw.doubleArray = mxIsDouble(a) && real;
  if (raw.doubleArray) {
    raw.data = mxGetPr(a);
    raw.count = mxGetNumberOfElements(a);
  }
  raw.scalar = (mxIsNumeric(a) || mxIsLogical(a)) && real && mxGetNumberOfElements(a) == 1;
  if (raw.scalar) raw.value = mxGetScalar(a);
  if (!raw.doubleArray || !raw.scalar) raw.given = Describe(a);
  return raw;
}

// A zero-filled host matrix; null when the host cannot allocate it (Octave
// raises its own error, without an identifier, for a block it cannot have).
mxArray* CreateMatrix(std::size_t rows, std::size_t cols) {
#if defined(HAVE_OCTAVE)
  try {
    return mxCreateDoubleMatrix(rows, cols, mxREAL);
  } catch (const octave::execution_exception&) {
    return nullptr;
  }
#else
  return mxCreateDoubleMatrix(rows, cols, mxREAL);
#endif
}

// The host's output slots: only the outputs the caller asked for (at least
// one, for `ans`) go to the host; the others get scratch. The fields of a
// struct output are kept until Finish makes the struct.
class MexSink : public OutputSink {
 public:
  MexSink(int nlhs, mxArray** plhs) : stored_(nlhs > 1 ? nlhs : 1), plhs_(plhs) {}
  ~MexSink() override {
    for (auto& field : fields_) mxDestroyArray(field.second);
  }

  double* Field(int slot, const char* name, std::size_t rows, std::size_t cols, bool) override {
    if (slot != 0) throw std::logic_error("a struct of matrices goes to the first output only");
    if (DoubleBytes(CheckedMul(rows, cols)) == kUnallocatable) throw OutOfMemory(kUnallocatable);
    mxArray* out = CreateMatrix(rows, cols);
    if (out == nullptr) throw OutOfMemory(DoubleBytes(CheckedMul(rows, cols)));
    fields_.emplace_back(name, out);
    return mxGetPr(out);
  }

  // Makes the struct of the fields asked for, in their order.
  void Finish() {
    if (fields_.empty()) return;
    std::vector<const char*> names;
    for (const auto& field : fields_) names.push_back(field.first.c_str());
    mxArray* out = mxCreateStructMatrix(1, 1, static_cast<int>(names.size()), names.data());
    if (out == nullptr) throw OutOfMemory(0);
    for (auto& field : fields_) mxSetField(out, 0, field.first.c_str(), field.second);
    fields_.clear();
    plhs_[0] = out;
  }

  double* Matrix(int slot, std::size_t rows, std::size_t cols) override {
    const std::size_t count = CheckedMul(rows, cols);
    if (slot >= stored_) {
      unrequested_.push_back(AllocateDoubles(count));
      return unrequested_.back().data();
    }
    if (DoubleBytes(count) == kUnallocatable) throw OutOfMemory(kUnallocatable);
    mxArray* out = CreateMatrix(rows, cols);
    if (out == nullptr) throw OutOfMemory(DoubleBytes(count));
    plhs_[slot] = out;
    return mxGetPr(out);
  }

  void String(int slot, const char* text) override {
    if (slot >= stored_) return;
    mxArray* out = mxCreateString(text);
    if (out == nullptr) throw OutOfMemory(0);
    plhs_[slot] = out;
  }

  void Struct(int slot, const std::vector<std::pair<const char*, std::string>>& fields) override {
    if (slot >= stored_) return;
    std::vector<const char*> names;
    for (const auto& field : fields) names.push_back(field.first);
    mxArray* out = mxCreateStructMatrix(1, 1, static_cast<int>(names.size()), names.data());
    if (out == nullptr) throw OutOfMemory(0);
    for (const auto& field : fields) {
      mxArray* value = mxCreateString(field.second.c_str());
      if (value == nullptr) {
        mxDestroyArray(out);
        throw OutOfMemory(0);
      }
      mxSetField(out, 0, field.first, value);
    }
    plhs_[slot] = out;
  }

  void Print(const char* text) override { mexPrintf("%s", text); }

 private:
  int stored_;
  mxArray** plhs_;
  std::vector<std::vector<double>> unrequested_;
  std::vector<std::pair<std::string, mxArray*>> fields_;
};

}  // namespace

void RunMex(const FunctionSpec& function, int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  RunGateway(function.name, [&] {
    std::vector<RawArg> raw;
    raw.reserve(static_cast<std::size_t>(nrhs));
    for (int i = 0; i < nrhs; ++i) raw.push_back(ReadRaw(prhs[i]));
    const bool byName = CalledByName(function, raw);
    const Signature& sig = byName ? *function.named->positional : function.Form(nrhs);
    // A learner called by name returns one model struct.
    const int available = byName && !function.named->evaluator ? 1 : static_cast<int>(sig.outputs.size());
    if (nlhs > available)
      throw InputError("nargout",
                       "expected at most " + std::to_string(available) + " outputs; got " + std::to_string(nlhs));
    MexSink sink(nlhs, plhs);
    const int copies = kHostCopiesOutputs ? std::max(nlhs, 1) : 0;
    if (byName)
      RunNamed(function, raw, sink, copies);
    else
      RunCall(sig, raw, sink, copies);
    sink.Finish();
  });
}

#if defined(HAVE_OCTAVE)
// Only a pending interrupt (Ctrl-C) stops a call. Octave also marks a signal
// as caught for SIGCHLD (a child started with system(..., 'async') ending),
// SIGUSR1, SIGALRM and others; those it handles itself once the call returns.
bool HostStopRequested(void*) { return octave_interrupt_state > 0; }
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

void GatewayFailure::Record(const char* function, const CallFailure& failure) {
  switch (failure.kind) {
    case CallFailure::kInterrupted: RecordInterrupted(function); break;
    case CallFailure::kInput: Record(function, failure.mnemonic.c_str(), failure.message.c_str()); break;
    default:
      std::snprintf(id_, sizeof id_, "%s:outOfMemory", function);
      std::snprintf(message_, sizeof message_, "%s", failure.memory);
  }
}

void GatewayFailure::Record(const char* function, const char* mnemonic, const char* message) {
  std::snprintf(id_, sizeof id_, "%s:%s", function, mnemonic);
  std::snprintf(message_, sizeof message_, "%s", message);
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
