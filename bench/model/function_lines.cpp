// Checks the lines the function views show and open: analyses a list of
// files as one project and counts the function definitions whose line range
// (the lines of the first and the last token of the definition, as the
// function views take them) is reversed or reaches past their file's own
// lines, and the statements of function bodies whose line lies outside the
// range of their function. Each fault is listed on the standard error stream.
// See --help.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/analysis_manager.h"
#include "analysis/function_body.h"
#include "analysis/class_record.h"
#include "frontend/analysis_context.h"
#include "frontend/source_unit.h"
#include "frontend/unit_kind.h"
#include "platform/paths.h"
#include "platform/program_options.h"

namespace {

const platform::SProgramUsage kUsage{
    "function_lines",
    "[--include FOLDER]... LIST",
    "Checks the lines the function views show and open: analyses the files LIST\n"
    "names (one path a line) as one project and counts the function definitions\n"
    "whose line range is reversed or reaches past their file's lines, and the\n"
    "statements of function bodies whose line lies outside their function's.",
    {{"--include", "FOLDER",
      "a folder searched for #include \"...\" after the includer's own folder;\n"
      "again for more"}},
    "It prints the counts, and each fault on the standard error stream. The\n"
    "exit code is 0 when there is none, 1 when there are faults or LIST cannot\n"
    "be read and 2 for a wrong command line."};

// A path of the engine as this machine writes it.
std::string shown(const std::string& path) { return platform::toHostPath(path).value_or(path); }

struct SCounts {
  int functions = 0;
  int reversed = 0;
  int beyondFile = 0;
  int statements = 0;
  int statementsOutside = 0;
};

int firstLine(const CSourceUnit& unit) { return unit.tokens.empty() ? -1 : unit.tokenAt(0).line; }

// The line of the last token of the innermost last unit, as the function
// views take a function's last line.
int lastLine(const CSourceUnit& unit, const UnitList& body) {
  const CSourceUnit* last = body.empty() ? &unit : &body.back();
  while (!last->children.empty()) last = &last->children.back();
  if (!last->tokens.empty()) return last->tokenAt(static_cast<int>(last->tokens.size()) - 1).line;
  const TokenVector& tokens = *last->tokenVector;
  if (last->lastToken >= 0 && last->lastToken < static_cast<int>(tokens.size())) return tokens[last->lastToken].line;
  return -1;
}

class CChecker {
 public:
  void element(const CClassRecord& element) {
    if (element.children == nullptr) return;
    for (const auto& child : *element.children) {
      if (child->kind == UNIT_FUNCTION)
        for (size_t i = 0; i < child->definitions.size(); ++i) function(*child, *child->definitions[i], child->definitionFile(i));
      this->element(*child);
    }
  }

  SCounts counts;

 private:
  // The number of lines of a file (its line ends and one).
  int linesOf(const std::string& path) {
    auto found = lines_.find(path);
    if (found != lines_.end()) return found->second;
    std::ifstream in(platform::toHostPath(path).value_or(path), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    int lines = 1;
    for (char c : text.str()) lines += c == '\n';
    return lines_[path] = lines;
  }

  void function(const CClassRecord& element, const CSourceUnit& unit, const std::string& path) {
    ++counts.functions;
    const int first = firstLine(unit);
    const CFunctionBody body(unit);
    const int last = lastLine(unit, body.units());
    const int lines = linesOf(path);
    if (last < first) {
      ++counts.reversed;
      std::cerr << kUsage.name << ": reversed " << shown(path) << ' ' << element.name << ' ' << first << ".." << last
                << '\n';
    } else if (first < 1 || last > lines) {
      ++counts.beyondFile;
      std::cerr << kUsage.name << ": beyond " << shown(path) << ' ' << element.name << ' ' << first << ".." << last
                << " of " << lines << '\n';
    }
    statements(body.units(), element, path, first, last);
  }

  void statements(const UnitList& units, const CClassRecord& element, const std::string& path, int first, int last) {
    for (const CSourceUnit& unit : units) {
      if (!unit.tokens.empty()) {
        ++counts.statements;
        const int line = firstLine(unit);
        if (line < first || line > last) {
          ++counts.statementsOutside;
          std::cerr << kUsage.name << ": statement " << shown(path) << ' ' << element.name << ' ' << line
                    << " outside " << first << ".." << last << '\n';
        }
      }
      statements(unit.children, element, path, first, last);
    }
  }

  std::map<std::string, int> lines_;
};

}  // namespace

int main(int argc, char** argv) {
  platform::CProgramArguments arguments;
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) return *end;
  if (arguments.operands().size() != 1) return platform::usageError(kUsage.name, "needs one LIST");
  const std::string& listFile = arguments.operands().front();
  std::vector<std::string> includeFolders;
  for (const std::string& folder : arguments.values("--include"))
    includeFolders.push_back(platform::toWindowsPath(folder));
  if (const std::optional<int> end = platform::refuseMissingPaths(kUsage.name, {listFile})) return *end;
  std::ifstream list(listFile);
  if (!list) return platform::programError(kUsage.name, "cannot read " + listFile);
  std::vector<std::string> paths;
  for (std::string line; std::getline(list, line);)
    if (!line.empty()) paths.push_back(platform::toWindowsPath(line));

  CAnalysisContext context(false);
  context.console = false;
  CBuildSettings::SInput input;
  input.quotedFolders = includeFolders;
  context.applySettings(CBuildSettings::make(std::move(input)));
  context.addFiles(paths);
  CAnalysisManager manager(&context);
  manager.parseFiles();
  manager.clearNullObjects();
  manager.rebuildModel(UNIT_ALL);

  CChecker checker;
  checker.element(*manager.root);
  const SCounts& c = checker.counts;
  std::printf("functions %d reversed %d beyond-file %d statements %d statements-outside %d\n", c.functions, c.reversed,
              c.beyondFile, c.statements, c.statementsOutside);
  const bool faults = c.reversed + c.beyondFile + c.statementsOutside > 0;
  return platform::finishOutput(kUsage.name, faults ? 1 : 0);
}
