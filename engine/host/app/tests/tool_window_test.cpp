// The tool window as a connector paints it: the welcome animation, the
// stopped page with the start page below it, the views, the total size.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "app_test_support.h"
#include "host/plotra_api.h"
#include "host/plotra_library.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "plotra_test/canvas.h"
#include "plotra_test/temp_dir.h"

namespace {

class ToolWindowTest : public app_test::CEngineLibraryTest {
 protected:
  void SetUp() override {
    // The help pages this system installs.
    std::filesystem::copy(std::string(PLOTRA_SOURCE_DIR) + "/content/CorvexaHelp",
                          install_.host("CorvexaHelp"));
    CEngineLibraryTest::SetUp();
  }
  // The topmost row holding a pixel of exactly this colour, -1 when none.
  int topRowOf(COLORREF color) {
    for (int y = 0; y < canvas_.height(); ++y)
      for (int x = 0; x < canvas_.width(); ++x)
        if (canvas_.at(x, y) == color) return y;
    return -1;
  }
};

TEST_F(ToolWindowTest, TheWelcomeLinesSlideUpAndDarkenOverFortyPaintsWhileTheRefreshFlagStaysSet) {
  load();
  EXPECT_TRUE(refresh());
  // Paint 5: "Welcome to" at y 46 in (163, 195, 153); paint 12: the name at
  // y 64 in (232, 240, 229).
  for (int i = 1; i <= 12; ++i) {
    paint();
    refreshed();
    EXPECT_TRUE(refresh());
    if (i == 5) {
      EXPECT_GE(topRowOf(RGB(163, 195, 153)), 46);
      EXPECT_LT(topRowOf(RGB(163, 195, 153)), 46 + 10);
    }
  }
  EXPECT_GE(topRowOf(RGB(232, 240, 229)), 64);
  EXPECT_LT(topRowOf(RGB(232, 240, 229)), 64 + 10);
  for (int i = 13; i < 40; ++i) {
    paint();
    refreshed();
    EXPECT_TRUE(refresh()) << i;
  }
  paint();
  refreshed();
  EXPECT_FALSE(refresh());
}

TEST_F(ToolWindowTest, StoppedTheWindowShowsTheStoppedPageAndTheStartPageSizesIt) {
  load();
  runOutWelcome();
  stopCorvexa();
  paint();
  for (int x = 0; x < canvas_.width(); ++x) ASSERT_EQ(canvas_.at(x, 50), 0x646464u) << x;
  EXPECT_NE(canvas_.at(27, 24), 0xFFFFFFu);  // the shaded square
  EXPECT_GT(getTotalSizeX(), 20);
  EXPECT_GT(getTotalSizeY(), 60);
  const int width = getTotalSizeX();

  // A press on the first link follows it.
  EXPECT_EQ(mouseLButtonDown(25, 68), 1);
  paint();
  EXPECT_NE(getTotalSizeX(), width);
}

// A window of more than one band is painted only in the bands of the rows
// its DC lets through, those rows as a paint of the whole window gives them;
// a DC that lets nothing through still has the view laid out.
TEST_F(ToolWindowTest, ATallWindowIsPaintedOnlyWhereItsDCLetsThrough) {
  load();
  runOutWelcome();
  stopCorvexa();
  constexpr int kWidth = 300, kHeight = 8000;  // two bands
  constexpr COLORREF kGrey = 0x808080;
  plotra_test::Canvas nothing(kWidth, kHeight, kGrey);
  IntersectClipRect(nothing.dc(), 0, 0, 0, 0);
  PlotraDrawByHDC(nothing.dc(), 0, 0, kWidth, kHeight);
  EXPECT_GT(getTotalSizeY(), 60);
  EXPECT_EQ(nothing.inked(kGrey).top, -1);

  plotra_test::Canvas whole(kWidth, kHeight);
  PlotraDrawByHDC(whole.dc(), 0, 0, kWidth, kHeight);
  // The stopped page at the top, a band's edge, the main bar at the bottom.
  int inked = 0;
  for (const auto& [top, bottom] : {std::pair{0, 120}, std::pair{6900, 7100}, std::pair{7950, kHeight}}) {
    SCOPED_TRACE("rows " + std::to_string(top) + " to " + std::to_string(bottom));
    plotra_test::Canvas part(kWidth, kHeight, kGrey);
    IntersectClipRect(part.dc(), 0, top, kWidth, bottom);
    PlotraDrawByHDC(part.dc(), 0, 0, kWidth, kHeight);
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const bool inside = y >= top && y < bottom;
        differing += part.at(x, y) != (inside ? whole.at(x, y) : kGrey);
        inked += inside && whole.at(x, y) != 0xFFFFFF;
      }
    EXPECT_EQ(differing, 0);
  }
  EXPECT_GT(inked, 0);
}

TEST_F(ToolWindowTest, WhilePausedTheViewIsDrawnAsWhileRunning) {
  load();
  runOutWelcome();
  pauseCorvexa();
  paint();
  // The view has nothing to show yet: only the bars are drawn, the view's
  // at the top and the main bar's row at the bottom, and the total size is
  // the view's bar with the room of its two titles, and the main bar.
  EXPECT_EQ(getTotalSizeX(), 0);
  EXPECT_EQ(getTotalSizeY(), 28 + 8 + 26);
  EXPECT_EQ(canvas_.inked().top, 0);
}

// A stored value the engine cannot use is read as its default: the engine
// starts running the Active File view with the one-row main bar and paints
// them as with nothing stored.
TEST_F(ToolWindowTest, AStoredValueOutsideItsRangeStillLeavesAWorkingView) {
  const struct {
    const char* name;
    DWORD stored;
  } cases[] = {
      {"Active Type", 9},  {"Active Type", static_cast<DWORD>(-1)}, {"RunState", 5},
      {"Drawing Contents", 99}, {"Show Main Control", 7},        {"OpenDelay", static_cast<DWORD>(-20)},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(std::string(entry.name) + " = " + std::to_string(static_cast<int>(entry.stored)));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Corvexa", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr),
              ERROR_SUCCESS);
    RegSetValueEx(key, entry.name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&entry.stored), sizeof entry.stored);
    RegCloseKey(key);
    load();
    EXPECT_EQ(getActiveType(), 0);
    EXPECT_EQ(getCorvexaState(), 2);
    EXPECT_EQ(getDrawingContents(), 0);
    EXPECT_EQ(getOpenDelay(), 1000);
    runOutWelcome();
    paint();
    // The Active File view's bar and titles over the main bar's one row.
    EXPECT_EQ(getTotalSizeY(), 28 + 8 + 26);
    EXPECT_EQ(canvas_.inked().top, 0);
    unloadEngineLibrary();
    RegDeleteTree(HKEY_CURRENT_USER, "Software\\Corvexa");
  }
}

}  // namespace
