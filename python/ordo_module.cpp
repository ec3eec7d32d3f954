// The Python module ordo._ordo: one binding for every function of the
// toolbox, read from the functions' argument tables (catalog.hpp).
//
// call(name, args, kwargs) picks the argument list by the number of inputs
// given, places keyword arguments by the table's input names, turns each
// Python value into a RawArg (numpy, float64, column-major: an input in
// another layout is copied, after a memory check, and a strided matrix with
// the GIL released), releases the GIL and hands the call to RunCall, the
// same checks and steps as the MEX gateways. Outputs are written into C++ blocks while the GIL is released and
// wrapped into numpy arrays afterwards, without a copy.
//
// Failures become Python exceptions whose text starts with the identifier
// <function>:<mnemonic>, followed by the message Octave shows: TypeError for
// the argument list and the kinds of values (nargin, keyword, notDouble,
// notScalar), MemoryError for outOfMemory, ValueError for the rest (shape
// for a point set whose size disagrees with nx and ntraining, where Octave
// returns no output). A stop asked for by Ctrl-C is Python's own
// KeyboardInterrupt, raised by its signal handler.
#include "ordomin_binding.hpp"
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#if defined(__GLIBCXX__)
#include <cxxabi.h>
#endif

#include "catalog.hpp"
#include "errors.hpp"
#include "help_text.hpp"
#include "named_form.hpp"
#include "interrupt.hpp"
#include "memory.hpp"
#include "scratch.hpp"

namespace py = pybind11;

namespace ordo::python {
namespace {

// ---------------------------------------------------------------- failures

// Raises `type` with the text "<function>:<mnemonic>: <message>"; the
// exception also carries the identifier as its attribute `identifier`.
[[noreturn]] void Raise(PyObject* type, const std::string& function, const std::string& mnemonic,
                        const std::string& message) {
  const std::string id = function + ":" + mnemonic;
  py::object error = py::reinterpret_borrow<py::object>(type)(id + ": " + message);
  error.attr("identifier") = id;
  PyErr_SetObject(type, error.ptr());
  throw py::error_already_set();
}

PyObject* TypeFor(const std::string& mnemonic) {
  if (mnemonic == "nargin" || mnemonic == "keyword" || mnemonic == "notDouble" || mnemonic == "notScalar")
    return PyExc_TypeError;
  return PyExc_ValueError;
}

// ---------------------------------------------------------------- the GIL

// At interpreter exit, Python ends a daemon thread that asks for the GIL
// with pthread_exit, an unwinding that must not pass a destructor (the
// process would abort). A thread coming back from a call then stays parked
// instead, without touching Python, until the process ends.
[[noreturn]] void ParkUntilExit() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}

bool InterpreterFinalizing() {
#if PY_VERSION_HEX >= 0x030D0000
  return Py_IsFinalizing() != 0;
#else
  return _Py_IsFinalizing() != 0;
#endif
}

// Runs work() with the GIL released and takes it back outside any
// destructor, checking first whether the interpreter is going away. work
// must not throw.
template <class Work>
void WithoutGil(Work&& work) {
  PyThreadState* const state = PyEval_SaveThread();
  work();
  if (InterpreterFinalizing()) ParkUntilExit();
#if defined(__GLIBCXX__)
  try {
    PyEval_RestoreThread(state);
  } catch (abi::__forced_unwind&) {
    ParkUntilExit();  // the exit began between the check and the take
  }
#else
  PyEval_RestoreThread(state);
#endif
}

// ---------------------------------------------------------------- Ctrl-C

// Between two asks of Python's signal handlers. Each ask takes the GIL,
// which another busy Python thread holds until its switch interval (5 ms by
// default) is over and the system lets this thread run again: asking every
// 100 ms keeps that wait a small part of the call (bench/bench_python.sh)
// while a stop still feels immediate.
constexpr std::chrono::milliseconds kSignalInterval{100};

// The stop check of one call. Python runs signal handlers in the main thread
// only, so a call from another thread never asks. When a handler raises
// (KeyboardInterrupt from the default SIGINT handler), its exception is kept
// here and raised once the call has unwound.
struct PythonStop {
  bool mainThread = false;
  std::chrono::steady_clock::time_point next;
  bool stopped = false;
  PyObject* type = nullptr;
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
};

bool PythonStopRequested(void* context) {
  PythonStop& stop = *static_cast<PythonStop*>(context);
  if (stop.stopped) return true;
  if (!stop.mainThread) return false;
  const auto now = std::chrono::steady_clock::now();
  if (now < stop.next) return false;
  stop.next = now + kSignalInterval;
  const PyGILState_STATE gil = PyGILState_Ensure();
  if (PyErr_CheckSignals() != 0) {
    PyErr_Fetch(&stop.type, &stop.value, &stop.traceback);
    stop.stopped = true;
  }
  PyGILState_Release(gil);
  return stop.stopped;
}

// ---------------------------------------------------------------- inputs

std::string ShapeText(const py::array& a) {
  std::string text = "(";
  for (py::ssize_t i = 0; i < a.ndim(); ++i) {
    text += std::to_string(a.shape(i));
    if (a.ndim() == 1 || i + 1 < a.ndim()) text += ",";
    if (i + 1 < a.ndim()) text += " ";
  }
  return text + ")";
}

// What was passed, for messages: "complex128 array of shape (2, 3)", "str",
// "list of shape (2,) and dtype object".
std::string Describe(py::handle value, const py::object& asArray) {
  const std::string type = py::str(py::type::handle_of(value).attr("__name__"));
  if (!asArray || py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value)) return type;
  const py::array a = py::reinterpret_borrow<py::array>(asArray);
  const std::string dtype = py::str(a.dtype());
  if (py::isinstance<py::array>(value)) return dtype + " array of shape " + ShapeText(a);
  if (a.ndim() == 0) return type;
  return type + " of shape " + ShapeText(a) + " and dtype " + dtype;
}

