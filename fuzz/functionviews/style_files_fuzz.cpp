// Any file reads as a flow chart style and as an NSD style without a crash
// or a hang; a style that is read and written again reads back the same:
// its file, written once more, is the same to the byte.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "functionviews/flow_style.h"
#include "functionviews/nsd_style.h"
#include "platform/paths.h"

namespace {

// Files in memory-backed storage, one set per process, rewritten for each
// input.
std::string scratch(const char* suffix) {
  return "/dev/shm/plotra-fuzz-style-" + std::to_string(::getpid()) + suffix;
}

std::string contentOf(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the style read from the input, reads that file into a fresh style,
// writes it again and compares the two files.
template <class Style, class Read, class Write>
void roundTrip(const std::string& input, Read read, Write write) {
  static const std::string first = scratch("-first");
  static const std::string second = scratch("-second");
  Style style;
  read(platform::toWindowsPath(input), style);
  if (!write(platform::toWindowsPath(first), style)) return;  // a value the dialect cannot hold
  Style again;
  read(platform::toWindowsPath(first), again);
  if (!write(platform::toWindowsPath(second), again)) __builtin_trap();
  if (contentOf(first) != contentOf(second)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::cout.setstate(std::ios::failbit);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = scratch(".xml");
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  roundTrip<SFlowStyle>(
      input, [](const std::string& path, SFlowStyle& style) { readFlowStyle(path, style); }, writeFlowStyle);
  roundTrip<SNSDStyle>(
      input, [](const std::string& path, SNSDStyle& style) { readNSDStyle(path, style, true); }, writeNSDStyle);
  SNSDStyle engineStyle;  // as the engine reads it, without MarkSimpleIf
  readNSDStyle(platform::toWindowsPath(input), engineStyle);
  return 0;
}
