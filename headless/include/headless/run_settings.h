// The settings the headless host gives the engine before it loads, in the
// run's own registry.
#pragma once

#include <string>
#include <vector>

namespace headless {

// Whether a registry file named by the user can be the run's settings store:
// a settings store, or a file SQLite can make into one. A FIFO, a device, a
// folder and a file of other content are refused, so that nothing is written
// beside them. False with the reason.
bool usableRegistry(const std::string& registryFile, std::string& error);

// The folder of the engine's setting files (predefined.ini, Include.ini)
// that go with a registry file named by the user: beside it, named after it
// ("user.db" gives "user.db.settings"), a host path.
std::string settingFilesFolderOf(const std::string& registryFile);
// Copies the setting files the source folder holds into the target folder;
// a missing file is left out.
void copySettingFiles(const std::string& sourceFolder, const std::string& targetFolder);

// Writes into the registry in use that both function views draw at the zoom
// ratio (1, 4 or 16), the flow chart's cells widened to their texts ("Flow
// Sequence", "NSD Ratio", "Flow Full"). False with a message.
bool writeFunctionViewRatio(int ratio, std::string& error);

// Puts the run's predefined words ("NAME" or "NAME=VALUE") before the
// common words of the setting files in the folder, and its include folders
// (host paths) first into the first include-folder list, which the registry
// in use then selects. False with a message.
bool writeRunWordsAndFolders(const std::string& settingsFolder, const std::vector<std::string>& defines,
                             const std::vector<std::string>& includes, std::string& error);

}  // namespace headless
