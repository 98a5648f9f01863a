#include "editor/language.h"

#include <cctype>
#include <map>

#include "editor/editor_globals.h"
#include "host/engine_options.h"
#include "platform/com.h"
#include "platform/files.h"

namespace {

std::map<int, std::string>& languageTable() {
  static std::map<int, std::string> table;
  return table;
}

std::string& exeFolderOverride() {
  static std::string folder;
  return folder;
}

// The number of a line: its first four characters read as atoi reads them
// (leading blanks, one sign, then digits up to the first other character).
int lineNumber(const std::string& line) {
  size_t i = 0;
  while (i < 4 && (line[i] == ' ' || line[i] == '\t')) ++i;
  bool negative = false;
  if (i < 4 && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  int value = 0;
  for (; i < 4 && std::isdigit(static_cast<unsigned char>(line[i])); ++i) value = value * 10 + (line[i] - '0');
  return negative ? -value : value;
}

}  // namespace

void loadLanguageTable(const std::string& folder) {
  std::map<int, std::string>& table = languageTable();
  table.clear();
  std::string path = folder;
  if (!path.empty() && path.back() != '\\') path += '\\';
  path += "language.ini";
  std::optional<std::vector<std::string>> lines = platform::readTextLines(path);
  if (!lines) return;
  for (const std::string& line : *lines) {
    if (line.size() <= 5) continue;
    // The first line of a number wins.
    table.emplace(lineNumber(line), line.substr(5));
  }
}

void releaseLanguageTable() { languageTable().clear(); }

const char* getLanguageText(int number) {
  const std::map<int, std::string>& table = languageTable();
  auto found = table.find(number);
  return found != table.end() ? found->second.c_str() : emptyLanguageText();
}

std::string getExeFolder() {
  if (!exeFolderOverride().empty()) return exeFolderOverride();
  char path[MAX_PATH + 1] = {};
  GetModuleFileName(nullptr, path, MAX_PATH);
  std::string program = path;
  // In the system code page (UTF-8) a backslash byte never stands inside a
  // longer character, so the last one is the folder's end.
  size_t backslash = program.find_last_of('\\');
  return backslash == std::string::npos ? std::string() : program.substr(0, backslash);
}

void setExeFolder(const std::string& windowsPath) {
  exeFolderOverride() = windowsPath;
  while (exeFolderOverride().size() > 3 && exeFolderOverride().back() == '\\') exeFolderOverride().pop_back();
  editorOptions().setInstallFolder(getExeFolder());
}
