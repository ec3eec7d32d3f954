// One description per function, read by every host.
//
// A Signature lists a function's inputs in order (name, kind, the length a
// call reads as a rule over the other inputs, when the values must be finite,
// a one-line meaning) and its outputs, and names the host-free steps of a
// call. A binding only turns its host's values into RawArgs and hands out
// output storage (an OutputSink); RunCall does the rest, so the checks, the
// errors and the results are the same in Octave, MATLAB and Python.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace ordo {

enum class ArgKind {
  kArray,    // a real double array of any shape; the call reads `length` of its elements
  kScalar,   // a real number, read by value
  kInteger,  // finite and within the range of int, truncated toward zero
  kCount,    // an integer that must not be negative
};

// When the elements a call reads must be finite (<function>:notFinite). The
// conditions follow the call's switches, not its counts.
enum class FiniteRule {
  kNever,             // read but not used, or allowed to hold NaN (query points)
  kAlways,            // every element read
  kBounds,            // finite and not negative (<function>:badBound; -0.0 is allowed)
  kWhenEncoding,      // when doEncoding is 1
  kWhenNormalizing,   // when doNormalization is 1
  kKernelWidth,       // when the kernel takes its width from the points (sigma_A, sigma_Pow)
  kKernelOffset,      // when the kernel reads a polynomial offset (a learner's poly_offset)
  kKernelPower,       // when the kernel reads a polynomial power
  kKernelParam,       // when the kernel reads an evaluator's kernelParam: a divisor or an offset
  kStatedBounds,      // bounds of the pairs the margin matrix states (its nonzero entries)
  kPairCoefficients,  // every third element from the third: the coefficients of (better, worse, alpha) triples
};

class CallArgs;

// Elements an array input must hold, from the call's other inputs.
using LengthRule = std::size_t (*)(const CallArgs&);

struct ArgSpec {
  const char* name;
  ArgKind kind;
  LengthRule length;  // arrays only
  FiniteRule finite;
  double example;  // scalars and integers: a valid value (tests, documentation); arrays: unused
  const char* description;
};

struct OutputSpec {
  const char* name;
  const char* description;
  bool number = false;  // always 1-by-1: a plain number where the host has one (Python's float)
  LengthRule length = nullptr;  // the doubles it holds; null: a single value
};

// One input as a binding found it.
struct RawArg {
  bool doubleArray = false;  // a real, non-sparse double array: data, count, rows, cols
  bool scalar = false;       // a real numeric or logical value of one element: value
  const double* data = nullptr;
  std::size_t count = 0, rows = 0, cols = 0;
  double value = 0.0;
  std::string given;  // what was passed, for messages: "1x3 complex double"
  bool isText = false;  // a character string (Octave's char row, Python's str): text
  std::string text;
  bool isStruct = false;  // a 1-by-1 struct (Python: a dict): its fields by name
  bool structArray = false;  // a struct array of other than one element
  std::vector<std::string> fieldNames;
  std::vector<RawArg> fieldValues;
};

// The validated inputs of one call, by position (0-based).
class CallArgs {
 public:
  CallArgs(const std::vector<ArgSpec>& table, const std::vector<RawArg>& raw,
           const std::vector<std::string>* labels = nullptr)
      : table_(table), raw_(raw), labels_(labels) {}
  int Int(int index) const { return static_cast<int>(raw_[index].value); }
  double Scalar(int index) const { return raw_[index].value; }
  // The data of an array input; null when the call does not read it (length 0).
  const double* Array(int index) const;
  std::size_t Length(int index) const;
  std::size_t Rows(int index) const { return raw_[index].rows; }
  std::size_t Columns(int index) const { return raw_[index].cols; }
  int inputs() const { return static_cast<int>(raw_.size()); }
  const ArgSpec& Input(int index) const { return table_[index]; }
  // How errors name input `index`: InputLabel, or the call's own label (a
  // named call's "opts.C_bounds").
  std::string Label(int index) const;

 private:
  const std::vector<ArgSpec>& table_;
  const std::vector<RawArg>& raw_;
  const std::vector<std::string>* labels_;
};

// Where a call puts its results and its console text. Matrices come back
// zero-filled.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual double* Matrix(int slot, std::size_t rows, std::size_t cols) = 0;
  virtual void String(int slot, const char* text) = 0;
  virtual void Struct(int slot, const std::vector<std::pair<const char*, std::string>>& fields) = 0;
  // A field of the struct at `slot` (made at the first field): a zero-filled
  // matrix, in the order the fields are asked for; `number` as for outputs.
  // Hosts that never run a named learner need not offer it.
  virtual double* Field(int slot, const char* name, std::size_t rows, std::size_t cols, bool number);
  virtual void Print(const char* text) = 0;
  // A figure the call reports beside its outputs (regrofit: the optimizer's
  // steps). Hosts with no place for it ignore it.
  virtual void Note(const char* name, double value) {
    (void)name;
    (void)value;
  }
};

