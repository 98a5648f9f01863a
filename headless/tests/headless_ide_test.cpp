// The headless IDE host over the engine, in the process: the sample
// solution opened, a file activated, the pass waited for, the view painted,
// an element clicked, and the scroll bars kept in line with the content.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "analysis/class_record.h"
#include "headless/headless_ide.h"
#include "headless/headless_options.h"
#include "host/active_view_bar.h"
#include "host/active_view_engine.h"
#include "host/plotra_api.h"
#include "host/plotra_app.h"
#include "host/plotra_library.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "plotra_test/temp_dir.h"

namespace {

const std::string kSample = std::string(PLOTRA_SOURCE_DIR) + "/samples/Warehouse";

// The box of the element of that name, searched depth first.
const SElementBox* findBox(const ElementTree& tree, const std::string& name) {
  for (const SElementBox& box : tree) {
    if (box.element != nullptr && box.element->name == name) return &box;
    if (const SElementBox* inner = findBox(box.children, name)) return inner;
  }
  return nullptr;
}

struct SRange {
  int minimum = -1;
  int maximum = -1;
  bool operator==(const SRange& other) const { return minimum == other.minimum && maximum == other.maximum; }
};
std::ostream& operator<<(std::ostream& out, const SRange& range) {
  return out << "[" << range.minimum << ", " << range.maximum << "]";
}

class HeadlessIdeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An install folder of the test's own: the engine writes its setting
    // files there when it unloads.
    std::filesystem::copy(std::string(PLOTRA_SOURCE_DIR) + "/content", install_.path(),
                          std::filesystem::copy_options::recursive);
    platform::setInstallFolder(install_.win());
    loadEngineLibrary();
    headless::CHeadlessIde::SSettings settings;
    settings.width = 1000;
    settings.height = 760;
    settings.timeoutMs = timeoutMs_;
    settings.started = std::chrono::steady_clock::now() - startedAgo_;
    ide_ = std::make_unique<headless::CHeadlessIde>(settings);
    std::string error;
    ASSERT_TRUE(ide_->openSolution(kSample + "/Warehouse.sln", error)) << error;
  }
  void TearDown() override {
    // The engine first: it keeps the address of the window's handle.
    unloadEngineLibrary();
    ide_.reset();
    platform::setInstallFolder("");
  }

  void show(const std::string& file) {
    std::string error;
    ASSERT_TRUE(ide_->showView(0, kSample + "/src/" + file, 0, error)) << error;
  }
  const CElementPanels& panels() { return theApp().activeFileView()->panels(); }
  SRange range(int bar) {
    SRange range;
    GetScrollRange(ide_->window(), bar, &range.minimum, &range.maximum);
    return range;
  }
  // The range a bar has when the content is larger than the client: the
  // room to scroll; none when it fits.
  static SRange expected(int total, int client) { return {0, total > client ? total - client : 0}; }

  int timeoutMs_ = 120000;
  std::chrono::milliseconds startedAgo_{0};  // how long the run had run when the host was made
  plotra_test::ScopedRegistry registry_;
  plotra_test::TempDir install_;
  std::unique_ptr<headless::CHeadlessIde> ide_;
};

