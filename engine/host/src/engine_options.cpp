#include "host/engine_options.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <type_traits>
#include <vector>

#include "frontend/console_line.h"
#include "frontend/element_kinds.h"
#include "host/registry_key.h"
#include "platform/engine_error.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/product.h"
#include "platform/registry.h"
#include "platform/settings_folder.h"
#include "platform/version.h"
#include "project_files.h"
#include "text_numbers.h"

namespace {

const char* const kOptionsKey = kProductOptionsKey;

// The drive and folder parts of a module path, without the trailing
// backslash: "Z:\opt\plotra\Plotra.dll" gives "Z:\opt\plotra".
std::string folderOfModule(const std::string& modulePath) {
  std::string folder;
  size_t separator = modulePath.find_last_of("\\/");
  if (separator != std::string::npos)
    folder = modulePath.substr(0, separator + 1);
  else if (modulePath.size() >= 2 && modulePath[1] == ':')
    folder = modulePath.substr(0, 2);
  if (folder.size() >= 2 && folder.back() == '\\') folder.pop_back();
  return folder;
}

bool isZoomRatio(int value) { return value == 1 || value == 4 || value == 16; }

// The numbers that take only some values. A stored number outside its range
// (a damaged store, one written by another program) is read as the default,
// so that the engine always starts with a view, a run state and ratios it
// knows.
struct SNumberRange {
  const char* name;
  bool (*accepts)(int);
};
const SNumberRange kNumberRanges[] = {
    {"Include Directory", [](int value) { return value >= -1 && value < CEngineOptions::kIncludeListCount; }},
    {"Flow Sequence", isZoomRatio},
    {"Drawing Contents", isElementFilterKind},
    {"RunState", [](int value) { return value >= RUN_STOPPED && value <= RUN_RUNNING; }},
    {"OpenDelay", [](int value) { return value >= 0 && value <= CEngineOptions::kMaxOpenDelay; }},
    {"Show Main Control", [](int value) { return value >= 0 && value <= 2; }},
    {"Active Type", [](int value) { return value >= ACTIVE_FILE && value < kActiveTypeCount; }},
    {"NSD Ratio", isZoomRatio},
};

bool acceptsNumber(const char* name, int value) {
  for (const SNumberRange& range : kNumberRanges)
    if (std::strcmp(range.name, name) == 0) return range.accepts(value);
  return true;
}

// Reads one registry value into its field; the field's type decides how. A
// flag takes only 0 and 1, a number its range; anything else keeps the
// default.
struct ValueReader {
  const CRegistryKey& key;

  std::optional<int> number(const char* name) const {
    int value = 0;
    key.readDword(name, value);
    if (!acceptsNumber(name, value)) return std::nullopt;
    return value;
  }
  std::optional<bool> flag(const char* name) const {
    int value = 0;
    key.readDword(name, value);
    if (value != 0 && value != 1) return std::nullopt;
    return value == 1;
  }

  void operator()(const char* name, bool& field) const { field = flag(name).value_or(field); }
  void operator()(const char* name, std::atomic<bool>& field) const { field = flag(name).value_or(field.load()); }
  void operator()(const char* name, int& field) const { field = number(name).value_or(field); }
  void operator()(const char* name, std::atomic<int>& field) const { field = number(name).value_or(field.load()); }
  void operator()(const char* name, std::string& field) const { key.readString(name, field); }
  void operator()(const char* name, std::vector<bool>& flags) const {
    std::string text;
    key.readString(name, text);
    flags.assign(text.size(), false);
    for (size_t i = 0; i < text.size(); ++i) flags[i] = text[i] == '1';
  }
};

// A value in the form it is stored in: flags and numbers as decimal text,
// texts as they are, the toolbar contents as their "1" and "0" characters.
struct ValueText {
  std::string operator()(const bool& field) const { return field ? "1" : "0"; }
  std::string operator()(const std::atomic<bool>& field) const { return field.load() ? "1" : "0"; }
  std::string operator()(const int& field) const { return std::to_string(field); }
  std::string operator()(const std::atomic<int>& field) const { return std::to_string(field.load()); }
  std::string operator()(const std::string& field) const { return field; }
  std::string operator()(const std::vector<bool>& flags) const {
    std::string text;
    for (bool flag : flags) text += flag ? '1' : '0';
    return text;
  }
};

struct ValueWriter {
  CRegistryKey& key;

