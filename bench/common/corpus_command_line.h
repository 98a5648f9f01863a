// The command line of the benchmarks that time the front end or the parser
// over a corpus: "[ROUNDS [FOLDER...]]", the folders (or files) by default the
// GoogleTest sources and the standard library headers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/program_options.h"

namespace bench {

inline const char kCorpusArguments[] = "[ROUNDS [FOLDER...]]";

inline std::string corpusNotes(int defaultRounds) {
  return "ROUNDS is how often each figure is measured, the best kept (default " + std::to_string(defaultRounds) +
         ");\n"
         "the FOLDERs (or files) are /usr/src/googletest and /usr/include/c++/12 when\n"
         "none is named. The exit code is 0, 1 when they hold no C/C++ source file\n"
         "and 2 for a wrong command line.";
}

struct SCorpusCommandLine {
  int rounds = 0;
  std::vector<std::string> folders;
};

// nullopt: the program goes on with the rounds and folders; else it ends
// with the code given.
inline std::optional<int> readCorpusCommandLine(const platform::SProgramUsage& usage, int argc, char** argv,
                                                int defaultRounds, SCorpusCommandLine& read) {
  platform::CProgramArguments arguments;
  if (const std::optional<int> end = platform::readProgramArguments(usage, argc, argv, arguments)) return end;
  std::vector<std::string> operands = arguments.operands();
  read.rounds = defaultRounds;
  if (!operands.empty()) {
    const std::optional<long> rounds = platform::wholeNumber(operands.front(), 1, 1000);
    if (!rounds)
      return platform::usageError(usage.name, "ROUNDS is a number from 1 to 1000, not \"" + operands.front() + "\"");
    read.rounds = static_cast<int>(*rounds);
    operands.erase(operands.begin());
  }
  if (const std::optional<int> end = platform::refuseMissingPaths(usage.name, operands)) return end;
  read.folders = operands.empty() ? std::vector<std::string>{"/usr/src/googletest", "/usr/include/c++/12"} : operands;
  return std::nullopt;
}

// Said when the folders hold no source; gives the exit code.
inline int noSources(const platform::SProgramUsage& usage) {
  return platform::programError(usage.name, "no C/C++ source file in the folders named");
}

}  // namespace bench
