// The flow chart's self-check over source files:
//   flow_check FILE|FOLDER...
// lays out the flow chart of every function defined in each file (a folder:
// every C/C++ file below it, and below an include folder every file
// without an ending) at zoom ratios 16, 4 and 1 with "Flow Full" on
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

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE|FOLDER...\n", argv[0]);
    return 2;
  }
  // A folder's C/C++ files, and below an include folder its files without
  // an ending too (the C++ library's headers); a path that is no folder is
  // checked as a file (one that cannot be read is a fault).
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    if (std::filesystem::is_directory(argv[i], error)) {
      const std::vector<std::string> found = CSourceCorpus::findFiles({argv[i]});
      files.insert(files.end(), found.begin(), found.end());
    } else {
      files.push_back(argv[i]);
    }
  }
  int faults = 0;
  int functions = 0;
  for (const std::string& file : files)
    faults += checkFlowFile(file, [](const std::string& line) { std::printf("%s\n", line.c_str()); }, &functions);
  std::printf("files: %zu, functions: %d, charts: %d\n", files.size(), functions, 6 * functions);
  std::printf("faults: %d\n", faults);
  return faults == 0 ? 0 : 1;
}
