// Test helpers: the project fixtures copied into a folder of the test's own,
// with "@ROOT@" in the project files replaced by that folder's Windows-form
// path (so that fixtures can name files by absolute paths).
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "plotra_test/temp_dir.h"

namespace host_test {

inline void copyProjectFixtures(const plotra_test::TempDir& dir) {
  namespace fs = std::filesystem;
  const fs::path source = fs::path(HOST_FIXTURES) / "projects";
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string marker = "@ROOT@";
    for (size_t at = bytes.find(marker); at != std::string::npos; at = bytes.find(marker, at))
      bytes.replace(at, marker.size(), dir.win());
    dir.write(fs::relative(entry.path(), source).string(), bytes);
  }
}

}  // namespace host_test
