// The package installer: one small console program built twice, for Visual
// Studio 2005 and for Visual Studio 2008. Given "Install" or "Uninstall" it
// runs the IDE's registration tool on the package (the 2008 build on the
// engine library first), from its own folder, and then the IDE's set-up pass
// so that the IDE rebuilds its menus and commands.
//
// The folder is the one of the running program's own file, as the system
// knows it, never the program path it was started with, and the tool runs
// from there by its full path: a regit.exe lying in the caller's folder is
// never started. Whatever cannot be done (the folder not found or entered,
// a tool not started or failing, the IDE's tools folder unknown) ends the
// run with a message on the standard error stream, the program's name
// first and paths in this machine's form, and exit code 1; a wrong command
// line ends with exit code 2. --help and --version answer as every
// program's do.
#pragma once

#include <string>
#include <vector>

struct SInstallerBuild {
  const char* name;           // the program's
  const char* ide;            // the IDE it installs into, by name
  const char* toolsVariable;  // names the IDE's Common7\Tools\ folder
  const char* installText;
  const char* uninstallText;
  // Command lines of the registration tool: its name, its arguments and
  // "> nul", which discards its output.
  std::vector<std::string> installCommands;
  std::vector<std::string> uninstallCommands;
};

extern const SInstallerBuild kTavex80;
extern const SInstallerBuild kTavex90;

constexpr int kInstallerFailed = 1;
constexpr int kInstallerUsage = 2;

// The program's entry: the arguments after the program path, and the
// running program's own file (Windows form). 0 when everything ran (or the
// help or version was printed).
int runInstaller(const SInstallerBuild& build, const std::vector<std::string>& arguments,
                 const std::string& programFile);

// The running program's own file as the system knows it (Windows form); ""
// when the system cannot tell.
std::string runningProgramFile();

// Runs the IDE program "devenv" with "/setup" from the Common7\IDE\ folder
// beside the one the build's variable names. False, with a message on the
// standard error stream, when the variable is not set or too short to name
// that folder, or when the program cannot be started or fails.
bool runDevenvSetup(const SInstallerBuild& build);
