/*
 * Exposes ordomin's ask-and-tell strategy to Python as a class that holds the core's State and
 * Record itself. Python values reach the core through Read, which turns them into the HostValue
 * form the option checks use. Each call into the core runs inside Guarded, which polls for Ctrl-C
 * and turns core exceptions into Python exceptions carrying an "ordomin:<reason>" identifier. A
 * caller builds the object (which runs Start), then alternates ask and tell while watching
 * stop_reason and restart_due, and uses set_start between runs. result gathers the best point, the
 * distribution, the history and the per-generation and per-run records into one dict.
 */
#include "ordomin_binding.hpp"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "errors.hpp"
#include "interrupt.hpp"
#include "options.hpp"
#include "ordomin_run.hpp"

namespace py = pybind11;

namespace ordo::python {
namespace {

using namespace ordo::ordomin;

// Any Python value as the option checks read it, numpy's way.
HostValue Read(const py::handle& v) {
  // None, Python bools and strings are handled before numpy: asarray would turn a string into a
  // non-numeric array, which falls to kOther below.
  if (v.is_none()) return HostValue::Empty();
  if (py::isinstance<py::bool_>(v)) return HostValue::Bool(v.cast<bool>());
  if (py::isinstance<py::str>(v)) return HostValue::Text(v.cast<std::string>());
  HostValue h;
  py::array a;
  // Anything numpy cannot convert becomes kOther instead of an error, so the option checks decide
  // how to reject it.
  try {
    a = py::module_::import("numpy").attr("asarray")(v);
  } catch (const py::error_already_set&) {
    h.type = HostValue::Type::kOther;
    return h;
  }
  const char kind = a.dtype().kind();
  h.count = static_cast<std::size_t>(a.size());
  int big = 0;
  // A value counts as a vector when at most one dimension is longer than 1. Shape (1,5,1) is a
  // vector, (2,3) is not, and a 0-d scalar is a vector of count 1.
  for (py::ssize_t k = 0; k < a.ndim(); ++k) big += a.shape(k) != 1;
  h.vector = big <= 1;
  if (kind == 'b' || kind == 'i' || kind == 'u' || kind == 'f') {
    h.type = kind == 'b' ? HostValue::Type::kLogical : HostValue::Type::kNumeric;
    // forcecast turns bool and integer arrays into doubles, and c_style makes them contiguous, so
    // data holds the values in row-major order: [[1,2],[3,4]] gives 1,2,3,4.
    const auto d = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(a);
    h.data.assign(d.data(), d.data() + h.count);
  } else if (kind == 'c') {
    h.type = HostValue::Type::kNumeric;
    h.real = false;
  } else {
    h.type = HostValue::Type::kOther;
  }
  return h;
}

// Raises a core failure the way the rest of the module does: "<id>: message",
// the identifier also as the exception's attribute.
[[noreturn]] void Raise(const char* type, const std::string& id, const std::string& message) {
  // Builds an instance of the named builtins exception, sets it as the pending Python error under
  // its own type, and throws error_already_set so pybind11 passes that exception to the caller.
  py::object error = py::module_::import("builtins").attr(type)(id + ": " + message);
  error.attr("identifier") = id;
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(error.ptr())), error.ptr());
  throw py::error_already_set();
}

// Ctrl-C: Python's signal check, asked at most every 20 ms (the GIL is held).
struct SignalCheck {
  // next starts at construction time, so the first Check asks Python straight away.
  std::chrono::steady_clock::time_point next = std::chrono::steady_clock::now();
  bool stopped = false;
  static bool Check(void* context) {
    auto& c = *static_cast<SignalCheck*>(context);
    // Once a signal has stopped the run, later checks return true without calling into Python
    // again.
    if (c.stopped) return true;
    const auto now = std::chrono::steady_clock::now();
    if (now < c.next) return false;
    c.next = now + std::chrono::milliseconds(20);
    // A non-zero result means a signal handler raised; its exception stays pending, and Guarded
    // keeps it instead of setting KeyboardInterrupt.
    c.stopped = PyErr_CheckSignals() != 0;
    return c.stopped;
  }
};

