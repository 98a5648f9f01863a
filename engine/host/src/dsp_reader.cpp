#include "host/dsp_reader.h"

#include <iostream>
#include <sstream>

#include "frontend/console_line.h"
#include "host/log_prefix.h"
#include "project_files.h"

namespace {

constexpr int kSourceMessage = 3;
constexpr int kCannotOpenMessage = 303;

bool beginsWith(const std::string& line, const char* start) { return line.rfind(start, 0) == 0; }

}  // namespace

CDspReader::CDspReader(const std::string& path) : folder_(plotra_host::projectFolderOf(path)) {
  opened_ = plotra_host::readProjectLines(path, lines_);
  if (!opened_) std::cout << "Project: " + consolePath(path) + " : " + logPrefix(kCannotOpenMessage) + "\n";
}

void CDspReader::read() {
  if (!opened_) return;
  readLines(lines_);
  plotra_host::resolveSourcePaths(folder_, relativeSourcePaths, fullSourcePaths, [](const std::string& path) {
    std::cout << logPrefix(kSourceMessage) + ": " + path + " " + logPrefix(kCannotOpenMessage) + "\n";
  });
  plotra_host::printFullPaths(fullSourcePaths);
}

void CDspReader::readLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (line.size() < 8) continue;
    if (beginsWith(line, "SOURCE="))
      readSourceLine(line);
    else if (beginsWith(line, "# ADD"))
      readCompilerLine(line);
  }
}

void CDspReader::readSourceLine(const std::string& line) {
  // The path may stand in double quotes (when it holds blanks).
  std::string ending = line.back() == '"' ? line.substr(0, line.size() - 1) : line;
  if (!plotra_host::hasCppExtension(ending)) return;
  if (line[7] == '"')
    relativeSourcePaths.push_back(line.substr(8, line.size() - 9));
  else
    relativeSourcePaths.push_back(line.substr(7));
}

void CDspReader::readCompilerLine(const std::string& line) {
  // Include folders count only on the project's own compiler line, not on
  // "# ADD BASE CPP" and the like.
  const bool compilerLine = beginsWith(line, "# ADD CPP");
  std::istringstream words(line);
  std::string word;
  std::string option;
  while (words >> word) {
    if (option == "/D" || (option == "/I" && compilerLine)) {
      if (word.size() >= 2 && word[0] == '"') {
        const std::string text = word.substr(1, word.size() - 2);
        if (option == "/D")
          plotra_host::insertDefine(text, defines);
        else
          plotra_host::appendFolder(includeFolders, text);
      }
    }
    option = word;
  }
}
