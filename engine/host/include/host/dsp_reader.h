// Reads a Developer Studio project (.dsp): the C/C++ source files its
// "SOURCE=" lines name and the defines and include folders of its
// "# ADD ... CPP" compiler lines, merged over every configuration.
#pragma once

#include <set>
#include <string>
#include <vector>

class CDspReader {
 public:
  // Opens the project; a file that does not open is reported on the
  // standard output and reads nothing.
  explicit CDspReader(const std::string& path);

  bool isOpened() const { return opened_; }
  // Collects from the file's lines, then resolves the source paths against
  // the project's folder; a missing source is reported on the standard
  // output and left out, the found ones are printed.
  void read();
  // The collecting step alone, over given lines.
  void readLines(const std::vector<std::string>& lines);

  std::vector<std::string> relativeSourcePaths;
  std::vector<std::string> fullSourcePaths;
  std::set<std::string> defines;
  // As written, in the order the compiler searches them, each once.
  std::vector<std::string> includeFolders;

 private:
  void readSourceLine(const std::string& line);
  void readCompilerLine(const std::string& line);

  std::string folder_;
  std::vector<std::string> lines_;
  bool opened_ = false;
};
