// Loads, preprocesses and splits every C/C++ file under the given folders (by
// default the GoogleTest sources and the standard library headers), then runs
// the statement analysis over them, which parses every declaration unit (at
// file and namespace scope, in class, struct and union bodies and in enum
// bodies, with the second try for units the first parse leaves undecided) and
// classifies the units of function bodies. Prints the throughput, how the
// units came out (the share of declaration units whose last parse reported an
// error among them) and the slowest parse. A plain program: it prints figures
// and checks nothing.
//
// Throughput is measured on the walking thread's own clock, so that a loaded
// machine does not count the other processes; wall time is printed beside it.
// See --help.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "parser_corpus/declaration_walk.h"
#include "common/corpus_command_line.h"
#include "parser_corpus/source_corpus.h"

namespace {

// The calling thread's own time: on a loaded machine wall time would count
// the other processes as well.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

const platform::SProgramUsage kUsage{
    "parser_bench",
    bench::kCorpusArguments,
    "Loads, preprocesses and splits every C/C++ file in the FOLDERs, runs the\n"
    "statement analysis over them, which parses every declaration unit, and\n"
    "prints the throughput (on the thread's own clock, and on the wall clock),\n"
    "how the units came out and the slowest parse. It checks nothing.",
    {},
    bench::corpusNotes(3)};

}  // namespace

int main(int argc, char** argv) {
  bench::SCorpusCommandLine command;
  if (const std::optional<int> end = bench::readCorpusCommandLine(kUsage, argc, argv, 3, command)) return *end;
  const int rounds = command.rounds;
  const std::vector<std::string> paths = CSourceCorpus::findFiles(command.folders);
  if (paths.empty()) return bench::noSources(kUsage);

  double bestCpu = 1e30;
  double bestWall = 1e30;
  size_t bytes = 0;
  SWalkTally tally;
  for (int round = 0; round < rounds; ++round) {
    CSourceCorpus corpus(paths);
    bytes = corpus.bytes();
    tally = SWalkTally();
    CDeclarationWalk walk(tally);
    const double cpuStart = threadSeconds();
    const auto start = std::chrono::steady_clock::now();
    for (auto& file : corpus.files()) walk.analyseFile(*file);
    bestWall = std::min(bestWall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    bestCpu = std::min(bestCpu, threadSeconds() - cpuStart);
  }
  std::printf("%zu files, %.2f MB of text\n", paths.size(), bytes / 1e6);
  std::printf("analyse:    %.1f MB/s of text, %.2f M unit tokens/s on the thread's clock (best of %d rounds)\n",
              bytes / 1e6 / bestCpu, tally.tokens / 1e6 / bestCpu, rounds);
  std::printf("            %.1f MB/s of text on the wall clock\n", bytes / 1e6 / bestWall);
  std::printf("units:      %zu parsed in %zu parses; %zu declaration units, %zu of them decided\n", tally.units,
              tally.parses, tally.declarationUnits, tally.decided);
  std::printf("errors:     %.1f %% of declaration units (%zu) ended with a reported error; %zu parses ended by an "
              "exception\n",
              100.0 * tally.errorShare(), tally.withError, tally.exceptions);
  std::printf("rules:      %ld entered, %ld work counted by the rule guard\n", tally.ruleEntries, tally.ruleWork);
  std::printf("slowest:    %.2f ms: %s\n", tally.slowest * 1e3, tally.slowestText.c_str());
  return platform::finishOutput(kUsage.name, 0);
}