// One argument list of a function and the steps of a call.
struct Signature {
  const char* function;
  // How the help names this argument list ("compact form"), and what it does
  // differently, one paragraph per line (help_text.hpp); null for the first.
  const char* title = nullptr;
  const char* about = nullptr;
  std::vector<ArgSpec> inputs;
  int required;  // inputs that must be passed; the rest are optional, at the end
  std::vector<OutputSpec> outputs;

  // The shape test: input `points` must have `nx` rows and `ntraining`
  // columns (inputs by position), else the call returns no output, printing
  // the historical message when `message` is set. -1: no shape test.
  struct Shape {
    int points = -1, nx = -1, ntraining = -1;
    bool message = false;
  } shape;

  // The inputs that the finite rules consult, by position (-1: none).
  struct Switches {
    int doEncoding = -1, kernel = -1, doNormalization = -1, margins = -1;
    bool alwaysGaussian = false;  // the kernel input, if any, has no effect
  } switches;

  // Optional: console text after the inputs are read, before the shape test.
  void (*trace)(const CallArgs&, OutputSink&) = nullptr;
  // Optional: checks of the function's own after the lengths, before the finite rules.
  void (*check)(const CallArgs&) = nullptr;
  // Bytes the call holds at once, outputs included.
  std::size_t (*memory)(const CallArgs&) = nullptr;
  void (*run)(const CallArgs&, OutputSink&) = nullptr;
};

// The prose of a function's help, around what its tables say (help_text.hpp
// lays it out). Each text holds one paragraph per line: a line that starts
// with a blank is kept as it is (a formula, a line of code), any other is
// wrapped to the width of the help.
struct FunctionHelp {
  const char* summary = "";  // one line after the name: what the function does
  const char* about = "";    // after the usage lines: the model and what a call does
  const char* notes = "";    // after the outputs: what is refused, limits, Ctrl-C, memory
  const char* example = "";  // Octave code
  const char* seeAlso = "";  // "ORDOEVAL, ORDERLOSS"
};

// A form that takes a positional argument list's inputs by name and fills
// the rest (named_form.hpp). A learner's, `model = fn (x_training[, y or P],
// opts)`, takes its leading inputs by position and any others as the fields
// of the struct opts, derives the counts from the arrays, gives every input
// left out its default, and returns the outputs together with what an
// evaluator needs as one model struct. An evaluator's, `f = fn (model,
// x_eval)`, reads its inputs from the fields of such a model. A call is by
// name when it has the form's number of inputs and a struct in its place.
struct NamedForm {
  const Signature* positional;
  bool evaluator = false;
  int leading = 1;  // a learner's inputs given before opts
  // The default of every opts field left out (an array: each element).
  std::vector<std::pair<const char*, double>> defaults;

  int inputs() const { return evaluator ? 2 : leading + 1; }
  int structAt() const { return evaluator ? 0 : leading; }
};

// A function: its argument lists, told apart by the number of inputs.
struct FunctionSpec {
  const char* name;
  std::vector<const Signature*> forms;
  const char* expected;  // e.g. "15 inputs (full form) or 13 inputs (compact form)"
  FunctionHelp help;
  const NamedForm* named = nullptr;

  // The form that takes `ninputs` inputs (<function>:nargin otherwise).
  const Signature& Form(int ninputs) const;
};

// "input 6 (C_bounds)": how errors name the input at 0-based `index`.
std::string InputLabel(int index, const char* name);

// Bytes of the first `outputs` outputs of a call (at most all of them).
std::size_t OutputBytes(const Signature& sig, const CallArgs& args, int outputs);

// Checks a call's inputs against `sig` and runs it. Returns false, with no
// output, when the shape test fails. Throws InputError for a bad call,
// OutOfMemory when the call needs more memory than the system can give, and
// Interrupted when the host asks to stop. `hostCopies` is the number of
// leading outputs that the host copies once the call returns (Octave copies
// what a module returns): the memory check counts those copies too.
// `labels`, when given, names each input in errors instead of InputLabel.
// Requires: raw.size() within [sig.required, sig.inputs.size()].
bool RunCall(const Signature& sig, const std::vector<RawArg>& raw, OutputSink& out, int hostCopies = 0,
             const std::vector<std::string>* labels = nullptr);

}  // namespace ordo
