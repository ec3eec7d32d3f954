// ordoeval's argument lists and the steps of a call, for every host.
#pragma once

#include "signature.hpp"

namespace ordo {

// Matrix of points (16 inputs) and one point (9 inputs); one output.
const FunctionSpec& OrdoevalFunction();

}  // namespace ordo
