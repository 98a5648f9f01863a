/*
 * Registers or unregisters an IDE package by running a fixed list of command lines and then the
 * IDE's own set-up pass. runInstaller picks the list from an SInstallerBuild, enters the program's
 * own folder and hands each line to runCommand; runDevenvSetup follows only when all of them
 * succeeded. Both pass their exit code to ranWell, which reports a failure and gives back a plain
 * yes or no. The current folder belongs to the whole process, so it is saved before the change and
 * put back after the runs, failed or not.
 */
#include "installer.h"

#include <cstdlib>
#include <iostream>
#include <optional>

#include "platform/com.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/program_options.h"

// The texts end their lines as this machine does.
const SInstallerBuild kTavex80{
    "Tavex80",
    "Visual Studio 2005",
    "VS80COMNTOOLS",
    "Installing Visual Studio 2005 Module...\nPlease wait. (This procedure takes 1-3 minutes.)",
    "Uninstalling Visual Studio 2005 Module...\nPlease wait. (This procedure takes 1-3 minutes.)",
    {"regit.exe /root:Software\\Microsoft\\VisualStudio\\8.0 Corvexa2005.dll > nul"},
    {"regit.exe /root:Software\\Microsoft\\VisualStudio\\8.0 /u Corvexa2005.dll > nul"},
};

// Two libraries, so two commands each way. They run in the order listed, and the second is not
// tried when the first fails.
const SInstallerBuild kTavex90{
    "Tavex90",
    "Visual Studio 2008",
    "VS90COMNTOOLS",
    "Installing Visual Studio 2008 Module...\nPlease wait. (This procedure takes 1-3 minutes.)",
    "Uninstalling Visual Studio 2008 Module...\nPlease wait. (This procedure takes 1-3 minutes.)",
    {"regit.exe Plotra.dll > nul", "regit.exe Corvexa2005.dll > nul"},
    {"regit.exe /u Plotra.dll > nul", "regit.exe /u Corvexa2005.dll > nul"},
};

namespace {

constexpr DWORD kLongestPath = 32768;

// Only reports the error; the caller still has to return its own failure value.
void fail(const SInstallerBuild& build, const std::string& message) { platform::programError(build.name, message); }

// A path of the program's (Windows form) as this machine writes it.
std::string shown(const std::string& path) { return platform::toHostPath(path).value_or(path); }

// Says why a run of the program (as shown) did not end well; true when it
// ended with exit code 0.
bool ranWell(const SInstallerBuild& build, const std::string& program, const std::string& shown, int code) {
  if (code == 0) return true;
  // Signals are tested first, so that a killed program is not reported as one that failed with an
  // exit code. The parameter shown hides the function of the same name, which is why the function
  // is called as ::shown below.
  if (const int signal = platform::endingSignal(code); signal != 0)
    fail(build, "\"" + shown + "\" was killed by signal " + std::to_string(signal));
  else if (code == platform::kCannotStart)
    fail(build, "cannot start " + ::shown(program) +
                    (platform::lastStartProblem().empty() ? "" : " (" + platform::lastStartProblem() + ")"));
  else
    fail(build, "\"" + shown + "\" failed with exit code " + std::to_string(code));
  return false;
}

// Runs one command line of the table: its program is the file of that name
// in the program's folder, by its full path.
bool runCommand(const SInstallerBuild& build, const std::string& folder, const std::string& commandLine) {
  const platform::ParsedCommandLine parsed = platform::parseCommandLine(commandLine);
  // front() and begin() + 1 below need at least one word, so a line without words counts as
  // failed.
  if (parsed.words.empty()) return false;
  const std::string program = platform::joinWindowsPath(folder, parsed.words.front());
  const std::vector<std::string> arguments(parsed.words.begin() + 1, parsed.words.end());
  const int code = platform::runProgram(program, arguments, parsed.standardOutput);
  std::string shown = parsed.words.front();
  for (const std::string& argument : arguments) shown += " " + argument;
  return ranWell(build, program, shown, code);
}

// The current folder, of any length; nullopt when it cannot be read.
std::optional<std::string> currentFolder() {
  std::string folder(MAX_PATH, '\0');
  // When the buffer is too small, the call returns the size needed with the NUL; when it fits, the
  // length without it. A folder of 300 characters gives 301 at first, then 300 in a buffer of 301,
  // which passes the test below. The folder may change between two calls, so the tries are
  // limited.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD length = GetCurrentDirectory(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0) return std::nullopt;
    if (length < folder.size()) {
      folder.resize(length);
      return folder;
    }
    folder.assign(length, '\0');  // the size needed, with its NUL
  }
  return std::nullopt;
}

}  // namespace

