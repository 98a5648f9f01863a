// The two setting files (in the install folder, unless the host placed them
// elsewhere) and the App Paths entry.
//
// predefined.ini holds line pairs: a word's name, then its value text (older
// files hold numbers, "%ld") or an empty line when it has none. Include.ini holds four sections, one per
// include-folder list: a count line ("%d") and that many folder lines.
#include <cstring>
#include <optional>

#include "host/engine_options.h"
#include "host/registry_key.h"
#include "platform/engine_error.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "text_numbers.h"

namespace {

std::string predefinedWordsPath(const std::string& installFolder) { return installFolder + "\\predefined.ini"; }
std::string includeListsPath(const std::string& installFolder) { return installFolder + "\\Include.ini"; }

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
  std::optional<std::vector<std::string>> lines = platform::readTextLines(predefinedWordsPath(folder));
  if (!lines) {
    // A new store starts with the words the project's compiler predefines.
    if (!platform::pathExists(predefinedWordsPath(folder)))
      for (SPredefinedWord& word : defaultCompilerWords()) commonPredefinedWords.insert(std::move(word));
    return;
  }
  // Pairs of lines; a last name without its value line is dropped.
  for (size_t i = 0; i + 1 < lines->size(); i += 2) {
    SPredefinedWord word;
    word.name = (*lines)[i];
    const std::string& valueLine = (*lines)[i + 1];
    if (!valueLine.empty()) {
      word.value = valueLine;
      word.hasValue = true;
    }
    commonPredefinedWords.insert(std::move(word));
  }
}

bool CEngineOptions::writePredefinedWords() const {
  const std::string folder = settingFilesFolder();
  if (folder.empty()) return true;
  // An empty set is written as an empty file, so that deleting every common
  // word lasts beyond the next start.
  std::string text;
  for (const SPredefinedWord& word : commonPredefinedWords) {
    text += word.name + "\n";
    if (word.hasValue) text += word.value;
    text += "\n";
  }
  return platform::writeTextFile(predefinedWordsPath(folder), text);
}

void CEngineOptions::readIncludeLists() {
  const std::string folder = settingFilesFolder();
  if (folder.empty()) return;
  std::optional<std::vector<std::string>> lines = platform::readTextLines(includeListsPath(folder));
  if (!lines) {
    defaultIncludeLists();
    return;
  }
  size_t next = 0;
  for (std::vector<std::string>& list : includeLists) {
    list.clear();
    if (next >= lines->size()) continue;
    long count = plotra_host::leadingNumber((*lines)[next++]);
    // A count larger than what follows takes the lines there are; the lists
    // after it stay empty.
    for (long i = 0; i < count && next < lines->size(); ++i) list.push_back((*lines)[next++]);
  }
}

bool CEngineOptions::writeIncludeLists() const {
  const std::string folder = settingFilesFolder();
  if (folder.empty()) return true;
  std::string text;
  for (const std::vector<std::string>& list : includeLists) {
    text += std::to_string(list.size()) + "\n";
    for (const std::string& folder : list) text += folder + "\n";
  }
  return platform::writeTextFile(includeListsPath(folder), text);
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
