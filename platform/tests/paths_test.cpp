/*
 * Checks how Windows style paths are translated to the host and back, and how they find files
 * there. The first tests work on the text of a path alone. The later ones build real files in a
 * temporary folder, because matching names without regard to case depends on what the folder
 * holds. They read the contents back to tell which of several similar names was opened.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/files.h"
#include "platform/paths.h"
#include "plotra_test/temp_dir.h"

using namespace platform;

TEST(Paths, MapsHostPathsToDriveZAndBack) {
  struct Case {
    const char* host;
    const char* windows;
  } cases[] = {
      {"/home/a/b.cpp", "Z:\\home\\a\\b.cpp"},
      {"/", "Z:\\"},
      {"/a//b/./c/../d.h", "Z:\\a\\b\\d.h"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toWindowsPath(c.host), c.windows) << c.host;
  }
  // Going back, either slash and either case of the drive letter will do, and a path without a
  // drive keeps its rooted or relative form. Only drive Z has a place on the host, so C: gives no
  // path at all.
  EXPECT_EQ(toHostPath("Z:\\home\\a\\b.cpp"), "/home/a/b.cpp");
  EXPECT_EQ(toHostPath("z:/home/a"), "/home/a");
  EXPECT_EQ(toHostPath("\\rooted\\x.h"), "/rooted/x.h");
  EXPECT_EQ(toHostPath("rel\\x.h"), "rel/x.h");
  EXPECT_EQ(toHostPath("C:\\Windows\\x.h"), std::nullopt);
}

TEST(Paths, FullPathIsLexical) {
  struct Case {
    const char* path;
    const char* base;
    const char* full;
  } cases[] = {
      {"..\\inc\\a.h", "Z:\\p\\src", "Z:\\p\\inc\\a.h"},
      {".\\a.h", "Z:\\p", "Z:\\p\\a.h"},
      {"a/b/../c.h", "Z:\\p", "Z:\\p\\a\\c.h"},
      {"C:\\x\\..\\y", "Z:\\p", "C:\\y"},
      {"\\root\\f.h", "Z:\\p", "Z:\\root\\f.h"},
      {"..\\..\\..", "Z:\\p", "Z:\\"},
  };
  // The folders named need not exist. "..\inc\a.h" drops "src" from the base, and climbing past
  // the root, as "..\..\.." does from Z:\p, stops at Z:\.
  for (const Case& c : cases) EXPECT_EQ(fullWindowsPath(c.path, c.base), c.full) << c.path;
  EXPECT_TRUE(isAbsoluteWindowsPath("c:\\a"));
  EXPECT_TRUE(isAbsoluteWindowsPath("\\\\server\\share"));
  EXPECT_FALSE(isAbsoluteWindowsPath("a\\b"));
  EXPECT_EQ(fileNamePart("Z:\\a\\b.cpp"), "b.cpp");
  EXPECT_EQ(folderPart("Z:\\a\\b.cpp"), "Z:\\a");
}

TEST(Paths, APlainFileNameStaysOneFileOfItsFolder) {
  // Dots are special only when the whole name is "." or "..", so "..." and "x.." pass, and so do
  // bytes outside ASCII.
  for (const char* name : {"dark", "my theme", "a.b", "...", "x..", "\xC3\xA9t\xC3\xA9"})
    EXPECT_TRUE(isPlainFileName(name)) << name;
  // Refused are the empty name, the two folder names, separators, the drive colon, wildcards and
  // other reserved signs, and control characters such as a tab.
  for (const char* name : {"", ".", "..", "..\\up", "a/b", "c:x", "what?", "a*", "\"q\"", "<", ">", "a|b", "tab\there"})
    EXPECT_FALSE(isPlainFileName(name)) << name;
}

TEST(Paths, ResolvesEachComponentWithoutRegardToCase) {
  plotra_test::TempDir dir;
  dir.write("Src/Main.CPP", "main");
  dir.write("Src/stdafx.h", "pch");
  // Names that differ only in case: the exact one wins, else the first in
  // byte order ("INC" < "Inc" < "inc").
  dir.write("Inc/x.h", "Inc");
  // This needs a host file system that tells case apart, or the two folders would be one.
  dir.write("inc/x.h", "inc");
  dir.write("dup/A.h", "upper");
  dir.write("dup/a.h", "lower");

  struct Case {
    const char* relative;
    const char* expected;  // content of the file opened, or nullptr for none
  } cases[] = {
      {"Src\\Main.CPP", "main"}, {"src\\main.cpp", "main"}, {"SRC\\StdAfx.H", "pch"},
      {"inc\\x.h", "inc"},       {"Inc\\x.h", "Inc"},       {"INC\\X.H", "Inc"},
      {"dup\\a.h", "lower"},     {"dup\\A.h", "upper"},     {"DUP\\a.H", "upper"},
      // the folder as written, only the name in another case
      {"Src\\MAIN.cpp", "main"}, {"Inc\\X.H", "Inc"},       {"dup\\a.H", "upper"},
      {"Src\\missing.h", nullptr}, {"nowhere\\Main.cpp", nullptr},
  };
  // The content shows which file won. For "dup\a.H" no name matches exactly, and 'A' (0x41) sorts
  // before 'a' (0x61), so A.h is opened and gives "upper".
  for (const Case& c : cases) {
    std::optional<std::string> bytes = readFileBytes(dir.win(c.relative));
    if (c.expected == nullptr) {
      EXPECT_FALSE(bytes.has_value()) << c.relative;
    } else {
      ASSERT_TRUE(bytes.has_value()) << c.relative;
      EXPECT_EQ(*bytes, c.expected) << c.relative;
    }
  }
}

TEST(Paths, OnlyRegularFilesOpen) {
  plotra_test::TempDir dir;
  // Opening a pipe for reading normally waits for a writer. None ever comes here, so a plain open
  // would hang the test.
  ASSERT_EQ(::mkfifo(dir.host("pipe").c_str(), 0644), 0);
  dir.write("folder/f.h", "x");
  ReadFile file;
  EXPECT_FALSE(file.open(dir.win("pipe")));  // must not block either
  EXPECT_FALSE(file.open(dir.win("FOLDER")));
  EXPECT_FALSE(fileExists(dir.win("pipe")));
  EXPECT_FALSE(pathExists(dir.win("pipe")));
  EXPECT_FALSE(fileStatus(dir.win("pipe")).has_value());
  EXPECT_TRUE(pathExists(dir.win("Folder")));
  EXPECT_TRUE(folderExists(dir.win("Folder")));
  EXPECT_FALSE(fileExists(dir.win("Folder")));
  // The same object is used again after failed opens, which must not leave it unusable.
  EXPECT_TRUE(file.open(dir.win("folder\\F.H")));
  // Opened by the case-blind search or as written, the file reads alike and
  // tells its own status; a closed file has none.
  std::optional<FileStatus> status = file.status();
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->size, 1);
  EXPECT_EQ(status->modified, fileStatus(dir.win("folder\\f.h"))->modified);
  char byte = 0;
  EXPECT_EQ(file.read(&byte, 1), 1u);
  EXPECT_EQ(byte, 'x');
  // Opening again without closing starts at the beginning: the one byte was already read, yet the
  // next read delivers it again.
  EXPECT_TRUE(file.open(dir.win("folder\\f.h")));
  EXPECT_EQ(file.read(&byte, 1), 1u);
  file.close();
  EXPECT_FALSE(file.status().has_value());
  EXPECT_FALSE(file.open(dir.win("folder\\g.h")));
  EXPECT_FALSE(file.open(dir.win("none\\f.h")));
}
