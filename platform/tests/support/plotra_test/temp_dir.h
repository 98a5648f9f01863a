// Test support: a fresh folder per test, removed afterwards, and a registry
// database of the test's own inside it.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/paths.h"
#include "platform/registry.h"

namespace plotra_test {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plotra-test-XXXXXX").string();
    char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) std::abort();
    path_ = made;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Host path of the folder, or of a name inside it.
  const std::string& path() const { return path_; }
  std::string host(const std::string& relative) const { return path_ + "/" + relative; }
  // Windows-form path ("Z:\tmp\...") of the folder or of a name inside it.
  std::string win(const std::string& relative = "") const {
    std::string base = platform::toWindowsPath(path_);
    if (relative.empty()) return base;
    std::string rel = relative;
    for (char& c : rel)
      if (c == '/') c = '\\';
    return base + "\\" + rel;
  }

  // Writes a file (creating its folders) with exactly these bytes.
  std::string write(const std::string& relative, const std::string& bytes) const {
    std::filesystem::path full = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary);
    out << bytes;
    return full.string();
  }
  std::string read(const std::string& relative) const {
    std::ifstream in(std::filesystem::path(path_) / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 private:
  std::string path_;
};

// Points the registry at a database of this test's own for its lifetime.
class ScopedRegistry {
 public:
  ScopedRegistry() {
    platform::setRegistryFile(dir_.host("registry.db"));
    platform::setLocalMachineWriteDenied(false);
  }
  ~ScopedRegistry() {
    platform::setLocalMachineWriteDenied(false);
    platform::setRegistryFile("");
  }
  std::string file() const { return dir_.host("registry.db"); }

 private:
  TempDir dir_;
};

}  // namespace plotra_test
