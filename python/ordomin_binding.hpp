// ordomin's strategy for Python: the class ordo._ordo.OrdominCore, over the
// same core as Octave's ordomin_core (the Python layer is ordo/minimize.py).
#pragma once

#include <pybind11/pybind11.h>

namespace ordo::python {

void RegisterOrdomin(pybind11::module_& m);

}  // namespace ordo::python
