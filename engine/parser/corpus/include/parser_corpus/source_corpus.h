// Real C/C++ sources made ready for the parser: every source file under some
// folders, loaded, preprocessed and split into units, as the analysis does it
// before the statement analysis runs. The parser's benchmark and its test over
// the GoogleTest sources work on one.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "frontend/analysis_context.h"
#include "frontend/include_registry.h"
#include "frontend/source_object.h"

class CSourceCorpus {
 public:
  // The source files under the folders (recursively), in a stable order:
  // C and C++ sources and headers by extension, and in a folder whose path
  // names "include" also files without one (the standard library's headers).
  // A path that names a file is taken as it is.
  static std::vector<std::string> findFiles(const std::vector<std::string>& folders);

  // Loads, preprocesses and splits the files (host paths). The scanner's and
  // the preprocessor's own complaints go to the console as usual.
  explicit CSourceCorpus(const std::vector<std::string>& hostPaths);
  CSourceCorpus(const CSourceCorpus&) = delete;
  CSourceCorpus& operator=(const CSourceCorpus&) = delete;

  std::vector<std::unique_ptr<CProjectFile>>& files() { return files_; }
  size_t bytes() const { return bytes_; }

 private:
  CAnalysisContext context_{false};
  CIncludeRegistry registry_;
  std::vector<std::unique_ptr<CProjectFile>> files_;
  size_t bytes_ = 0;
};
