// What the benchmark table measures with: medians, the working thread's
// clock, and programs run as processes of their own with their time and peak
// memory.
#pragma once

#include <string>
#include <vector>

namespace bench {

// The median of the figures (the mean of the middle two for an even count);
// 0 for none.
double median(std::vector<double> values);

// The calling thread's CPU time in seconds: on a shared machine wall time
// would count the other processes as well.
double threadSeconds();

// One finished process.
struct SProcessRun {
  bool ok = false;          // started and exited with 0
  double wallSeconds = 0;   // from start to exit
  double cpuSeconds = 0;    // user and system time
  double peakMegabytes = 0; // its largest resident set
  std::string output;       // what it wrote to its standard output
};

// Runs a program (argv[0] searched on PATH) with its standard error
// discarded, and waits for it. The figures come from the launcher program
// beside this one (plotra_bench_launch), a small process between the two.
SProcessRun runProcess(const std::vector<std::string>& argv);

// The program's own path, for running it again in another mode.
std::string selfPath();

// The newest standard library headers of the machine's compiler; empty when
// there are none.
std::string libraryHeaders();

}  // namespace bench
