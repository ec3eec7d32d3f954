// Each function's help file shows its argument lists exactly as its table
// reads them: every usage line names the inputs of one argument list, in
// order, and every argument list has its usage line.
#include <gtest/gtest.h>

#include <fstream>
#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "catalog.hpp"
#include "help_files.hpp"
#include "help_text.hpp"
#include "named_form.hpp"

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

bool IsName(const std::string& word) {
  if (word.empty() || std::isdigit(static_cast<unsigned char>(word[0]))) return false;
  for (char c : word)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The input names of every usage line "name (a, b, c)" whose arguments are all
// plain names (the examples pass values instead); "= name" alone is a usage
// line without inputs.
std::vector<std::vector<std::string>> UsageLines(const std::string& text, const std::string& function) {
  std::vector<std::vector<std::string>> lines;
  const std::string call = function + " (";
  for (std::size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) continue;
    const std::size_t open = at + call.size(), close = text.find(')', open);
    if (close == std::string::npos) break;
    std::vector<std::string> names;
    std::stringstream list(text.substr(open, close - open));
    bool plain = true;
    for (std::string name; std::getline(list, name, ',');) {
      names.push_back(Trimmed(name));
      plain = plain && IsName(names.back());
    }
    if (plain && !names.empty()) lines.push_back(names);
  }
  if (text.find("= " + function + "  ") != std::string::npos) lines.push_back({});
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
    // The named form's usage line, "model = fn (x_training, opts)".
    std::vector<std::vector<std::string>> named;
    if (function->named != nullptr) {
      named = UsageLines(ordo::NamedUsage(*function), function->name);
      ASSERT_EQ(named.size(), 1u) << function->name;
      bool shown = false;
      for (const auto& line : usage) shown = shown || line == named[0];
      EXPECT_TRUE(shown) << function->name << ": no usage line of the named form";
    }
    for (const auto& line : usage) {
      bool matches = !named.empty() && line == named[0];
      for (const ordo::Signature* form : function->forms)
        for (int n = form->required; n <= static_cast<int>(form->inputs.size()); ++n)
          matches = matches || line == Names(*form, n);
      EXPECT_TRUE(matches) << function->name << ": a usage line with " << line.size()
                           << " inputs matches no argument list";
    }
  }
}

// The help files and README's usage blocks in the tree are what the tables
// write (the target help_files rewrites them).
TEST(HelpFiles, AreWhatTheTablesWrite) {
  const std::string readme = ordo::catalog::ReadText(std::string(ORDO_SOURCE_DIR) + "/README.md");
  for (const ordo::FunctionSpec* function : ordo::AllFunctions()) {
    EXPECT_EQ(ordo::catalog::ReadText(ordo::catalog::HelpFilePath(ORDO_SOURCE_DIR, *function)),
              ordo::HelpFile(*function))
        << function->name << ".m differs from its tables: run `cmake --build build --target help_files`";
    const ordo::catalog::Span span = ordo::catalog::UsageSpan(readme, *function);
    ASSERT_NE(span.begin, std::string::npos) << "README.md has no usage block for " << function->name;
    EXPECT_EQ(readme.substr(span.begin, span.end - span.begin), ordo::UsageBlock(*function))
        << "README.md's usage of " << function->name << " differs from its tables";
  }
}

// Every input and output of every argument list is in the help with its
// meaning, every line fits the help's width, and the prose is there.
TEST(HelpFiles, CarryEveryRowAndTheProse) {
  for (const ordo::FunctionSpec* function : ordo::AllFunctions()) {
    const std::string help = ordo::HelpFile(*function);
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_EQ(line.rfind('%', 0), 0u) << function->name << ": not a comment line: " << line;
      EXPECT_LE(line.size(), 79u) << function->name << ": " << line;
    }
    // The meanings, with the filling undone.
    std::string flat;
    std::istringstream again(help);
    for (std::string line; std::getline(again, line);) {
      std::istringstream words(line.substr(1));
      for (std::string word; words >> word;) flat += word + " ";
    }
    const auto words = [](const char* text) {
      std::string joined;
      std::istringstream in(text);
      for (std::string word; in >> word;) joined += word + " ";
      return joined;
    };
    for (const ordo::Signature* form : function->forms) {
      for (const ordo::ArgSpec& input : form->inputs)
        EXPECT_NE(flat.find(std::string(input.name) + " " + words(input.description)), std::string::npos)
            << function->name << ": input " << input.name;
      for (const ordo::OutputSpec& output : form->outputs)
        EXPECT_NE(flat.find(words(output.description)), std::string::npos) << function->name << ": " << output.name;
    }
    for (const char* prose : {function->help.summary, function->help.about, function->help.notes})
      EXPECT_NE(flat.find(words(prose)), std::string::npos) << function->name << ": " << prose;
    EXPECT_NE(help.find("ordo @ORDO_VERSION@"), std::string::npos) << function->name;
  }
}

}  // namespace
