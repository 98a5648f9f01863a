// Checks the lines the function views show and open: analyses a list of
// files as one project and counts the function definitions whose line range
// (the lines of the first and the last token of the definition, as the
// function views take them) is reversed or reaches past their file's own
// lines, and the statements of function bodies whose line lies outside the
// range of their function. Each fault is listed on the standard error stream.
//
// Usage: function_lines [--include FOLDER]... LIST
//   LIST     a file naming the files to analyse, one host path a line
//   --include  a folder searched for #include "..." after the includer's own
//            folder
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

namespace {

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
      std::cerr << "reversed " << path << ' ' << element.name << ' ' << first << ".." << last << '\n';
    } else if (first < 1 || last > lines) {
      ++counts.beyondFile;
      std::cerr << "beyond " << path << ' ' << element.name << ' ' << first << ".." << last << " of " << lines << '\n';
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
          std::cerr << "statement " << path << ' ' << element.name << ' ' << line << " outside " << first << ".." << last
                    << '\n';
        }
      }
      statements(unit.children, element, path, first, last);
    }
  }

  std::map<std::string, int> lines_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> includeFolders;
  std::string listFile;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--include" && i + 1 < argc) includeFolders.push_back(platform::toWindowsPath(argv[++i]));
    else listFile = arg;
  }
  if (listFile.empty()) {
    std::fprintf(stderr, "usage: %s [--include FOLDER]... LIST\n", argv[0]);
    return 2;
  }
  std::ifstream list(listFile);
  std::vector<std::string> paths;
  for (std::string line; std::getline(list, line);)
    if (!line.empty()) paths.push_back(platform::toWindowsPath(line));

  CAnalysisContext context(false);
  context.console = false;
  context.quotedIncludeFolders = includeFolders;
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
  return 0;
}
