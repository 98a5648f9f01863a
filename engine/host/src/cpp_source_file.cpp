#include "host/cpp_source_file.h"

#include "platform/paths.h"

bool isCppSourceFile(const std::string& path) {
  const std::string upper = platform::toUpperAscii(path);
  auto endsWith = [&](const char* ending, size_t length) {
    return upper.size() >= length + 1 && upper.compare(upper.size() - length, length, ending) == 0;
  };
  // Each ending needs at least one character in front of it: ".c" alone is
  // not a source.
  return endsWith(".CPP", 4) || endsWith(".CC", 3) || endsWith(".C", 2);
}
