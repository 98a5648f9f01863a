// A host process that ends while the engine analyses: by returning from
// main, by unloading the engine or by closing the library. The application
// and its workers must end first, at once, and without touching what the
// library's other static objects held; a sanitizer build would report it on
// standard error.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

#include "plotra_test/temp_dir.h"

extern char** environ;

namespace {

long long steadyNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Sources of 20 KB each: classes with members and functions with bodies.
std::string source(int file) {
  std::string text;
  for (int n = 0; text.size() < 20 * 1024; ++n) {
    const std::string id = std::to_string(file) + "_" + std::to_string(n);
    text += "class C" + id + " {\npublic:\n  int a" + id + ";\n  double b" + id + "[4];\n  int run(int x);\n};\n";
    text += "int C" + id + "::run(int x) {\n  for (int i = 0; i < x; ++i) a" + id +
            " += i;\n  return a" + id + ";\n}\n";
  }
  return text;
}

struct SOutcome {
  int exitCode = -1;
  bool hung = false;
  std::string out;
  std::string err;
  long long endNs = 0;
};

// Runs the probe with standard output and error in files, ending it after
// 60 s.
SOutcome runProbe(const std::string& probe, const std::string& mode, const plotra_test::TempDir& dir,
                  const std::string& sources) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = dir.host("out.txt");
  const std::string err = dir.host("err.txt");
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string arg0 = probe;
  std::string arg1 = mode;
  std::string arg2 = sources;
  char* argv[] = {arg0.data(), arg1.data(), arg2.data(), nullptr};
  pid_t child = 0;
  SOutcome outcome;
  const int failed = posix_spawn(&child, probe.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return outcome;
  int status = 0;
  const long long start = steadyNs();
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (steadyNs() - start > 60'000'000'000LL) {
      outcome.hung = true;
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  outcome.endNs = steadyNs();
  if (WIFEXITED(status)) outcome.exitCode = WEXITSTATUS(status);
  outcome.out = dir.read("out.txt");
  outcome.err = dir.read("err.txt");
  return outcome;
}

// The time the probe wrote when it saw the pass run; 0 when it wrote none.
long long midPassNs(const std::string& out) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("mid-pass ", 0) == 0) return std::stoll(line.substr(9));
  return 0;
}

struct SEnding {
  const char* probe;
  const char* mode;
};

void PrintTo(const SEnding& ending, std::ostream* out) { *out << ending.mode; }

class LibraryExitTest : public ::testing::TestWithParam<SEnding> {};

TEST_P(LibraryExitTest, EndsAtOnceAndCleanlyWhileAPassRuns) {
  plotra_test::TempDir dir;
  for (int file = 0; file < 80; ++file) dir.write("sources/f" + std::to_string(file) + ".cpp", source(file));
  // The probe's install folder and registry are the test's own.
  ::setenv("PLOTRA_INSTALL_DIR", dir.host("install").c_str(), 1);
  ::setenv("PLOTRA_REGISTRY", dir.host("registry.db").c_str(), 1);
  std::filesystem::create_directories(dir.host("install"));

  const SOutcome outcome = runProbe(GetParam().probe, GetParam().mode, dir, dir.host("sources"));
  ASSERT_FALSE(outcome.hung);
  EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  const long long seen = midPassNs(outcome.out);
  ASSERT_NE(seen, 0) << outcome.out;
  // The workers stop within a file of the pass and the idle ones within a
  // poll; the rest is the process's own end. A worker that is waited for
  // instead of stopped takes seconds.
  EXPECT_LT((outcome.endNs - seen) / 1'000'000, 1500);
}

INSTANTIATE_TEST_SUITE_P(Endings, LibraryExitTest,
                         ::testing::Values(SEnding{PLOTRA_EXIT_PROBE, "return"}, SEnding{PLOTRA_EXIT_PROBE, "unload"},
                                           SEnding{PLOTRA_CLOSE_PROBE, "close"}),
                         [](const ::testing::TestParamInfo<SEnding>& info) { return std::string(info.param.mode); });

}  // namespace
