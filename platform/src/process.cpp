/*
 * Runs programs as child processes, without a shell, and waits for them to end. runCommandLine
 * splits its text into words and redirections while runProgram gets them ready made; both hand on
 * to dispatch, which records the call and then either asks the installed hook or spawns the
 * program. The record and the hook are shared by all threads behind one mutex, while the reason
 * for a failed start is kept for each thread. Program and redirection names are taken as Windows
 * paths from the current folder.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "platform/paths.h"

extern char** environ;

namespace {

std::mutex& commandMutex() {
  static std::mutex mutex;
  return mutex;
}
std::vector<platform::CommandCall>& calls() {
  static std::vector<platform::CommandCall> all;
  return all;
}
std::function<int(const platform::CommandCall&)>& hook() {
  static std::function<int(const platform::CommandCall&)> current;
  return current;
}

std::string currentFolder() {
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) == nullptr) return "";
  return platform::toWindowsPath(buffer);
}

// The test for a regular file is needed because folders usually carry the execute permission as
// well.
bool isExecutableFile(const std::string& hostPath) {
  struct stat status {};
  return stat(hostPath.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(hostPath.c_str(), X_OK) == 0;
}

// The host path of the program a command names, as the command interpreter
// finds it: a path as it stands (from the current folder when relative), a
// bare name in the current folder first and then along PATH.
std::optional<std::string> findProgram(const std::string& name) {
  const bool bare = name.find_first_of("\\/:") == std::string::npos;
  auto here = platform::resolveHostPath(platform::fullWindowsPath(name, currentFolder()));
  if (here && isExecutableFile(*here)) return here;
  if (!bare) return std::nullopt;
  const char* path = std::getenv("PATH");
  std::string folders = path != nullptr ? path : "";
  size_t start = 0;
  // The <= lets the last entry through: for "a:b" start is 0, then 2, then 4, which ends the loop.
  // Empty entries are skipped; the current folder has been tried already.
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string folder = folders.substr(start, end - start);
    if (!folder.empty()) {
      // Along PATH the name must match in case, unlike in the current folder, where
      // resolveHostPath ignores it.
      std::string candidate = folder + "/" + name;
      if (isExecutableFile(candidate)) return candidate;
    }
    start = end + 1;
  }
  return std::nullopt;
}

// The host path a redirection writes to; "nul" discards.
std::string redirectionTarget(const std::string& name) {
  if (platform::equalsNoCase(name, "nul")) return "/dev/null";
  // Uses toHostPath and not resolveHostPath because the file may not exist yet. A drive other than
  // Z: has no host path and gives an empty string.
  std::string full = platform::fullWindowsPath(name, currentFolder());
  auto host = platform::toHostPath(full);
  return host ? *host : std::string();
}

// Why the last run of this thread could not start its program.
std::string& startProblem() {
  thread_local std::string problem;
  return problem;
}

int spawnAndWait(const std::string& program, const std::vector<std::string>& arguments,
                 const platform::ParsedCommandLine& redirections) {
  auto hostProgram = findProgram(program);
  if (!hostProgram) {
    startProblem() = "it is not a program that can be run";
    return platform::kCannotStart;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string outputTarget, errorTarget;
  if (!redirections.standardOutput.empty()) {
    outputTarget = redirectionTarget(redirections.standardOutput);
    int flags = O_WRONLY | O_CREAT | (redirections.appendOutput ? O_APPEND : O_TRUNC);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputTarget.c_str(), flags, 0644);
  }
  if (!redirections.standardError.empty()) {
    errorTarget = redirectionTarget(redirections.standardError);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorTarget.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  std::vector<std::string> words{*hostProgram};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must not grow or go away before posix_spawn
  // returns.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  int failed = posix_spawn(&child, hostProgram->c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so the message comes from that value and not from
  // errno.
  if (failed != 0) {
    startProblem() = std::strerror(failed);
    return platform::kCannotStart;
  }
  int status = 0;
  // A signal handled by this process can interrupt the wait; the child is still running then, so
  // EINTR only means waiting again.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      startProblem() = std::string("it was started but cannot be waited for: ") + std::strerror(errno);
      return platform::kCannotStart;
    }
  }
  // The signal number is folded into the result: a child ended by signal 9 gives kEndedBySignal -
  // 9.
  if (WIFSIGNALED(status)) return platform::kEndedBySignal - WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : platform::kCannotStart;
}

int dispatch(platform::CommandCall call, const platform::ParsedCommandLine& redirections) {
  // Cleared first, so that lastStartProblem does not report a failure of an earlier run on this
  // thread.
  startProblem().clear();
  std::function<int(const platform::CommandCall&)> answer;
  {
    std::lock_guard<std::mutex> guard(commandMutex());
    calls().push_back(call);
    // The hook is copied and called after the lock is released. It may then call commandCalls or
    // run another command; under the lock that would deadlock, since the mutex is not recursive.
    answer = hook();
  }
  if (answer) return answer(call);
  return spawnAndWait(call.program, call.arguments, redirections);
}

std::string quoted(const std::string& word) { return "\"" + word + "\""; }

}  // namespace

DWORD GetCurrentDirectory(DWORD size, LPSTR buffer) {
  std::string folder = currentFolder();
  if (folder.empty()) return 0;
  // A buffer that is null or too small is left untouched and the size needed is returned, closing
  // zero included; success returns the length without it. "Z:\tmp" gives 6 with a buffer of 7, and
  // 7 with a buffer of 6.
  if (folder.size() + 1 > size || buffer == nullptr) return static_cast<DWORD>(folder.size() + 1);
  std::memcpy(buffer, folder.c_str(), folder.size() + 1);
  return static_cast<DWORD>(folder.size());
}

BOOL SetCurrentDirectory(LPCSTR path) {
  if (path == nullptr || *path == '\0') return FALSE;
  auto host = platform::resolveHostPath(platform::fullWindowsPath(path, currentFolder()));
  if (!host) return FALSE;
  return chdir(host->c_str()) == 0 ? TRUE : FALSE;
}

namespace platform {

// Quotes group characters and are themselves dropped, also in mid-word: a "b c"d "" gives the
// words a, b cd and an empty one. inWord is what keeps that empty word. A quote left open runs to
// the end of the line.
ParsedCommandLine parseCommandLine(const std::string& commandLine) {
  ParsedCommandLine parsed;
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, inQuotes = false;
  for (char c : commandLine) {
    if (c == '"') {
      inQuotes = !inQuotes;
      inWord = true;
    } else if (!inQuotes && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  // Redirections: "> x", ">x", ">> x", "2> x".
  for (size_t i = 0; i < words.size(); ++i) {
    std::string& current = words[i];
    std::string* target = nullptr;
    size_t operatorLength = 0;
    bool append = false;
    if (current.rfind("2>", 0) == 0) {
      target = &parsed.standardError;
      operatorLength = 2;
    } else if (current.rfind(">>", 0) == 0) {
      // Tested before ">", which would match this word too and leave the second ">" in the file
      // name.
      target = &parsed.standardOutput;
      operatorLength = 2;
      append = true;
    } else if (current.rfind(">", 0) == 0) {
      target = &parsed.standardOutput;
      operatorLength = 1;
    }
    if (target == nullptr) {
      parsed.words.push_back(current);
      continue;
    }
    std::string name = current.substr(operatorLength);
    // An operator standing alone takes the next word as its file; ++i keeps that word out of the
    // program's arguments. At the end of the line the name stays empty, which means no
    // redirection.
    if (name.empty() && i + 1 < words.size()) name = words[++i];
    *target = name;
    // Only an output redirection sets the flag, so in ">> a 2> b" the second operator does not
    // undo the append.
    if (target == &parsed.standardOutput) parsed.appendOutput = append;
  }
  return parsed;
}

int runCommandLine(const std::string& commandLine) {
  ParsedCommandLine parsed = parseCommandLine(commandLine);
  CommandCall call;
  call.commandLine = commandLine;
  call.folder = currentFolder();
  if (!parsed.words.empty()) {
    call.program = parsed.words.front();
    call.arguments.assign(parsed.words.begin() + 1, parsed.words.end());
  }
  if (call.program.empty()) {
    startProblem() = "the command line names no program";
    std::lock_guard<std::mutex> guard(commandMutex());
    // Recorded although nothing runs; the hook is not asked in this case.
    calls().push_back(call);
    return -1;
  }
  return dispatch(std::move(call), parsed);
}

std::string lastStartProblem() { return startProblem(); }

int runProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& standardOutput) {
  CommandCall call;
  // This text is for the record and the hook. Spawning uses the arguments as passed, so they are
  // not split again at blanks.
  call.commandLine = quoted(program);
  for (const std::string& argument : arguments) call.commandLine += " " + quoted(argument);
  ParsedCommandLine redirections;
  if (!standardOutput.empty()) {
    call.commandLine += " > " + quoted(standardOutput);
    redirections.standardOutput = standardOutput;
  }
  call.program = program;
  call.arguments = arguments;
  call.folder = currentFolder();
  return dispatch(std::move(call), redirections);
}

// An empty function makes later commands run for real again.
void setCommandHook(std::function<int(const CommandCall&)> answer) {
  std::lock_guard<std::mutex> guard(commandMutex());
  hook() = std::move(answer);
}

std::vector<CommandCall> commandCalls() {
  std::lock_guard<std::mutex> guard(commandMutex());
  return calls();
}

// Drops the hook together with the record, so later commands start real programs.
void clearCommandCalls() {
  std::lock_guard<std::mutex> guard(commandMutex());
  calls().clear();
  hook() = nullptr;
}

}  // namespace platform
