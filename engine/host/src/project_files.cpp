#include "project_files.h"

#include <filesystem>
#include <iostream>

#include "frontend/buffered_file_reader.h"
#include "frontend/console_line.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace plotra_host {

bool readProjectLines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  CBufferedFileReader reader(path);
  if (!reader.isOpen()) return false;
  std::string line;
  while (reader.readLine(line)) lines.push_back(line);
  return true;
}

std::string projectFolderOf(const std::string& projectPath) {
  std::string full = projectPath;
  if (!platform::isAbsoluteWindowsPath(full)) {
    std::error_code ignored;
    full = platform::fullWindowsPath(full, platform::toWindowsPath(std::filesystem::current_path(ignored).string()));
  }
  size_t separator = full.find_last_of("\\/");
  return separator == std::string::npos ? std::string() : full.substr(0, separator + 1);
}

void resolveSourcePaths(const std::string& folder, const std::vector<std::string>& relative,
                        std::vector<std::string>& full,
                        const std::function<void(const std::string&)>& reportMissing) {
  for (const std::string& path : relative) {
    std::string candidate = platform::fullWindowsPath(path, folder);
    platform::ReadFile file;
    if (file.open(candidate))
      full.push_back(candidate);
    else
      reportMissing(consolePath(candidate));
  }
}

void printFullPaths(const std::vector<std::string>& full) {
  constexpr size_t kPiece = 64000;
  std::string log;
  for (const std::string& path : full) {
    log += "Project source: " + consolePath(path) + "\n";
    if (log.size() > kPiece) {
      std::cout << log << std::flush;
      log.clear();
    }
  }
  std::cout << log << std::flush;
}

void insertDefine(const std::string& text, std::set<std::string>& defines) {
  const char* const blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return;
  const std::string define = text.substr(first, text.find_last_not_of(blanks) - first + 1);
  auto holdsReference = [](const std::string& part) {
    return part.find("$(") != std::string::npos || part.find("%(") != std::string::npos;
  };
  const size_t equals = define.find('=');
  const std::string name = define.substr(0, equals);
  if (name.find_first_not_of(blanks) == std::string::npos || holdsReference(name)) return;
  defines.insert(equals != std::string::npos && holdsReference(define.substr(equals + 1)) ? name : define);
}

bool hasCppExtension(const std::string& text) {
  const std::string upper = platform::toUpperAscii(text);
  auto endsWith = [&](const std::string& ending) {
    return upper.size() >= ending.size() && upper.compare(upper.size() - ending.size(), ending.size(), ending) == 0;
  };
  return endsWith(".CPP") || endsWith(".CC") || endsWith(".C");
}

}  // namespace plotra_host
