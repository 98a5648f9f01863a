// The two setting files (in the install folder, unless the host placed them
// elsewhere) and the App Paths entry.
//
// predefined.ini holds line pairs: a word's name, then its value text (older
// files hold numbers, "%ld") or an empty line when it has none. Include.ini
// holds four sections, one per include-folder list: a count line ("%d") and
// that many folder lines (host/setting_lines.h reads and writes both).
//
// A file is written at a save only when this run changed what it holds, so
// that what another instance wrote meanwhile stays; one that could not be
// read as setting lines is never written over.
#include <cstring>
#include <functional>
#include <optional>

#include "frontend/console_line.h"
#include "host/engine_options.h"
#include "host/registry_key.h"
#include "host/setting_lines.h"
#include "platform/engine_error.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "text_numbers.h"

namespace {

constexpr char kWordsFile[] = "predefined.ini";
constexpr char kListsFile[] = "Include.ini";

const char* const kAppPathsKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Corvexa.exe";

// The "ProductDir" value of an IDE's setup key under the local machine, read
// into a buffer of MAX_PATH bytes; empty when the key or value is missing or
// longer than the buffer.
std::string productFolder(const char* setupKey) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, setupKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::string();
  char buffer[MAX_PATH] = {};
  DWORD size = sizeof buffer;
  LONG result = RegQueryValueEx(key, "ProductDir", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return std::string();
  return std::string(buffer, ::strnlen(buffer, size));
}

}  // namespace

void CEngineOptions::readPredefinedWords() {
  const std::string folder = settingFilesFolder();
  if (folder.empty()) return;
  const std::string path = folder + "\\" + kWordsFile;
  const plotra_settings::SSettingFile file = plotra_settings::readSettingFile(path);
  wordsFile_ = file.state;
  if (file.state == plotra_settings::SSettingFile::kRefused)
    settingsNote(consolePath(path) + " " + file.problem + ": it is left as it is, and its words are not used");
  // A new store starts with the words the project's compiler predefines.
  if (file.state == plotra_settings::SSettingFile::kMissing)
    for (SPredefinedWord& word : defaultCompilerWords()) commonPredefinedWords.insert(std::move(word));
  for (plotra_settings::SWordLines& read : plotra_settings::parsePredefinedWords(file.bytes)) {
    // Kept, so that the file is written back as the user wrote it, but left
    // out of the views.
    if (const std::string problem = plotra_settings::unusableWordProblem(read.name, read.value); !problem.empty())
      settingsNote(consolePath(path) + ": " + problem + "; the views leave it out");
    commonPredefinedWords.insert(SPredefinedWord{std::move(read.name), std::move(read.value), read.hasValue});
  }
  savedWords_ = std::hash<std::string>()(predefinedWordsText());
}

std::string CEngineOptions::predefinedWordsText() const {
  std::string text;
  for (const SPredefinedWord& word : commonPredefinedWords)
    plotra_settings::appendWordLines(text, word.name, word.value, word.hasValue);
  return text;
}

void CEngineOptions::readIncludeLists() {
  const std::string folder = settingFilesFolder();
  if (folder.empty()) return;
  const std::string path = folder + "\\" + kListsFile;
  plotra_settings::SSettingFile file = plotra_settings::readSettingFile(path);
  std::optional<plotra_settings::IncludeLists> lists;
  if (file.state == plotra_settings::SSettingFile::kRead) {
    lists = plotra_settings::parseIncludeLists(file.bytes);
    if (!lists) {
      file.state = plotra_settings::SSettingFile::kRefused;
      file.problem = "does not begin with the count of a list of folders";
    }
  }
  listsFile_ = file.state;
  if (file.state == plotra_settings::SSettingFile::kRefused)
    settingsNote(consolePath(path) + " " + file.problem + ": it is left as it is, and its folders are not used");
  if (lists)
    includeLists = std::move(*lists);
  else
    defaultIncludeLists();
  savedLists_ = std::hash<std::string>()(includeListsText());
}

std::string CEngineOptions::includeListsText() const { return plotra_settings::includeListsText(includeLists); }

bool CEngineOptions::saveSettingFile(const std::string& name, plotra_settings::SSettingFile::State& state,
                                     size_t& saved, const std::string& text, const char* what) {
  using plotra_settings::SSettingFile;
  const std::string folder = settingFilesFolder();
  if (folder.empty()) return true;
  const std::string path = folder + "\\" + name;
  const size_t digest = std::hash<std::string>()(text);
  const bool changed = digest != saved;
  if (state == SSettingFile::kRefused) {
    // Never written over: it holds what the user wrote, in a form this
    // system does not read.
    if (changed) noteSaveProblem(consolePath(path) + " was left as it is (it could not be read at start): the " + what +
                                 " changed in this run are not saved");
    return !changed;
  }
  // Unchanged: what another instance wrote meanwhile stays. A file missing
  // at start is made, unless another instance made it meanwhile.
  if (!changed && (state == SSettingFile::kRead || platform::pathExists(path))) return true;
  std::string error;
  if (!platform::writeTextFile(path, text, &error)) {
    noteSaveProblem(error);
    return false;
  }
  state = SSettingFile::kRead;
  saved = digest;
  return true;
}

bool CEngineOptions::writePredefinedWords() {
  return saveSettingFile(kWordsFile, wordsFile_, savedWords_, predefinedWordsText(), "predefined words");
}

bool CEngineOptions::writeIncludeLists() {
  return saveSettingFile(kListsFile, listsFile_, savedLists_, includeListsText(), "include folders");
}

void CEngineOptions::defaultIncludeLists() {
  const std::string vc6 = productFolder("SOFTWARE\\Microsoft\\VisualStudio\\6.0\\Setup\\Microsoft Visual C++");
  const std::string vc70 = productFolder("SOFTWARE\\Microsoft\\VisualStudio\\7.0\\Setup\\VC");
  const std::string vc71 = productFolder("SOFTWARE\\Microsoft\\VisualStudio\\7.1\\Setup\\VC");

  includeLists[0].clear();
  if (!vc6.empty()) includeLists[0] = {vc6 + "\\INCLUDE", vc6 + "\\MFC\\INCLUDE", vc6 + "\\ATL\\INCLUDE"};
  // The 7.0 and 7.1 product folders end in a backslash of their own.
  auto netFolders = [](const std::string& product) {
    return std::vector<std::string>{product + "INCLUDE", product + "ATLMFC\\INCLUDE",
                                    product + "PlatformSDK\\Include\\PRERELEASE", product + "PlatformSDK\\Include"};
  };
  includeLists[1].clear();
  if (!vc70.empty()) includeLists[1] = netFolders(vc70);
  includeLists[2].clear();
  if (!vc71.empty()) includeLists[2] = netFolders(vc71);
}

void CEngineOptions::writeAppPath() const {
  // Commonly refused to users without rights on the local machine; the save
  // goes on without it.
  try {
    CRegistryKey key(kAppPathsKey);
    key.create(HKEY_LOCAL_MACHINE);
    key.writeString("Path", installFolder_);
  } catch (const CEngineError&) {
  }
}
