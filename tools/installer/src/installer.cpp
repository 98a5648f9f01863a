#include "installer.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>

#include "platform/paths.h"
#include "platform/process.h"

const SInstallerBuild kTavex80{
    "VS80COMNTOOLS",
    "Installing Visual Studio 2005 Module...\r\nPlease wait. (This procedure takes 1-3 minutes.)",
    "Uninstalling Visual Studio 2005 Module...\r\nPlease wait. (This procedure takes 1-3 minutes.)",
    {"regit.exe /root:Software\\Microsoft\\VisualStudio\\8.0 Corvexa2005.dll > nul"},
    {"regit.exe /root:Software\\Microsoft\\VisualStudio\\8.0 /u Corvexa2005.dll > nul"},
};

const SInstallerBuild kTavex90{
    "VS90COMNTOOLS",
    "Installing Visual Studio 2008 Module...\r\nPlease wait. (This procedure takes 1-3 minutes.)",
    "Uninstalling Visual Studio 2008 Module...\r\nPlease wait. (This procedure takes 1-3 minutes.)",
    {"regit.exe Plotra.dll > nul", "regit.exe Corvexa2005.dll > nul"},
    {"regit.exe /u Plotra.dll > nul", "regit.exe /u Corvexa2005.dll > nul"},
};

namespace {

// The folder the program lies in, with its trailing backslash: the program
// path up to its last separator; a bare program name names no folder, and
// then the running program's own file tells.
std::string programFolder(const std::string& programPath) {
  std::string path = programPath;
  if (path.find_first_of("\\/") == std::string::npos) {
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return path;
    path.assign(self, static_cast<size_t>(length));
  }
  const bool windowsForm = path.find('\\') != std::string::npos || (path.size() >= 2 && path[1] == ':');
  if (!windowsForm) path = platform::toWindowsPath(path);
  std::string folder = platform::folderPart(path);
  return folder.empty() ? path : folder + "\\";
}

}  // namespace

void runDevenvSetup(const SInstallerBuild& build) {
  const char* value = std::getenv(build.toolsVariable);
  if (value == nullptr) return;
  // The variable names ...\Common7\Tools\; without its last six characters,
  // "Tools\", it names Common7\, whose IDE folder holds the IDE program. The
  // program runs with its one argument, not through the command interpreter,
  // so that nothing in the variable can add a command.
  const std::string tools = value;
  if (tools.size() < 6) return;
  platform::runProgram(tools.substr(0, tools.size() - 6) + "IDE\\devenv", {"/setup"});
}

int runInstaller(const SInstallerBuild& build, int argc, const char* const* argv) {
  if (argc != 2) return 0;
  std::string folder = programFolder(argv[0]);
  char saved[260];
  DWORD savedLength = GetCurrentDirectory(sizeof saved, saved);
  if (savedLength == 0 || savedLength >= sizeof saved) return 0;
  SetCurrentDirectory(folder.c_str());
  const std::string argument = argv[1];
  const std::vector<std::string>* commands = nullptr;
  if (argument == "Install") {
    std::cout << build.installText << std::endl;
    commands = &build.installCommands;
  } else if (argument == "Uninstall") {
    std::cout << build.uninstallText << std::endl;
    commands = &build.uninstallCommands;
  }
  if (commands != nullptr) {
    for (const std::string& command : *commands) platform::runCommandLine(command);
    runDevenvSetup(build);
  }
  SetCurrentDirectory(saved);
  return 0;
}
