#include "project_files.h"

#include <algorithm>
#include <cstdlib>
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

std::string decodeXmlReferences(const std::string& text) {
  if (text.find('&') == std::string::npos) return text;
  static const struct {
    const char* name;
    char character;
  } kNamed[] = {{"amp", '&'}, {"quot", '"'}, {"lt", '<'}, {"gt", '>'}, {"apos", '\''}};
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A reference is short: the ';' is looked for only as far as the
    // longest one reaches, so that a long text of bare '&' is read once.
    const size_t end = text[i] == '&' ? text.substr(i, 11).find(';') : std::string::npos;
    if (end == std::string::npos) {
      out += text[i];
      continue;
    }
    const std::string name = text.substr(i + 1, end - 1);
    bool known = false;
    for (const auto& named : kNamed) {
      if (name == named.name) {
        out += named.character;
        known = true;
      }
    }
    if (!known && name.size() >= 2 && name[0] == '#') {
      const bool hex = name[1] == 'x' || name[1] == 'X';
      const std::string digits = name.substr(hex ? 2 : 1);
      char* stop = nullptr;
      const unsigned long code = std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
      // A character of the system code page: the references project files
      // hold are ASCII; others stay as written.
      if (!digits.empty() && stop != nullptr && *stop == '\0' && code > 0 && code < 0x80) {
        out += static_cast<char>(code);
        known = true;
      }
    }
    if (!known) {
      out += text[i];
      continue;
    }
    i += end;
  }
  return out;
}

void forEachListPiece(const std::string& list, const char* separators,
                      const std::function<void(const std::string&)>& piece, const char* around) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find_first_of(separators, start);
    if (end == std::string::npos) end = list.size();
    const std::string part = list.substr(start, end - start);
    const size_t first = part.find_first_not_of(around);
    if (first != std::string::npos) piece(part.substr(first, part.find_last_not_of(around) - first + 1));
    start = end + 1;
  }
}

void appendFolder(std::vector<std::string>& folders, const std::string& folder) {
  const std::string key = platform::toLowerAscii(folder);
  for (const std::string& known : folders)
    if (platform::toLowerAscii(known) == key) return;
  folders.push_back(folder);
}

std::string resolveIncludeFolder(const std::string& folder, const std::string& projectFolder,
                                 const std::string& solutionFolder) {
  // The IDE's macros are named without regard to case.
  std::string resolved;
  const std::string lower = platform::toLowerAscii(folder);
  for (size_t i = 0; i < folder.size();) {
    if (lower.compare(i, 13, "$(projectdir)") == 0) {
      resolved += projectFolder;
      i += 13;
    } else if (lower.compare(i, 14, "$(solutiondir)") == 0) {
      resolved += solutionFolder.empty() ? projectFolder : solutionFolder;
      i += 14;
    } else if ((folder[i] == '$' || folder[i] == '%') && i + 1 < folder.size() && folder[i + 1] == '(') {
      return std::string();
    } else {
      resolved += folder[i++];
    }
  }
  std::replace(resolved.begin(), resolved.end(), '/', '\\');
  // A macro's folder ends in a backslash, and the text after it begins with
  // one as often as not.
  for (size_t twice = resolved.find("\\\\", 1); twice != std::string::npos; twice = resolved.find("\\\\", twice))
    resolved.erase(twice, 1);
  if (resolved.empty()) return std::string();
  std::string full = platform::fullWindowsPath(resolved, projectFolder);
  while (full.size() > 3 && full.back() == '\\') full.pop_back();
  return full;
}

bool hasCppExtension(const std::string& text) {
  const std::string upper = platform::toUpperAscii(text);
  auto endsWith = [&](const std::string& ending) {
    return upper.size() >= ending.size() && upper.compare(upper.size() - ending.size(), ending.size(), ending) == 0;
  };
  return endsWith(".CPP") || endsWith(".CC") || endsWith(".C");
}

}  // namespace plotra_host
