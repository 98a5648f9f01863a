/*
 * Turns repeated timings into medians and runs programs as child processes to get their cost. A
 * run goes through the launcher, which gets a temporary file's name as its first argument and
 * leaves four numbers there, while the program's standard output comes back over a pipe. The
 * output is read to its end first, then the child is reaped, and only then is the figures file
 * parsed and removed.
 */
#include "measure.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern char** environ;

namespace bench {

// Takes a copy, so sorting leaves the caller's order alone. For 4, 1, 3, 2 the sorted middle index
// is 2, giving (2 + 3) / 2 = 2.5.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

SProcessRun runProcess(const std::vector<std::string>& program) {
  SProcessRun run;
  char figuresFile[] = "/tmp/plotra-bench-time-XXXXXX";
  const int figuresFd = mkstemp(figuresFile);
  if (figuresFd < 0) return run;
  close(figuresFd);
  const std::string launcher = (std::filesystem::path(selfPath()).parent_path() / "plotra_bench_launch").string();
  std::vector<std::string> argv = {launcher, figuresFile};
  argv.insert(argv.end(), program.begin(), program.end());
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in this order in the child: the write end must become standard output before
  // its original descriptor is closed.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  // These pointers reach into the strings of argv, which must stay unchanged until the spawn.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this process held a write end, the read loop below would never see the end of the
  // output.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    unlink(figuresFile);
    return run;
  }
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, static_cast<size_t>(n));
  close(pipeFds[0]);
  int status = 0;
  // Waiting before the pipe is drained could deadlock, with the child blocked on a full pipe.
  const bool waited = waitpid(pid, &status, 0) == pid;
  std::ifstream figures(figuresFile);
  double user = 0, system = 0, peakKilobytes = 0;
  // The order matches the launcher's line: wall, user, system, peak. A file left empty fails the
  // extraction and so clears ok.
  const bool read = static_cast<bool>(figures >> run.wallSeconds >> user >> system >> peakKilobytes);
  unlink(figuresFile);
  run.cpuSeconds = user + system;
  run.peakMegabytes = peakKilobytes / 1024.0;
  // The launcher passes on the program's exit code and returns 127 when a signal ended it, so both
  // kinds of failure show here.
  run.ok = waited && read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

std::string selfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

std::string libraryHeaders() {
  std::string best;
  std::error_code error;
  // With the error code, a missing folder gives an empty loop instead of an exception.
  for (const auto& entry : std::filesystem::directory_iterator("/usr/include/c++", error)) {
    const std::string name = entry.path().filename().string();
    // Compared as numbers, since as text "9" would sort after "13".
    if (best.empty() || std::atoi(name.c_str()) > std::atoi(std::filesystem::path(best).filename().c_str()))
      best = entry.path().string();
  }
  return best;
}

}  // namespace bench
