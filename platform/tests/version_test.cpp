/*
 * Reads the version resource of files through the Win32 version calls and compares the number with
 * that of a module known to hold 2.5.0.7. One helper turns a file's resource into a dotted string,
 * or into a word for the step that failed, so that the tests compare plain strings. The first test
 * reads the module and renamed copies of it, the second files that hold no record.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/paths.h"
#include "platform/version.h"
#include "plotra_test/temp_dir.h"

namespace {

// The file version a.b.c.d of a file's version resource, or "none".
std::string fileVersionOf(const std::string& path) {
  // Starts at 1 so that the check below proves the call set it to zero, even for a file without a
  // resource.
  DWORD handle = 1;
  const DWORD size = GetFileVersionInfoSize(path.c_str(), &handle);
  EXPECT_EQ(handle, 0u);
  if (size == 0) return "none";
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfo(path.c_str(), 0, size, block.data())) return "unreadable";
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValue(block.data(), "\\", &value, &length) || length != sizeof(VS_FIXEDFILEINFO)) return "no root";
  const auto* info = static_cast<const VS_FIXEDFILEINFO*>(value);
  return std::to_string(info->dwFileVersionMS >> 16) + "." + std::to_string(info->dwFileVersionMS & 0xFFFF) + "." +
         std::to_string(info->dwFileVersionLS >> 16) + "." + std::to_string(info->dwFileVersionLS & 0xFFFF);
}

TEST(VersionTest, TheRecordCompiledIntoAModuleIsReadFromItsFileUnderEitherName) {
  plotra_test::TempDir dir;
  std::filesystem::copy_file(PLOTRA_VERSIONED_MODULE, dir.host("Versioned.dll"));
  std::filesystem::copy_file(PLOTRA_VERSIONED_MODULE, dir.host("libShared.so"));
  EXPECT_EQ(fileVersionOf(platform::toWindowsPath(PLOTRA_VERSIONED_MODULE)), "2.5.0.7");
  EXPECT_EQ(fileVersionOf(dir.win("Versioned.dll")), "2.5.0.7");
  // Named as Windows names it, the module is the host's shared library.
  EXPECT_EQ(fileVersionOf(dir.win("SHARED.DLL")), "2.5.0.7");
}

TEST(VersionTest, FilesWithoutARecordHaveNoVersion) {
  plotra_test::TempDir dir;
  dir.write("text.dll", "not a module");
  dir.write("short.dll", "\x7f" "ELF");
  // The test program itself is a module without a record.
  for (const std::string& path : {dir.win("text.dll"), dir.win("short.dll"), dir.win("missing.dll"),
                                  platform::toWindowsPath("/proc/self/exe")})
    EXPECT_EQ(fileVersionOf(path), "none") << path;
  unsigned char block[sizeof(VS_FIXEDFILEINFO)] = {};
  EXPECT_FALSE(GetFileVersionInfo(dir.win("text.dll").c_str(), 0, sizeof block, block));
  // One byte short of the fixed record, so the call must fail although this module has a resource.
  EXPECT_FALSE(GetFileVersionInfo(platform::toWindowsPath(PLOTRA_VERSIONED_MODULE).c_str(), 0, sizeof block - 1, block));
}

}  // namespace
