// regrofit's argument list and the steps of a call, for every host.
#pragma once

#include "signature.hpp"

namespace ordo {

// (16 inputs, 4 outputs)
const FunctionSpec& RegrofitFunction();

}  // namespace ordo
