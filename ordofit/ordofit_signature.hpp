// ordofit's argument lists and the steps of a call, for every host.
#pragma once

#include "signature.hpp"

namespace ordo {

// Full form (15 inputs, 5 outputs) and compact form (13 inputs, or 14 with a
// seed; 3 outputs).
const FunctionSpec& OrdofitFunction();

}  // namespace ordo
