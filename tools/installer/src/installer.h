// The package installer: one small console program built twice, for Visual
// Studio 2005 and for Visual Studio 2008. Given "Install" or "Uninstall" it
// runs the IDE's registration tool on the package (the 2008 build on the
// engine library first), from its own folder, and then the IDE's set-up pass
// so that the IDE rebuilds its menus and commands. It never reports an error:
// success or failure shows only in the IDE.
#pragma once

#include <string>
#include <vector>

struct SInstallerBuild {
  const char* toolsVariable;  // names the IDE's Common7\Tools\ folder
  const char* installText;
  const char* uninstallText;
  std::vector<std::string> installCommands;
  std::vector<std::string> uninstallCommands;
};

extern const SInstallerBuild kTavex80;
extern const SInstallerBuild kTavex90;

// The program's entry: the argument count and the arguments as the system
// passes them (the program path first). Always 0.
int runInstaller(const SInstallerBuild& build, int argc, const char* const* argv);

// Runs the IDE program "devenv" with "/setup" from the Common7\IDE\ folder
// beside the one the build's variable names; nothing when it is not set.
void runDevenvSetup(const SInstallerBuild& build);
