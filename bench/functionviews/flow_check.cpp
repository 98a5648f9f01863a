// The flow chart's self-check over source files (see --help): it lays out
// the flow chart of every function defined in each file (a folder: every
// C/C++ file below it, and below an include folder every file without an
// ending) at zoom ratios 16, 4 and 1 with "Flow Full" on
// and off, prints one line for each fault of what the chart draws (a line
// through a shape it does not join, lines that run along each other, a line
// through an arrow head, labels over labels, lines or shapes, shapes over
// each other), and last "faults: N". The exit code is 0 without faults, 1
// with faults and 2 for a wrong command line.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "flow_check.h"
#include "parser_corpus/source_corpus.h"
#include "platform/program_options.h"

namespace {

const platform::SProgramUsage kUsage{
    "flow_check",
    "FILE|FOLDER...",
    "The flow chart's self-check: lays out the flow chart of every function\n"
    "defined in each FILE (a FOLDER: every C/C++ file below it, and below an\n"
    "include folder every file without an ending) at zoom ratios 16, 4 and 1\n"
    "with \"Flow Full\" on and off, and prints one line for each fault of what\n"
    "the chart draws (a line through a shape it does not join, lines that run\n"
    "along each other, a line through an arrow head, labels over labels, lines\n"
    "or shapes, shapes over each other), the counts and last \"faults: N\".",
    {},
    "The exit code is 0 without faults, 1 with faults and 2 for a wrong command\n"
    "line."};

}  // namespace

int main(int argc, char** argv) {
  platform::CProgramArguments arguments;
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) return *end;
  if (arguments.operands().empty()) return platform::usageError(kUsage.name, "needs a FILE or FOLDER");
  if (const std::optional<int> end = platform::refuseMissingPaths(kUsage.name, arguments.operands())) return *end;
  // A folder's C/C++ files, and below an include folder its files without
  // an ending too (the C++ library's headers); a path that is no folder is
  // checked as a file (one that cannot be read is a fault).
  std::vector<std::string> files;
  for (const std::string& path : arguments.operands()) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
      const std::vector<std::string> found = CSourceCorpus::findFiles({path});
      files.insert(files.end(), found.begin(), found.end());
    } else {
      files.push_back(path);
    }
  }
  int faults = 0;
  int functions = 0;
  for (const std::string& file : files)
    faults += checkFlowFile(file, [](const std::string& line) { std::printf("%s\n", line.c_str()); }, &functions);
  std::printf("files: %zu, functions: %d, charts: %d\n", files.size(), functions, 6 * functions);
  std::printf("faults: %d\n", faults);
  return platform::finishOutput(kUsage.name, faults == 0 ? 0 : 1);
}
