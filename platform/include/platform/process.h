// The process's current folder and the running of other programs.
//
// The command interpreter runs one command line as a program with its
// arguments, never through a shell: the first word names the program (a
// path, or a bare name looked up in the current folder and then in PATH),
// double quotes group words, and the redirections "> file", ">> file" and
// "2> file" are understood, "nul" being the place that discards output.
// Nothing else in a command line has a meaning of its own, so no text in
// it can start a second command.
//
// Every run is recorded; a hook set by a test answers in place of running.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win32.h"

// The current folder as a Windows-form path with no trailing backslash
// (except a drive's root). The length copied; the size needed, with its NUL,
// when the buffer is too small; 0 on failure.
DWORD GetCurrentDirectory(DWORD size, LPSTR buffer);
BOOL SetCurrentDirectory(LPCSTR path);

namespace platform {

struct CommandCall {
  std::string commandLine;     // as given (runProgram: the program and its
                               // arguments, each quoted)
  std::string program;         // the first word
  std::vector<std::string> arguments;
  std::string folder;          // the current folder at the time
};

// What a run answers besides the program's exit code (0 to 255): the
// program could not be started (lastStartProblem says why), or a signal
// ended it (kEndedBySignal - the signal's number).
constexpr int kCannotStart = -1;
constexpr int kEndedBySignal = -1000;
// The number of the signal that ended the program, for such an answer; 0
// for any other.
inline int endingSignal(int answer) { return answer < kEndedBySignal ? kEndedBySignal - answer : 0; }

// Runs a command line and waits for it: the program's exit code, or one of
// the answers above.
int runCommandLine(const std::string& commandLine);
// Runs a program (a Windows-form path) with its arguments as given, without
// parsing them; its standard output goes to the file named (as after "> ",
// "nul" discarding it) when one is. As runCommandLine otherwise.
int runProgram(const std::string& program, const std::vector<std::string>& arguments,
               const std::string& standardOutput = "");
// Why the last run of this thread could not start its program; "" when it
// started it (or a test's hook answered).
std::string lastStartProblem();

// The words of a command line and its redirections.
struct ParsedCommandLine {
  std::vector<std::string> words;
  std::string standardOutput;  // "" when not redirected
  bool appendOutput = false;
  std::string standardError;
};
ParsedCommandLine parseCommandLine(const std::string& commandLine);

// While a hook is set, calls are answered by it instead of running.
void setCommandHook(std::function<int(const CommandCall&)> hook);
std::vector<CommandCall> commandCalls();
void clearCommandCalls();  // the record and the hook

}  // namespace platform