// One Python value on its way to the core: numpy's view of it, and whether
// it must be copied into a column-major float64 array.
struct Input {
  py::object array;     // numpy.asarray(value); null when numpy cannot make one
  bool real = false;    // a real numeric or bool array
  bool copied = false;  // not already column-major float64: read from a copy
};

// numpy's view of `value` (GIL held).
Input Inspect(py::handle value, const py::module_& numpy) {
  Input input;
  try {
    input.array = numpy.attr("asarray")(value);
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_Exception)) throw;  // KeyboardInterrupt and the like go on
  }
  if (!input.array) return input;
  const py::array a = py::reinterpret_borrow<py::array>(input.array);
  const char kind = a.dtype().kind();
  input.real = kind == 'b' || kind == 'i' || kind == 'u' || kind == 'f';
  input.copied = input.real && !py::array_t<double, py::array::f_style>::check_(a);
  return input;
}

// Bytes of the copy that reading `input` makes.
std::size_t CopyBytes(const Input& input) {
  if (!input.copied) return 0;
  return DoubleBytes(static_cast<std::size_t>(py::reinterpret_borrow<py::array>(input.array).size()));
}

// A copy of a strided 2-D float64 array into a column-major block, made
// once the GIL is released: numpy's own copy of a C-ordered matrix would hold
// the GIL (and Ctrl-C) for seconds.
struct PendingCopy {
  const char* source;
  py::ssize_t rowStride, colStride;  // bytes
  std::size_t rows, cols;
  double* target;

  void Run() const {
    // Tiles, so that both the reads and the writes stay within a few cache
    // lines per row and column. Bytes are moved, never converted.
    constexpr std::size_t kTile = 64;
    for (std::size_t j0 = 0; j0 < cols; j0 += kTile) {
      const std::size_t j1 = std::min(cols, j0 + kTile);
      for (std::size_t i0 = 0; i0 < rows; i0 += kTile) {
        const std::size_t i1 = std::min(rows, i0 + kTile);
        for (std::size_t j = j0; j < j1; ++j) {
          const char* column = source + static_cast<py::ssize_t>(j) * colStride;
          double* out = target + j * rows;
          for (std::size_t i = i0; i < i1; ++i)
            std::memcpy(out + i, column + static_cast<py::ssize_t>(i) * rowStride, sizeof(double));
        }
      }
    }
  }
};

