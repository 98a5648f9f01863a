/*
 * Turns a list of folders into parsed-ready units in two steps. The search collects source paths,
 * and the constructor takes such paths and runs load, preprocess and split over them. All files
 * share one context and one include registry, which the preprocessor runs receive first and the
 * splitter reads afterwards.
 */
#include "parser_corpus/source_corpus.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

#include "frontend/preprocessor.h"
#include "frontend/unit_splitter.h"
#include "platform/paths.h"

namespace {

bool isSourceFile(const std::filesystem::path& path, bool headerFolder) {
  static const char* const extensions[] = {".c",   ".cc",  ".cpp", ".cxx", ".c++", ".h",   ".hh",
                                           ".hpp", ".hxx", ".h++", ".tcc", ".inl", ".ipp"};
  const std::string extension = platform::toLowerAscii(path.extension().string());
  // A name like vector has no extension, so only the folder can vouch for it.
  if (extension.empty()) return headerFolder;
  return std::find(std::begin(extensions), std::end(extensions), extension) != std::end(extensions);
}

}  // namespace

std::vector<std::string> CSourceCorpus::findFiles(const std::vector<std::string>& folders) {
  std::vector<std::string> paths;
  for (const std::string& folder : folders) {
    std::error_code error;
    if (std::filesystem::is_regular_file(folder, error)) {
      paths.push_back(folder);
      continue;
    }
    if (!std::filesystem::is_directory(folder, error)) continue;
    // Tested on the folder as given, not on subfolders: src/include/vector is found under
    // src/include but not under src.
    const bool headerFolder = folder.find("include") != std::string::npos;
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
      if (entry.is_regular_file(error) && isSourceFile(entry.path(), headerFolder))
        found.push_back(entry.path().string());
    }
    // Directory iteration order is unspecified; sorting within each folder keeps runs comparable,
    // while folders stay in the caller's order and overlapping ones repeat files.
    std::sort(found.begin(), found.end());
    paths.insert(paths.end(), found.begin(), found.end());
  }
  return paths;
}

CSourceCorpus::CSourceCorpus(const std::vector<std::string>& hostPaths) {
  context_.console = false;
  for (const std::string& path : hostPaths) {
    std::error_code error;
    bytes_ += static_cast<size_t>(std::filesystem::file_size(path, error));
    files_.push_back(std::make_unique<CProjectFile>(platform::toWindowsPath(path), &context_));
    files_.back()->load();
  }
  for (auto& file : files_) CPreprocessor(*file, context_, registry_).run();
  CUnitSplitter splitter;
  splitter.setSources(&registry_);
  for (auto& file : files_) splitter.splitFile(*file);
}
