#include "shim.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

struct mxArray_tag {
  shim::Kind kind = shim::Kind::kDouble;
  std::size_t rows = 0, cols = 0;
  std::vector<double> real;          // doubles, or the value of other numeric kinds
  std::vector<unsigned char> bytes;  // raw storage of non-double kinds
  std::string text;                  // a character array's text
  std::vector<std::pair<std::string, mxArray*>> fields;  // a 1-by-1 struct's fields, owned

  // The destructor deletes owned field values. Struct copies only arrays that have no fields, so
  // no two arrays ever hold the same field pointer.
  ~mxArray_tag() {
    for (auto& field : fields) delete field.second;
  }
};

namespace {
// The console text of the current Invoke; mexPrintf appends to it.
std::string g_printed;
// At 0 every poll answers stop; a positive value is the number of polls that still answer no.
long g_pollsBeforeStop = -1;  // < 0: no stop requested
}

extern "C" {

// For kinds other than double, Make leaves `bytes` zeroed while the value sits in `real`, so this
// yields zeros there even though mxGetScalar yields the value.
double* mxGetPr(const mxArray* a) {
  // As the host does, a non-double array yields its raw bytes.
  if (a->kind == shim::Kind::kDouble || a->kind == shim::Kind::kComplexDouble || a->kind == shim::Kind::kSparseDouble)
    return const_cast<double*>(a->real.data());
  return reinterpret_cast<double*>(const_cast<unsigned char*>(a->bytes.data()));
}
// An empty array reads as 0.0 rather than failing.
double mxGetScalar(const mxArray* a) { return a->real.empty() ? 0.0 : a->real[0]; }
size_t mxGetM(const mxArray* a) { return a->rows; }
size_t mxGetN(const mxArray* a) { return a->cols; }
size_t mxGetNumberOfElements(const mxArray* a) { return a->rows * a->cols; }
bool mxIsDouble(const mxArray* a) {
  return a->kind == shim::Kind::kDouble || a->kind == shim::Kind::kComplexDouble || a->kind == shim::Kind::kSparseDouble;
}
bool mxIsComplex(const mxArray* a) { return a->kind == shim::Kind::kComplexDouble; }
bool mxIsSparse(const mxArray* a) { return a->kind == shim::Kind::kSparseDouble; }
bool mxIsNumeric(const mxArray* a) { return mxIsDouble(a) || a->kind == shim::Kind::kInt32; }
bool mxIsLogical(const mxArray* a) { return a->kind == shim::Kind::kLogical; }
// The default case covers the plain, complex and sparse double kinds.
const char* mxGetClassName(const mxArray* a) {
  switch (a->kind) {
    case shim::Kind::kLogical: return "logical";
    case shim::Kind::kInt32: return "int32";
    case shim::Kind::kChar: return "char";
    case shim::Kind::kCell: return "cell";
    case shim::Kind::kStruct: return "struct";
    default: return "double";
  }
}
bool mxIsStruct(const mxArray* a) { return a->kind == shim::Kind::kStruct; }
bool mxIsChar(const mxArray* a) { return a->kind == shim::Kind::kChar; }
int mxGetNumberOfFields(const mxArray* a) { return static_cast<int>(a->fields.size()); }
// at() throws std::out_of_range for a field number past the end.
const char* mxGetFieldNameByNumber(const mxArray* a, int n) { return a->fields.at(n).first.c_str(); }
mxArray* mxGetFieldByNumber(const mxArray* a, mwIndex index, int n) {
  if (index != 0) throw std::logic_error("the stand-in host has 1-by-1 structs only");
  return a->fields.at(n).second;
}
// The copy comes from malloc and includes the terminating zero, so the caller must release it with
// mxFree; any kind other than character gives nullptr.
char* mxArrayToString(const mxArray* a) {
  if (a->kind != shim::Kind::kChar) return nullptr;
  char* text = static_cast<char*>(std::malloc(a->text.size() + 1));
  std::memcpy(text, a->text.c_str(), a->text.size() + 1);
  return text;
}
void mxFree(void* p) { std::free(p); }
// The complexity flag is ignored, so the result is always a real double matrix of zeros.
mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity) {
  auto* a = new mxArray_tag;
  a->rows = m;
  a->cols = n;
  a->real.assign(m * n, 0.0);
  return a;
}
// The result is a 1-by-length row with two zeroed bytes per character, so "rbf" becomes 1-by-3
// with 6 bytes. `real` stays empty.
mxArray* mxCreateString(const char* text) {
  auto* a = new mxArray_tag;
  a->kind = shim::Kind::kChar;
  a->text = text;
  a->rows = 1;
  a->cols = a->text.size();
  a->bytes.assign(a->text.size() * 2, 0);
  return a;
}
// Each field stays nullptr until mxSetField fills it.
mxArray* mxCreateStructMatrix(mwSize m, mwSize n, int nfields, const char** names) {
  if (m != 1 || n != 1) throw std::logic_error("the stand-in host makes 1-by-1 structs only");
  auto* a = new mxArray_tag;
  a->kind = shim::Kind::kStruct;
  a->rows = a->cols = 1;
  for (int i = 0; i < nfields; ++i) a->fields.emplace_back(names[i], nullptr);
  return a;
}
// The struct takes ownership of value and deletes whatever the field held before. An unknown name
// throws instead of adding a field.
void mxSetField(mxArray* a, mwIndex index, const char* name, mxArray* value) {
  if (a->kind != shim::Kind::kStruct || index != 0) throw std::logic_error("mxSetField outside a 1-by-1 struct");
  for (auto& field : a->fields)
    if (field.first == name) {
      delete field.second;
      field.second = value;
      return;
    }
  throw std::logic_error(std::string("no field named ") + name);
}
void mxDestroyArray(mxArray* a) { delete a; }

