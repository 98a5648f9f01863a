// Loads, preprocesses and splits every C/C++ file under the given folders (by
// default the GoogleTest sources and the standard library headers), each as
// a project file of its own with quoted includes followed as the engine does,
// and prints the throughput of each stage. A plain program: it prints
// figures and checks nothing.
// See --help.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/corpus_command_line.h"
#include "frontend/analysis_context.h"
#include "frontend/include_registry.h"
#include "frontend/preprocessor.h"
#include "frontend/source_object.h"
#include "frontend/unit_splitter.h"
#include "parser_corpus/source_corpus.h"
#include "platform/paths.h"

namespace {

// Takes the corpus through three timed stages on the same CProjectFile objects: loading,
// preprocessing, then splitting into units. The order is fixed, since each stage works on what the
// one before left in the files, and the splitter takes its sources from the registry the
// preprocessor was given. Each round starts from new objects, and a stage's shortest time over the
// rounds becomes its throughput.
double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

const platform::SProgramUsage kUsage{
    "frontend_preprocess_bench",
    bench::kCorpusArguments,
    "Loads, preprocesses and splits every C/C++ file in the FOLDERs, each as a\n"
    "project file of its own with its quoted includes followed as the engine\n"
    "does, and prints the throughput of each stage. It checks nothing.",
    {},
    bench::corpusNotes(3)};

}  // namespace

int main(int argc, char** argv) {
  bench::SCorpusCommandLine command;
  if (const std::optional<int> end = bench::readCorpusCommandLine(kUsage, argc, argv, 3, command)) return *end;
  const int rounds = command.rounds;
  const std::vector<std::string>& folders = command.folders;

  std::vector<std::string> paths;
  size_t bytes = 0;
  for (const std::string& file : CSourceCorpus::findFiles(folders)) {
    paths.push_back(platform::toWindowsPath(file));
    // Only the listed files count towards the size. Headers reached through their includes add to
    // the preprocessing time but not to the bytes its rate is based on.
    bytes += static_cast<size_t>(std::filesystem::file_size(file));
  }
  if (paths.empty()) return bench::noSources(kUsage);
  std::printf("%zu files, %.2f MB of text\n", paths.size(), bytes / 1e6);

  // Larger than any real time, so the first round replaces it; ROUNDS is at least 1.
  double load = 1e30, preprocess = 1e30, split = 1e30;
  size_t tokensAfter = 0, units = 0, headers = 0;
  for (int round = 0; round < rounds; ++round) {
    // Made anew in each round, so that no round profits from an earlier one. The files keep a
    // pointer to the context, which is declared before them and so outlives them.
    CAnalysisContext context(false);
    context.console = false;
    CIncludeRegistry registry;
    std::vector<std::unique_ptr<CProjectFile>> files;
    auto t0 = std::chrono::steady_clock::now();
    for (const std::string& path : paths) {
      files.push_back(std::make_unique<CProjectFile>(path, &context));
      files.back()->load();
    }
    auto t1 = std::chrono::steady_clock::now();
    for (auto& file : files) CPreprocessor(*file, context, registry).run();
    auto t2 = std::chrono::steady_clock::now();
    CUnitSplitter splitter;
    splitter.setSources(&registry);
    for (auto& file : files) splitter.splitFile(*file);
    auto t3 = std::chrono::steady_clock::now();
    load = std::min(load, seconds(t1 - t0));
    preprocess = std::min(preprocess, seconds(t2 - t1));
    split = std::min(split, seconds(t3 - t2));
    // Reset so that the figures printed are those of one round, not a sum. The counting comes
    // after the last clock reading and costs no stage any time.
    tokensAfter = units = 0;
    for (auto& file : files) {
      tokensAfter += file->tokenStore.count();
      units += file->units.size();
    }
    headers = registry.fileCount();
  }
  std::printf("load:        %.1f MB/s\n", bytes / 1e6 / load);
  std::printf("preprocess:  %.1f MB/s (%zu headers analysed through quoted includes)\n", bytes / 1e6 / preprocess,
              headers);
  std::printf("split:       %.1f MB/s (%zu tokens after preprocessing, %zu top-level units)\n", bytes / 1e6 / split,
              tokensAfter, units);
  // The three best times may come from different rounds. With 50 MB and bests of 0.5, 1.5 and 0.5
  // s this gives 50 / 2.5 = 20 MB/s.
  std::printf("all three:   %.1f MB/s (best of %d rounds each)\n", bytes / 1e6 / (load + preprocess + split), rounds);
  return platform::finishOutput(kUsage.name, 0);
}