  void operator()(const char* name, const bool& field) const { key.writeBool(name, field); }
  void operator()(const char* name, const std::atomic<bool>& field) const { key.writeBool(name, field.load()); }
  void operator()(const char* name, const int& field) const { key.writeDword(name, field); }
  void operator()(const char* name, const std::atomic<int>& field) const { key.writeDword(name, field.load()); }
  void operator()(const char* name, const std::string& field) const { key.writeString(name, field); }
  void operator()(const char* name, const std::vector<bool>& flags) const { key.writeString(name, ValueText()(flags)); }
};

// The stored value as ValueText would give it, read as it is: a flag or
// number as its decimal number, a text or the toolbar contents as the text.
template <class Field>
std::string storedText(const CRegistryKey& key, const char* name, const Field&) {
  if constexpr (std::is_same_v<Field, std::string> || std::is_same_v<Field, std::vector<bool>>) {
    std::string text;
    key.readString(name, text);
    return text;
  } else {
    int number = 0;
    key.readDword(name, number);
    return std::to_string(number);
  }
}

// Whether the store holds the value, in any form.
bool isStored(const CRegistryKey& key, const char* name) {
  try {
    key.valueType(name);
    return true;
  } catch (const CEngineError&) {
    return false;
  }
}

}  // namespace

CEngineOptions::CEngineOptions(const std::string& modulePath)
    : installFolder_(folderOfModule(modulePath)), settingsFolder_(platform::settingsFolder()) {
  readPredefinedWords();
  readIncludeLists();
  loadRegistryValues();
}

CEngineOptions::CEngineOptions(const std::string& installFolder, NotStored)
    : installFolder_(installFolder), stored_(false) {}

CEngineOptions::~CEngineOptions() {
  // A host that ends now must not end as if the settings were kept.
  if (stored_ && !save()) platform::noteSettingsNotSaved(saveProblem_);
}

void CEngineOptions::loadRegistryValues() {
  CRegistryKey key(kOptionsKey);
  key.open(HKEY_CURRENT_USER);
  // Each value is read on its own: one that is missing (a value added by a
  // later version, say) keeps its default without costing the values after
  // it what the user stored.
  // What the store holds is noted in the form a save would write: a value
  // read as its default (out of its range) then differs from it, and the
  // save puts the default in its place.
  const ValueReader reader{key};
  savedValues_.clear();
  forEachRegistryValue([&](const char* name, auto& field) {
    std::string stored = ValueText()(field);
    try {
      reader(name, field);
      stored = storedText(key, name, field);
    } catch (const CEngineError&) {
    }
    savedValues_.push_back(std::move(stored));
  });
  key.close();
}

std::vector<std::string> CEngineOptions::storedValueTexts() {
  std::vector<std::string> texts;
  forEachRegistryValue([&](const char*, auto& field) { texts.push_back(ValueText()(field)); });
  return texts;
}

bool CEngineOptions::saveRegistryValues() {
  CRegistryKey key(kOptionsKey);
  const std::vector<std::string> texts = storedValueTexts();
  savedValues_.resize(texts.size());
  size_t index = 0;
  try {
    key.create(HKEY_CURRENT_USER);
    const ValueWriter writer{key};
    // Only what this run changed, and what the store lacks: a value another
    // instance or program wrote meanwhile stays.
    forEachRegistryValue([&](const char* name, auto& field) {
      const size_t i = index++;
      if (texts[i] == savedValues_[i] && isStored(key, name)) return;
      writer(name, field);
      savedValues_[i] = texts[i];
    });
  } catch (const CEngineError&) {
    // The values after the one that failed are not written.
    return false;
  }
  key.close();
  return true;
}

bool CEngineOptions::save() {
  saveProblem_.clear();
  writePredefinedWords();
  writeIncludeLists();
  writeAppPath();
  if (!saveRegistryValues())
    noteSaveProblem("cannot write the options into " + platform::registryFile() + " (" +
                    platform::registryWriteProblem() + ")");
  // The store's log goes back into the file the user named: a copy or a
  // backup of that file alone then holds every setting.
  if (const std::string problem = platform::closeRegistry(); !problem.empty())
    noteSaveProblem("cannot write the options into " + platform::registryFile() + " (" + problem + ")");
  return saveProblem_.empty();
}

void CEngineOptions::settingsNote(const std::string& text) { std::cerr << ("Settings: " + text + "\n") << std::flush; }

const std::vector<std::string>* CEngineOptions::currentIncludeDirectories() const {
  if (includeDirectory < 0 || includeDirectory >= kIncludeListCount) return nullptr;
  return &includeLists[static_cast<size_t>(includeDirectory)];
}

void CEngineOptions::addProjectDefines(const std::set<std::string>& defines) {
  for (const std::string& text : defines) addProjectDefine(text);
}

void CEngineOptions::addProjectDefine(const std::string& text) {
  if (std::optional<SPredefinedWord> word = plotra_host::parseDefine(text)) addProjectWords({*word});
}

