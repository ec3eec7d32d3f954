/*
 * Each option is one row of kRows: its help text, a default computed from n and sigma0, a reader
 * that checks a host value and stores it in Options, and a writer that gives the stored value
 * back. ReadOptions first applies every default, then reads each given pair in turn, then checks
 * the lower bounds against the upper ones. OptionTable, WriteOptions and OptionHelp all walk the
 * same rows in the same order, so a new row appears in each of them. Bad input throws InputError
 * with the id badOption, unknownOption, badX0 or badSigma0.
 */
#include "options.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "errors.hpp"

namespace ordo::ordomin {

HostValue HostValue::Number(double v) {
  HostValue h;
  h.type = Type::kNumeric;
  h.count = 1;
  h.data = {v};
  return h;
}
// A Bool is a Number retagged as logical, so Flag reads it back as 0 or 1.
HostValue HostValue::Bool(bool v) {
  HostValue h = Number(v ? 1.0 : 0.0);
  h.type = Type::kLogical;
  return h;
}
// count is the length of the text, not 1.
HostValue HostValue::Text(std::string s) {
  HostValue h;
  h.type = Type::kText;
  h.count = s.size();
  h.text = std::move(s);
  return h;
}
// With count 0 and no data, this is the value that the Seed reader takes as keeping the clock's
// seed.
HostValue HostValue::Empty() {
  HostValue h;
  h.type = Type::kNumeric;
  return h;
}
HostValue HostValue::Vector(std::vector<double> v) {
  HostValue h;
  h.type = Type::kNumeric;
  h.count = v.size();
  h.data = std::move(v);
  return h;
}

namespace {

// The message is built from the option's name, e.g. "option PopSize must be an integer of at least
// 2".
[[noreturn]] void Bad(const char* name, const char* what) {
  throw InputError("badOption", std::string("option ") + name + " must be " + what);
}

// Logical values count as real scalars, so PopSize given true reads as 1 and then fails the lower
// limit of 2.
bool RealScalar(const HostValue& v) {
  return (v.type == HostValue::Type::kNumeric || v.type == HostValue::Type::kLogical) && v.real && !v.sparse &&
         v.count == 1;
}

bool Flag(const HostValue& v, const char* name) {
  // Only exactly 0 or 1 pass; 2 or 0.5 is rejected rather than rounded.
  if (!RealScalar(v) || !(v.data[0] == 0.0 || v.data[0] == 1.0)) Bad(name, "true or false");
  return v.data[0] == 1.0;
}

// An integer in [lowest, 2^31), or +Inf when allowed.
double Integer(const HostValue& v, const char* name, double lowest, bool allowInf, const char* what) {
  if (!RealScalar(v)) Bad(name, what);
  const double x = v.data[0];
  if (std::isnan(x) || x != std::floor(x) || x < lowest) Bad(name, what);
  // +Inf passes only with allowInf. Finite values must stay below 2^31 so that the callers' casts
  // to int fit: 2147483647 passes and 2147483648 fails.
  if (std::isinf(x) ? !allowInf : x >= 2147483648.0) Bad(name, what);
  return x;
}

double Real(const HostValue& v, const char* name, double lowest, const char* what) {
  // NaN needs its own test, because NaN < lowest is false. +Inf passes here, which is why
  // IncPopSize's reader checks again.
  if (!RealScalar(v) || std::isnan(v.data[0]) || v.data[0] < lowest) Bad(name, what);
  return v.data[0];
}

std::vector<double> Bounds(const HostValue& v, const char* name, int n) {
  const char* what = "a real scalar or a vector of n values, none NaN (+-Inf: no bound)";
  if (!(v.type == HostValue::Type::kNumeric || v.type == HostValue::Type::kLogical) || !v.real || v.sparse ||
      !(v.count == 1 || v.count == static_cast<std::size_t>(n)))
    Bad(name, what);
  for (double x : v.data)
    if (std::isnan(x)) Bad(name, what);
  // One value is spread over all n coordinates: 0 with n = 3 gives {0, 0, 0}.
  return v.count == 1 ? std::vector<double>(n, v.data[0]) : v.data;
}

// One row per option: its name, default (as shown and as computed from n and
// sigma0), its doc, how a given value is checked and stored, and how the
// stored value is given back (so that a run's state can carry its options).
struct Row {
  OptionInfo info;
  // setDefault gets n and sigma0 because PopSize, MaxFunEvals, TolX and the bounds depend on them.
  void (*setDefault)(Options&, int n, double sigma0);
  void (*read)(Options&, const HostValue&, int n);
  HostValue (*write)(const Options&);
};

// The row order fixes the order of OptionTable, WriteOptions and OptionHelp.
const Row kRows[] = {
    {{"Surrogate", "true", "true: let the ranking model stand in for fun while it ranks well; false: plain CMA-ES"},
     [](Options& o, int, double) { o.surrogate = true; },
     [](Options& o, const HostValue& v, int) { o.surrogate = Flag(v, "Surrogate"); },
     [](const Options& o) { return HostValue::Bool(o.surrogate); }},
    {{"PopSize", "4 + floor(3*log(n))", "points per generation (of the first run), an integer >= 2"},
     [](Options& o, int n, double) { o.popSize = 4 + static_cast<int>(std::floor(3 * std::log(n))); },
     [](Options& o, const HostValue& v, int) {
       // The default for n = 10 is 4 + floor(6.9) = 10; for n = 1 it is 4, since log 1 is 0.
       o.popSize = static_cast<int>(Integer(v, "PopSize", 2, false, "an integer of at least 2"));
     },
     [](const Options& o) { return HostValue::Number(o.popSize); }},
    {{"MaxFunEvals", "1e4*n", "most calls of fun over all runs, an integer >= 1 or Inf"},
     [](Options& o, int n, double) { o.maxFunEvals = 1e4 * n; },
     [](Options& o, const HostValue& v, int) {
       o.maxFunEvals = Integer(v, "MaxFunEvals", 1, true, "an integer of at least 1, or Inf");
     },
     [](const Options& o) { return HostValue::Number(o.maxFunEvals); }},
    {{"StopFitness", "-Inf", "stop once a true value is at or below it"},
     [](Options& o, int, double) { o.stopFitness = -INFINITY; },
     [](Options& o, const HostValue& v, int) { o.stopFitness = Real(v, "StopFitness", -INFINITY, "a real scalar"); },
     [](const Options& o) { return HostValue::Number(o.stopFitness); }},
    {{"TolX", "1e-11*sigma0", "stop a run when every coordinate's step and evolution path are below it"},
     [](Options& o, int, double sigma0) { o.tolX = 1e-11 * sigma0; },
     [](Options& o, const HostValue& v, int) { o.tolX = Real(v, "TolX", 0, "a real scalar of at least 0"); },
     [](const Options& o) { return HostValue::Number(o.tolX); }},
    {{"TolFun", "1e-12", "stop a run when its recent best values and its latest values lie within it"},
     [](Options& o, int, double) { o.tolFun = 1e-12; },
     [](Options& o, const HostValue& v, int) { o.tolFun = Real(v, "TolFun", 0, "a real scalar of at least 0"); },
     [](const Options& o) { return HostValue::Number(o.tolFun); }},
    {{"Seed", "[]", "integer in [0, 2^32): the same seed gives the same run, bit for bit ([]: from the clock)"},
     [](Options& o, int, double) {
       // The seed is the clock's milliseconds cut to their low 32 bits, so runs started in the
       // same millisecond get the same seed.
       const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
           std::chrono::system_clock::now().time_since_epoch());
       o.seed = static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms.count()));
       o.seedFromClock = true;
     },
     [](Options& o, const HostValue& v, int) {
       // Any type passes when its count is 0, so an empty text also keeps the clock's seed.
       if (v.count == 0) return;  // any empty value: keep the clock's seed
       const char* what = "an integer in [0, 2^32) or []";
       if (!RealScalar(v)) Bad("Seed", what);
       const double x = v.data[0];
       // The limit of 2^32 keeps the cast to uint32_t exact.
       if (!std::isfinite(x) || x != std::floor(x) || x < 0 || x >= 4294967296.0) Bad("Seed", what);
       o.seed = static_cast<std::uint32_t>(x);
       o.seedFromClock = false;
     },
     [](const Options& o) { return HostValue::Number(o.seed); }},
    {{"Display", "'off'", "'off' or 'iter': a progress line every 10 generations"},
     [](Options& o, int, double) { o.displayIter = false; },
     [](Options& o, const HostValue& v, int) {
       // The comparison is exact and case-sensitive, so 'Iter' is rejected.
       if (v.type != HostValue::Type::kText || (v.text != "off" && v.text != "iter")) Bad("Display", "'off' or 'iter'");
       o.displayIter = v.text == "iter";
     },
     [](const Options& o) { return HostValue::Text(o.displayIter ? "iter" : "off"); }},
    {{"Vectorized", "false", "true: fun takes all points of a generation at once, one per column"},
     [](Options& o, int, double) { o.vectorized = false; },
     [](Options& o, const HostValue& v, int) { o.vectorized = Flag(v, "Vectorized"); },
     [](const Options& o) { return HostValue::Bool(o.vectorized); }},
    {{"Restarts", "0", "runs after the first, each from a fresh distribution, an integer >= 0"},
     [](Options& o, int, double) { o.restarts = 0; },
     [](Options& o, const HostValue& v, int) {
       o.restarts = static_cast<int>(Integer(v, "Restarts", 0, false, "an integer of at least 0"));
     },
     [](const Options& o) { return HostValue::Number(o.restarts); }},
    {{"IncPopSize", "2", "factor of the population size from one (large) restart to the next, >= 1"},
     [](Options& o, int, double) { o.incPopSize = 2; },
     [](Options& o, const HostValue& v, int) {
       o.incPopSize = Real(v, "IncPopSize", 1, "a finite real scalar of at least 1");
       // This check is needed because Real lets +Inf through.
       if (!std::isfinite(o.incPopSize)) Bad("IncPopSize", "a finite real scalar of at least 1");
     },
     [](const Options& o) { return HostValue::Number(o.incPopSize); }},
    {{"BIPOP", "false", "true: restarts alternate large populations with small ones of smaller step size"},
     [](Options& o, int, double) { o.bipop = false; },
     [](Options& o, const HostValue& v, int) { o.bipop = Flag(v, "BIPOP"); },
     [](const Options& o) { return HostValue::Bool(o.bipop); }},
    {{"ActiveCovariance", "false", "true: the worst points of each generation shrink the covariance along their steps"},
     [](Options& o, int, double) { o.activeCovariance = false; },
     [](Options& o, const HostValue& v, int) { o.activeCovariance = Flag(v, "ActiveCovariance"); },
     [](const Options& o) { return HostValue::Bool(o.activeCovariance); }},
    {{"QuadraticModel", "true", "true: up to 40 variables, a least-squares quadratic model screens each generation, only its best-scored points evaluated while it ranks well"},
     [](Options& o, int, double) { o.quadraticModel = true; },
     [](Options& o, const HostValue& v, int) { o.quadraticModel = Flag(v, "QuadraticModel"); },
     [](const Options& o) { return HostValue::Bool(o.quadraticModel); }},
    {{"LowerBounds", "-Inf", "lower bounds of the box, a scalar or n values (-Inf: none)"},
     [](Options& o, int n, double) { o.lowerBounds.assign(n, -INFINITY); },
     [](Options& o, const HostValue& v, int n) { o.lowerBounds = Bounds(v, "LowerBounds", n); },
     [](const Options& o) { return HostValue::Vector(o.lowerBounds); }},
    {{"UpperBounds", "Inf", "upper bounds of the box, a scalar or n values (Inf: none)"},
     [](Options& o, int n, double) { o.upperBounds.assign(n, INFINITY); },
     [](Options& o, const HostValue& v, int n) { o.upperBounds = Bounds(v, "UpperBounds", n); },
     [](const Options& o) { return HostValue::Vector(o.upperBounds); }},
};

}  // namespace

