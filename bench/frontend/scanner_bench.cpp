// Scans every C/C++ file under the given folders (by default the GoogleTest
// sources and the standard library headers) and prints the throughput of the
// scanner alone and of the whole loader (reading, code page, scanning,
// tokens). A plain program: it prints figures and checks nothing. The
// loader's failure lines need the engine's message lookup, so it links the host.
// See --help.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/corpus_command_line.h"
#include "frontend/buffered_file_reader.h"
#include "frontend/cpp_scanner.h"
#include "frontend/token_store.h"
#include "parser_corpus/source_corpus.h"
#include "platform/paths.h"

namespace {

// Reads the corpus into memory once, then runs three separate timing loops over it: the scanner on
// the texts in memory, the reader on the paths, and the token store's loader on the paths. All
// three rates divide by the byte count of that first reading. The loops share one best time, reset
// before each, and the loader's token rate uses the count from the scanner loop.
struct Source {
  std::string windowsPath;
  std::string text;
};

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

const platform::SProgramUsage kUsage{
    "frontend_scanner_bench",
    bench::kCorpusArguments,
    "Scans every C/C++ file in the FOLDERs and prints the throughput of the\n"
    "scanner alone, of the file reader and of the whole loader (reading, code\n"
    "page, scanning, token records). It checks nothing.",
    {},
    bench::corpusNotes(5)};

}  // namespace

int main(int argc, char** argv) {
  bench::SCorpusCommandLine command;
  if (const std::optional<int> end = bench::readCorpusCommandLine(kUsage, argc, argv, 5, command)) return *end;
  const int rounds = command.rounds;
  const std::vector<std::string>& folders = command.folders;

  std::vector<Source> sources;
  size_t bytes = 0;
  for (const std::string& file : CSourceCorpus::findFiles(folders)) {
    Source source;
    source.windowsPath = platform::toWindowsPath(file);
    CBufferedFileReader reader(source.windowsPath);
    // A file that cannot be read is left out of both the list and the byte count, so the rates
    // cover just the texts held here. If none can be read, the program ends as for an empty
    // corpus.
    if (!reader.readAll(source.text, "\r\n")) continue;
    bytes += source.text.size();
    sources.push_back(std::move(source));
  }
  if (sources.empty()) return bench::noSources(kUsage);
  std::printf("%zu files, %.2f MB of text\n", sources.size(), bytes / 1e6);

  double best = 1e30;
  size_t tokens = 0, lexErrors = 0;
  for (int round = 0; round < rounds; ++round) {
    tokens = lexErrors = 0;
    auto start = std::chrono::steady_clock::now();
    for (const Source& source : sources) {
      CCppScanner scanner(source.text);
      // The scanner answers 0 at the end of the text, which ends the loop.
      while (int code = scanner.nextToken()) {
        ++tokens;
        // The comparison adds 1 or 0. A LEXERROR is also counted as a token, so the second figure
        // is part of the first.
        lexErrors += code == LEXERROR;
      }
    }
    best = std::min(best, seconds(std::chrono::steady_clock::now() - start));
  }
  std::printf("scanner: %.1f MB/s, %.2f M tokens/s (%zu tokens, %zu LEXERROR, best of %d rounds)\n",
              bytes / 1e6 / best, tokens / 1e6 / best, tokens, lexErrors, rounds);

  // Without this reset the scanner's time would stand: a best of 0.2 s there would hide a reader
  // that takes 0.9 s.
  best = 1e30;
  for (int round = 0; round < rounds; ++round) {
    auto start = std::chrono::steady_clock::now();
    for (const Source& source : sources) {
      // Reader and text are new for each file, so opening it and allocating its text are timed
      // too. The files were read before, so the system may serve them from its cache instead of
      // the disk.
      CBufferedFileReader reader(source.windowsPath);
      std::string text;
      reader.readAll(text, "\r\n");
    }
    best = std::min(best, seconds(std::chrono::steady_clock::now() - start));
  }
  std::printf("reader:  %.1f MB/s\n", bytes / 1e6 / best);

  best = 1e30;
  for (int round = 0; round < rounds; ++round) {
    auto start = std::chrono::steady_clock::now();
    for (const Source& source : sources) {
      // A new store for each file, so its allocation and release are part of the loader's time.
      CTokenStore store;
      store.loadFile(source.windowsPath);
    }
    best = std::min(best, seconds(std::chrono::steady_clock::now() - start));
  }
  std::printf("loader:  %.1f MB/s, %.2f M tokens/s (reading, scanning and token records)\n", bytes / 1e6 / best,
              tokens / 1e6 / best);
  return platform::finishOutput(kUsage.name, 0);
}