std::string runningProgramFile() {
  std::string path(kLongestPath, '\0');
  const DWORD length = GetModuleFileName(nullptr, path.data(), static_cast<DWORD>(path.size()));
  // A path that does not fit is cut and the buffer's size returned, so a length that reaches the
  // size is refused and the caller gets an empty string, not part of a path.
  if (length == 0 || length >= path.size()) return "";
  path.resize(length);
  return path;
}

bool runDevenvSetup(const SInstallerBuild& build) {
  const char* value = std::getenv(build.toolsVariable);
  if (value == nullptr) {
    fail(build, std::string(build.toolsVariable) + " is not set, so the IDE's set-up pass cannot run");
    return false;
  }
  // The variable names ...\Common7\Tools\; without its last six characters,
  // "Tools\", it names Common7\, whose IDE folder holds the IDE program. The
  // program runs with its one argument, not through the command interpreter,
  // so that nothing in the variable can add a command.
  const std::string tools = value;
  // The sizes are unsigned: for a shorter value, including an empty one, size() - 6 would wrap to
  // a huge number and substr would keep the whole text.
  if (tools.size() < 6) {
    fail(build, std::string(build.toolsVariable) + " (\"" + tools + "\") names no IDE tools folder");
    return false;
  }
  const std::string program = tools.substr(0, tools.size() - 6) + "IDE\\devenv";
  return ranWell(build, program, program + " /setup", platform::runProgram(program, {"/setup"}));
}

namespace {

platform::SProgramUsage installerUsage(const SInstallerBuild& build) {
  std::string libraries;
  for (const std::string& command : build.installCommands) {
    const std::vector<std::string> words = platform::parseCommandLine(command).words;
    // Takes the last word of each install command as the library's name, so the library must stay
    // last there. The second build gives "Plotra.dll and Corvexa2005.dll".
    libraries += (libraries.empty() ? "" : " and ") + words.back();
  }
  return {build.name,
          "Install|Uninstall",
          std::string("Registers (Install) or unregisters (Uninstall) the ") + build.ide +
              "\npackage of Corvexa: runs the IDE's registration tool regit.exe from the\n"
              "program's own folder on " + libraries + ",\n"
              "then the IDE program devenv with /setup from the Common7\\IDE folder\n"
              "beside the one $" + build.toolsVariable + " names.\n"
              "\n"
              "Neither tool exists here: a run says which one it could not start and\n"
              "ends with exit code 1.",
          {},
          "The exit code is 0 when every step ran, 1 when one could not and 2 for a\n"
          "wrong command line."};
}

}  // namespace

int runInstaller(const SInstallerBuild& build, const std::vector<std::string>& arguments,
                 const std::string& programFile) {
  const platform::SProgramUsage usage = installerUsage(build);
  platform::CProgramArguments read;
  if (const std::optional<int> end = platform::readProgramArguments(usage, arguments, read)) return *end;
  const std::vector<std::string>& operands = read.operands();
  // Both pointers are set together or the function returns, so neither is null when used below.
  const std::vector<std::string>* commands = nullptr;
  const char* text = nullptr;
  if (operands.size() == 1 && operands[0] == "Install") {
    commands = &build.installCommands;
    text = build.installText;
  } else if (operands.size() == 1 && operands[0] == "Uninstall") {
    commands = &build.uninstallCommands;
    text = build.uninstallText;
  } else {
    platform::usageError(build.name, operands.empty()    ? std::string("needs Install or Uninstall")
                                     : operands.size() > 1 ? "takes Install or Uninstall alone"
                                                           : "takes Install or Uninstall, not \"" + operands[0] + "\"");
    return kInstallerUsage;
  }
  const std::string folder = platform::folderPart(programFile);
  if (folder.empty()) {
    fail(build, "cannot tell the folder of this program's own file");
    return kInstallerFailed;
  }
  const std::optional<std::string> saved = currentFolder();
  if (!saved) {
    fail(build, "cannot read the current folder");
    return kInstallerFailed;
  }
  // The commands name their libraries without a folder, so the registration tool is started with
  // the program's folder as the current one.
  if (!SetCurrentDirectory(folder.c_str())) {
    fail(build, "cannot enter the folder " + shown(folder));
    return kInstallerFailed;
  }
  // endl flushes, so the user sees the text before the long wait and not after it.
  std::cout << text << std::endl;
  bool done = true;
  for (const std::string& command : *commands) {
    done = runCommand(build, folder, command);
    // Stops at the first failure; commands that already succeeded are not undone.
    if (!done) break;
  }
  done = done && runDevenvSetup(build);
  SetCurrentDirectory(saved->c_str());
  return platform::finishOutput(build.name, done ? 0 : kInstallerFailed);
}