// The StopScope lives inside the try, so the stop check is removed before any handler runs.
// Exceptions not caught here pass to pybind11 unchanged, and the result of body is returned as is.
template <class Body>
auto Guarded(Body&& body) {
  SignalCheck check;
  try {
    const StopScope scope(SignalCheck::Check, &check);
    return body();
  } catch (const Interrupted&) {
    if (!PyErr_Occurred()) PyErr_SetNone(PyExc_KeyboardInterrupt);
    throw py::error_already_set();
  } catch (const InputError& e) {
    // Wrong argument counts and unknown option names become TypeError; every other input failure
    // becomes ValueError.
    Raise(e.mnemonic() == "nargin" || e.mnemonic() == "unknownOption" ? "TypeError" : "ValueError",
          "ordomin:" + e.mnemonic(), e.what());
  } catch (const std::bad_alloc&) {
    Raise("MemoryError", "ordomin:outOfMemory", "the run's memory cannot be had");
  }
}

// Element (i, j) is read from data[j*rows + i]: with rows 2 and cols 3, out[5] (row 1, column 2)
// takes data[5].
py::array_t<double> Matrix(const double* data, std::size_t rows, std::size_t cols) {
  // rows-by-cols from column-major data, as a C-ordered numpy array.
  py::array_t<double> a({rows, cols});
  double* out = a.mutable_data();
  for (std::size_t i = 0; i < rows; ++i)
    for (std::size_t j = 0; j < cols; ++j) out[i * cols + j] = data[j * rows + i];
  return a;
}

py::array_t<double> Vector(const std::vector<double>& v) {
  py::array_t<double> a(v.size());
  // Skipped for an empty vector, so no copy is made from a possibly null data pointer.
  if (!v.empty()) std::memcpy(a.mutable_data(), v.data(), v.size() * sizeof(double));
  return a;
}

class OrdominCore {
 public:
  OrdominCore(const py::object& x0, const py::object& sigma0, const py::dict& options) {
    Guarded([&] {
      // The start point and step are read first because ReadOptions needs the dimension and the
      // step.
      const std::vector<double> start = ReadStartPoint(Read(x0));
      const double step = ReadStepSize(Read(sigma0));
      std::vector<std::pair<std::string, HostValue>> given;
      for (const auto& [key, value] : options) {
        // A key equal to some row's Python name is mapped to that row's core name; any other key
        // is passed on unchanged for ReadOptions to judge.
        std::string name = py::str(key);
        for (const OptionInfo& row : OptionTable())
          if (name == PythonName(row.name)) name = row.name;
        given.emplace_back(name, Read(value));
      }
      state_ = Start(start, step, ReadOptions(given, static_cast<int>(start.size()), step), record_);
      return 0;
    });
  }

  // The points that need a value, one per row (k-by-n).
  py::array_t<double> Ask() {
    // X.x is copied as is, so its layout is taken to be X.count consecutive points of n values
    // each, which matches the k-by-n C-ordered array.
    const Points X = Guarded([&] { return ordomin::Ask(state_, record_); });
    py::array_t<double> a({static_cast<std::size_t>(X.count), static_cast<std::size_t>(state_.n)});
    if (X.count) std::memcpy(a.mutable_data(), X.x.data(), X.x.size() * sizeof(double));
    return a;
  }

  void Tell(const py::object& X, const py::object& f) {
    // ensure yields a null array when the value cannot be converted, which the shape check below
    // rejects. This check runs before Guarded, so it has no Ctrl-C poll.
    const auto points = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(X);
    const auto values = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(f);
    if (!points || !values || points.ndim() != 2 || points.shape(1) != state_.n || values.ndim() != 1 ||
        values.shape(0) != points.shape(0))
      Raise("ValueError", "ordomin:badTell", "X must be k-by-n (the points asked for) and f must hold k values");
    Guarded([&] {
      ordomin::Tell(state_, points.data(), values.data(), static_cast<int>(values.shape(0)), record_);
      return 0;
    });
  }

  std::string StopReason() const { return state_.stopReason; }
  bool RestartDue() const { return state_.restartDue; }
  void SetStart(const py::object& x) {
    Guarded([&] {
      SetRunStart(state_, ReadStartPoint(Read(x)));
      return 0;
    });
  }
  std::string TakeDisplay() {
    std::string text;
    // The swap empties record_.display, so each piece of display text is returned only once.
    text.swap(record_.display);
    return text;
  }

