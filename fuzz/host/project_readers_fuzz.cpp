// The line readers of .dsp, .vcproj and .sln files and the tree walk of
// .vcxproj files take any input.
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
  CDspReader(emptyProject()).readLines(lines);
  CVcprojReader(emptyProject()).readLines(lines);
  CSolutionReader(emptyProject()).readLines(lines);
  CVcxprojReader vcxproj(emptyProject());
  try {
    vcxproj.document.parse(text);
  } catch (const CEngineError&) {
  }
  vcxproj.readTree(vcxproj.document.root);
  return 0;
}
