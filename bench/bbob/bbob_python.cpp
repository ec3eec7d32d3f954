// ordo_bbob: the BBOB test functions for Python.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "bbob.hpp"

namespace py = pybind11;

namespace {

using Points = py::array_t<double, py::array::f_style | py::array::forcecast>;

// Dispatches on the array's rank: a 1-D array is one point, and a 2-D array of shape (dim, k) is a
// batch. Points forces Fortran order with a cast, so each column is contiguous, as Evaluate's
// column-major layout needs. Any other rank or row count raises ValueError.
py::object Call(const ordo_bbob::Problem& p, const Points& x) {
  const auto dim = static_cast<py::ssize_t>(p.dim());
  if (x.ndim() == 1) {
    if (x.shape(0) != dim)
      throw py::value_error("a point must have " + std::to_string(dim) + " values, got " + std::to_string(x.shape(0)));
    return py::float_(p(x.data()));
  }
  if (x.ndim() != 2 || x.shape(0) != dim)
    throw py::value_error("x must be a point of " + std::to_string(dim) + " values or a batch of shape (" +
                          std::to_string(dim) + ", k), one point per column");
  py::array_t<double> f(x.shape(1));
  {
    // Evaluate touches no Python objects, so the GIL is released while the batch runs.
    py::gil_scoped_release release;
    p.Evaluate(x.data(), static_cast<std::size_t>(x.shape(1)), f.mutable_data());
  }
  return std::move(f);
}

}  // namespace

PYBIND11_MODULE(ordo_bbob, m) {
  m.doc() =
      "The 24 noiseless BBOB test functions with seeded instances (drawn by ordo's own generator as the "
      "definitions describe; not other platforms' instances).";
  m.attr("FUNCTION_COUNT") = ordo_bbob::kFunctionCount;
  m.def(
      "function_name", [](int fid) {
        // Checked here because FunctionName indexes its table without a range check.
        if (fid < 1 || fid > ordo_bbob::kFunctionCount) throw py::value_error("fid must be 1 to 24");
        return std::string(ordo_bbob::FunctionName(fid));
      },
      py::arg("fid"), "The short name of function fid (1 to 24).");
  py::class_<ordo_bbob::Problem>(m, "Problem",
                                 "Problem(fid, dim, instance): function fid (1-24) in dim dimensions (>= 2), "
                                 "instance (>= 0) seeding x_opt, f_opt and the rotations.")
      .def(py::init([](int fid, int dim, int instance) {
             try {
               // Problem throws std::invalid_argument for a bad fid, dim or instance; rethrowing
               // it as value_error makes it a Python ValueError.
               return ordo_bbob::Problem(fid, dim, instance);
             } catch (const std::invalid_argument& e) {
               throw py::value_error(e.what());
             }
           }),
           py::arg("fid"), py::arg("dim"), py::arg("instance"))
      .def("__call__", &Call, py::arg("x"),
           "f(x) of one point (dim values) as a float, or of each column of a (dim, k) array as k values.")
      .def_property_readonly("fid", &ordo_bbob::Problem::fid)
      .def_property_readonly("dim", &ordo_bbob::Problem::dim)
      .def_property_readonly("instance", &ordo_bbob::Problem::instance)
      .def_property_readonly("fopt", &ordo_bbob::Problem::fopt)
      .def_property_readonly("xopt", [](const ordo_bbob::Problem& p) {
        return py::array_t<double>(p.dim(), p.xopt().data());
      })
      .def_property_readonly("name", [](const ordo_bbob::Problem& p) { return std::string(ordo_bbob::FunctionName(p.fid())); })
      .def("__repr__", [](const ordo_bbob::Problem& p) {
        return "Problem(fid=" + std::to_string(p.fid()) + ", dim=" + std::to_string(p.dim()) +
               ", instance=" + std::to_string(p.instance()) + ")";
      });
}