  py::dict Result() const {
    const State& s = state_;
    py::dict r;
    r["x"] = Vector(s.bestX);
    r["fun"] = s.bestValue;
    r["nfev"] = static_cast<long long>(s.evaluations);
    r["nit"] = s.generations;
    r["stop_reason"] = s.stopReason;
    r["model_time"] = s.modelTime;
    r["mean"] = Vector(s.run.distribution.mean);
    r["sigma"] = s.run.distribution.sigma;
    r["C"] = Matrix(s.run.distribution.C.data(), s.n, s.n);
    r["seed"] = s.options.seed;
    // The history is stored as flat triples: 7 doubles give 2 rows, and the leftover value is not
    // copied.
    const std::size_t k = record_.history.size() / 3;
    py::array_t<double> history({k, std::size_t{3}});
    if (k) std::memcpy(history.mutable_data(), record_.history.data(), record_.history.size() * sizeof(double));
    r["history"] = history;
    std::vector<double> evaluations, error, sigma, best;
    std::vector<bool> onModel;
    std::vector<int> granted, run;
    // One entry per recorded generation, so all the per_generation arrays have the same length and
    // share their index.
    for (const auto& g : record_.generations) {
      evaluations.push_back(g.evaluations);
      onModel.push_back(g.onModel);
      error.push_back(g.modelError);
      granted.push_back(g.modelRun);
      sigma.push_back(g.sigma);
      best.push_back(g.best);
      run.push_back(g.run);
    }
    const py::module_ np = py::module_::import("numpy");
    py::dict per;
    per["evaluations"] = Vector(evaluations);
    per["on_model"] = np.attr("array")(py::cast(onModel), "bool");
    per["model_error"] = Vector(error);
    per["model_run"] = np.attr("array")(py::cast(granted), "int64");
    per["sigma"] = Vector(sigma);
    per["best"] = Vector(best);
    per["run"] = np.attr("array")(py::cast(run), "int64");
    r["per_generation"] = per;
    long long modelGenerations = 0;
    // model_generations counts the generations whose on_model flag is true.
    for (bool b : onModel) modelGenerations += b;
    r["model_generations"] = modelGenerations;
    py::list runs;
    for (const auto& x : record_.runs) {
      py::dict d;
      d["pop_size"] = x.lambda;
      d["sigma0"] = x.sigma0;
      d["small"] = x.small;
      d["start_evaluations"] = static_cast<long long>(x.startEvaluations);
      d["evaluations"] = static_cast<long long>(x.evaluations);
      d["generations"] = x.generations;
      d["fun"] = x.best;
      d["stop_reason"] = x.stopReason;
      runs.append(d);
    }
    r["runs"] = runs;
    return r;
  }

  bool Vectorized() const { return state_.options.vectorized; }
  double StopFitness() const { return state_.options.stopFitness; }
  int Dimension() const { return state_.n; }

 private:
  State state_;
  Record record_;
};

// One dict per OptionTable row, in table order, giving each option's core name and its Python
// spelling.
py::list OptionRows() {
  py::list rows;
  for (const OptionInfo& o : OptionTable()) {
    py::dict d;
    d["name"] = o.name;
    d["python_name"] = PythonName(o.name);
    d["default"] = o.defaultText;
    d["doc"] = o.doc;
    rows.append(d);
  }
  return rows;
}

}  // namespace

// Registers OrdominCore, whose constructor needs options as a dict, and the module function
// ordomin_options.
void RegisterOrdomin(py::module_& m) {
  py::class_<OrdominCore>(m, "OrdominCore", "ordomin's strategy: ask and tell over its own state")
      .def(py::init<const py::object&, const py::object&, const py::dict&>(), py::arg("x0"), py::arg("sigma0"),
           py::arg("options"))
      .def("ask", &OrdominCore::Ask)
      .def("tell", &OrdominCore::Tell, py::arg("X"), py::arg("f"))
      .def("stop_reason", &OrdominCore::StopReason)
      .def("restart_due", &OrdominCore::RestartDue)
      .def("set_start", &OrdominCore::SetStart, py::arg("x"))
      .def("take_display", &OrdominCore::TakeDisplay)
      .def("result", &OrdominCore::Result)
      .def_property_readonly("vectorized", &OrdominCore::Vectorized)
      .def_property_readonly("stop_fitness", &OrdominCore::StopFitness)
      .def_property_readonly("n", &OrdominCore::Dimension);
  m.def("ordomin_options", &OptionRows, "ordomin's options: name, python_name, default, doc");
}

}  // namespace ordo::python
