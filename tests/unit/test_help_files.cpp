// Each function's help file shows its argument lists exactly as its table
// reads them: every usage line names the inputs of one argument list, in
// order, and every argument list has its usage line.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "catalog.hpp"

namespace {

std::string HelpText(const std::string& function) {
  std::ifstream file(std::string(ORDO_SOURCE_DIR) + "/" + function + "/" + function + ".m");
  std::ostringstream text;
  std::string line;
  // The comment block, as one line of text: '%' and '...' continuations removed.
  while (std::getline(file, line)) {
    const std::size_t mark = line.find('%');
    if (mark == std::string::npos) continue;
    std::string body = line.substr(mark + 1);
    const std::size_t dots = body.find("...");
    if (dots != std::string::npos) body.erase(dots, 3);
    text << body << ' ';
  }
  return text.str();
}

// The input names of every usage line "name (a, b, c)" whose arguments are all
// plain names (the examples pass values instead); "= name" alone is a usage
// line without inputs.
std::vector<std::vector<std::string>> UsageLines(const std::string& text, const std::string& function) {
  std::vector<std::vector<std::string>> lines;
  const std::regex call("\\b" + function + " \\(([A-Za-z_0-9, ]*)\\)");
  for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
    std::vector<std::string> names;
    std::stringstream list((*it)[1].str());
    std::string name;
    bool plain = true;
    while (std::getline(list, name, ',')) {
      name = std::regex_replace(name, std::regex("^ +| +$"), "");
      plain = plain && std::regex_match(name, std::regex("[A-Za-z_][A-Za-z_0-9]*"));
      names.push_back(name);
    }
    if (plain && !names.empty()) lines.push_back(names);
  }
  if (std::regex_search(text, std::regex("= " + function + "  "))) lines.push_back({});
  return lines;
}

std::vector<std::string> Names(const ordo::Signature& form, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(form.inputs[i].name);
  return names;
}

TEST(HelpFiles, UsageLinesListTheTablesInputsInOrder) {
  for (const ordo::FunctionSpec* function : ordo::AllFunctions()) {
    const std::string text = HelpText(function->name);
    ASSERT_FALSE(text.empty()) << function->name << ": no help file";
    const auto usage = UsageLines(text, function->name);
    for (const ordo::Signature* form : function->forms) {
      bool shown = false;
      for (const auto& line : usage) shown = shown || line == Names(*form, static_cast<int>(form->inputs.size()));
      EXPECT_TRUE(shown) << function->name << ": no usage line lists the " << form->inputs.size() << " inputs";
    }
    for (const auto& line : usage) {
      bool matches = false;
      for (const ordo::Signature* form : function->forms)
        for (int n = form->required; n <= static_cast<int>(form->inputs.size()); ++n)
          matches = matches || line == Names(*form, n);
      EXPECT_TRUE(matches) << function->name << ": a usage line with " << line.size()
                           << " inputs matches no argument list";
    }
  }
}

}  // namespace