// One input as the core reads it (GIL held). A real numeric or bool
// array-like is read as a column-major float64 array (kept alive in `keep`):
// a 0-d value is 1-by-1, a 1-d array of n values 1-by-n (a row, as Octave's
// vectors), a k-d array rows-by-(the product of the other sizes). One
// element of it is also a scalar. Anything else is neither. A 2-D float64
// array in another layout gets an empty block and a copy in `pending`.
RawArg ReadRaw(py::handle value, const Input& input, py::object& keep, std::vector<PendingCopy>& pending) {
  RawArg raw;
  if (!input.real) {
    raw.given = Describe(value, input.array);
    return raw;
  }
  using Doubles = py::array_t<double, py::array::f_style | py::array::forcecast>;
  const py::array source = py::reinterpret_borrow<py::array>(input.array);
  Doubles data;
  if (input.copied && source.ndim() == 2 && py::array_t<double>::check_(source)) {
    data = Doubles({source.shape(0), source.shape(1)});
    pending.push_back({static_cast<const char*>(source.data()), source.strides(0), source.strides(1),
                       static_cast<std::size_t>(source.shape(0)), static_cast<std::size_t>(source.shape(1)),
                       data.mutable_data()});
  } else {
    data = Doubles(input.array);
  }
  const py::ssize_t ndim = data.ndim();
  raw.rows = ndim == 0 ? 1 : ndim == 1 ? 1 : static_cast<std::size_t>(data.shape(0));
  raw.cols = 1;
  if (ndim == 1) raw.cols = static_cast<std::size_t>(data.shape(0));
  for (py::ssize_t i = 1; i < ndim; ++i) raw.cols *= static_cast<std::size_t>(data.shape(i));
  raw.count = static_cast<std::size_t>(data.size());
  raw.doubleArray = true;
  raw.data = data.data();
  raw.scalar = raw.count == 1;
  if (raw.scalar) {
    if (!pending.empty() && pending.back().target == raw.data) {
      pending.back().Run();
      pending.pop_back();
    }
    raw.value = raw.data[0];
  } else {
    raw.given = Describe(value, input.array);
  }
  keep = std::move(data);
  return raw;
}

// A dict as a struct: its items as fields (GIL held). A str value is text
// (opts' kernel); any other value is read as ReadRaw reads an input, kept
// alive in `keep`.
RawArg ReadStruct(py::handle value, const py::module_& numpy, std::deque<py::object>& keep,
                  std::vector<PendingCopy>& pending) {
  RawArg raw;
  raw.isStruct = true;
  raw.rows = raw.cols = 1;
  raw.given = "dict";
  for (const auto item : py::reinterpret_borrow<py::dict>(value)) {
    raw.fieldNames.push_back(py::str(item.first));
    if (py::isinstance<py::str>(item.second)) {
      RawArg text;
      text.isText = true;
      text.text = py::str(item.second);
      text.given = "str";
      raw.fieldValues.push_back(text);
      continue;
    }
    const Input input = Inspect(item.second, numpy);
    keep.emplace_back();
    raw.fieldValues.push_back(ReadRaw(item.second, input, keep.back(), pending));
  }
  return raw;
}

// The inputs of one call in the form's order: positional ones first, then
// each keyword at its input's position. The form is the one that takes as
// many inputs as were given.
std::vector<py::handle> PlaceInputs(const FunctionSpec& function, const Signature& sig, const py::tuple& args,
                                    const py::dict& kwargs) {
  const std::size_t n = args.size() + kwargs.size();
  std::vector<py::handle> placed(n);
  for (std::size_t i = 0; i < args.size(); ++i) placed[i] = args[i];
  for (const auto& item : kwargs) {
    const std::string name = py::str(item.first);
    int index = -1;
    for (std::size_t i = 0; i < sig.inputs.size(); ++i)
      if (name == sig.inputs[i].name) index = static_cast<int>(i);
    if (index < 0) {
      std::string names;
      for (const ArgSpec& input : sig.inputs) names += std::string(names.empty() ? "" : ", ") + input.name;
      Raise(PyExc_TypeError, function.name, "keyword",
            "no input named '" + name + "' in the form of " + std::to_string(n) + " inputs (" + names + ")");
    }
    if (static_cast<std::size_t>(index) >= n)
      Raise(PyExc_TypeError, function.name, "keyword",
            InputLabel(index, sig.inputs[index].name) + " is given, but only " + std::to_string(n) +
                " inputs are: inputs 1 to " + std::to_string(n) + " must all be given");
    if (placed[index])
      Raise(PyExc_TypeError, function.name, "keyword",
            InputLabel(index, sig.inputs[index].name) + " is given twice, by position and by keyword");
    placed[index] = item.second;
  }
  return placed;
}

// ---------------------------------------------------------------- outputs

struct FreeBlock {
  void operator()(double* p) const { std::free(p); }
};

