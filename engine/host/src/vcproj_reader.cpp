#include "host/vcproj_reader.h"

#include <iostream>

#include "project_files.h"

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
    if (line.find("RelativePath=") != std::string::npos) {
      std::optional<std::string> path = plotra_host::quotedAfter(line, "RelativePath=");
      if (path && !path->empty() && plotra_host::hasCppExtension(*path)) relativeSourcePaths.push_back(*path);
    } else if (std::optional<std::string> list = plotra_host::quotedAfter(line, "PreprocessorDefinitions=")) {
      // Separated by semicolons or commas; empty pieces are dropped.
      size_t start = 0;
      while (start <= list->size()) {
        size_t end = list->find_first_of(";,", start);
        if (end == std::string::npos) end = list->size();
        if (end > start) defines.insert(list->substr(start, end - start));
        start = end + 1;
      }
    }
  }
}
