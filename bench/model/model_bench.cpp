// Analyses a list of files as one project, the way the Macro Project view
// does (every file listed and shown, both forms of #include followed through
// the project's include folders), and prints the files, megabytes, seconds, throughput, peak
// memory and the model's elements by kind. A plain program: it prints
// figures and checks nothing.
// See --help.
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "analysis/analysis_manager.h"
#include "analysis/class_record.h"
#include "analysis/model_dump.h"
#include "frontend/analysis_context.h"
#include "frontend/source_unit.h"
#include "frontend/unit_kind.h"
#include "parser_corpus/source_corpus.h"
#include "platform/paths.h"
#include "platform/program_options.h"

namespace {

// The kernel keeps this figure as the highest resident size the process has reached, so it never
// falls when memory is freed. A reading taken after several rounds therefore covers all of them,
// not the last alone. As an example, 204800 kilobytes come back as 200.0.
double peakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

// Tallies build up over every visit() made on the same Walk, so a model visited twice would be
// counted twice. main keeps one Walk for the whole run and visits one model with it.
struct Walk {
  std::map<std::string, size_t> counts;

  // Goes depth first and counts an element's descendants, never the element passed in, so the root
  // is missing from the figures. A root holding one class with two methods gives three elements. A
  // null child list marks a leaf and ends the recursion.
  void visit(const CClassRecord& element) {
    if (element.children == nullptr) return;
    for (const auto& child : *element.children) {
      ++counts[modelKindName(child->kind)];
      visit(*child);
    }
  }
};

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The option names here must stay spelled as main asks for them, since main looks each one up by
// its text.
const platform::SProgramUsage kUsage{
    "model_bench",
    "[options] [PATH...]",
    "Analyses a list of files as one project, the way the Macro Project view\n"
    "does (every file listed and shown, #include \"...\" and #include <...>\n"
    "followed through the include folders given, as the project's), and prints\n"
    "the files, megabytes, seconds, throughput, peak memory and the model's\n"
    "elements by kind. It checks nothing. A PATH is a file, or a folder searched\n"
    "for C/C++ files (in a folder whose path holds \"include\", files without an\n"
    "extension count too); by default the GoogleTest sources and the standard\n"
    "library headers.",
    {{"--rounds", "N", "how often the analysis runs, the best kept (default 1)"},
     {"--same-name-files", "",
      "preprocesses a header again wherever it is included (the option\n"
      "\"Preprocessing Same Name File\"; off by default, as in the engine)"},
     {"--include", "FOLDER",
      "a folder of the project's: searched for #include <...>, and for\n"
      "#include \"...\" after the includer's own folder, as the views search\n"
      "a project's include folders; again for more"},
     {"--workers", "N", "how many threads analyse the files side by side (default: one per core)"},
     {"--model", "FILE",
      "writes the model as text, one element a line: kind, qualified name,\n"
      "file and line, separated by tabs"},
     {"--list", "FILE",
      "writes the analysed files, one path a line: the files named, then\n"
      "the headers the analysis read through their includes"}},
    "The exit code is 0, 1 when the PATHs hold no C/C++ source or a file could\n"
    "not be written and 2 for a wrong command line."};

}  // namespace

