// orderloss's argument list and the steps of a call, for every host.
#pragma once

#include "signature.hpp"

namespace ordo {

// (2 inputs, 1 output)
const FunctionSpec& OrderlossFunction();

}  // namespace ordo