TEST_F(HeadlessIdeTest, AClickOnAnElementOfTheShownFileOpensItsDefinition) {
  show("inventory.cpp");
  EXPECT_EQ(ide_->caption(), "Corvexa - inventory.cpp");
  const SElementBox* receive = findBox(panels().tree(0), "receive");
  ASSERT_NE(receive, nullptr);
  // The middle of the box's title, beside any roll marker; the view is not
  // scrolled, so diagram and window points are the same.
  const int marker = receive->sections().titleMarkerSize;
  const int x = receive->x + marker + (receive->width - marker) / 2;
  const int y = receive->y + receive->titleHeight / 2;
  ASSERT_LT(y, 760);

  // The picture shows the box where the engine placed it.
  const platform::CSurface* surface = platform::windowSurface(ide_->window());
  ASSERT_NE(surface, nullptr);
  int inked = 0;
  for (int py = receive->y; py < receive->y + receive->titleHeight; ++py)
    for (int px = receive->x; px < receive->x + receive->width; ++px) inked += surface->pixel(px, py) != 0xFFFFFF;
  EXPECT_GT(inked, receive->width);

  // The view answers a click only while its worker's poll does not hold the
  // analysis lock; a user clicks again.
  for (int attempt = 0; attempt < 20 && !ide_->lastOpened(); ++attempt) ide_->click(x, y);
  ASSERT_TRUE(ide_->lastOpened());
  const std::string source = kSample + "/src/inventory.cpp";
  EXPECT_EQ(ide_->lastOpened()->path, platform::toWindowsPath(source));
  EXPECT_EQ(ide_->lastOpened()->line, headless::lineContaining(source, "void Inventory::receive("));

  // The bar's swap button asks the IDE for the partner file, which the
  // engine names upper-cased; the host finds it on disk.
  const int swapX = theApp().activeFileView()->bar().swapButton().x + 5;
  EXPECT_EQ(ide_->click(swapX, 10),
            std::vector<std::string>{"open the partner file " + kSample + "/src/inventory.h"});

  // Empty room opens nothing, and says so.
  const std::vector<std::string> nothing = ide_->click(990, 400);
  ASSERT_EQ(nothing.size(), 1u);
  EXPECT_NE(nothing[0].find("opens nothing"), std::string::npos) << nothing[0];
}

TEST_F(HeadlessIdeTest, TheScrollRangesFollowTheContentSize) {
  show("inventory.cpp");
  const HWND window = ide_->window();
  int width = getTotalSizeX();
  int height = getTotalSizeY();
  ASSERT_GT(height, 760);  // the sample file's panels are taller than the window
  ASSERT_LT(width, 1000);
  EXPECT_EQ(range(SB_VERT), expected(height, 760));
  EXPECT_EQ(range(SB_HORZ), SRange({0, 0}));

  // Narrower and lower than the content: both bars, each with the room the
  // client area keeps beside the other.
  const int narrow = width / 2;
  ide_->resize(narrow, 400);
  std::string error;
  ASSERT_TRUE(ide_->waitUntilQuiet(error)) << error;
  width = getTotalSizeX();
  height = getTotalSizeY();
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, narrow - bar);
  EXPECT_EQ(client.bottom, 400 - bar);
  EXPECT_EQ(range(SB_HORZ), expected(width, narrow - bar));
  EXPECT_EQ(range(SB_VERT), expected(height, 400 - bar));
  SendMessage(window, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(GetScrollPos(window, SB_VERT), height - (400 - bar));

  // Another file, another content size: the ranges follow, from the top.
  show("commands.cpp");
  EXPECT_NE(getTotalSizeY(), height);
  EXPECT_EQ(range(SB_VERT), expected(getTotalSizeY(), 400 - bar));
  EXPECT_EQ(range(SB_HORZ), expected(getTotalSizeX(), narrow - bar));
  EXPECT_EQ(GetScrollPos(window, SB_VERT), 0);

  // Larger than the content: no bars.
  ide_->resize(2000, 2000);
  ASSERT_TRUE(ide_->waitUntilQuiet(error)) << error;
  ASSERT_LT(getTotalSizeX(), 2000);
  ASSERT_LT(getTotalSizeY(), 2000);
  EXPECT_EQ(range(SB_HORZ), SRange({0, 0}));
  EXPECT_EQ(range(SB_VERT), SRange({0, 0}));
}

