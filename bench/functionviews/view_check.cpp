// The views' self-check over source files:
//   view_check FILE|FOLDER...
// checks every function defined in each file (a folder: every C/C++ file
// below it, and below an include folder every file without an ending): its
// flow charts as flow_check does, the texts of its Nassi-Shneiderman
// diagrams at ratios 16, 4 and 1 (none outside its shape or over another),
// and where the views send the caret (each function's line range within its
// file and clear of the others', each cell's line inside its function). It
// prints one line for each fault, then the counts, and last "faults: N". The
// exit code is 0 without faults, 1 with faults and 2 for a wrong command
// line.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "parser_corpus/source_corpus.h"
#include "view_check.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE|FOLDER...\n", argv[0]);
    return 2;
  }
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
  const auto print = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
  int faults = 0;
  int functions = 0;
  for (const std::string& file : files) faults += checkFunctionViews(file, print, &functions);
  std::printf("files: %zu, functions: %d\n", files.size(), functions);
  std::printf("faults: %d\n", faults);
  return faults == 0 ? 0 : 1;
}
