// Writes every compiled function's help file, and the usage blocks of
// README.md, from the argument tables: `ordo_write_help <source folder>`.
// The build's target help_files runs it; the unit tests fail while the files
// in the tree differ from what it writes.
#include <cstdio>
#include <fstream>
#include <string>

#include "help_files.hpp"
#include "help_text.hpp"

namespace {

bool Write(const std::string& path, const std::string& text) {
  if (ordo::catalog::ReadText(path) == text) return true;
  std::ofstream file(path, std::ios::binary);
  file << text;
  if (!file) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("wrote %s\n", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <source folder>\n", argv[0]);
    return 2;
  }
  const std::string root = argv[1];
  bool ok = true;
  std::string readme = ordo::catalog::ReadText(root + "/README.md");
  for (const ordo::FunctionSpec* function : ordo::AllFunctions()) {
    ok = Write(ordo::catalog::HelpFilePath(root, *function), ordo::HelpFile(*function)) && ok;
    const ordo::catalog::Span span = ordo::catalog::UsageSpan(readme, *function);
    if (span.begin == std::string::npos) {
      std::fprintf(stderr, "README.md: no ```octave block after the heading \"### %s:\"\n", function->name);
      ok = false;
      continue;
    }
    readme.replace(span.begin, span.end - span.begin, ordo::UsageBlock(*function));
  }
  ok = Write(root + "/README.md", readme) && ok;
  return ok ? 0 : 1;
}