// The program sizes a picture to its view's content: grown to it from a
// size that needed both bars, the window shows the whole flow chart (whose
// layout does not follow the window) with no bar.
TEST_F(HeadlessIdeTest, AWindowAsLargeAsItsContentShowsItWholeWithoutBars) {
  const std::string source = kSample + "/src/commands.cpp";
  std::string error;
  ide_->resize(200, 150);
  ASSERT_TRUE(ide_->showView(3, source, headless::lineContaining(source, "int runScript(") + 1, error)) << error;
  const int width = getTotalSizeX();
  const int height = getTotalSizeY();
  ASSERT_GT(width, 200);
  ASSERT_GT(height, 150);
  const HWND window = ide_->window();
  EXPECT_NE(range(SB_HORZ), SRange({0, 0}));
  EXPECT_NE(range(SB_VERT), SRange({0, 0}));

  ide_->resize(width, height);
  ASSERT_TRUE(ide_->waitUntilQuiet(error)) << error;
  ASSERT_EQ(getTotalSizeX(), width);
  ASSERT_EQ(getTotalSizeY(), height);
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, width);
  EXPECT_EQ(client.bottom, height);
  EXPECT_EQ(range(SB_HORZ), SRange({0, 0}));
  EXPECT_EQ(range(SB_VERT), SRange({0, 0}));
}

// The window's picture, as one number.
uint64_t pictureHash(HWND window) {
  const platform::CSurface* surface = platform::windowSurface(window);
  uint64_t hash = 1469598103934665603ull;
  for (int y = 0; y < surface->height(); ++y)
    for (int x = 0; x < surface->width(); ++x) hash = (hash ^ surface->pixel(x, y)) * 1099511628211ull;
  return hash;
}

// Pausing makes the active view forget its file and closing the solution
// makes every view forget theirs: shown again after a start or a reopen, the
// file is waited for and painted as before, not left to the empty view.
TEST_F(HeadlessIdeTest, AFileShownAgainAfterPauseOrReopenLooksAsBefore) {
  for (int type : {0, 3}) {
    SCOPED_TRACE("type " + std::to_string(type));
    const std::string file = kSample + "/src/commands.cpp";
    const int line = type == 3 ? headless::lineContaining(file, "int runScript(") + 1 : 0;
    std::string error;
    ASSERT_TRUE(ide_->showView(type, file, line, error)) << error;
    const uint64_t shown = pictureHash(ide_->window());

    ide_->pause();
    ASSERT_TRUE(ide_->waitUntilQuiet(error)) << error;
    ide_->start();
    ASSERT_TRUE(ide_->showView(type, file, line, error)) << error;
    EXPECT_EQ(pictureHash(ide_->window()), shown);
    EXPECT_EQ(ide_->caption(), "Corvexa - commands.cpp");

    ASSERT_TRUE(ide_->closeSolution(error)) << error;
    ASSERT_TRUE(ide_->openSolution(kSample + "/Warehouse.sln", error)) << error;
    ASSERT_TRUE(ide_->showView(type, file, line, error)) << error;
    EXPECT_EQ(pictureHash(ide_->window()), shown);
  }
}

// A view counts as painted only after several steps of the message loop of
// at least 10 ms each, so a wait of a millisecond always runs out.
class HeadlessIdeTimeoutTest : public HeadlessIdeTest {
 protected:
  HeadlessIdeTimeoutTest() { timeoutMs_ = 1; }
};

TEST_F(HeadlessIdeTimeoutTest, AWaitThatRunsOutSaysWhatItWaitedFor) {
  std::string error;
  EXPECT_FALSE(ide_->showView(0, kSample + "/src/main.cpp", 0, error));
  // What follows depends on how far the engine came: the analysis with its
  // progress, or the file not yet shown.
  EXPECT_EQ(error.rfind("timed out after 1 ms waiting for the ", 0), 0u) << error;
}

// The limit is wall time of the whole run: what the program spent before it
// made the host (loading the engine, reading the project) counts.
class HeadlessIdeLateStartTest : public HeadlessIdeTest {
 protected:
  HeadlessIdeLateStartTest() {
    timeoutMs_ = 60000;
    startedAgo_ = std::chrono::seconds(61);
  }
};

TEST_F(HeadlessIdeLateStartTest, TheLimitCountsFromTheRunsStart) {
  std::string error;
  EXPECT_FALSE(ide_->showView(0, kSample + "/src/main.cpp", 0, error));
  EXPECT_EQ(error.rfind("timed out after 60 s waiting for the ", 0), 0u) << error;
}

}  // namespace
