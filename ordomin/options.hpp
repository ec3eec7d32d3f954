// ordomin's options, each declared once (options.cpp: name, default, rule,
// one line of doc). The table drives the checks, both hosts' bindings and the
// help text; a host hands each given option over as a HostValue, which is all
// a check reads.
#pragma once

#include <cstdint>
#include <cmath>
#include <string>
#include <vector>

namespace ordo::ordomin {

// An option's value as the host gave it.
struct HostValue {
  enum class Type { kNumeric, kLogical, kText, kOther };
  Type type = Type::kOther;
  bool real = true;
  bool sparse = false;
  std::size_t count = 0;      // elements (numeric and logical values)
  std::vector<double> data;   // the elements as doubles
  std::string text;           // kText
  bool vector = true;         // at most one dimension differs from 1

  static HostValue Number(double v);
  static HostValue Bool(bool v);
  static HostValue Text(std::string s);
  static HostValue Empty();
  static HostValue Vector(std::vector<double> v);
};

// The options of one run, checked and with every default filled in.
struct Options {
  bool surrogate = true;
  int popSize = 0;
  double maxFunEvals = 0;  // an integer or +Inf
  double stopFitness = 0;
  double tolX = 0;
  double tolFun = 0;
  std::uint32_t seed = 0;
  bool seedFromClock = false;  // no seed was given: it came from the clock
  bool displayIter = false;
  bool vectorized = false;
  int restarts = 0;
  double incPopSize = 2;
  bool bipop = false;
  bool activeCovariance = false;
  bool quadraticModel = true;
  std::vector<double> lowerBounds;  // n values, -Inf for none
  std::vector<double> upperBounds;  // n values, +Inf for none
};

// One row of the table.
struct OptionInfo {
  const char* name;         // as the hosts write it (Octave's struct field, Python's keyword)
  const char* defaultText;  // the default, as the help shows it
  const char* doc;          // one line
};

const std::vector<OptionInfo>& OptionTable();

// The Python keyword of an option: CamelCase to snake_case (PopSize -> pop_size, BIPOP -> bipop).
std::string PythonName(const std::string& name);

// Builds the options of a run in dimension n with step size sigma0 from the
// given (name, value) pairs, in order. Throws InputError "unknownOption" for a
// name not in the table, "badOption" for a value its rule refuses.
Options ReadOptions(const std::vector<std::pair<std::string, HostValue>>& given, int n, double sigma0);

// The options as (name, value) pairs that ReadOptions reads back to the same
// Options (the seed as given or drawn), so a run's state can carry them.
std::vector<std::pair<std::string, HostValue>> WriteOptions(const Options& o);

// The start point and step size as given, checked: x0 a non-empty real
// vector of finite values (InputError "badX0"), sigma0 a finite real scalar
// above 0 ("badSigma0").
std::vector<double> ReadStartPoint(const HostValue& x0);
double ReadStepSize(const HostValue& sigma0);

// The help text's option list: one line per option, "Name  doc  (default)".
std::string OptionHelp(int indent);

}  // namespace ordo::ordomin
