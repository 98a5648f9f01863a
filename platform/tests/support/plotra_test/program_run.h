// Test support: runs a built program as a user's shell does, in a folder of
// the test's own, and gives its exit code and what it wrote on its standard
// output and error streams.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace plotra_test {

struct SProgramRun {
  int exitCode = -1;  // 128 + the signal's number for a program a signal ended
  std::string out;
  std::string err;
};

struct SProgramStart {
  std::string program;
  std::vector<std::string> arguments;
  std::string folder;  // its current folder, where its output is kept meanwhile
  std::vector<std::string> environment;  // "NAME=VALUE", before the test's own
  // A file its standard output goes to in place of being kept ("/dev/full").
  std::string standardOutput;
  // Holds the program's id while it runs, for a test that signals it.
  std::atomic<pid_t>* running = nullptr;
};

inline std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline SProgramRun runProgram(const SProgramStart& start) {
  std::vector<std::string> texts = {start.program};
  texts.insert(texts.end(), start.arguments.begin(), start.arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables(start.environment);
  for (char** variable = environ; *variable != nullptr; ++variable) variables.emplace_back(*variable);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string out = start.folder + "/stdout.txt";
  const std::string err = start.folder + "/stderr.txt";
  const std::string& outTarget = start.standardOutput.empty() ? out : start.standardOutput;
  posix_spawn_file_actions_addopen(&actions, 1, outTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, start.folder.c_str());
  // The program takes the stop signals as a user's shell gives them, even
  // when the tests run where they are ignored (a background job).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  posix_spawnattr_setsigdefault(&attributes, &stops);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  SProgramRun result;
  pid_t child = 0;
  if (posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), envp.data()) == 0) {
    if (start.running != nullptr) *start.running = child;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (start.running != nullptr) *start.running = 0;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (start.standardOutput.empty()) result.out = readWhole(out);
  result.err = readWhole(err);
  std::error_code ignored;
  std::filesystem::remove(out, ignored);
  std::filesystem::remove(err, ignored);
  return result;
}

}  // namespace plotra_test
