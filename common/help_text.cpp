/*
 * Lays out a function's help as a list of lines, then joins them under a comment mark. HelpFile,
 * UsageBlock and PythonHelp build from the same pieces: UsageLines writes one call per accepted
 * input count, and Body adds the about text, the Tables of inputs and outputs, the named-form
 * section and the notes. Lines start with the kBody or kRow indent; UsageBlock and PythonHelp cut
 * three columns off it. Fill does all the wrapping, mostly at kWidth - 1 so the one-character mark
 * that Text prepends still fits in the width.
 */
#include "help_text.hpp"

#include "named_form.hpp"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <sstream>
#include <utility>
#include <vector>

namespace ordo {
namespace {

constexpr std::size_t kWidth = 79;  // columns of a help line, comment mark included
constexpr const char* kBody = "   ";  // after the comment mark: the text of the help
constexpr const char* kRow = "     ";  // an input or output row, a line of the example

using Lines = std::vector<std::string>;

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// `words` filled into lines of at most `width` columns (a longer word gets a
// line of its own): the first line starts with `first`, the others with `next`.
void Fill(Lines& out, const std::vector<std::string>& words, const std::string& first, const std::string& next,
          std::size_t width) {
  std::string line = first;
  // empty tracks whether the line holds a word yet, not whether it holds characters, because the
  // first and next prefixes count toward the width but must never be pushed as a line on their
  // own.
  bool empty = true;
  for (const std::string& word : words) {
    // A line breaks only once it already holds a word, so an overlong word still gets placed. With
    // width 10 and first "   ", the words abc and defgh give "   abc" (6 columns); 6 + 1 + 5 = 12
    // > 10, so defgh starts the next line.
    if (!empty && line.size() + 1 + word.size() > width) {
      out.push_back(line);
      line = next;
      empty = true;
    }
    if (!empty) line += ' ';
    line += word;
    empty = false;
  }
  // The last line is pushed even when there are no words, so an empty word list still yields the
  // bare prefix.
  out.push_back(line);
}

// Paragraphs, one per line of `text`; a line that starts with a blank is kept
// as it is, the others are filled.
void Prose(Lines& out, const char* text, std::size_t width) {
  if (text == nullptr) return;
  // getline yields nothing after a final separator, so a text ending in a newline adds no trailing
  // blank paragraph, while an empty line inside the text does.
  for (const std::string& line : Split(text, '\n')) {
    // A blank line stays blank, and a line that starts with a space keeps its own layout,
    // unfilled, and may run past the width.
    if (line.empty())
      out.push_back("");
    else if (line[0] == ' ')
      out.push_back(kBody + line);
    else
      Fill(out, Words(line), kBody, kBody, width - 1);
  }
}

std::string Upper(std::string text) {
  // The cast to unsigned char keeps toupper defined for bytes above 127.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Joined(const std::vector<std::string>& names, std::size_t from, std::size_t to) {
  std::string text;
  // The range from..to is half-open, and an empty range gives an empty string.
  for (std::size_t i = from; i < to; ++i) text += (i > from ? ", " : "") + names[i];
  return text;
}

std::vector<std::string> InputNames(const Signature& form) {
  std::vector<std::string> names;
  for (const ArgSpec& input : form.inputs) names.push_back(input.name);
  return names;
}

std::vector<std::string> OutputNames(const Signature& form) {
  std::vector<std::string> names;
  for (const OutputSpec& output : form.outputs) names.push_back(output.name);
  return names;
}

// Declared ahead because NamedSection, defined before it, writes the default rows.
void Row(Lines& out, const std::string& name, const char* meaning, std::size_t column);

// "[a, b] = name (x, y, z)" filled to the help's width, the inputs of a
// continued line indented under the call.
void Usage(Lines& out, const FunctionSpec& function, const Signature& form, std::size_t inputs) {
  const std::vector<std::string> outputs = OutputNames(form);
  // A single output stands bare and several are bracketed, so outputs a and b give "[a, b] =
  // name".
  std::string lhs = outputs.size() == 1 ? outputs[0] : "[" + Joined(outputs, 0, outputs.size()) + "]";
  if (!lhs.empty()) lhs += " = ";
  const std::string call = lhs + function.name;
  const std::vector<std::string> names = InputNames(form);
  if (inputs == 0) {
    out.push_back(kBody + call);
    return;
  }
  std::vector<std::string> words;
  // Each name but the last carries a comma and the last carries the closing parenthesis, so Fill
  // can break between any two inputs. With inputs 2 of x, y, z the words are "(x," and "y)".
  for (std::size_t i = 0; i < inputs; ++i) words.push_back(names[i] + (i + 1 < inputs ? "," : ")"));
  words[0] = "(" + words[0];
  // Continued lines are indented four columns past the body margin.
  Fill(out, words, kBody + call + " ", std::string(kBody) + "    ", kWidth - 1);
}

void UsageLines(Lines& out, const FunctionSpec& function) {
  for (std::size_t k = 0; k < function.forms.size(); ++k) {
    const Signature& form = *function.forms[k];
    if (k > 0) out.push_back("");
    // n runs from the required count up to all inputs, one usage line per count. A form needing 2
    // of 4 inputs gives lines with 2, 3 and 4 inputs.
    for (std::size_t n = static_cast<std::size_t>(form.required); n <= form.inputs.size(); ++n)
      Usage(out, function, form, n);
  }
  if (function.named != nullptr) {
    out.push_back("");
    out.push_back(kBody + NamedUsage(function));
  }
}

// What the named form takes and gives, and the defaults of opts.
void NamedSection(Lines& out, const FunctionSpec& function, bool python) {
  if (function.named == nullptr) return;
  const char* fields = python ? "keys" : "fields";
  const std::string str = python ? "a dict" : "a struct";
  out.push_back("");
  std::string text;
  // An evaluator's named form takes a model and points rather than opts, so it gets its own
  // paragraph and no table of defaults.
  if (function.named->evaluator) {
    text = std::string("By name, ") + NamedUsage(function) + " takes the model (" + str +
           ") that a learner's named form returns and the points x_eval, one per column; neval is their number, "
           "and every other input is the model's " + fields + " of the same name (x_training is its x_encoded, "
           "kernelParam its kernelScale or, for the polynomial kernel, its poly_offset). The values are those of "
           "the first form, bit for bit. A model without a field this form reads is " + function.name +
           ":badModel, as is one of another version; x_eval without nx rows is " + function.name + ":badSize.";
    Fill(out, Words(text), kBody, kBody, kWidth - 1);
    return;
  }
  text = std::string("By name, ") + NamedUsage(function) + " takes the inputs of the first form as the " +
         fields + " of opts (" + str + "), each optional; the counts nx and ntraining are the size of " +
         function.named->positional->inputs[function.named->positional->shape.points].name +
         ". An unknown " + (python ? "key" : "field") + " is " + function.name +
         ":unknownField. model holds the outputs above, the inputs its evaluator reads (kernel, poly_offset, "
         "poly_power, doEncoding, M_encoding, x_center, doNormalization as the call used them) and version, the "
         "layout of the model; the evaluator's named form reads it. The results are those of the first form with "
         "the same values, bit for bit. Left out, an input takes:";
  Fill(out, Words(text), kBody, kBody, kWidth - 1);
  std::size_t column = 0;
  // The column sits two past the longest field name, so every default starts in the same column.
  for (const auto& field : NamedFields(function)) column = std::max(column, field.first.size() + 2);
  for (const auto& field : NamedFields(function)) Row(out, field.first, field.second.c_str(), column);
}

// One row of the inputs or outputs: the name, then its meaning filled beside it.
void Row(Lines& out, const std::string& name, const char* meaning, std::size_t column) {
  std::string first = kRow + name;
  const std::string indent = std::string(kRow) + std::string(column, ' ');
  // A name that would leave no blank before the meaning's column takes a line of its own. With
  // column 17, a 17-character name makes first 22 wide against an indent of 22; 23 > 22, so the
  // meaning starts on the next line.
  if (first.size() + 1 > indent.size()) {
    out.push_back(first);
    first = indent;
  } else {
    first += std::string(indent.size() - first.size(), ' ');
  }
  // first arrives already padded to the column, so Fill appends the first word there without a
  // space.
  Fill(out, Words(meaning), first, indent, kWidth - 1);
}

std::string Counts(const Signature& form) {
  const std::size_t all = form.inputs.size(), required = static_cast<std::size_t>(form.required);
  std::string text = std::to_string(required);
  // Required 1 of 3 gives "1 to 3 inputs", 2 of 3 gives "2 or 3 inputs", and 1 of 1 gives the
  // singular "1 input".
  if (all > required) text += all == required + 1 ? " or " + std::to_string(all) : " to " + std::to_string(all);
  return text + (all == 1 && required == 1 ? " input" : " inputs");
}

bool Listed(const std::vector<std::pair<std::string, std::string>>& seen, const char* name, const char* meaning) {
  // A row counts as seen only when both name and description match, so a reused name with a new
  // meaning is listed again.
  return std::find(seen.begin(), seen.end(), std::make_pair(std::string(name), std::string(meaning))) != seen.end();
}

// The inputs of every argument list (after the first, only the rows that
// differ from those above) with what each list does differently, then the
// outputs of all of them.
void Tables(Lines& out, const FunctionSpec& function) {
  std::size_t column = 0;
  for (const Signature* form : function.forms) {
    for (const ArgSpec& input : form->inputs) column = std::max(column, std::string(input.name).size() + 2);
    for (const OutputSpec& output : form->outputs) column = std::max(column, std::string(output.name).size() + 2);
  }
  // The cap of 17 keeps long names from pushing every meaning right; a longer name then takes its
  // own line in Row.
  column = std::min<std::size_t>(column, 17);
  std::vector<std::pair<std::string, std::string>> seen;
  for (std::size_t k = 0; k < function.forms.size(); ++k) {
    const Signature& form = *function.forms[k];
    std::vector<const ArgSpec*> rows;
    for (const ArgSpec& input : form.inputs)
      if (!Listed(seen, input.name, input.description)) rows.push_back(&input);
    // For the first list, the title and counts appear in the heading only when there are several
    // lists. A first list with no inputs gets no heading.
    if (k == 0 && !rows.empty()) {
      out.push_back("");
      const std::string which = function.forms.size() > 1 && form.title != nullptr
                                    ? std::string(" of the ") + form.title + " (" + Counts(form) + ")"
                                    : "";
      out.push_back(kBody + std::string("Inputs") + which + ", in order:");
    } else if (k > 0) {
      out.push_back("");
      std::string heading = std::string(rows.empty() ? "The " : "Inputs of the ") +
                            (form.title != nullptr ? form.title : "next form") + " (" + Counts(form) + ")";
      heading += rows.empty() ? " are those above." : " not described above:";
      Fill(out, Words(heading), kBody, kBody, kWidth - 1);
    }
    for (const ArgSpec* input : rows) {
      Row(out, input->name, input->description, column);
      seen.emplace_back(input->name, input->description);
    }
    // Each list's about text follows its rows, even when none of its rows were new.
    Prose(out, form.about, kWidth);
  }
  std::vector<std::pair<std::string, std::string>> outputs;
  Lines rows;
  for (const Signature* form : function.forms)
    for (const OutputSpec& output : form->outputs) {
      if (Listed(outputs, output.name, output.description)) continue;
      bool renamed = false;
      // renamed is true when an earlier output shares this name with another description. The
      // list's title then prefixes the meaning to tell the two apart.
      for (const auto& other : outputs) renamed = renamed || other.first == output.name;
      const std::string meaning =
          renamed && form->title != nullptr ? std::string("(") + form->title + ") " + output.description
                                            : std::string(output.description);
      Row(rows, output.name, meaning.c_str(), column);
      outputs.emplace_back(output.name, output.description);
    }
  // With no outputs in any list, no Outputs heading is written.
  if (rows.empty()) return;
  out.push_back("");
  // The heading's number counts distinct name and description pairs across all lists.
  out.push_back(kBody + std::string(outputs.size() == 1 ? "Output:" : "Outputs:"));
  out.insert(out.end(), rows.begin(), rows.end());
}

// The text between the usage lines and the example.
void Body(Lines& out, const FunctionSpec& function, bool python) {
  // help.about and notes (and example and seeAlso below) are tested against the empty string by
  // dereference, so each must be non-null; form.about alone may be null.
  if (*function.help.about != '\0') {
    out.push_back("");
    Prose(out, function.help.about, kWidth);
  }
  Tables(out, function);
  NamedSection(out, function, python);
  if (*function.help.notes != '\0') {
    out.push_back("");
    Prose(out, function.help.notes, kWidth);
  }
}

std::string Text(const Lines& lines, const std::string& mark) {
  std::string text;
  for (const std::string& line : lines) {
    // A blank line becomes the mark alone. Trailing blanks are stripped, so a padded prefix with
    // no words after it leaves no spaces at the end of the line.
    std::string shown = line.empty() ? mark : mark + line;
    while (!shown.empty() && shown.back() == ' ') shown.pop_back();
    text += shown + "\n";
  }
  return text;
}

}  // namespace

std::string HelpFile(const FunctionSpec& function) {
  Lines lines;
  // The title line is a blank, the name in upper case, two blanks, then the summary.
  lines.push_back(" " + Upper(function.name) + "  " + function.help.summary);
  lines.push_back("");
  UsageLines(lines, function);
  Body(lines, function, false);
  if (*function.help.example != '\0') {
    lines.push_back("");
    lines.push_back(kBody + std::string("Example:"));
    // Example lines get the kRow indent but are never filled, so the code keeps its own line
    // breaks.
    for (const std::string& line : Split(function.help.example, '\n')) lines.push_back(kRow + line);
  }
  if (*function.help.seeAlso != '\0') {
    lines.push_back("");
    lines.push_back(kBody + std::string("See also ") + function.help.seeAlso + ".");
  }
  lines.push_back("");
  lines.push_back(kBody + std::string("ordo @ORDO_VERSION@"));
  return Text(lines, "%");
}

std::string UsageBlock(const FunctionSpec& function) {
  Lines lines;
  UsageLines(lines, function);
  // Cutting the three columns of kBody puts each call at the margin while continuation lines keep
  // their extra four. Blank separators, being shorter, are kept as they are.
  for (std::string& line : lines) line = line.size() >= 3 ? line.substr(3) : line;
  return Text(lines, "");
}

std::string PythonHelp(const FunctionSpec& function) {
  Lines lines;
  for (const Signature* form : function.forms) {
    const std::vector<std::string> names = InputNames(*form), outputs = OutputNames(*form);
    const std::size_t required = static_cast<std::size_t>(form->required);
    // Optional inputs go in brackets: required 1 of x, y, z gives "x[, y, z]", and required 0
    // gives "[x, y, z]".
    std::string shown = Joined(names, 0, required);
    if (names.size() > required) shown += (required > 0 ? "[, " : "[") + Joined(names, required, names.size()) + "]";
    const std::string result = outputs.size() == 1 ? outputs[0] : "(" + Joined(outputs, 0, outputs.size()) + ")";
    lines.push_back(kBody + std::string(function.name) + "(" + shown + ") -> " + result);
  }
  if (function.named != nullptr) {
    const NamedForm& named = *function.named;
    std::string call = function.name;
    if (named.evaluator) {
      call += "(model, x_eval)";
    } else {
      call += "(";
      // A learner's named call lists its first `leading` positional inputs before opts.
      for (int i = 0; i < named.leading; ++i) call += std::string(named.positional->inputs[i].name) + ", ";
      call += "opts) -> model";
    }
    if (named.evaluator) {
      const auto& outputs = named.positional->outputs;
      // An evaluator's named call shows its one output by name, or "(...)" when there are several.
      call += " -> " + std::string(outputs.size() == 1 ? outputs[0].name : "(...)");
    }
    lines.push_back(kBody + call);
  }
  lines.push_back("");
  lines.push_back(kBody + std::string(function.help.summary));
  Body(lines, function, true);
  if (*function.help.seeAlso != '\0') {
    lines.push_back("");
    lines.push_back(kBody + std::string("See also ") + Lower(function.help.seeAlso) + ".");
  }
  // Docstrings start at the margin.
  for (std::string& line : lines) line = line.size() >= 3 ? line.substr(3) : "";
  std::string text = Text(lines, "");
  // The final newline is dropped so the docstring ends on its last line of text.
  if (!text.empty()) text.pop_back();
  return text;
}

}  // namespace ordo
