// The line readers of .dsp and .sln files, the tree walks of .vcproj and
// .vcxproj files and the conditions of the latter take any input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/dsp_reader.h"
#include "host/solution_reader.h"
#include "host/vcproj_reader.h"
#include "host/vcxproj_reader.h"
#include "platform/engine_error.h"
#include "platform/paths.h"

namespace {

// The readers are made for a file; an empty one lets them open quietly.
const std::string& emptyProject() {
  static const std::string path = [] {
    std::string host = "/tmp/plotra-fuzz-empty-project";
    if (FILE* file = std::fopen(host.c_str(), "wb")) std::fclose(file);
    return platform::toWindowsPath(host);
  }();
  return path;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = splitLines(text);
  // The first line names the configuration asked for, as a connector would.
  const std::string configuration = lines.empty() ? std::string() : lines.front();
  CDspReader(emptyProject()).readLines(lines, configuration);
  CSolutionReader solution(emptyProject());
  solution.readLines(lines);
  solution.projectConfiguration(emptyProject(), configuration);
  CVcprojReader vcproj(emptyProject());
  CVcxprojReader vcxproj(emptyProject());
  try {
    vcproj.document.parse(text);
    vcxproj.document.parse(text);
  } catch (const CEngineError&) {
  }
  vcproj.readTree(configuration);
  vcxproj.readTree(configuration);
  msbuildConditionHolds(text, configuration, configuration);
  return 0;
}
