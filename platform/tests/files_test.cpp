#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <tuple>

#include <filesystem>
#include <functional>

#include "platform/files.h"
#include "platform/paths.h"
#include "plotra_test/temp_dir.h"

using namespace platform;

namespace {

// A write that runs out of room: a file-size limit of a few bytes stands in
// for a full disk.
bool writeOnAFullDisk(const std::function<bool()>& write) {
  struct rlimit old;
  if (getrlimit(RLIMIT_FSIZE, &old) != 0) {
    ADD_FAILURE() << "no file-size limit to set";
    return true;
  }
  sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 4;
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool written = write();
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);
  return written;
}

}  // namespace

TEST(Files, StatusAndListing) {
  plotra_test::TempDir dir;
  dir.write("b.cpp", "12345");
  dir.write("A.h", "");
  dir.write("sub/x", "");
  std::optional<FileStatus> st = fileStatus(dir.win("B.CPP"));
  ASSERT_TRUE(st.has_value());
  EXPECT_EQ(st->size, 5);
  EXPECT_GT(st->modified, 1500000000);

  std::vector<DirectoryEntry> entries = listDirectory(dir.win());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "A.h");
  EXPECT_EQ(entries[1].name, "b.cpp");
  EXPECT_EQ(entries[2].name, "sub");
  EXPECT_TRUE(entries[2].isFolder);
  EXPECT_TRUE(listDirectory(dir.win("none")).empty());
}

// A listing in the system's order gives each entry's kind, a link as what
// it names, and finds its folder in any case.
TEST(Files, ListFolderGivesKinds) {
  plotra_test::TempDir dir;
  dir.write("d/f.h", "");
  dir.write("d/sub/x", "");
  ASSERT_EQ(::mkfifo(dir.host("d/pipe").c_str(), 0600), 0);
  ASSERT_EQ(::symlink(dir.host("d/sub").c_str(), dir.host("d/to-sub").c_str()), 0);
  ASSERT_EQ(::symlink(dir.host("d/none").c_str(), dir.host("d/dangling").c_str()), 0);
  std::vector<DirectoryEntry> entries;
  ASSERT_TRUE(listFolder(dir.win("D"), entries));
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  const std::vector<std::tuple<std::string, bool, bool>> expected = {
      {"dangling", false, false}, {"f.h", false, true}, {"pipe", false, false},
      {"sub", true, false},       {"to-sub", true, false}};
  ASSERT_EQ(entries.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(entries[i].name, std::get<0>(expected[i]));
    EXPECT_EQ(entries[i].isFolder, std::get<1>(expected[i])) << entries[i].name;
    EXPECT_EQ(entries[i].isFile, std::get<2>(expected[i])) << entries[i].name;
  }
  EXPECT_FALSE(listFolder(dir.win("d\\f.h"), entries));
  EXPECT_TRUE(entries.empty());
  EXPECT_FALSE(listFolder(dir.win("none"), entries));
}

TEST(Files, ReadsLinesWithEitherLineEnd) {
  plotra_test::TempDir dir;
  dir.write("t.ini", "one\r\ntwo\nthree\r\n\r\nlast");
  auto lines = readTextLines(dir.win("t.ini"));
  ASSERT_TRUE(lines.has_value());
  EXPECT_EQ(*lines, (std::vector<std::string>{"one", "two", "three", "", "last"}));
  EXPECT_FALSE(readTextLines(dir.win("missing.ini")).has_value());
}

TEST(Files, WritesTextWithCrLfThroughReplacement) {
  plotra_test::TempDir dir;
  dir.write("Include.ini", "old");
  // The folder matches without regard to case; the file keeps its own name.
  ASSERT_TRUE(writeTextFile(dir.win("include.ini"), "a\nb\r\nc\n"));
  EXPECT_EQ(dir.read("Include.ini"), "a\r\nb\r\nc\r\n");
  ASSERT_TRUE(writeTextFile(dir.win("new.ini"), ""));
  EXPECT_TRUE(std::filesystem::exists(dir.host("new.ini")));
  // No temporary file is left behind.
  EXPECT_EQ(listDirectory(dir.win()).size(), 2u);
}

TEST(Files, FailedReplacementKeepsTheOldFile) {
  plotra_test::TempDir dir;
  dir.write("keep.xml", "precious");
  std::filesystem::create_directory(dir.host("folder.xml"));
  std::string error;
  EXPECT_FALSE(replaceFile(dir.win("folder.xml"), "x", &error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  EXPECT_FALSE(replaceFile(dir.win("missing\\a.xml"), "x", &error));
  EXPECT_NE(error.find("folder does not exist"), std::string::npos) << error;

  // A write that runs out of room fails, and the file that was there stays
  // whole.
  EXPECT_FALSE(writeOnAFullDisk([&] { return replaceFile(dir.win("keep.xml"), std::string(100, 'x'), &error); }));
  EXPECT_NE(error.find("keep.xml"), std::string::npos) << error;
  EXPECT_EQ(dir.read("keep.xml"), "precious");
  EXPECT_EQ(listDirectory(dir.win()).size(), 2u);  // no temporary file left
}

TEST(Files, InstallFolderCanBeOverridden) {
  std::string found = installFolder();
  EXPECT_EQ(found.rfind("Z:\\", 0), 0u) << found;
  setInstallFolder("Z:\\opt\\plotra\\");
  EXPECT_EQ(installFolder(), "Z:\\opt\\plotra");
  setInstallFolder("");
  EXPECT_EQ(installFolder(), found);
}

TEST(Files, CreatesFolders) {
  plotra_test::TempDir dir;
  EXPECT_TRUE(createFolders(dir.win("a\\b\\c")));
  EXPECT_TRUE(folderExists(dir.win("A\\B\\C")));
  EXPECT_TRUE(createFolders(dir.win("A\\b\\d")));  // reuses "a" in another case
  EXPECT_FALSE(std::filesystem::exists(dir.host("A")));
}

TEST(Files, CreatesOnlyNewFilesAndRemovesOneLeftHalfWritten) {
  plotra_test::TempDir dir;
  dir.write("Point.h", "mine");
  std::string error;
  ASSERT_TRUE(createNewFile(dir.win("Point.cpp"), "a\r\nb", &error)) << error;
  EXPECT_EQ(dir.read("Point.cpp"), "a\r\nb");
  // Anything by that name, in any case, is left alone.
  for (const char* taken : {"Point.h", "POINT.H", "Point.cpp"}) {
    EXPECT_FALSE(createNewFile(dir.win(taken), "x", &error)) << taken;
    EXPECT_NE(error.find(taken), std::string::npos) << error;
  }
  EXPECT_EQ(dir.read("Point.h"), "mine");
  EXPECT_FALSE(createNewFile(dir.win("missing\\a.h"), "x", &error));
  EXPECT_NE(error.find("folder does not exist"), std::string::npos) << error;

  // A write that runs out of room leaves no file behind.
  EXPECT_FALSE(writeOnAFullDisk([&] { return createNewFile(dir.win("big.cpp"), std::string(100, 'x'), &error); }));
  EXPECT_FALSE(std::filesystem::exists(dir.host("big.cpp")));
}