// Output storage while the GIL is released: zero-filled blocks, strings and
// structs, and the console text, turned into Python values afterwards.
class PySink : public OutputSink {
 public:
  explicit PySink(std::size_t outputs) : slots_(outputs) {}

  double* Matrix(int slot, std::size_t rows, std::size_t cols) override {
    Slot& s = At(slot);
    s = Slot();
    s.kind = Slot::kMatrix;
    return Allocate(s, rows, cols);
  }

  void String(int slot, const char* text) override {
    Slot& s = At(slot);
    s.kind = Slot::kString;
    s.text = text;
  }

  void Struct(int slot, const std::vector<std::pair<const char*, std::string>>& fields) override {
    Slot& s = At(slot);
    s.kind = Slot::kStruct;
    s.fields.assign(fields.begin(), fields.end());
  }

  double* Field(int slot, const char* name, std::size_t rows, std::size_t cols, bool number) override {
    Slot& s = At(slot);
    if (s.kind != Slot::kFields) {
      s = Slot();
      s.kind = Slot::kFields;
    }
    Slot field;
    field.kind = Slot::kMatrix;
    field.text = name;
    field.number = number;
    double* data = Allocate(field, rows, cols);
    s.members.push_back(std::move(field));
    return data;
  }

  void Print(const char* text) override { console_ += text; }

  void Note(const char* name, double value) override { notes_.emplace_back(name, value); }

  // The figures the call reported, by name (GIL held).
  py::dict Notes() const {
    py::dict d;
    for (const auto& note : notes_) d[py::str(note.first)] = py::float_(note.second);
    return d;
  }

  // Writes the console text to sys.stdout (GIL held).
  void Flush() {
    if (console_.empty()) return;
    const std::string text = std::move(console_);
    console_.clear();
    const py::object out = py::module_::import("sys").attr("stdout");
    if (!out.is_none()) out.attr("write")(text);
  }

  // The outputs (GIL held): one value, or a tuple of several.
  py::object Results(const Signature& sig) {
    py::tuple values(slots_.size());
    for (std::size_t i = 0; i < slots_.size(); ++i) values[i] = Value(slots_[i], sig.outputs[i]);
    if (values.size() == 1) return values[0];
    return std::move(values);
  }

 private:
  struct Slot {
    enum Kind { kEmpty, kMatrix, kString, kStruct, kFields } kind = kEmpty;
    std::size_t rows = 0, cols = 0;
    std::unique_ptr<double[], FreeBlock> block;
    std::string text;  // a string; a field's name
    bool number = false;  // a field that is always 1-by-1
    std::vector<std::pair<const char*, std::string>> fields;
    std::vector<Slot> members;  // a struct of matrices
  };

  // A zero-filled block for the matrix `s`.
  static double* Allocate(Slot& s, std::size_t rows, std::size_t cols) {
    const std::size_t count = CheckedMul(rows, cols);
    const std::size_t bytes = DoubleBytes(count);
    if (bytes == kUnallocatable) throw OutOfMemory(bytes);
    // calloc: a large block comes as untouched zero pages.
    double* data = static_cast<double*>(std::calloc(count > 0 ? count : 1, sizeof(double)));
    if (data == nullptr) throw OutOfMemory(bytes);
    s.rows = rows;
    s.cols = cols;
    s.block.reset(data);
    return data;
  }

  Slot& At(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size()) throw std::logic_error("output slot out of range");
    return slots_[slot];
  }

  static py::object Value(Slot& s, const OutputSpec& output) { return Value(s, output.number); }

  static py::object Value(Slot& s, bool number) {
    switch (s.kind) {
      case Slot::kMatrix: {
        if (number && s.rows * s.cols == 1) return py::float_(s.block[0]);
        // The numpy array takes the block over: column-major, rows-by-cols.
        py::capsule owner(s.block.get(), [](void* p) { std::free(p); });
        s.block.release();
        const auto rows = static_cast<py::ssize_t>(s.rows), cols = static_cast<py::ssize_t>(s.cols);
        const auto item = static_cast<py::ssize_t>(sizeof(double));
        return py::array_t<double>({rows, cols}, {item, item * rows}, static_cast<double*>(owner.get_pointer()),
                                   owner);
      }
      case Slot::kString: return py::str(s.text);
      case Slot::kStruct: {
        py::dict d;
        for (const auto& field : s.fields) d[py::str(field.first)] = py::str(field.second);
        return std::move(d);
      }
      case Slot::kFields: {
        py::dict d;
        for (Slot& member : s.members) d[py::str(member.text)] = Value(member, member.number);
        return std::move(d);
      }
      default: return py::none();
    }
  }

  std::vector<Slot> slots_;
  std::string console_;
  std::vector<std::pair<const char*, double>> notes_;
};

