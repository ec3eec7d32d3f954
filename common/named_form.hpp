// The named forms of the learners and evaluators (NamedForm, signature.hpp):
// a call by name is turned into the positional argument list it stands for
// and run through RunCall, so the checks, the steps and every bit of the
// results are those of the positional call with the same values.
//
// A learner's opts fields are its positional inputs' own names. nx, ntraining
// (and an evaluator's neval) come from the arrays. An input left out takes
// its default; doEncoding is 1 exactly when M_encoding is given (x_center then
// defaults to zeros, and doEncoding 1 without M_encoding encodes by the
// identity); kernel may also be 'gaussian' or 'polynomial'. The model struct
// holds the learner's outputs by their names, the inputs an evaluator reads
// (kernel, poly_offset, poly_power, doEncoding, M_encoding and x_center,
// doNormalization, as the call used them) and `version`, the layout of the
// struct (kModelVersion). An evaluator takes x_training from the model's
// x_encoded, kernelParam from its kernelScale (the polynomial kernel: its
// poly_offset) and every other input from the field of the same name.
#pragma once

#include <string>
#include <vector>

#include "signature.hpp"

namespace ordo {

constexpr double kModelVersion = 1;

// Whether a call of `function` with the inputs `raw` is by name.
bool CalledByName(const FunctionSpec& function, const std::vector<RawArg>& raw);

// Runs a call of `function`'s named form with the inputs `raw` (a call that
// CalledByName says is by name). A learner puts its model struct
// at output slot 0; an evaluator puts its outputs where its positional form
// does. Throws as RunCall does; a call that is not a named call of this
// function (opts not a struct, an unknown field, a model without a field the
// evaluator reads) is <function>:<mnemonic> with notStruct, unknownField,
// badOption or badModel.
void RunNamed(const FunctionSpec& function, const std::vector<RawArg>& raw, OutputSink& out, int hostCopies = 0);

// The usage line of the named form, "model = ordofit (x_training, opts)",
// and its opts fields with their defaults, for the help.
std::string NamedUsage(const FunctionSpec& function);
std::vector<std::pair<std::string, std::string>> NamedFields(const FunctionSpec& function);

}  // namespace ordo
