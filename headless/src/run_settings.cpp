#include "headless/run_settings.h"

#include <filesystem>
#include <initializer_list>

#include "host/compiler_words.h"
#include "host/setting_lines.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace headless {

namespace {

// Where the engine keeps its options, each a number.
constexpr char kOptionsKey[] = "Software\\Corvexa";

}  // namespace

bool usableRegistry(const std::string& registryFile, std::string& error) {
  platform::setRegistryFile(registryFile);
  error = platform::registryProblem();
  platform::setRegistryFile("");
  return error.empty();
}

std::string settingFilesFolderOf(const std::string& registryFile) { return registryFile + ".settings"; }

void copySettingFiles(const std::string& sourceFolder, const std::string& targetFolder) {
  namespace fs = std::filesystem;
  for (const char* name : {"predefined.ini", "Include.ini"}) {
    std::error_code ignored;
    fs::copy_file(fs::path(sourceFolder) / name, fs::path(targetFolder) / name, fs::copy_options::overwrite_existing,
                  ignored);
  }
}

namespace {

struct SNumberValue {
  const char* name;
  DWORD value;
};

// Writes numbers into the engine's options in the registry in use.
bool writeNumbers(std::initializer_list<SNumberValue> values, std::string& error) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                     &key, &disposition) != ERROR_SUCCESS) {
    error = "cannot write the run's settings into " + platform::registryFile();
    return false;
  }
  bool written = true;
  for (const auto& value : values)
    written = written && RegSetValueEx(key, value.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value.value),
                                       sizeof value.value) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (!written) error = "cannot write the run's settings into " + platform::registryFile();
  return written;
}

}  // namespace

bool writeFunctionViewRatio(int ratio, std::string& error) {
  return writeNumbers({{"Flow Sequence", static_cast<DWORD>(ratio)}, {"NSD Ratio", static_cast<DWORD>(ratio)},
                       {"Flow Full", 1}},
                      error);
}

bool writeRunWordsAndFolders(const std::string& settingsFolder, const std::vector<std::string>& defines,
                             const std::vector<std::string>& includes, std::string& error) {
  namespace fs = std::filesystem;
  using plotra_settings::SSettingFile;
  // The files as the engine reads them; one it would leave alone (too large,
  // no text) is left alone here too, and the run goes on without it.
  auto read = [&](const std::string& name, SSettingFile& file) {
    const std::string path = platform::toWindowsPath((fs::path(settingsFolder) / name).string());
    file = plotra_settings::readSettingFile(path);
    if (file.state != SSettingFile::kRefused) return path;
    error = "the run's " + name + " " + file.problem;
    return std::string();
  };
  if (!defines.empty()) {
    // The set keeps the first of a name, so the run's words go first.
    SSettingFile file;
    const std::string path = read("predefined.ini", file);
    if (path.empty()) return false;
    std::string text;
    for (const std::string& define : defines) {
      const size_t equals = define.find('=');
      plotra_settings::appendWordLines(text, define.substr(0, equals),
                                       equals == std::string::npos ? std::string() : define.substr(equals + 1),
                                       equals != std::string::npos);
    }
    for (const plotra_settings::SWordLines& word : plotra_settings::parsePredefinedWords(file.bytes))
      plotra_settings::appendWordLines(text, word.name, word.value, word.hasValue);
    // A new store starts with the compiler's words, as the engine would make it.
    if (file.state == SSettingFile::kMissing)
      for (const SPredefinedWord& word : defaultCompilerWords())
        plotra_settings::appendWordLines(text, word.name, word.value, word.hasValue);
    if (!platform::writeTextFile(path, text, &error)) return false;
  }
  if (includes.empty()) return true;
  // The run's folders go first into the first list, which the registry in
  // use then selects.
  SSettingFile file;
  const std::string path = read("Include.ini", file);
  if (path.empty()) return false;
  plotra_settings::IncludeLists lists = plotra_settings::parseIncludeLists(file.bytes).value_or(plotra_settings::IncludeLists{});
  std::vector<std::string> first;
  for (const std::string& folder : includes) first.push_back(platform::toWindowsPath(folder));
  first.insert(first.end(), lists[0].begin(), lists[0].end());
  lists[0] = std::move(first);
  return platform::writeTextFile(path, plotra_settings::includeListsText(lists), &error) &&
         writeNumbers({{"Include Directory", 0}}, error);
}

}  // namespace headless
