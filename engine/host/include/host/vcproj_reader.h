// Reads a Visual Studio .NET project (.vcproj) line by line: the C/C++
// source files of its "RelativePath=" attributes, the defines of its
// "PreprocessorDefinitions=" attributes and the include folders of its
// compiler's "AdditionalIncludeDirectories=" attributes, merged over every
// configuration.
#pragma once

#include <set>
#include <string>
#include <vector>

class CVcprojReader {
 public:
  // A file that does not open reads nothing.
  explicit CVcprojReader(const std::string& path);

  bool isOpened() const { return opened_; }
  // Collects, then resolves the source paths against the project's folder;
  // a missing source is reported on the standard output and left out, the
  // found ones are printed.
  void read();
  void readLines(const std::vector<std::string>& lines);

  std::string projectPath;
  std::vector<std::string> relativeSourcePaths;
  std::vector<std::string> fullSourcePaths;
  std::set<std::string> defines;
  // As written, in the order the compiler searches them, each once.
  std::vector<std::string> includeFolders;

 private:
  std::string folder_;
  std::vector<std::string> lines_;
  bool opened_ = false;
};
