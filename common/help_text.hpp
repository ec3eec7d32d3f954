// A function's help, laid out from its argument tables and its FunctionHelp:
// the usage line of every argument list, the inputs and outputs with their
// meaning as the tables state them, the prose around them, the example. The
// help files beside the modules (Octave and MATLAB print them with `help`),
// the README's usage blocks and the Python docstrings are all this text, so
// the tables, the help and the bindings cannot disagree.
#pragma once

#include <string>

#include "signature.hpp"

namespace ordo {

// The help file <name>.m: comment lines only, 79 columns at most where no
// word is longer, ending with the line "ordo @ORDO_VERSION@" (the build fills
// in the version).
std::string HelpFile(const FunctionSpec& function);

// The usage lines of the help file, without the comment marks: one call per
// number of inputs that an argument list takes, a blank line between lists.
std::string UsageBlock(const FunctionSpec& function);

// The Python docstring: the Python call of every argument list, then the
// help file's text (without its example, which is Octave code).
std::string PythonHelp(const FunctionSpec& function);

}  // namespace ordo
