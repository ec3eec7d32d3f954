// ordo_version's argument list and the steps of a call, for every host.
#pragma once

#include "signature.hpp"

namespace ordo {

// (no input, 2 outputs)
const FunctionSpec& OrdoVersionFunction();

}  // namespace ordo
