#include "headless/run_settings.h"

#include <filesystem>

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

bool writeFunctionViewRatio(int ratio, std::string& error) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                     &key, &disposition) != ERROR_SUCCESS) {
    error = "cannot write the run's settings into " + platform::registryFile();
    return false;
  }
  const struct {
    const char* name;
    DWORD value;
  } values[] = {{"Flow Sequence", static_cast<DWORD>(ratio)}, {"NSD Ratio", static_cast<DWORD>(ratio)}, {"Flow Full", 1}};
  bool written = true;
  for (const auto& value : values)
    written = written && RegSetValueEx(key, value.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value.value),
                                       sizeof value.value) == ERROR_SUCCESS;
  RegCloseKey(key);
  if (!written) error = "cannot write the run's settings into " + platform::registryFile();
  return written;
}

}  // namespace headless
