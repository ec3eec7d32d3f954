// ordomin_core: the strategy's steps for Octave and MATLAB, over a state the
// caller holds as a plain struct (state_fields.hpp); ordomin.m and
// ordomin_start/ask/tell.m call it.
//
//   [state, record] = ordomin_core ('start', x0, sigma0, opts)
//   [X, state, record] = ordomin_core ('ask', state)
//   [state, record, Xnext] = ordomin_core ('tell', state, X, f)   (Xnext: as 'ask' would give)
//   state = ordomin_core ('setstart', state, x)
//   text = ordomin_core ('help')
//
// record: history (k-by-3), generations (k-by-7: evaluations, onModel,
// modelError, modelRun, sigma, best, run), runs (struct array) and display
// (the progress text to print) of what the call did.
#include <cmath>
#include <cstdint>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "errors.hpp"
#include "host_binding.hpp"
#include "mex.h"
#include "options.hpp"
#include "ordomin_run.hpp"
#include "state_fields.hpp"

namespace {

using namespace ordo::ordomin;
using ordo::InputError;

template <class T>
void CopyAs(const mxArray* a, std::vector<double>& out) {
  const T* p = static_cast<const T*>(mxGetData(a));
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<double>(p[i]);
}

// Any host value as the option checks read it.
HostValue Read(const mxArray* a) {
  HostValue h;
  const std::size_t count = mxGetNumberOfElements(a);
  const mwSize* dims = mxGetDimensions(a);
  // Counts the dimensions other than 1, so a 1-by-5 or 5-by-1 array is a vector (big = 1), a
  // 3-by-4 one is not (big = 2), and a scalar or 1-by-1-by-1 one gives big = 0.
  int big = 0;
  for (mwSize k = 0; k < mxGetNumberOfDimensions(a); ++k) big += dims[k] != 1;
  h.vector = big <= 1;
  h.count = count;
  // Char arrays keep only their text. The string from mxArrayToString is copied and then freed. A
  // null result becomes empty text.
  if (mxIsChar(a)) {
    h.type = HostValue::Type::kText;
    char* text = mxArrayToString(a);
    h.text = text ? text : "";
    mxFree(text);
    return h;
  }
  if (!mxIsNumeric(a) && !mxIsLogical(a)) {
    h.type = HostValue::Type::kOther;
    return h;
  }
  h.type = mxIsLogical(a) ? HostValue::Type::kLogical : HostValue::Type::kNumeric;
  h.real = !mxIsComplex(a);
  h.sparse = mxIsSparse(a);
  // Complex or sparse values keep no data. Only the real and sparse flags, the count and the shape
  // tell the checks about them.
  if (!h.real || h.sparse) return h;
  h.data.resize(count);
  // Each numeric class is copied through its own element type, so integers convert exactly up to
  // 2^53. A class not listed turns the value into kOther, and its data stays zero-filled.
  switch (mxGetClassID(a)) {
    case mxDOUBLE_CLASS: CopyAs<double>(a, h.data); break;
    case mxSINGLE_CLASS: CopyAs<float>(a, h.data); break;
    case mxINT8_CLASS: CopyAs<std::int8_t>(a, h.data); break;
    case mxUINT8_CLASS: CopyAs<std::uint8_t>(a, h.data); break;
    case mxINT16_CLASS: CopyAs<std::int16_t>(a, h.data); break;
    case mxUINT16_CLASS: CopyAs<std::uint16_t>(a, h.data); break;
    case mxINT32_CLASS: CopyAs<std::int32_t>(a, h.data); break;
    case mxUINT32_CLASS: CopyAs<std::uint32_t>(a, h.data); break;
    case mxINT64_CLASS: CopyAs<std::int64_t>(a, h.data); break;
    case mxUINT64_CLASS: CopyAs<std::uint64_t>(a, h.data); break;
    case mxLOGICAL_CLASS: CopyAs<mxLogical>(a, h.data); break;
    default: h.type = HostValue::Type::kOther; break;
  }
  return h;
}

// Copies rows*cols doubles, column-major, into a new real matrix. The memcpy is skipped for an
// empty shape, so v may then be null.
mxArray* Doubles(const double* v, std::size_t rows, std::size_t cols) {
  mxArray* a = mxCreateDoubleMatrix(rows, cols, mxREAL);
  if (rows != 0 && cols != 0) std::memcpy(mxGetPr(a), v, rows * cols * sizeof(double));
  return a;
}

// Turns one WriteOptions value back into a host value: text becomes a char row, logical becomes a
// scalar from its first element, anything else becomes a column. Empty data gives a 0-by-0 matrix.
mxArray* Write(const HostValue& h) {
  if (h.type == HostValue::Type::kText) return mxCreateString(h.text.c_str());
  if (h.type == HostValue::Type::kLogical) return mxCreateLogicalScalar(h.data[0] != 0);
  return Doubles(h.data.data(), h.data.size(), h.data.empty() ? 0 : 1);
}

// The state as one column of doubles (every field in VisitState's order,
// each length first), so a step reads and writes one array: Octave converts
// every field of a struct argument, which would cost more than the step.
constexpr double kMagic = 1869768559.0;  // "ordo"
// The blob's second number. StateIn refuses any blob whose first two numbers are not kMagic and
// kLayout.
constexpr double kLayout = 2.0;

// Visitor that VisitState drives to flatten the state. Strings and vectors are written as their
// length followed by their elements. The generator writes Generator::kWords words with no length.
// Options are written as a pair count, then for each pair its key chars, its type code, its text
// chars, and its data length and data.
struct Writer {
  std::vector<double> blob{kMagic, kLayout};
  void Int(const char*, int& v) { blob.push_back(v); }
  void Real(const char*, double& v) { blob.push_back(v); }
  void Flag(const char*, bool& v) { blob.push_back(v ? 1.0 : 0.0); }
  void Chars(const std::string& v) {
    blob.push_back(static_cast<double>(v.size()));
    // Bytes are widened through unsigned char, so each is stored as 0 to 255, the range
    // Reader::Chars accepts.
    for (unsigned char c : v) blob.push_back(c);
  }
  void Text(const char*, std::string& v) { Chars(v); }
  void Reals(const char*, std::vector<double>& v, int) {
    blob.push_back(static_cast<double>(v.size()));
    blob.insert(blob.end(), v.begin(), v.end());
  }
  void Ints(const char*, std::vector<int>& v) {
    blob.push_back(static_cast<double>(v.size()));
    blob.insert(blob.end(), v.begin(), v.end());
  }
  void Random(const char*, Generator& g) {
    const auto words = g.Save();
    blob.insert(blob.end(), words.begin(), words.end());
  }
  void Settings(const char*, Options& o, int, double) {
    const auto pairs = WriteOptions(o);
    blob.push_back(static_cast<double>(pairs.size()));
    // The pair is copied by value because Reals takes a non-const vector reference.
    for (auto [key, value] : pairs) {
      Chars(key);
      blob.push_back(static_cast<double>(value.type));
      Chars(value.text);
      Reals(nullptr, value.data, 1);
    }
  }
};

// Reads the fields back, refusing what no state could hold.
struct Reader {
  // [at, end) is the part of the blob not yet read. Each reader method throws badState through Bad
  // once a read would pass end or a value is out of range.
  const double* at;
  const double* end;
  [[noreturn]] static void Bad(const char* name) {
    throw InputError("badState", std::string("the state is damaged (") + (name ? name : "options") +
                                     "): pass the es that ordomin_start, ordomin_ask or ordomin_tell returned");
  }
  double Next(const char* name) {
    if (at == end) Bad(name);
    return *at++;
  }
  std::size_t Length(const char* name) {
    const double x = Next(name);
    // A length must be a non-negative integer no larger than the numbers left; NaN fails every
    // test. For example, with 3 numbers left a length of 5 is refused. This is why Chars and Ints
    // can step with *at++ without testing end.
    if (!(x >= 0 && x == std::floor(x) && x <= static_cast<double>(end - at))) Bad(name);
    return static_cast<std::size_t>(x);
  }
  void Int(const char* name, int& v) {
    const double x = Next(name);
    // Only integers with |x| < 2^31 are accepted, so the cast is defined. This also refuses
    // -2147483648, even though an int could hold it.
    if (!(x == std::floor(x) && std::fabs(x) < 2147483648.0)) Bad(name);
    v = static_cast<int>(x);
  }
  void Real(const char* name, double& v) { v = Next(name); }
  void Flag(const char* name, bool& v) {
    const double x = Next(name);
    // A flag must be exactly 0 or 1. Any other number means the blob is damaged.
    if (x != 0 && x != 1) Bad(name);
    v = x == 1;
  }
  std::string Chars(const char* name) {
    const std::size_t k = Length(name);
    std::string v;
    for (std::size_t i = 0; i < k; ++i) {
      const double c = *at++;
      if (!(c >= 0 && c < 256 && c == std::floor(c))) Bad(name);
      v += static_cast<char>(static_cast<unsigned char>(c));
    }
    return v;
  }
  void Text(const char* name, std::string& v) { v = Chars(name); }
  void Reals(const char* name, std::vector<double>& v, int) {
    const std::size_t k = Length(name);
    // Reals are taken unchecked, so NaN and Inf pass here. CheckState judges the fields
    // afterwards.
    v.assign(at, at + k);
    at += k;
  }
  void Ints(const char* name, std::vector<int>& v) {
    const std::size_t k = Length(name);
    v.clear();
    for (std::size_t i = 0; i < k; ++i) {
      const double x = *at++;
      if (!(x == std::floor(x) && std::fabs(x) < 2147483648.0)) Bad(name);
      v.push_back(static_cast<int>(x));
    }
  }
  void Random(const char* name, Generator& g) {
    std::array<std::uint32_t, Generator::kWords> words{};
    for (auto& w : words) {
      const double x = Next(name);
      // Each generator word must be an integer in [0, 2^32) to fit a uint32.
      if (!(x >= 0 && x < 4294967296.0 && x == std::floor(x))) Bad(name);
      w = static_cast<std::uint32_t>(x);
    }
    g.Load(words);
  }
  void Settings(const char* name, Options& o, int n, double sigma0) {
    // n and sigma0 come from the visitor, and ReadOptions needs them for the bounds' lengths.
    if (n < 1 || !(sigma0 > 0)) Bad(name);
    const std::size_t k = Length(name);
    std::vector<std::pair<std::string, HostValue>> given;
    for (std::size_t i = 0; i < k; ++i) {
      std::string key = Chars(name);
      HostValue h;
      const double type = Next(name);
      // The type code must be 0 to 3, the four Type values in declaration order. The real, sparse
      // and vector flags keep their defaults, so the rebuilt values pass through the same rules as
      // options a user gives.
      if (!(type >= 0 && type <= 3 && type == std::floor(type))) Bad(name);
      h.type = static_cast<HostValue::Type>(static_cast<int>(type));
      h.text = Chars(name);
      Reals(name, h.data, 1);
      // count is the text length for text and the element count otherwise, as Read would set it.
      h.count = h.type == HostValue::Type::kText ? h.text.size() : h.data.size();
      given.emplace_back(std::move(key), std::move(h));
    }
    o = ReadOptions(given, n, sigma0);
  }
};

// Shapes v as rows-by-(size/rows). For example, C with n = 3 has 9 values, giving 3-by-3. The blob
// uses rows = size, giving one column. An empty vector gives 0-by-0.
mxArray* Doubles(const std::vector<double>& v, std::size_t rows) {
  return Doubles(v.data(), v.empty() ? 0 : rows, v.empty() ? 0 : v.size() / rows);
}

// The state for the caller: `core`, the whole state, and views of what a
// user reads (changing a view changes nothing).
mxArray* StateOut(State& s, bool withOptions) {
  // Only core is read back by StateIn. The other fields are recomputed on every call.
  Writer w;
  VisitState(s, w);
  std::vector<const char*> names = {"core", "counteval", "xmin", "fmin", "stopReason", "restartDue",
                                    "mean", "sigma", "C", "modelTime"};
  // Only the 'start' step adds the options struct.
  if (withOptions) names.push_back("options");
  mxArray* out = mxCreateStructMatrix(1, 1, static_cast<int>(names.size()), names.data());
  mxSetField(out, 0, "core", Doubles(w.blob, w.blob.size()));
  mxSetField(out, 0, "counteval", mxCreateDoubleScalar(s.evaluations));
  mxSetField(out, 0, "xmin", Doubles(s.bestX, s.n));
  mxSetField(out, 0, "fmin", mxCreateDoubleScalar(s.bestValue));
  mxSetField(out, 0, "stopReason", mxCreateString(s.stopReason.c_str()));
  mxSetField(out, 0, "restartDue", mxCreateLogicalScalar(s.restartDue));
  mxSetField(out, 0, "mean", Doubles(s.run.distribution.mean, s.n));
  mxSetField(out, 0, "sigma", mxCreateDoubleScalar(s.run.distribution.sigma));
  mxSetField(out, 0, "C", Doubles(s.run.distribution.C, s.n));
  mxSetField(out, 0, "modelTime", mxCreateDoubleScalar(s.modelTime));
  if (withOptions) {
    const auto pairs = WriteOptions(s.options);
    std::vector<const char*> keys;
    // The c_str pointers point into pairs, which lives until the end of this block, so they stay
    // valid while mxCreateStructMatrix copies the names.
    for (const auto& p : pairs) keys.push_back(p.first.c_str());
    mxArray* opts = mxCreateStructMatrix(1, 1, static_cast<int>(keys.size()), keys.data());
    // Fields are filled by number, in the same order the keys created them.
    for (std::size_t k = 0; k < pairs.size(); ++k) mxSetFieldByNumber(opts, 0, static_cast<int>(k), Write(pairs[k].second));
    mxSetField(out, 0, "options", opts);
  }
  return out;
}

State StateIn(const mxArray* a) {
  // Only a 1-by-1 struct whose core field is a real, dense double array is accepted.
  const mxArray* core = mxIsStruct(a) && mxGetNumberOfElements(a) == 1 ? mxGetField(a, 0, "core") : nullptr;
  if (!core || !mxIsDouble(core) || mxIsComplex(core) || mxIsSparse(core))
    throw InputError("badState", "the state must be the struct es that ordomin_start, ordomin_ask or ordomin_tell returned");
  const double* data = mxGetPr(core);
  Reader r{data, data + mxGetNumberOfElements(core)};
  // The two header numbers are checked before any field is read.
  if (r.Next("core") != kMagic || r.Next("core") != kLayout) Reader::Bad("core");
  State s;
  VisitState(s, r);
  // Numbers left over after the last field also mean damage, so the blob's length must match
  // exactly.
  if (r.at != r.end) Reader::Bad("core");
  // CheckState confirms the sizes that RestoreDerived relies on. RestoreDerived then recomputes an
  // active generation's y, x and points from its z.
  CheckState(s);
  RestoreDerived(s);
  return s;
}

mxArray* RecordOut(const Record& rec) {
  const char* fields[] = {"history", "generations", "runs", "display"};
  mxArray* out = mxCreateStructMatrix(1, 1, 4, fields);
  // The history is stored as row-major triples (evaluations, value, best so far) and written out
  // column-major. For example, triple i = 1, column c = 2 moves from rec.history[5] to element 2k
  // + 1.
  const std::size_t k = rec.history.size() / 3;
  mxArray* history = mxCreateDoubleMatrix(k, 3, mxREAL);
  for (std::size_t i = 0; i < k; ++i)
    for (int c = 0; c < 3; ++c) mxGetPr(history)[c * k + i] = rec.history[3 * i + c];
  mxSetField(out, 0, "history", history);
  const std::size_t g = rec.generations.size();
  mxArray* gens = mxCreateDoubleMatrix(g, 7, mxREAL);
  double* p = mxGetPr(gens);
  for (std::size_t i = 0; i < g; ++i) {
    const auto& row = rec.generations[i];
    // onModel becomes 0 or 1, and the integer fields become doubles, so each row fits one double
    // matrix.
    const double values[7] = {row.evaluations, row.onModel ? 1.0 : 0.0, row.modelError, double(row.modelRun),
                              row.sigma, row.best, double(row.run)};
    for (int c = 0; c < 7; ++c) p[c * g + i] = values[c];
  }
  mxSetField(out, 0, "generations", gens);
  const char* runFields[] = {"popSize", "sigma0", "small", "startEvaluations", "evaluations", "generations", "fmin",
                             "stopReason"};
  // One struct element is created for each run that ended during this call, giving a 1-by-r struct
  // array.
  mxArray* runs = mxCreateStructMatrix(1, rec.runs.size(), 8, runFields);
  for (std::size_t i = 0; i < rec.runs.size(); ++i) {
    const auto& r = rec.runs[i];
    mxSetField(runs, i, "popSize", mxCreateDoubleScalar(r.lambda));
    mxSetField(runs, i, "sigma0", mxCreateDoubleScalar(r.sigma0));
    mxSetField(runs, i, "small", mxCreateLogicalScalar(r.small));
    mxSetField(runs, i, "startEvaluations", mxCreateDoubleScalar(r.startEvaluations));
    mxSetField(runs, i, "evaluations", mxCreateDoubleScalar(r.evaluations));
    mxSetField(runs, i, "generations", mxCreateDoubleScalar(r.generations));
    mxSetField(runs, i, "fmin", mxCreateDoubleScalar(r.best));
    mxSetField(runs, i, "stopReason", mxCreateString(r.stopReason.c_str()));
  }
  mxSetField(out, 0, "runs", runs);
  mxSetField(out, 0, "display", mxCreateString(rec.display.c_str()));
  return out;
}

std::vector<double> PointsIn(const mxArray* a, int n, const char* what, std::size_t& count) {
  // The row count is checked only when X is non-empty, so a 0-by-0 or 0-by-5 X passes.
  if (!mxIsDouble(a) || mxIsComplex(a) || mxIsSparse(a) || (mxGetNumberOfElements(a) && mxGetM(a) != std::size_t(n)))
    throw InputError("badTell", std::string(what) + " must be a real n-by-k double matrix of the points asked for");
  count = mxGetN(a);
  // An empty X gives count 0 whatever its column count. For example, 0-by-5 gives 0 points, not 5.
  if (!mxGetNumberOfElements(a)) count = 0;
  return Read(a).data;
}

void Need(int nrhs, int want, const char* usage) {
  if (nrhs != want) throw InputError("nargin", usage);
}

void Body(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // The step name must be a char array. It is read through Read like any other text.
  if (nrhs < 1 || !mxIsChar(prhs[0])) throw InputError("nargin", "ordomin_core takes a step name first");
  const std::string step = Read(prhs[0]).text;
  Record record;
  if (step == "start") {
    Need(nrhs, 4, "ordomin_core ('start', x0, sigma0, opts)");
    // x0 is checked first, then sigma0, then opts, and the dimension n is taken from x0's length.
    const std::vector<double> x0 = ReadStartPoint(Read(prhs[1]));
    const double sigma0 = ReadStepSize(Read(prhs[2]));
    const mxArray* opts = prhs[3];
    if (!mxIsStruct(opts) || mxGetNumberOfElements(opts) != 1)
      throw InputError("badOption", std::string("opts must be a scalar struct, got a ") + mxGetClassName(opts));
    std::vector<std::pair<std::string, HostValue>> given;
    // Fields are passed in the struct's field order, which is the order ReadOptions reads them in.
    for (int k = 0; k < mxGetNumberOfFields(opts); ++k)
      given.emplace_back(mxGetFieldNameByNumber(opts, k), Read(mxGetFieldByNumber(opts, 0, k)));
    const Options o = ReadOptions(given, static_cast<int>(x0.size()), sigma0);
    State s = Start(x0, sigma0, o, record);
    plhs[0] = StateOut(s, true);
    plhs[1] = RecordOut(record);
  } else if (step == "ask") {
    Need(nrhs, 2, "ordomin_core ('ask', state)");
    State s = StateIn(prhs[1]);
    const Points X = Ask(s, record);
    // The asked points form an n-by-count matrix. A stopped state or zero points gives 0-by-0.
    plhs[0] = Doubles(X.x.data(), X.count ? s.n : 0, X.count);
    plhs[1] = StateOut(s, false);
    plhs[2] = RecordOut(record);
  } else if (step == "tell") {
    Need(nrhs, 4, "ordomin_core ('tell', state, X, f)");
    State s = StateIn(prhs[1]);
    std::size_t k = 0;
    const std::vector<double> X = PointsIn(prhs[2], s.n, "X", k);
    const mxArray* fa = prhs[3];
    // Only f's element count is checked, so a row, a column or any other shape with k values is
    // accepted.
    if (!mxIsDouble(fa) || mxIsComplex(fa) || mxIsSparse(fa) || mxGetNumberOfElements(fa) != k)
      throw InputError("badTell", "f must hold one real double value per column of X");
    const std::vector<double> f = Read(fa).data;
    // Tell checks that the count and each point match what the state asked for.
    Tell(s, X.data(), f.data(), static_cast<int>(k), record);
    // With a third output, the next points too: one call per evaluation
    // instead of two. None while a restart is due: the caller may first give
    // the next run's start point.
    if (nlhs >= 3) {
      const Points next = s.restartDue ? Points{} : Ask(s, record);
      plhs[2] = Doubles(next.x.data(), next.count ? s.n : 0, next.count);
    }
    // The state is written after the optional Ask because that Ask may draw the next generation.
    // The returned state must hold the generation Xnext belongs to.
    plhs[0] = StateOut(s, false);
    plhs[1] = RecordOut(record);
  } else if (step == "setstart") {
    Need(nrhs, 3, "ordomin_core ('setstart', state, x)");
    State s = StateIn(prhs[1]);
    HostValue x = Read(prhs[2]);
    // The point must have n finite values. BeginRun uses it for the next run's mean and then
    // clears it.
    SetRunStart(s, ReadStartPoint(x));
    plhs[0] = StateOut(s, false);
  } else if (step == "help") {
    // The help lists every option from the table, with each line indented by 7.
    plhs[0] = mxCreateString(OptionHelp(7).c_str());
  } else {
    throw InputError("nargin", "unknown step '" + step + "'");
  }
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  // All step handling happens in Body, which ordo::host::RunGateway runs under the name ordomin.
  ordo::host::RunGateway("ordomin", [&] { Body(nlhs, plhs, nrhs, prhs); });
}
