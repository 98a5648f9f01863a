/*
 * Runs a CChangeWatch against real files in a temporary folder and checks which paths it reports
 * after each kind of change. The test registers its paths, takes a first look to show that nothing
 * is pending, then makes one change at a time and looks twice. A look consumes what it reports, so
 * the order of changes and looks matters.
 */
#include "platform/change_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "plotra_test/temp_dir.h"

using platform::CChangeWatch;

namespace {

// The watched paths a look says may have changed, in order.
std::string changed(CChangeWatch& watch, const std::vector<std::string>& paths) {
  // Takes exactly one look, however many paths are asked about, since a second look would find the
  // changes already told.
  const CChangeWatch::SChanges changes = watch.look();
  std::string out = changes.all ? "all:" : "";
  for (const std::string& path : paths)
    if (changes.mayHaveChanged(watch, path)) out += " " + path.substr(path.rfind('\\') + 1);
  return out;
}

}  // namespace

TEST(ChangeWatch, TellsWhichWatchedFilesChangedSinceTheLastLook) {
  plotra_test::TempDir dir;
  dir.write("a.cpp", "int a;\n");
  dir.write("b.h", "int b;\n");
  dir.write("sub/c.h", "int c;\n");
  // d.h does not exist yet; watching it must still succeed, so that its creation can be seen
  // later.
  const std::vector<std::string> paths = {dir.win("a.cpp"), dir.win("b.h"), dir.win("sub\\c.h"), dir.win("d.h")};
  CChangeWatch watch;
  for (const std::string& path : paths) ASSERT_TRUE(watch.watch(path)) << path;
  EXPECT_EQ(changed(watch, paths), "");

  const struct {
    const char* change;
    std::function<void()> make;
    const char* seen;
  } cases[] = {
      {"written", [&] { dir.write("a.cpp", "int a2;\n"); }, " a.cpp"},
      {"only its time moved", [&] {
         // Only the timestamp moves, by two seconds; the content stays the same and the file must
         // still be reported.
         const std::filesystem::path file = dir.host("sub/c.h");
         std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
       }, " c.h"},
      {"saved through a rename, as editors do", [&] {
         dir.write("b.h.new", "int b2;\n");
         std::filesystem::rename(dir.host("b.h.new"), dir.host("b.h"));
       }, " b.h"},
      {"a missing file made", [&] { dir.write("d.h", "int d;\n"); }, " d.h"},
      {"removed", [&] { std::filesystem::remove(dir.host("a.cpp")); }, " a.cpp"},
      {"another file of the folder", [&] { dir.write("other.h", "\n"); }, ""},
  };
  // The cases share one folder and run in order: a.cpp is rewritten first and removed later.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    c.make();
    EXPECT_EQ(changed(watch, paths), c.seen);
    EXPECT_EQ(changed(watch, paths), "");  // told once
  }

  // A file not watched is always to be asked.
  const std::string unwatched = dir.win("e.h");
  EXPECT_TRUE(watch.look().mayHaveChanged(watch, unwatched));

  // A watched folder gone: every file may have changed, and none is watched.
  std::filesystem::remove_all(dir.host("sub"));
  EXPECT_EQ(changed(watch, paths), "all: a.cpp b.h c.h d.h");
  EXPECT_FALSE(watch.watching(paths[0]));
}