void CEngineOptions::addProjectWords(const std::vector<SPredefinedWord>& words) {
  for (const SPredefinedWord& word : words) {
    // A project file may spell a line break as a character reference.
    if (const std::string problem = plotra_settings::wordProblem(word.name, word.value); !problem.empty()) {
      writeConsoleLine("Project: " + problem + "; it is left out");
      continue;
    }
    if (projectPredefinedWords.insert(word).second) noteSettingsEdited();
  }
}

void CEngineOptions::addProjectIncludeFolders(const std::vector<std::string>& folders) {
  // Each folder once, compared without regard to case, in time linear in
  // their number.
  for (const std::string& folder : folders) {
    if (const std::string problem = plotra_settings::folderProblem(folder); !problem.empty()) {
      writeConsoleLine("Project: " + problem + "; it is left out");
      continue;
    }
    if (!projectFolderKeys_.insert(platform::toLowerAscii(folder)).second) continue;
    projectIncludeFolders.push_back(folder);
    noteSettingsEdited();
  }
}

void CEngineOptions::setProjectCompiler(const SProjectCompiler& compiler) {
  if (compiler == projectCompiler_) return;
  projectCompiler_ = compiler;
  noteSettingsEdited();
}

void CEngineOptions::clearProjectSettings() {
  setProjectCompiler(SProjectCompiler{});
  if (projectPredefinedWords.empty() && projectIncludeFolders.empty() && projectFolderKeys_.empty()) return;
  projectPredefinedWords.clear();
  projectIncludeFolders.clear();
  projectFolderKeys_.clear();
  noteSettingsEdited();
}

std::shared_ptr<const CBuildSettings> CEngineOptions::buildSettings() const {
  CBuildSettings::SInput input;
  input.projectWords.assign(projectPredefinedWords.begin(), projectPredefinedWords.end());
  for (const SPredefinedWord& word : commonPredefinedWords) {
    // A word longer than the scanner takes stays in the file but out of the
    // views (it was named when it was read).
    if (!plotra_settings::unusableWordProblem(word.name, word.value).empty()) continue;
    if (!word.hasValue || !isCompilerValue(word.value)) {
      input.userWords.push_back(word);
      continue;
    }
    // A word the project's compiler decides: as it gives it, or not at all.
    std::optional<std::string> value = compilerWordValue(word.name, projectCompiler_);
    if (!value) continue;
    (isCppCompilerWord(word.name) ? input.cppCompilerWords : input.compilerWords)
        .push_back({word.name, std::move(*value), true});
  }
  // As the compiler searches: the project's folders (its /I), then the
  // IDE's include folders; for both forms of #include.
  input.quotedFolders = projectIncludeFolders;
  if (const std::vector<std::string>* list = currentIncludeDirectories())
    input.quotedFolders.insert(input.quotedFolders.end(), list->begin(), list->end());
  input.angleFolders = input.quotedFolders;
  return CBuildSettings::make(std::move(input));
}

void CEngineOptions::collectFontNames(HDC dc) {
  if (!fontNames.empty()) return;
  EnumFontFamilies(
      dc, nullptr,
      [](const LOGFONT* font, const TEXTMETRIC*, DWORD, LPARAM data) {
        reinterpret_cast<std::set<std::string>*>(data)->insert(font->lfFaceName);
        return 1;
      },
      reinterpret_cast<LPARAM>(&fontNames));
}

std::optional<CEngineOptions::FileVersion> CEngineOptions::libraryVersion() const {
  const std::string path = installFolder_ + "\\Plotra.dll";
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSize(path.c_str(), &handle);
  if (size == 0) return std::nullopt;
  std::vector<unsigned char> block(size);
  void* value = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfo(path.c_str(), handle, size, block.data()) ||
      !VerQueryValue(block.data(), "\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
    return std::nullopt;
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
  return FileVersion{static_cast<int>(info->dwFileVersionMS >> 16), static_cast<int>(info->dwFileVersionMS & 0xFFFF),
                     static_cast<int>(info->dwFileVersionLS >> 16), static_cast<int>(info->dwFileVersionLS & 0xFFFF)};
}

std::string CEngineOptions::versionText(const std::optional<FileVersion>& version) {
  if (!version) return "1.0.0.0";
  char text[64];
  const FileVersion& v = *version;
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", v[0], v[1], v[2], v[3]);
  return text;
}

std::string CEngineOptions::welcomeVersionText(const std::optional<FileVersion>& version) {
  if (!version) return "1.0";
  char text[64];
  const FileVersion& v = *version;
  if (v[3] != 0)
    std::snprintf(text, sizeof text, "%d.%d%d%d", v[0], v[1], v[2], v[3]);
  else if (v[2] != 0)
    std::snprintf(text, sizeof text, "%d.%d%d", v[0], v[1], v[2]);
  else if (v[1] != 0)
    std::snprintf(text, sizeof text, "%d.%d", v[0], v[1]);
  else
    std::snprintf(text, sizeof text, "%d.0", v[0]);
  return text;
}
