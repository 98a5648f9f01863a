#include "host/vcproj_reader.h"

#include <cctype>
#include <iostream>
#include <optional>

#include "project_files.h"

namespace {

// Where an attribute "name=" stands in the line, not as the end of a longer
// name: "UndefinePreprocessorDefinitions=" lists names to undefine, which
// must not become defines.
size_t findAttribute(const std::string& line, const std::string& key) {
  for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + 1)) {
    const char before = at == 0 ? ' ' : line[at - 1];
    if (!std::isalnum(static_cast<unsigned char>(before)) && before != '_') return at;
  }
  return std::string::npos;
}

// The text between the first double quote after the attribute name and the
// next one; nullopt when either is missing.
std::optional<std::string> quotedAfter(const std::string& line, size_t at) {
  size_t open = line.find('"', at);
  if (open == std::string::npos) return std::nullopt;
  size_t close = line.find('"', open + 1);
  if (close == std::string::npos) return std::nullopt;
  return line.substr(open + 1, close - open - 1);
}

}  // namespace

CVcprojReader::CVcprojReader(const std::string& path)
    : projectPath(path),
      folder_(plotra_host::projectFolderOf(path)),
      opened_(plotra_host::readProjectLines(path, lines_)) {}

void CVcprojReader::read() {
  if (!opened_) return;
  readLines(lines_);
  plotra_host::resolveSourcePaths(folder_, relativeSourcePaths, fullSourcePaths, [](const std::string& path) {
    std::cout << "Project File Open Error: " + path + "\n";
  });
  plotra_host::printFullPaths(fullSourcePaths);
}

void CVcprojReader::readLines(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (size_t at = findAttribute(line, "RelativePath="); at != std::string::npos) {
      std::optional<std::string> path = quotedAfter(line, at);
      if (path && !path->empty() && plotra_host::hasCppExtension(*path)) relativeSourcePaths.push_back(*path);
    } else if (size_t at = findAttribute(line, "PreprocessorDefinitions="); at != std::string::npos) {
      std::optional<std::string> list = quotedAfter(line, at);
      if (!list) continue;
      // Separated by semicolons or commas.
      size_t start = 0;
      while (start <= list->size()) {
        size_t end = list->find_first_of(";,", start);
        if (end == std::string::npos) end = list->size();
        plotra_host::insertDefine(list->substr(start, end - start), defines);
        start = end + 1;
      }
    }
  }
}