// ---------------------------------------------------------------- the call

const FunctionSpec& Find(const std::string& name) {
  for (const FunctionSpec* function : AllFunctions())
    if (name == function->name) return *function;
  throw py::value_error("ordo has no function named '" + name + "'");
}

std::string ShapeMessage(const Signature& sig, const std::vector<RawArg>& raw) {
  const auto count = [&](int index) { return std::to_string(static_cast<long long>(raw[index].value)); };
  const Signature::Shape& shape = sig.shape;
  const RawArg& points = raw[shape.points];
  return InputLabel(shape.points, sig.inputs[shape.points].name) + " must have nx = " + count(shape.nx) +
         " rows and ntraining = " + count(shape.ntraining) + " columns; it is " + std::to_string(points.rows) + "x" +
         std::to_string(points.cols) + " (a 1-d array is one row)";
}

// The call's outputs; with `notes`, the pair (outputs, the figures it reported).
py::object Call(const std::string& name, const py::tuple& args, const py::dict& kwargs, bool notes) {
  const FunctionSpec& function = Find(name);
  const int n = static_cast<int>(args.size() + kwargs.size());
  // By name: the named form's inputs by position, a dict where its struct goes.
  const NamedForm* named = function.named;
  const bool byName = named != nullptr && kwargs.empty() && n == named->inputs() &&
                      py::isinstance<py::dict>(args[named->structAt()]);
  const Signature* form = byName ? named->positional : nullptr;
  if (!byName) try {
      form = &function.Form(n);
    } catch (const InputError& e) {
      Raise(TypeFor(e.mnemonic()), name, e.mnemonic(), e.what());
    }
  const Signature& sig = *form;
  std::vector<py::handle> placed;
  if (byName)
    for (const py::handle value : args) placed.push_back(value);
  else
    placed = PlaceInputs(function, sig, args, kwargs);

  // The copies of the inputs are refused before they are made, as the
  // call's own memory is (RunCall sees them as used once they are made).
  const py::module_ numpy = py::module_::import("numpy");
  std::vector<Input> inputs;
  inputs.reserve(placed.size());
  MemoryPlan copies;
  for (const py::handle value : placed) {
    inputs.push_back(Inspect(value, numpy));
    copies.Bytes(CopyBytes(inputs.back()));
    // A named form's dict: the copies of its fields' arrays.
    if (py::isinstance<py::dict>(value))
      for (const auto item : py::reinterpret_borrow<py::dict>(value))
        if (!py::isinstance<py::str>(item.second)) copies.Bytes(CopyBytes(Inspect(item.second, numpy)));
  }
  try {
    copies.Require();
  } catch (const OutOfMemory& e) {
    char text[512];
    FormatOutOfMemory(text, sizeof text, e.bytes(), e.available());
    Raise(PyExc_MemoryError, name, "outOfMemory", std::string(text) + " (copies of the inputs as float64 in column-major order)");
  }
  std::vector<py::object> keep(placed.size());
  std::vector<PendingCopy> pending;
  std::vector<RawArg> raw;
  raw.reserve(placed.size());
  std::deque<py::object> fieldValues;
  for (std::size_t i = 0; i < placed.size(); ++i)
    raw.push_back(py::isinstance<py::dict>(placed[i]) ? ReadStruct(placed[i], numpy, fieldValues, pending)
                                                       : ReadRaw(placed[i], inputs[i], keep[i], pending));
  if (!pending.empty())
    WithoutGil([&]() noexcept {
      for (const PendingCopy& copy : pending) copy.Run();
    });

  const py::module_ threading = py::module_::import("threading");
  PythonStop stop;
  stop.mainThread = threading.attr("current_thread")().is(threading.attr("main_thread")());
  stop.next = std::chrono::steady_clock::now() + kSignalInterval;

  PySink sink(byName && !named->evaluator ? 1 : sig.outputs.size());
  // A failure of the core, kept while the GIL is released and raised after.
  CallFailure failure;
  bool shaped = false;
  std::exception_ptr unexpected;
  WithoutGil([&]() noexcept {
    try {
      failure = Guarded([&] {
        const StopScope scope(PythonStopRequested, &stop);
        if (byName) {
          RunNamed(function, raw, sink);
          shaped = true;
        } else {
          shaped = RunCall(sig, raw, sink);
        }
      });
    } catch (...) {
      unexpected = std::current_exception();
    }
  });
  sink.Flush();
  if (stop.type != nullptr) {
    // A signal handler raised: its exception goes on, whatever the call did.
    PyErr_Restore(stop.type, stop.value, stop.traceback);
    throw py::error_already_set();
  }
  if (unexpected) std::rethrow_exception(unexpected);
  switch (failure.kind) {
    case CallFailure::kInterrupted:
      Raise(PyExc_KeyboardInterrupt, name, "interrupted", "interrupted by the user; nothing was returned");
    case CallFailure::kInput: Raise(TypeFor(failure.mnemonic), name, failure.mnemonic, failure.message);
    case CallFailure::kOutOfMemory: Raise(PyExc_MemoryError, name, "outOfMemory", failure.memory);
    default: break;
  }
  if (!shaped) Raise(PyExc_ValueError, name, "shape", ShapeMessage(sig, raw));
  if (notes) return py::make_tuple(sink.Results(sig), sink.Notes());
  return sink.Results(sig);
}

