// Where the engine keeps its setting files (the predefined words and the
// include-folder lists). By default they lie in the install folder; a host
// that gives each run settings of its own (a registry file of its own)
// places them beside those settings, so that runs side by side neither share
// them nor write into the install folder.
#pragma once

#include <string>

namespace platform {

// The folder in Windows form, without a trailing backslash; empty when no
// host placed the files (they then lie in the install folder).
// PLOTRA_SETTINGS_DIR (a host path or a Windows path) names it, as does
// setSettingsFolder, which wins.
std::string settingsFolder();
void setSettingsFolder(const std::string& windowsPath);  // "" clears the override

}  // namespace platform
