// Where the help of each function lands in the source tree: its help file
// <folder>/<name>.m, and the usage block of README.md, the first ```octave
// block after the heading "### <name>:".
#pragma once

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

#include "catalog.hpp"

namespace ordo::catalog {

inline std::string HelpFilePath(const std::string& root, const FunctionSpec& function) {
  return root + "/" + function.name + "/" + function.name + ".m";
}

inline std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The first and one-past-last character of the lines inside the function's
// usage block in `readme`; npos when it has none.
struct Span {
  std::size_t begin = std::string::npos, end = std::string::npos;
};

inline Span UsageSpan(const std::string& readme, const FunctionSpec& function) {
  Span span;
  const std::size_t heading = readme.find(std::string("\n### ") + function.name + ":");
  if (heading == std::string::npos) return span;
  const std::string open = "\n```octave\n";
  const std::size_t start = readme.find(open, heading + 1);
  if (start == std::string::npos) return span;
  const std::size_t close = readme.find("\n```", start + open.size() - 1);
  if (close == std::string::npos) return span;
  span.begin = start + open.size();
  span.end = close + 1;
  return span;
}

}  // namespace ordo::catalog
