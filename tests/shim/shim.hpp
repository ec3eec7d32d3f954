// Test side of the host stand-in: build inputs, call a gateway as the host
// would, and read back outputs, console text and errors.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mex.h"

namespace shim {

// What mexErrMsgIdAndTxt raises (the host unwinds the call the same way).
struct HostError {
  std::string id;
  std::string message;
};

enum class Kind { kDouble, kComplexDouble, kSparseDouble, kLogical, kInt32, kChar, kCell, kStruct };

// An input value of any kind the gateways must accept or refuse.
std::shared_ptr<mxArray> Make(Kind kind, std::size_t rows, std::size_t cols, const std::vector<double>& values = {});
std::shared_ptr<mxArray> Matrix(std::size_t rows, std::size_t cols, const std::vector<double>& values);
std::shared_ptr<mxArray> Scalar(double value);
// A character row, and a 1-by-1 struct holding copies of `fields` in order
// (a field's value is a numeric or character array).
std::shared_ptr<mxArray> Text(const std::string& text);
std::shared_ptr<mxArray> Struct(const std::vector<std::pair<std::string, std::shared_ptr<mxArray>>>& fields);

// The stand-in's Ctrl-C: the host's stop check answers "stop" from its
// (polls+1)-th ask on, until a gateway acknowledges it.
void RequestStopAfter(long polls);
bool StopPending();

using Gateway = std::function<void(int, mxArray*[], int, const mxArray*[])>;

// The result of one call: the outputs the gateway stored (nullptr where it
// stored none), the text it printed, and the error it raised, if any.
struct Call {
  std::vector<std::shared_ptr<mxArray>> outputs;
  std::string printed;
  bool failed = false;
  HostError error;

  std::vector<double> Values(std::size_t slot) const;
  // The values of a field of a 1-by-1 struct output.
  std::vector<double> Values(std::size_t slot, const std::string& field) const;
  std::size_t Rows(std::size_t slot) const;
  std::size_t Columns(std::size_t slot) const;
  // The text of a character output, or of a character field of a 1-by-1
  // struct output; throws when the output or field is missing or not text.
  std::string Text(std::size_t slot) const;
  std::string Text(std::size_t slot, const std::string& field) const;
  // The names of a struct output's fields, in order.
  std::vector<std::string> FieldNames(std::size_t slot) const;
};

// Calls the gateway with exactly max(nlhs, 1) output slots, as the host does.
Call Invoke(const Gateway& gateway, int nlhs, const std::vector<std::shared_ptr<mxArray>>& inputs);

}  // namespace shim
