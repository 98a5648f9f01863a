// The flow chart's self-check over source files:
//   flow_check FILE|FOLDER...
// lays out the flow chart of every function defined in each file (a folder:
// every C/C++ file below it) at zoom ratios 16, 4 and 1 with "Flow Full" on
// and off, prints one line for each fault of what the chart draws (a line
// through a shape it does not join, lines that run along each other, a line
// through an arrow head, labels over labels, lines or shapes, shapes over
// each other), and last "faults: N". The exit code is 0 without faults, 1
// with faults and 2 for a wrong command line.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "flow_check.h"

namespace {

bool isSourceName(const std::filesystem::path& path) {
  static const char* const kEndings[] = {".c", ".cc", ".cpp", ".cxx", ".c++", ".h", ".hh", ".hpp", ".hxx", ".inl", ".tcc"};
  std::string ending = path.extension().string();
  std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return std::find(std::begin(kEndings), std::end(kEndings), ending) != std::end(kEndings);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE|FOLDER...\n", argv[0]);
    return 2;
  }
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path path(argv[i]);
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
      std::vector<std::string> found;
      for (auto it = std::filesystem::recursive_directory_iterator(path, error);
           !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file(error) && isSourceName(it->path())) found.push_back(it->path().string());
      std::sort(found.begin(), found.end());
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
