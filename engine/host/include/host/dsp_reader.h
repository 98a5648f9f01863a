// Reads a Developer Studio project (.dsp): the C/C++ source files its
// "SOURCE=" lines name, and for one configuration the defines and include
// folders of its "# ADD CPP" compiler line.
//
// A configuration's lines stand between `!IF "$(CFG)" == "name"` (or
// `!ELSEIF`) and the next of those or `!ENDIF`; lines outside count for
// every configuration. Only the compiler's own line counts: not the IDE's
// base settings ("# ADD BASE CPP"), not the resource compiler's, not a
// single source file's.
#pragma once

#include <string>
#include <vector>

#include "host/project_settings.h"

class CDspReader {
 public:
  // Reads the project's lines; a file that does not open reads nothing.
  explicit CDspReader(const std::string& path);

  bool isOpened() const { return opened_; }
  // The settings for the configuration of that name (empty: the one of the
  // project's CFG= line).
  SProjectSettings read(const std::string& configuration = std::string()) const;
  // The same over given lines.
  SProjectSettings readLines(const std::vector<std::string>& lines,
                             const std::string& configuration = std::string()) const;

  std::string path;

 private:
  std::vector<std::string> lines_;
  bool opened_ = false;
};

// The words of a compiler line as the compiler's command line takes them:
// split at blanks, a double-quoted part (blanks and all) kept whole with its
// quotes.
std::vector<std::string> commandLineWords(const std::string& line);
