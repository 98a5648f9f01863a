// Reads a Visual Studio solution (.sln): the full paths of the .vcproj and
// .vcxproj projects its "Project" lines name, each list in byte order, and
// which configuration of each project a solution configuration builds.
#pragma once

#include <map>
#include <string>
#include <vector>

class CSolutionReader {
 public:
  // A file that does not open reads nothing.
  explicit CSolutionReader(const std::string& path);

  bool isOpened() const { return opened_; }
  void read();
  void readLines(const std::vector<std::string>& lines);

  // The configuration of the project (a full path of the lists) that the
  // solution configuration of that name builds ("Release|Win32" =
  // "Release|x64"); the name itself when the solution does not say.
  std::string projectConfiguration(const std::string& projectPath, const std::string& solutionConfiguration) const;

  std::vector<std::string> vcprojPaths;
  std::vector<std::string> vcxprojPaths;

 private:
  std::string folder_;
  std::vector<std::string> lines_;
  bool opened_ = false;
  // Each project's identifier (upper-cased) by its full path, and the
  // configuration of each project (identifier "." solution configuration,
  // upper-cased) that the solution builds.
  std::map<std::string, std::string> identifiers_;
  std::map<std::string, std::string> builds_;
};
