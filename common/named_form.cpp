/*
 * Turns a call by name into the positional argument list of the same function and runs it through
 * RunCall. For a learner, RunLearner takes the leading inputs as given and places each opts field
 * at the input of that name. It sets nx and ntraining from the points array's rows and columns,
 * then fills left-out scalars and, after them, left-out arrays from the form's defaults. ModelSink
 * routes each output into a field of the model at slot 0, after which the inputs an evaluator
 * reads and a version field are added. RunEvaluator checks that version and maps the model's
 * fields and the query onto the evaluator's positional inputs; CalledByName decides which form a
 * call uses.
 */
#include "named_form.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <stdexcept>

#include "errors.hpp"

namespace ordo {
namespace {

// The inputs a learner's model carries for its evaluator, when the learner
// takes them.
constexpr const char* kModelInputs[] = {"kernel",     "poly_offset", "poly_power",     "doEncoding",
                                        "M_encoding", "x_center",    "doNormalization"};

// A linear search by name, returning -1 when the signature has no such input; callers test for
// that before indexing.
int Find(const Signature& sig, const std::string& name) {
  for (std::size_t i = 0; i < sig.inputs.size(); ++i)
    if (name == sig.inputs[i].name) return static_cast<int>(i);
  return -1;
}

// These are the inputs the named form takes from the arrays' sizes rather than from opts: nx,
// ntraining and any input named neval.
bool IsCount(const Signature& sig, int i) {
  return i == sig.shape.nx || i == sig.shape.ntraining || std::strcmp(sig.inputs[i].name, "neval") == 0;
}

// The shortest of %.15g, %.16g, %.17g that reads back as v: 0.1, not 0.10000000000000001.
std::string Shown(double v) {
  // Forty characters hold %.17g of any double. If no width reads back equal, as for a NaN, the
  // 17-digit text is returned.
  char text[40];
  for (int digits = 15; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, v);
    if (std::strtod(text, nullptr) == v) break;
  }
  return text;
}

// Describes an argument for error messages: the host's own description when it gave one, otherwise
// rows x cols double.
std::string Given(const RawArg& raw) {
  if (!raw.given.empty()) return raw.given;
  return std::to_string(raw.rows) + "x" + std::to_string(raw.cols) + " double";
}

// A 1x1 scalar argument, built as if the host had passed the number.
RawArg Number(double v) {
  RawArg raw;
  raw.scalar = true;
  raw.value = v;
  raw.rows = raw.cols = 1;
  raw.given = "1x1 double";
  return raw;
}

// Points at the vector's buffer without copying, so the vector must outlive the RawArg. A
// one-element block also counts as a scalar carrying its value.
RawArg Block(const std::vector<double>& data, std::size_t rows, std::size_t cols) {
  RawArg raw;
  raw.doubleArray = true;
  raw.data = data.data();
  raw.count = data.size();
  raw.rows = rows;
  raw.cols = cols;
  raw.scalar = data.size() == 1;
  if (raw.scalar) raw.value = data[0];
  return raw;
}

// kernel as a name: 'gaussian' or 'polynomial'.
RawArg KernelValue(const RawArg& raw, const std::string& label) {
  // A value that is not text passes unchanged, so the positional checks judge a numeric kernel.
  // 'gaussian' maps to 0 and 'polynomial' to 1.
  if (!raw.isText) return raw;
  if (raw.text == "gaussian") return Number(0);
  if (raw.text == "polynomial") return Number(1);
  throw InputError("badOption", label + " must be 'gaussian', 'polynomial' or a number; got '" + raw.text + "'");
}

// Joins the input names from `leading` on, leaving out the counts, for the unknownField message.
std::string FieldList(const Signature& sig, int leading) {
  std::string names;
  for (int i = leading; i < static_cast<int>(sig.inputs.size()); ++i)
    if (!IsCount(sig, i)) names += std::string(names.empty() ? "" : ", ") + sig.inputs[i].name;
  return names;
}

// A learner's outputs, as the fields of the model at slot 0.
class ModelSink : public OutputSink {
 public:
  // Only Matrix outputs are supported. Each output slot becomes a field of the host's struct at
  // slot 0, under the output's name and with its number flag. Text or struct outputs throw
  // logic_error, while Print and Note pass straight to the host.
  ModelSink(OutputSink& host, const Signature& sig) : host_(host), sig_(sig) {}
  double* Matrix(int slot, std::size_t rows, std::size_t cols) override {
    return host_.Field(0, sig_.outputs[slot].name, rows, cols, sig_.outputs[slot].number);
  }
  void String(int, const char*) override { throw std::logic_error("a learner's model holds no text"); }
  void Struct(int, const std::vector<std::pair<const char*, std::string>>&) override {
    throw std::logic_error("a learner's model holds no struct");
  }
  double* Field(int, const char*, std::size_t, std::size_t, bool) override {
    throw std::logic_error("a learner's model holds no struct");
  }
  void Print(const char* text) override { host_.Print(text); }
  void Note(const char* name, double value) override { host_.Note(name, value); }

