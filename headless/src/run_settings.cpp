#include "headless/run_settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>

#include "host/compiler_words.h"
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

// The lines of a text file, without their line ends; none when it cannot be
// read.
std::vector<std::string> textLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool writeLines(const std::filesystem::path& file, const std::vector<std::string>& lines, std::string& error) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << "\r\n";
  out.close();
  if (!out) error = "cannot write " + file.string();
  return static_cast<bool>(out);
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
  // predefined.ini: a name line and a value line (empty for none) a word.
  // The set keeps the first of a name, so the run's words go first.
  const fs::path wordsFile = fs::path(settingsFolder) / "predefined.ini";
  std::vector<std::string> words;
  for (const std::string& define : defines) {
    const size_t equals = define.find('=');
    words.push_back(define.substr(0, equals));
    words.push_back(equals == std::string::npos ? std::string() : define.substr(equals + 1));
  }
  std::vector<std::string> stored = textLines(wordsFile);
  // A new store starts with the compiler's words, as the engine would make it.
  std::error_code failure;
  if (!fs::exists(wordsFile, failure))
    for (const SPredefinedWord& word : defaultCompilerWords()) stored.insert(stored.end(), {word.name, word.value});
  words.insert(words.end(), stored.begin(), stored.end() - static_cast<std::ptrdiff_t>(stored.size() % 2));
  if (!defines.empty() && !writeLines(wordsFile, words, error)) return false;
  if (includes.empty()) return true;
  // Include.ini: four lists, each a count line and its folders; the run's
  // folders go first into the first list.
  const fs::path listsFile = fs::path(settingsFolder) / "Include.ini";
  const std::vector<std::string> lines = textLines(listsFile);
  std::vector<std::vector<std::string>> lists(4);
  size_t next = 0;
  for (auto& list : lists) {
    if (next >= lines.size()) break;
    const long count = std::strtol(lines[next++].c_str(), nullptr, 10);
    for (long i = 0; i < count && next < lines.size(); ++i) list.push_back(lines[next++]);
  }
  std::vector<std::string> first;
  for (const std::string& folder : includes) first.push_back(platform::toWindowsPath(folder));
  first.insert(first.end(), lists[0].begin(), lists[0].end());
  lists[0] = first;
  std::vector<std::string> out;
  for (const auto& list : lists) {
    out.push_back(std::to_string(list.size()));
    out.insert(out.end(), list.begin(), list.end());
  }
  return writeLines(listsFile, out, error) && writeNumbers({{"Include Directory", 0}}, error);
}

}  // namespace headless