// ---------------------------------------------------------------- the tables

const char* KindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::kArray: return "array";
    case ArgKind::kScalar: return "scalar";
    case ArgKind::kInteger: return "integer";
    default: return "count";
  }
}

// Every function's argument lists, for documentation and tests. For an array
// input, `example_length` is the number of values the form reads when every
// scalar input takes its example value.
py::list Functions() {
  py::list functions;
  for (const FunctionSpec* function : AllFunctions()) {
    py::list forms;
    for (const Signature* sig : function->forms) {
      std::vector<RawArg> examples(sig->inputs.size());
      for (std::size_t i = 0; i < examples.size(); ++i) examples[i].value = sig->inputs[i].example;
      const CallArgs exampleArgs(sig->inputs, examples);
      py::list inputs;
      for (std::size_t i = 0; i < sig->inputs.size(); ++i) {
        const ArgSpec& arg = sig->inputs[i];
        py::dict input;
        input["name"] = arg.name;
        input["kind"] = KindName(arg.kind);
        input["description"] = arg.description;
        if (arg.kind == ArgKind::kArray)
          input["example_length"] = exampleArgs.Length(static_cast<int>(i));
        else
          input["example"] = arg.example;
        inputs.append(input);
      }
      py::list outputs;
      for (const OutputSpec& out : sig->outputs) {
        py::dict output;
        output["name"] = out.name;
        output["description"] = out.description;
        output["number"] = out.number;
        outputs.append(output);
      }
      py::dict form;
      form["inputs"] = inputs;
      form["required"] = sig->required;
      form["outputs"] = outputs;
      form["points"] = sig->shape.points;
      form["nx"] = sig->shape.nx;
      form["ntraining"] = sig->shape.ntraining;
      forms.append(form);
    }
    py::dict entry;
    entry["name"] = function->name;
    entry["expected"] = function->expected;
    // The named form's usage line, "model = ordofit (x_training, opts)"; None without one.
    entry["named"] = function->named != nullptr ? py::object(py::str(NamedUsage(*function))) : py::object(py::none());
    entry["forms"] = forms;
    functions.append(entry);
  }
  return functions;
}

// The docstring of function `name`, from the text its help file holds.
std::string Help(const std::string& name) {
  for (const FunctionSpec* function : AllFunctions())
    if (name == function->name) return PythonHelp(*function);
  throw py::value_error("no function named " + name);
}

}  // namespace
}  // namespace ordo::python

PYBIND11_MODULE(_ordo, m) {
  ordo::python::RegisterOrdomin(m);
  m.doc() = "The compiled functions of ordo; use them through the package ordo.";
  m.def("call", &ordo::python::Call, py::arg("name"), py::arg("args"), py::arg("kwargs"), py::arg("notes") = false,
        "call(name, args, kwargs, notes=False): runs the function `name` with the inputs `args` (a tuple) and "
        "`kwargs` (a dict); with notes=True returns (outputs, dict of the figures the call reported, such as "
        "regrofit's 'steps')");
  m.def("functions", &ordo::python::Functions, "The argument lists of every function, as lists of dicts.");
  m.def("help", &ordo::python::Help, py::arg("name"),
        "help(name): the docstring of the function `name`, the text of its Octave help file.");
}
