// ordoplexeval's argument list and the steps of a call, for every host.
#pragma once

#include "signature.hpp"

namespace ordo {

// (14 inputs, 1 output)
const FunctionSpec& OrdoplexevalFunction();

}  // namespace ordo
