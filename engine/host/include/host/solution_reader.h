// Reads a Visual Studio solution (.sln): the full paths of the .vcproj and
// .vcxproj projects its "Project" lines name, each list in byte order.
#pragma once

#include <string>
#include <vector>

class CSolutionReader {
 public:
  // A file that does not open reads nothing.
  explicit CSolutionReader(const std::string& path);

  bool isOpened() const { return opened_; }
  void read();
  void readLines(const std::vector<std::string>& lines);

  std::vector<std::string> vcprojPaths;
  std::vector<std::string> vcxprojPaths;

 private:
  std::string folder_;
  std::vector<std::string> lines_;
  bool opened_ = false;
};
