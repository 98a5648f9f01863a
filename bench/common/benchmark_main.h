// The main of the benchmarks written with Google Benchmark: --help and
// --version as every program's, the library's own --benchmark_... options,
// and no other.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/program_options.h"

namespace bench {

inline int runBenchmarks(platform::SProgramUsage usage, int argc, char** argv) {
  usage.arguments = "[--benchmark_OPTION=VALUE...]";
  usage.notes =
      "It takes Google Benchmark's options too, --benchmark_filter=REGEX,\n"
      "--benchmark_repetitions=N and --benchmark_format=console|json|csv among\n"
      "them. The exit code is 0, and 2 for a wrong command line.";
  std::vector<std::string> ours;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--benchmark_", 0) != 0 && argument.rfind("--v=", 0) != 0) ours.push_back(argument);
  }
  platform::CProgramArguments read;
  if (const std::optional<int> end = platform::readProgramArguments(usage, ours, read)) return *end;
  if (!read.operands().empty())
    return platform::usageError(usage.name, "takes no arguments, not \"" + read.operands().front() + "\"");
  // The library takes the options it knows out of the arguments.
  benchmark::Initialize(&argc, argv);
  if (argc > 1) return platform::usageError(usage.name, std::string("unknown option ") + argv[1]);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return platform::finishOutput(usage.name, 0);
}

}  // namespace bench