// Text past 4095 characters is not captured, but the return value is still the full formatted
// length.
int mexPrintf(const char* format, ...) {
  char text[4096];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  g_printed += text;
  return n;
}

// Throwing unwinds the gateway at this point, as the host's error does, so nothing after the call
// runs.
void mexErrMsgIdAndTxt(const char* id, const char* format, ...) {
  char text[4096];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  throw shim::HostError{id, text};
}

// After RequestStopAfter(1), the first poll answers no and drops the count to 0, and every later
// poll answers stop until the stop is acknowledged.
bool mexShimStopRequested(void) {
  if (g_pollsBeforeStop < 0) return false;
  if (g_pollsBeforeStop == 0) return true;
  --g_pollsBeforeStop;
  return false;
}

void mexShimAcknowledgeStop(void) { g_pollsBeforeStop = -1; }

}  // extern "C"

namespace shim {

// `values` is cut or padded with zeros to rows*cols. Non-double kinds also get zeroed raw storage
// of 4 bytes per element for int32, 8 for cell and 1 for the rest, and a struct made here has no
// fields.
std::shared_ptr<mxArray> Make(Kind kind, std::size_t rows, std::size_t cols, const std::vector<double>& values) {
  auto a = std::make_shared<mxArray_tag>();
  a->kind = kind;
  a->rows = rows;
  a->cols = cols;
  a->real = values;
  a->real.resize(rows * cols, 0.0);
  if (!mxIsDouble(a.get())) {
    const std::size_t width = kind == Kind::kInt32 ? 4 : kind == Kind::kCell ? 8 : 1;
    a->bytes.assign(rows * cols * width, 0);
  }
  return a;
}

std::shared_ptr<mxArray> Matrix(std::size_t rows, std::size_t cols, const std::vector<double>& values) {
  // A mismatch throws std::invalid_argument, whereas Make would pad or cut the values.
  if (values.size() != rows * cols) throw std::invalid_argument("matrix size");
  return Make(Kind::kDouble, rows, cols, values);
}

void RequestStopAfter(long polls) { g_pollsBeforeStop = polls; }
bool StopPending() { return g_pollsBeforeStop >= 0; }

std::shared_ptr<mxArray> Scalar(double value) { return Make(Kind::kDouble, 1, 1, {value}); }

std::shared_ptr<mxArray> Text(const std::string& text) {
  // mxDestroyArray is the deleter here, which matches the plain delete that make_shared arrays
  // get.
  return std::shared_ptr<mxArray>(mxCreateString(text.c_str()), mxDestroyArray);
}

std::shared_ptr<mxArray> Struct(const std::vector<std::pair<std::string, std::shared_ptr<mxArray>>>& fields) {
  auto a = std::make_shared<mxArray_tag>();
  a->kind = Kind::kStruct;
  a->rows = a->cols = 1;
  for (const auto& field : fields) {
    // Refusing nested structs keeps every copy below free of owned fields, so the member-wise copy
    // shares no pointers.
    if (field.second->kind == Kind::kStruct) throw std::logic_error("the stand-in host nests no structs");
    a->fields.emplace_back(field.first, new mxArray_tag(*field.second));
  }
  return a;
}

// A field whose value is still nullptr is passed over, and the search goes on past it.
std::vector<double> Call::Values(std::size_t slot, const std::string& field) const {
  const mxArray* a = outputs.at(slot).get();
  if (a == nullptr || a->kind != Kind::kStruct) throw std::logic_error("no struct in this slot");
  for (const auto& f : a->fields)
    if (f.first == field && f.second != nullptr) return f.second->real;
  throw std::logic_error("no field named " + field);
}

// This returns `real` for any kind, which is empty for text and structs.
std::vector<double> Call::Values(std::size_t slot) const {
  const mxArray* a = outputs.at(slot).get();
  if (a == nullptr) throw std::logic_error("no output in this slot");
  return a->real;
}
std::size_t Call::Rows(std::size_t slot) const { return outputs.at(slot)->rows; }
std::size_t Call::Columns(std::size_t slot) const { return outputs.at(slot)->cols; }

std::string Call::Text(std::size_t slot) const {
  const mxArray* a = outputs.at(slot).get();
  if (a == nullptr || a->kind != Kind::kChar) throw std::logic_error("no text in this slot");
  return a->text;
}
std::string Call::Text(std::size_t slot, const std::string& field) const {
  const mxArray* a = outputs.at(slot).get();
  if (a == nullptr || a->kind != Kind::kStruct) throw std::logic_error("no struct in this slot");
  for (const auto& f : a->fields)
    if (f.first == field) {
      if (f.second == nullptr || f.second->kind != Kind::kChar) throw std::logic_error("field " + field + " holds no text");
      return f.second->text;
    }
  throw std::logic_error("no field named " + field);
}
std::vector<std::string> Call::FieldNames(std::size_t slot) const {
  const mxArray* a = outputs.at(slot).get();
  if (a == nullptr || a->kind != Kind::kStruct) throw std::logic_error("no struct in this slot");
  std::vector<std::string> names;
  for (const auto& f : a->fields) names.push_back(f.first);
  return names;
}

// Slots past the gateway's count are never offered. at() on a Call then throws for them.
Call Invoke(const Gateway& gateway, int nlhs, const std::vector<std::shared_ptr<mxArray>>& inputs) {
  std::vector<const mxArray*> prhs;
  for (const auto& in : inputs) prhs.push_back(in.get());
  // Exactly as many slots as the host gives: writing past them is caught by ASan.
  std::unique_ptr<mxArray*[]> plhs(new mxArray*[nlhs > 1 ? nlhs : 1]());
  const std::size_t slots = static_cast<std::size_t>(nlhs > 1 ? nlhs : 1);
  Call call;
  g_printed.clear();
  try {
    gateway(nlhs, plhs.get(), static_cast<int>(prhs.size()), prhs.data());
  } catch (const HostError& e) {
    call.failed = true;
    call.error = e;
  }
  call.printed = g_printed;
  // Outputs are adopted even after a failure, so anything the gateway stored before raising is
  // released here.
  for (std::size_t i = 0; i < slots; ++i) call.outputs.emplace_back(plhs[i], mxDestroyArray);
  return call;
}

}  // namespace shim
