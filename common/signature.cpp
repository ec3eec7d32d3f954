/*
 * Carries out the host-independent steps of a call. RunCall copies the raw inputs, reads each by
 * its kind, then runs in order the trace, the shape test, the length check, the function's own
 * check, the finite rules, the memory check and finally the run. CallArgs works out each array's
 * length from the table's rules over the already-read inputs. Used maps each FiniteRule onto the
 * call's switches and its kernel selector.
 */
#include "signature.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "checks.hpp"
#include "errors.hpp"
#include "kernel.hpp"
#include "memory.hpp"
#include "scratch.hpp"

namespace ordo {

std::string InputLabel(int index, const char* name) {
  return "input " + std::to_string(index + 1) + " (" + name + ")";
}

// By default a host offers no struct fields, so a named learner on such a host fails with
// logic_error.
double* OutputSink::Field(int, const char*, std::size_t, std::size_t, bool) {
  throw std::logic_error("this host holds no struct of matrices");
}

std::string CallArgs::Label(int index) const {
  return labels_ != nullptr ? (*labels_)[index] : InputLabel(index, table_[index].name);
}

// Returns null whenever the call reads no elements, even if the host passed data.
const double* CallArgs::Array(int index) const { return Length(index) > 0 ? raw_[index].data : nullptr; }

std::size_t CallArgs::Length(int index) const {
  // An array with no rule is read in full, up to the count the host passed.
  const LengthRule rule = table_[index].length;
  return rule != nullptr ? rule(*this) : raw_[index].count;
}

// The first form whose range [required, inputs.size()] holds ninputs wins, so the order of forms
// decides between overlapping ranges.
const Signature& FunctionSpec::Form(int ninputs) const {
  for (const Signature* form : forms)
    if (ninputs >= form->required && ninputs <= static_cast<int>(form->inputs.size())) return *form;
  throw InputError("nargin", std::string("expected ") + expected + "; got " + std::to_string(ninputs));
}

namespace {

// %.17g prints enough digits to round-trip a double, so messages show the exact value given.
std::string Shown(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Inf" : "-Inf";
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Reads input `index` as its kind demands, in place: an integer's value is
// truncated toward zero.
void ReadInput(const ArgSpec& input, const std::string& label, RawArg& raw) {
  if (input.kind == ArgKind::kArray) {
    if (!raw.doubleArray)
      throw InputError("notDouble", label + " must be a real, non-sparse double array; got " + raw.given);
    return;
  }
  if (!raw.scalar)
    throw InputError("notScalar", label + " must be a real numeric or logical scalar; got " + raw.given);
  if (input.kind == ArgKind::kScalar) return;
  const double v = raw.value;
  // The open interval admits exactly the values that truncate into int: -2147483648.7 becomes
  // -2147483648 and 2147483647.9 becomes 2147483647. NaN fails because every comparison with it is
  // false.
  if (!(std::isfinite(v) && v > -2147483649.0 && v < 2147483648.0))
    throw InputError("badInteger",
                     label + " must be finite and within the range of int (-2147483648 to 2147483647); got " + Shown(v));
  raw.value = std::trunc(v);
  // The test runs after truncation, so -0.5 becomes -0.0, which is not below zero, and passes.
  if (input.kind == ArgKind::kCount && raw.value < 0)
    throw InputError("negativeCount", label + " must not be negative; got " + Shown(raw.value));
}

bool ShapeMatches(const Signature::Shape& shape, const CallArgs& args) {
  const int nx = args.Int(shape.nx), ntraining = args.Int(shape.ntraining);
  // Negative dimensions fail the shape test instead of converting to huge size_t values.
  if (nx < 0 || ntraining < 0) return false;
  return args.Columns(shape.points) == static_cast<std::size_t>(ntraining) &&
         args.Rows(shape.points) == static_cast<std::size_t>(nx);
}

bool Switch(const CallArgs& args, int index) { return index >= 0 && args.Int(index) == 1; }

// Whether the values of input `index` must be finite in this call.
bool Used(const Signature::Switches& sw, const CallArgs& args, FiniteRule rule) {
  // Without a kernel input, or when it has no effect, the rules follow the Gaussian kernel.
  const bool hasKernel = sw.kernel >= 0 && !sw.alwaysGaussian;
  const KernelInputs read = Kernel::InputsReadBy(hasKernel ? args.Int(sw.kernel) : kGaussianKernel);
  switch (rule) {
    case FiniteRule::kNever: return false;
    case FiniteRule::kWhenEncoding: return Switch(args, sw.doEncoding);
    case FiniteRule::kWhenNormalizing: return Switch(args, sw.doNormalization);
    case FiniteRule::kKernelWidth: return read.width;
    case FiniteRule::kKernelOffset: return read.offset;
    case FiniteRule::kKernelPower: return read.power;
    case FiniteRule::kKernelParam: return read.divisor || read.offset;
    // kAlways, kBounds, kStatedBounds and kPairCoefficients always apply.
    default: return true;
  }
}

void RequireFiniteInput(const Signature& sig, const CallArgs& args, int index, const std::string& label) {
  const ArgSpec& input = args.Input(index);
  if (!Used(sig.switches, args, input.finite)) return;
  // The array-only rules (bounds, pair coefficients) do not apply to scalars, which get the plain
  // finite test.
  if (input.kind != ArgKind::kArray) {
    RequireFinite(label.c_str(), args.Scalar(index));
    return;
  }
  const double* data = args.Array(index);
  const std::size_t n = args.Length(index);
  switch (input.finite) {
    case FiniteRule::kBounds: RequireBounds(label.c_str(), data, n); break;
    case FiniteRule::kStatedBounds: RequireStatedBounds(label.c_str(), data, args.Array(sig.switches.margins), n); break;
    case FiniteRule::kPairCoefficients: RequireFiniteEvery(label.c_str(), data, n / 3, 2, 3); break;
    default: RequireFinite(label.c_str(), data, n);
  }
}

}  // namespace

std::size_t OutputBytes(const Signature& sig, const CallArgs& args, int outputs) {
  MemoryPlan plan;
  // A negative count asks for no outputs, and a count above the table's size asks for all of them.
  const std::size_t n = std::min(sig.outputs.size(), static_cast<std::size_t>(std::max(outputs, 0)));
  for (std::size_t i = 0; i < n; ++i) plan.Doubles(sig.outputs[i].length != nullptr ? sig.outputs[i].length(args) : 1);
  return plan.total();
}

bool RunCall(const Signature& sig, const std::vector<RawArg>& raw, OutputSink& out, int hostCopies,
             const std::vector<std::string>* labels) {
  // The copy takes the in-place truncation of integers, so the caller's RawArgs stay as given.
  std::vector<RawArg> values(raw);
  const int n = static_cast<int>(values.size());
  const auto label = [&](int i) { return labels != nullptr ? (*labels)[i] : InputLabel(i, sig.inputs[i].name); };
  for (int i = 0; i < n; ++i) ReadInput(sig.inputs[i], label(i), values[i]);
  const CallArgs args(sig.inputs, values, labels);

  if (sig.trace != nullptr) sig.trace(args, out);
  // A shape failure returns before the lengths are checked, with no output.
  if (sig.shape.points >= 0 && !ShapeMatches(sig.shape, args)) {
    if (sig.shape.message) out.Print("Small error: the matrix 'x_training' should have 'nx' rows and 'ntraining' columns");
    return false;
  }

  // Lengths come before the function's check and the finite rules, since both read Length(i)
  // elements of each array.
  for (int i = 0; i < n; ++i) {
    if (sig.inputs[i].kind != ArgKind::kArray) continue;
    const std::size_t needed = args.Length(i);
    if (values[i].count < needed)
      throw InputError("tooShort",
                       label(i) + " must hold at least " + std::to_string(needed) + " values; it has " +
                           std::to_string(values[i].count));
  }
  if (sig.check != nullptr) sig.check(args);
  for (int i = 0; i < n; ++i) RequireFiniteInput(sig, args, i, label(i));

  // The memory check includes the host's later copies of the leading outputs and runs before any
  // output is made.
  if (sig.memory != nullptr) MemoryPlan().Bytes(sig.memory(args)).Bytes(OutputBytes(sig, args, hostCopies)).Require();
  sig.run(args, out);
  return true;
}

}  // namespace ordo