 private:
  OutputSink& host_;
  const Signature& sig_;
};

// A name without a default throws logic_error rather than an InputError.
double DefaultOf(const NamedForm& form, const char* name) {
  for (const auto& entry : form.defaults)
    if (std::strcmp(entry.first, name) == 0) return entry.second;
  throw std::logic_error(std::string("the named form has no default for ") + name);
}

void RunLearner(const FunctionSpec& function, const std::vector<RawArg>& raw, OutputSink& out, int hostCopies) {
  const NamedForm& form = *function.named;
  const Signature& sig = *form.positional;
  const int n = static_cast<int>(sig.inputs.size());
  std::vector<RawArg> values(n);
  std::vector<std::string> labels(n);
  std::vector<bool> given(n, false);
  // Block keeps only a pointer into each default block, so the blocks must stay in place until the
  // model fields have been copied at the end.
  std::deque<std::vector<double>> storage;  // the defaults' blocks, which never move

  for (int i = 0; i < form.leading; ++i) {
    values[i] = raw[i];
    labels[i] = InputLabel(i, sig.inputs[i].name);
    given[i] = true;
  }
  // The argument right after the leading inputs is the opts struct.
  const RawArg& opts = raw[form.leading];
  for (std::size_t k = 0; k < opts.fieldNames.size(); ++k) {
    const std::string& name = opts.fieldNames[k];
    // An unknown name gives -1, which also satisfies j < form.leading. Both unknown names and the
    // leading inputs therefore get the unknownField error that lists the valid fields.
    const int j = Find(sig, name);
    // Tested first so that opts.nx or opts.ntraining gets the more specific message.
    if (j >= 0 && IsCount(sig, j))
      throw InputError("unknownField", "opts." + name + " is not taken: nx and ntraining are the size of " +
                                           sig.inputs[sig.shape.points].name);
    if (j < form.leading)
      throw InputError("unknownField", "opts." + name + " is not an input of " + function.name +
                                           "; its fields are " + FieldList(sig, form.leading));
    labels[j] = "opts." + name;
    values[j] = name == "kernel" ? KernelValue(opts.fieldValues[k], labels[j]) : opts.fieldValues[k];
    given[j] = true;
  }

  // The sizes always come from the points array and override nothing given: a 3x100 x_training
  // gives nx 3 and ntraining 100.
  const RawArg& points = values[sig.shape.points];
  const std::string pointsName = sig.inputs[sig.shape.points].name;
  values[sig.shape.nx] = Number(static_cast<double>(points.rows));
  labels[sig.shape.nx] = "nx (the rows of " + pointsName + ")";
  values[sig.shape.ntraining] = Number(static_cast<double>(points.cols));
  labels[sig.shape.ntraining] = "ntraining (the columns of " + pointsName + ")";
  given[sig.shape.nx] = given[sig.shape.ntraining] = true;

  // Scalars are filled before arrays because the array lengths below depend on scalar values.
  // doEncoding follows whether M_encoding was given.
  const int encoding = Find(sig, "M_encoding");
  for (int j = 0; j < n; ++j) {
    if (given[j] || sig.inputs[j].kind == ArgKind::kArray) continue;
    labels[j] = sig.inputs[j].name;
    if (std::strcmp(sig.inputs[j].name, "doEncoding") == 0)
      values[j] = Number(encoding >= 0 && given[encoding] ? 1 : 0);
    else
      values[j] = Number(DefaultOf(form, sig.inputs[j].name));
  }
  // Arrays left out, as long as the call reads them (the scalars are set).
  const CallArgs lengths(sig.inputs, values);
  for (int j = 0; j < n; ++j) {
    if (given[j] || sig.inputs[j].kind != ArgKind::kArray) continue;
    labels[j] = sig.inputs[j].name;
    const std::size_t count = lengths.Length(j);
    // A missing M_encoding becomes the nx-by-nx identity when the call reads it, and an empty
    // block when it does not. For nx 3, stepping by nx+1 sets elements 0, 4 and 8.
    if (j == encoding) {
      // doEncoding 1 without M_encoding: the identity.
      const std::size_t nx = static_cast<std::size_t>(values[sig.shape.nx].value);
      std::vector<double>& eye = storage.emplace_back(count > 0 ? nx * nx : 0, 0.0);
      for (std::size_t i = 0; i < eye.size(); i += nx + 1) eye[i] = 1.0;
      values[j] = Block(eye, eye.empty() ? 0 : nx, eye.empty() ? 0 : nx);
    } else {
      // Any other left-out array is a column of `count` copies of its default, such as zeros for
      // x_center.
      values[j] = Block(storage.emplace_back(count, DefaultOf(form, sig.inputs[j].name)), count, 1);
    }
  }

  ModelSink model(out, sig);
  // When the host wants copies, every output of the positional form is requested, since each
  // becomes a field of the one model.
  RunCall(sig, values, model, hostCopies > 0 ? static_cast<int>(sig.outputs.size()) : 0, &labels);

  // What the evaluator reads, as the call read it (integers truncated).
  const CallArgs used(sig.inputs, values);
  for (const char* name : kModelInputs) {
    const int j = Find(sig, name);
    if (j < 0) continue;
    const RawArg& v = values[j];
    if (sig.inputs[j].kind == ArgKind::kArray) {
      const std::size_t count = used.Length(j);
      // An array read in full keeps its rows x cols shape. A partly read one is stored as a
      // count-by-1 column, and an unread one as 0x0.
      const bool whole = count == v.count;
      double* field = out.Field(0, name, whole ? v.rows : count, whole ? v.cols : (count > 0 ? 1 : 0), false);
      if (count > 0) std::memcpy(field, v.data, count * sizeof(double));
    } else {
      *out.Field(0, name, 1, 1, true) = sig.inputs[j].kind == ArgKind::kScalar ? v.value : std::trunc(v.value);
    }
  }
  *out.Field(0, "version", 1, 1, true) = kModelVersion;
}

void RunEvaluator(const FunctionSpec& function, const std::vector<RawArg>& raw, OutputSink& out, int hostCopies) {
  const Signature& sig = *function.named->positional;
  const RawArg& model = raw[0];
  const RawArg& query = raw[1];
  // Gives null for a missing field, for optional lookups. `need` turns a missing field into a
  // badModel error that names it.
  const auto field = [&](const std::string& name) -> const RawArg* {
    for (std::size_t k = 0; k < model.fieldNames.size(); ++k)
      if (model.fieldNames[k] == name) return &model.fieldValues[k];
    return nullptr;
  };
  const auto need = [&](const std::string& name) -> const RawArg& {
    const RawArg* value = field(name);
    if (value == nullptr)
      throw InputError("badModel", "input 1 (model) has no field " + name + ": pass the model that " +
                                       "a learner's named form returns");
    return *value;
  };
  // Checked before any other field, so a model of another layout gets a version error. The message
  // shows what was given, such as "1x1 double 2".
  const RawArg* version = field("version");
  if (version == nullptr || !version->scalar || version->value != kModelVersion)
    throw InputError("badModel", "input 1 (model) must hold version = " + Shown(kModelVersion) +
                                     ", the layout this build reads; got " +
                                     (version == nullptr ? std::string("no version") : Given(*version)) +
                                     (version != nullptr && version->scalar ? " " + Shown(version->value) : ""));

  const RawArg& points = need("x_encoded");
  const int n = static_cast<int>(sig.inputs.size());
  std::vector<RawArg> values(n);
  std::vector<std::string> labels(n);
  // Each positional input is mapped in turn. The counts come from the sizes of model.x_encoded and
  // of x_eval, and the rest from model fields.
  for (int j = 0; j < n; ++j) {
    const std::string name = sig.inputs[j].name;
    if (name == "x_eval") {
      values[j] = query;
      labels[j] = InputLabel(1, "x_eval");
    } else if (name == "x_training") {
      values[j] = points;
      labels[j] = "model.x_encoded";
    } else if (j == sig.shape.nx) {
      values[j] = Number(static_cast<double>(points.rows));
      labels[j] = "nx (the rows of model.x_encoded)";
    } else if (j == sig.shape.ntraining) {
      values[j] = Number(static_cast<double>(points.cols));
      labels[j] = "ntraining (the columns of model.x_encoded)";
    } else if (name == "neval") {
      values[j] = Number(static_cast<double>(query.cols));
      labels[j] = "neval (the columns of x_eval)";
    } else if (name == "kernelParam") {
      // The Gaussian divisor, or the polynomial kernel's offset.
      const RawArg kernel = KernelValue(need("kernel"), "model.kernel");
      // The kernel is truncated, so 1.5 counts as polynomial and reads poly_offset. Any other
      // kernel, including a non-scalar one, reads kernelScale.
      const char* source = kernel.scalar && std::trunc(kernel.value) == 1 ? "poly_offset" : "kernelScale";
      values[j] = need(source);
      labels[j] = std::string("model.") + source;
    } else {
      labels[j] = "model." + name;
      values[j] = name == "kernel" ? KernelValue(need(name), labels[j]) : need(name);
    }
  }
  // Checked here so the message names model.x_encoded. A query with no columns, or one that is not
  // a double array, is left to RunCall's own checks.
  if (query.doubleArray && query.cols > 0 && query.rows != points.rows)
    throw InputError("badSize", InputLabel(1, "x_eval") + " must have nx = " + std::to_string(points.rows) +
                                    " rows, one point per column, as model.x_encoded; it is " + Given(query));
  RunCall(sig, values, out, hostCopies, &labels);
}

// doEncoding and M_encoding have no numeric default and get fixed text. The others show their
// default through Shown, with arrays marked "each".
std::string DefaultText(const NamedForm& form, const ArgSpec& input) {
  const std::string name = input.name;
  if (name == "doEncoding") return "1 when M_encoding is given, else 0";
  if (name == "M_encoding") return "none: no encoding (with doEncoding 1, the identity)";
  const std::string value = Shown(DefaultOf(form, input.name));
  if (name == "kernel") return value + "; also 'gaussian' (0) or 'polynomial' (1)";
  if (input.kind == ArgKind::kArray) return value + " each";
  return value;
}

}  // namespace