const std::vector<OptionInfo>& OptionTable() {
  // The table is a function-local static built on the first call; later calls return the same
  // vector.
  static const std::vector<OptionInfo> table = [] {
    std::vector<OptionInfo> t;
    for (const Row& r : kRows) t.push_back(r.info);
    return t;
  }();
  return table;
}

std::string PythonName(const std::string& name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    const bool upper = c >= 'A' && c <= 'Z';
    // An underscore goes in only where a capital follows a lowercase letter. MaxFunEvals becomes
    // max_fun_evals and TolX becomes tol_x. BIPOP becomes bipop, because consecutive capitals do
    // not split.
    if (upper && i > 0 && name[i - 1] >= 'a' && name[i - 1] <= 'z') out += '_';
    out += upper ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

Options ReadOptions(const std::vector<std::pair<std::string, HostValue>>& given, int n, double sigma0) {
  Options o;
  // Defaults come first, so options not given still hold valid values and both bound vectors have
  // n entries before the check below.
  for (const Row& r : kRows) r.setDefault(o, n, sigma0);
  for (const auto& [name, value] : given) {
    const Row* row = nullptr;
    for (const Row& r : kRows)
      if (name == r.info.name) row = &r;
    if (!row) throw InputError("unknownOption", "unknown option '" + name + "'");
    // A name given twice is read twice, and the later value wins.
    row->read(o, value, n);
  }
  for (int k = 0; k < n; ++k)
    if (!(o.lowerBounds[k] <= o.upperBounds[k]))
      throw InputError("badOption", "option LowerBounds must not exceed UpperBounds (coordinate " +
                                        std::to_string(k + 1) + ")");
  return o;
}

std::vector<std::pair<std::string, HostValue>> WriteOptions(const Options& o) {
  std::vector<std::pair<std::string, HostValue>> pairs;
  for (const Row& r : kRows) pairs.emplace_back(r.info.name, r.write(o));
  return pairs;
}

std::vector<double> ReadStartPoint(const HostValue& x0) {
  const bool numeric = x0.type == HostValue::Type::kNumeric || x0.type == HostValue::Type::kLogical;
  bool ok = numeric && x0.real && !x0.sparse && x0.vector && x0.count > 0;
  // The scan stops at the first value that is not finite.
  for (std::size_t i = 0; ok && i < x0.count; ++i) ok = std::isfinite(x0.data[i]);
  if (!ok) throw InputError("badX0", "x0 must be a non-empty real vector of finite values");
  return x0.data;
}

double ReadStepSize(const HostValue& sigma0) {
  // Writing !(x > 0) rejects zero and negative values alike.
  if (!RealScalar(sigma0) || !std::isfinite(sigma0.data[0]) || !(sigma0.data[0] > 0))
    throw InputError("badSigma0", "sigma0 must be a finite real scalar above 0");
  return sigma0.data[0];
}

std::string OptionHelp(int indent) {
  std::string text;
  for (const Row& r : kRows) {
    char line[512];
    // %*s pads the indent, and %-12s left-aligns the name in 12 columns, so longer names such as
    // ActiveCovariance push the doc text right. snprintf cuts any line at 511 characters.
    std::snprintf(line, sizeof line, "%*s%-12s %s  (%s)\n", indent, "", r.info.name, r.info.doc, r.info.defaultText);
    text += line;
  }
  return text;
}

}  // namespace ordo::ordomin