int main(int argc, char** argv) {
  platform::CProgramArguments arguments;
  // A value here is an exit code that ends the run; an empty optional lets it go on.
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) return *end;
  std::string error;
  // The fallback of 1 also covers a number that was refused, so error has to be tested before
  // rounds is used.
  const int rounds = static_cast<int>(arguments.number("--rounds", 1, 1000, error).value_or(1));
  if (!error.empty()) return platform::usageError(kUsage.name, error);
  const bool sameNameFiles = arguments.has("--same-name-files");
  // Left as an optional, because without the option the manager keeps its own number of workers.
  const auto workers = arguments.number("--workers", 1, 1024, error);
  if (!error.empty()) return platform::usageError(kUsage.name, error);
  const std::string modelFile = arguments.value("--model").value_or("");
  const std::string listFile = arguments.value("--list").value_or("");
  std::vector<std::string> includeFolders;
  for (const std::string& folder : arguments.values("--include"))
    includeFolders.push_back(platform::toWindowsPath(folder));
  std::vector<std::string> paths = arguments.operands();
  if (const std::optional<int> end = platform::refuseMissingPaths(kUsage.name, paths)) return *end;
  if (paths.empty()) paths = {"/usr/src/googletest", "/usr/include/c++/12"};

  const std::vector<std::string> files = CSourceCorpus::findFiles(paths);
  size_t bytes = 0;
  std::vector<std::string> engineFiles;
  for (const std::string& file : files) {
    bytes += static_cast<size_t>(std::filesystem::file_size(file));
    // Two forms of each path are kept in step: the engine gets the Windows form, while file sizes
    // and the written list use the host form.
    engineFiles.push_back(platform::toWindowsPath(file));
  }
  const double megabytes = bytes / 1e6;
  // Tested before any output file is opened, so a search that finds nothing leaves existing files
  // as they were.
  if (files.empty()) return platform::programError(kUsage.name, "no C/C++ source file in the paths named");
  std::printf("%zu files, %.2f MB\n", files.size(), megabytes);
  // The files asked for are opened before the analysis, so that one that
  // cannot be written ends the run at once, and checked once written.
  auto cannotWrite = [](const std::string& file) {
    // errno is read when the lambda runs, so call it straight after the stream operation that
    // failed.
    return platform::programError(kUsage.name, "cannot write " + file + ": " + std::strerror(errno));
  };
  std::ofstream model;
  if (!modelFile.empty()) {
    model.open(modelFile);
    if (!model) return cannotWrite(modelFile);
  }
  std::ofstream list;
  if (!listFile.empty()) {
    list.open(listFile);
    if (!list) return cannotWrite(listFile);
    for (const std::string& file : files) list << file << '\n';
  }

  const double baseline = peakMegabytes();
  // The huge start values let the first round replace them. Each phase keeps its own minimum, so
  // the total may join phases of different rounds: parsing 2.0 and 1.8 with rebuilding 0.5 and 0.6
  // gives 1.8 + 0.5 = 2.3, less than either round took for the two.
  double parse = 1e30, clear = 1e30, rebuild = 1e30, first = 0;
  Walk walk;
  for (int round = 0; round < rounds; ++round) {
    // Context and manager are made anew each round, so no round starts from the model of the one
    // before. The manager holds a pointer to the context and must be declared after it, to be
    // destroyed first.
    CAnalysisContext context(false);
    context.console = false;
    context.reanalyseIncludes = sameNameFiles;
    CBuildSettings::SInput input;
    // As the views take a project's folders: for both forms of #include.
    input.quotedFolders = includeFolders;
    input.angleFolders = includeFolders;
    context.applySettings(CBuildSettings::make(std::move(input)));
    context.addFiles(engineFiles);
    CAnalysisManager manager(&context);
    if (workers) manager.analysisWorkers = static_cast<unsigned>(*workers);
    manager.modelFilterAhead = UNIT_ALL;  // as the engines' passes begin the model
    // Setting up the context and manager stays outside the timing. The four stamps leave no gap
    // between the phases, so t3 - t0 is their sum.
    const auto t0 = std::chrono::steady_clock::now();
    manager.parseFiles();
    const auto t1 = std::chrono::steady_clock::now();
    manager.clearNullObjects();
    const auto t2 = std::chrono::steady_clock::now();
    manager.rebuildModel(UNIT_ALL);
    const auto t3 = std::chrono::steady_clock::now();
    if (round == 0) first = seconds(t3 - t0);
    parse = std::min(parse, seconds(t1 - t0));
    clear = std::min(clear, seconds(t2 - t1));
    rebuild = std::min(rebuild, seconds(t3 - t2));
    // Only the last round goes further. The output and the counting need its manager alive, and
    // doing them each round would repeat the text and multiply the counts.
    if (round + 1 < rounds) continue;

    if (model.is_open()) writeModelText(*manager.root, model);
    if (list.is_open()) {
      // A header the project lists as well is analysed once, as a project file.
      std::set<std::string> listed(files.begin(), files.end());
      for (size_t n = 0; n < manager.includes.fileCount(); ++n) {
        const std::string& path = manager.includes.file(static_cast<int32_t>(n))->path;
        const std::string host = platform::toHostPath(path).value_or(path);
        // insert() reports whether the path is new, so one set drops both headers already named as
        // project files and headers that occur twice among the includes.
        if (listed.insert(host).second) list << host << '\n';
      }
    }
    walk.visit(*manager.root);
    std::printf("headers analysed through includes: %zu\n", manager.includes.fileCount());
  }
  if (model.is_open()) {
    // Closing flushes what is still buffered, so a full disk may show only now; the stream is
    // tested after it.
    model.close();
    if (!model) return cannotWrite(modelFile);
  }
  if (list.is_open()) {
    list.close();
    if (!list) return cannotWrite(listFile);
  }
  const double total = parse + clear + rebuild;
  const double peak = peakMegabytes();
  // The first pass also pays for growing the heap; later passes reuse it, as
  // an engine's passes over an open project do.
  std::printf("first pass: %.4f s, %.2f MB/s\n", first, megabytes / first);
  std::printf("seconds: %.4f (parsing %.4f, clearing %.4f, rebuilding the model %.4f; best of %d)\n", total, parse,
              clear, rebuild, rounds);
  std::printf("throughput: %.2f MB/s\n", megabytes / total);
  std::printf("peak memory: %.1f MB (%.1f MB before the analysis; %.1f times the source size)\n", peak, baseline,
              peak / megabytes);
  size_t elements = 0;
  // The map is ordered by kind name, so the rows come in the same order on every run and can be
  // compared line by line.
  for (const auto& [kind, count] : walk.counts) {
    std::printf("  %-12s %zu\n", kind.c_str(), count);
    elements += count;
  }
  std::printf("  %-12s %zu\n", "all", elements);
  return platform::finishOutput(kUsage.name, 0);
}
