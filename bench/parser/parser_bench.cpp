// Loads, preprocesses and splits every C/C++ file under the given folders (by
// default the GoogleTest sources and the standard library headers), then
// parses every declaration unit the way the statement analysis walks them: at
// file and namespace scope, in class, struct and union bodies and in enum
// bodies, with the second try for units the first parse leaves undecided.
// Prints the parse throughput, how the units came out and the slowest unit.
// A plain program: it prints figures and checks nothing.
//
// Usage: parser_bench [rounds] [folder...]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontend/analysis_context.h"
#include "frontend/include_registry.h"
#include "frontend/preprocessor.h"
#include "frontend/source_object.h"
#include "frontend/unit_splitter.h"
#include "frontend/unit_text.h"
#include "parser/unit_parser.h"
#include "parser/unit_token_stream.h"
#include "platform/paths.h"

namespace {

bool isSourceFile(const std::filesystem::path& path, bool headerFolder) {
  static const char* const extensions[] = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".hxx", ".tcc", ".inl"};
  std::string ext = path.extension().string();
  if (ext.empty()) return headerFolder;
  return std::find(std::begin(extensions), std::end(extensions), ext) != std::end(extensions);
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Tally {
  size_t parses = 0;
  size_t units = 0;
  size_t decided = 0;
  size_t failed = 0;  // still undecided after the last try, with an error
  size_t tokens = 0;
  double slowest = 0;
  std::string slowestText;
};

class Walker {
 public:
  explicit Walker(Tally& tally) : tally_(tally) {}

  void walk(std::vector<CSourceUnit>& units, int context) {
    for (CSourceUnit& unit : units) {
      if (!unit.tokens.empty() && !unit.kindDecided) {
        ++tally_.units;
        tally_.tokens += unit.tokens.size();
        bool parsed = parse(unit, context);
        if (!parsed && !unit.kindDecided && context != INENUM) parsed = parse(unit, DECLARATION2);
        if (unit.kindDecided) ++tally_.decided;
        if (!parsed && !unit.kindDecided) ++tally_.failed;
      }
      const int inner = childContext(unit.kind);
      if (inner != 0) walk(unit.children, inner);
    }
  }

 private:
  static int childContext(int kind) {
    switch (kind) {
      case UNIT_CLASS: return INCLASS;
      case UNIT_STRUCT:
      case UNIT_UNION: return INSTRUCT;
      case UNIT_ENUM: return INENUM;
      case UNIT_NAMESPACE:
      case UNIT_TEMPLATE: return DECLARATION;
      default: return 0;
    }
  }

  bool parse(CSourceUnit& unit, int context) {
    ++tally_.parses;
    stream_.arm(context, &unit);
    CUnitParser parser(stream_);
    parser.currentUnit = &unit;
    const auto start = std::chrono::steady_clock::now();
    try {
      parser.startRule();
    } catch (const std::exception&) {
      return true;
    }
    const double took = seconds(std::chrono::steady_clock::now() - start);
    if (took > tally_.slowest) {
      tally_.slowest = took;
      tally_.slowestText = joinTokenText(*unit.tokenVector, unit.tokens, true).substr(0, 100);
    }
    return !parser.errorFlag;
  }

  Tally& tally_;
  CUnitTokenStream stream_;
};

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  std::vector<std::string> folders;
  for (int i = 2; i < argc; ++i) folders.push_back(argv[i]);
  if (folders.empty()) folders = {"/usr/src/googletest", "/usr/include/c++/12"};

  std::vector<std::string> paths;
  size_t bytes = 0;
  for (const std::string& folder : folders) {
    if (!std::filesystem::is_directory(folder)) continue;
    bool headerFolder = folder.find("include") != std::string::npos;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
      if (!entry.is_regular_file() || !isSourceFile(entry.path(), headerFolder)) continue;
      paths.push_back(platform::toWindowsPath(entry.path().string()));
      bytes += static_cast<size_t>(entry.file_size());
    }
  }
  std::printf("%zu files, %.2f MB of text\n", paths.size(), bytes / 1e6);
  if (paths.empty()) return 0;

  double best = 1e30;
  Tally tally;
  for (int round = 0; round < rounds; ++round) {
    CAnalysisContext context(false);
    context.console = false;
    CIncludeRegistry registry;
    std::vector<std::unique_ptr<CProjectFile>> files;
    for (const std::string& path : paths) {
      files.push_back(std::make_unique<CProjectFile>(path, &context));
      files.back()->load();
    }
    for (auto& file : files) CPreprocessor(*file, context, registry).run();
    CUnitSplitter splitter;
    splitter.setSources(&registry);
    for (auto& file : files) splitter.splitFile(*file);

    tally = Tally();
    Walker walker(tally);
    const auto start = std::chrono::steady_clock::now();
    for (auto& file : files) walker.walk(file->units, DECLARATION);
    best = std::min(best, seconds(std::chrono::steady_clock::now() - start));
  }
  std::printf("parse:      %.1f MB/s of text, %.2f M unit tokens/s (best of %d rounds)\n", bytes / 1e6 / best,
              tally.tokens / 1e6 / best, rounds);
  std::printf("units:      %zu parsed in %zu parses; %zu decided, %zu left undecided with an error\n", tally.units,
              tally.parses, tally.decided, tally.failed);
  std::printf("slowest:    %.2f ms: %s\n", tally.slowest * 1e3, tally.slowestText.c_str());
  return 0;
}