// False when the function has no named form or the input count differs from it. Otherwise the
// answer is whether the argument at structAt is a struct.
bool CalledByName(const FunctionSpec& function, const std::vector<RawArg>& raw) {
  const NamedForm* form = function.named;
  if (form == nullptr || static_cast<int>(raw.size()) != form->inputs()) return false;
  const RawArg& place = raw[form->structAt()];
  // A struct array where the one struct goes: the call meant the named form.
  if (place.structArray)
    throw InputError("notScalar", "input " + std::to_string(form->structAt() + 1) + " (" +
                                      (form->evaluator ? "model" : "opts") + ") must be a 1x1 struct; got " +
                                      Given(place));
  return place.isStruct;
}

// The form's evaluator flag chooses between the two directions of mapping.
void RunNamed(const FunctionSpec& function, const std::vector<RawArg>& raw, OutputSink& out, int hostCopies) {
  if (function.named->evaluator)
    RunEvaluator(function, raw, out, hostCopies);
  else
    RunLearner(function, raw, out, hostCopies);
}

// An evaluator with several outputs yields "[a, b] = f (model, x_eval)". A learner lists its
// leading inputs before opts.
std::string NamedUsage(const FunctionSpec& function) {
  const NamedForm& form = *function.named;
  const Signature& sig = *form.positional;
  if (form.evaluator) {
    std::string outputs;
    for (const OutputSpec& output : sig.outputs) outputs += std::string(outputs.empty() ? "" : ", ") + output.name;
    if (sig.outputs.size() > 1) outputs = "[" + outputs + "]";
    return outputs + " = " + function.name + " (model, x_eval)";
  }
  std::string inputs;
  for (int i = 0; i < form.leading; ++i) inputs += std::string(sig.inputs[i].name) + ", ";
  return std::string("model = ") + function.name + " (" + inputs + "opts)";
}

// An evaluator has no opts, so its list is empty. A learner gets name and default-text pairs, with
// the counts left out.
std::vector<std::pair<std::string, std::string>> NamedFields(const FunctionSpec& function) {
  const NamedForm& form = *function.named;
  const Signature& sig = *form.positional;
  std::vector<std::pair<std::string, std::string>> fields;
  if (form.evaluator) return fields;
  for (int i = form.leading; i < static_cast<int>(sig.inputs.size()); ++i)
    if (!IsCount(sig, i)) fields.emplace_back(sig.inputs[i].name, DefaultText(form, sig.inputs[i]));
  return fields;
}

}  // namespace ordo
