// Every function of the toolbox, for the bindings and tests that treat them
// alike (the Python module, the random-call and help-file tests). Include it
// only where every function's core is linked.
#pragma once

#include <vector>

#include "ordo_version_signature.hpp"
#include "orderloss_signature.hpp"
#include "ordoeval_signature.hpp"
#include "ordofit_signature.hpp"
#include "ordoplexeval_signature.hpp"
#include "ordoplexfit_signature.hpp"
#include "regroeval_signature.hpp"
#include "regrofit_signature.hpp"
#include "signature.hpp"

namespace ordo {

inline const std::vector<const FunctionSpec*>& AllFunctions() {
  static const std::vector<const FunctionSpec*> all = {
      &OrdofitFunction(),     &OrdoevalFunction(),     &RegrofitFunction(), &RegroevalFunction(),
      &OrdoplexfitFunction(), &OrdoplexevalFunction(), &OrderlossFunction(), &OrdoVersionFunction()};
  return all;
}

}  // namespace ordo
