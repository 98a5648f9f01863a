// The main control bar as the connector meets it through the flat API, and
// its view-type selector.
#include <gtest/gtest.h>

#include "host/main_control_bar.h"
#include "app_test_support.h"
#include "host/plotra_api.h"
#include "host/plotra_app.h"
#include "host/plotra_library.h"
#include "platform/files.h"
#include "plotra_test/canvas.h"
#include "plotra_test/temp_dir.h"

namespace {

class MainControlBarTest : public app_test::CEngineLibraryTest {
 protected:
  void SetUp() override {
    CEngineLibraryTest::SetUp();
    loadPastWelcome();
  }
  // Loads the library and paints past its welcome animation.
  void loadPastWelcome() {
    load();
    plotra_test::Canvas welcome(50, 50);
    for (int i = 0; i < 40; ++i) PlotraDrawByHDC(welcome.dc(), 0, 0, 50, 50);
  }
  // A paint of a window of the given width and of 300 pixels' height.
  void paint(int width) {
    plotra_test::Canvas canvas(width, kHeight);
    PlotraDrawByHDC(canvas.dc(), 0, 0, width, kHeight);
  }
  int click(int x, int y) {
    int down = mouseLButtonDown(x, y);
    mouseLButtonUp(x, y);
    return down;
  }

  static constexpr int kHeight = 300;
  // The empty Active File view: its own bar and the room of its two titles.
  static constexpr int kEmptyView = 36;
};

TEST_F(MainControlBarTest, TheSelectorShowsOnlyInAWideEnoughWindow) {
  const int rowMiddle = kHeight - 13;
  paint(200);  // a selector 30 pixels wide from x 118
  EXPECT_EQ(click(130, rowMiddle), 5);
  EXPECT_EQ(click(130, rowMiddle), 5);  // the second press closes it
  paint(183);
  EXPECT_EQ(mouseLButtonDown(130, rowMiddle), 0);
  EXPECT_EQ(mouseLButtonUp(130, rowMiddle), 0);
}

TEST_F(MainControlBarTest, StartPauseAndStopFollowTheRunStateAndReportItsChange) {
  paint(400);
  const int y = kHeight - 13;
  // Running: Start is disabled and its release changes nothing.
  EXPECT_EQ(mouseLButtonDown(13, y), 0);
  EXPECT_EQ(mouseLButtonUp(13, y), 0);
  EXPECT_EQ(getCorvexaState(), 2);
  // Pause is enabled: its release pauses and says the run state changed.
  EXPECT_EQ(mouseLButtonDown(36, y), 0);
  EXPECT_EQ(mouseLButtonUp(36, y), 1001);
  EXPECT_EQ(getCorvexaState(), 1);
  paint(400);
  EXPECT_EQ(mouseLButtonDown(59, y), 0);
  EXPECT_EQ(mouseLButtonUp(59, y), 1001);
  EXPECT_EQ(getCorvexaState(), 0);
}

TEST_F(MainControlBarTest, TheControlButtonsHideAndShowTheBarAndAHiddenBarLetsPressesThrough) {
  pauseCorvexa();
  paint(400);
  EXPECT_EQ(getTotalSizeY(), kEmptyView + 26);
  // One row: the Down Control button (at width - 48) hides it.
  EXPECT_EQ(mouseLButtonDown(400 - 48 + 10, kHeight - 13), 0);
  mouseLButtonUp(400 - 48 + 10, kHeight - 13);
  paint(400);
  EXPECT_EQ(getTotalSizeY(), kEmptyView);
  // Hidden: a press beside the Control button reaches the view, also in the
  // bottom row (no element there: 3).
  EXPECT_EQ(mouseLButtonDown(5, kHeight - 5), 3);
  mouseLButtonUp(5, kHeight - 5);
  // The Control button shows one row again after its release.
  EXPECT_EQ(mouseLButtonDown(400 - 24 + 10, kHeight - 13), 0);
  EXPECT_EQ(mouseLButtonUp(400 - 24 + 10, kHeight - 13), 0);
  paint(400);
  EXPECT_EQ(getTotalSizeY(), kEmptyView + 26);
  EXPECT_EQ(mouseLButtonDown(5, kHeight - 5), 0);  // the bar's row takes it now
  mouseLButtonUp(5, kHeight - 5);

  // Two rows: the swap button's release opens the partner file; a double
  // click on the selector is not the bar's.
  click(400 - 24 + 10, kHeight - 13);
  paint(400);
  EXPECT_EQ(getTotalSizeY(), kEmptyView + 52);
  const int secondRow = kHeight - 52 + 28 + 10;
  EXPECT_EQ(mouseLButtonDown(20, secondRow), 0);
  EXPECT_EQ(mouseLButtonUp(20, secondRow), 1);
  EXPECT_NE(mouseLButtonDblClk(130, kHeight - 52 + 13), 5);

  // The rows are kept for the next load, also across a load that never had
  // a window (a package that the IDE sites without opening its tool window).
  unloadEngineLibrary();
  loadEngineLibrary();
  unloadEngineLibrary();
  loadPastWelcome();
  paint(400);
  EXPECT_EQ(getTotalSizeY(), kEmptyView + 52);
}

TEST_F(MainControlBarTest, ChoosingATypeInTheSelectorSwitchesToIt) {
  CPlotraApp& app = theApp();
  CMainControlBar bar;
  bar.create(nullptr, &app);
  plotra_test::Canvas canvas(400, kHeight);
  bar.paint(canvas.dc(), 400, kHeight, 0, 0);
  const int header = kHeight - 13;
  ASSERT_EQ(bar.mouseDown(130, header), 5);
  bar.mouseUp(130, header);
  bar.paint(canvas.dc(), 400, kHeight, 0, 0);
  const CDropDownList& list = bar.viewTypeList();
  ASSERT_TRUE(list.isOpen());
  const int relation = list.itemTop(6) + list.itemHeight() / 2;
  bar.mouseMove(130, relation);
  EXPECT_EQ(bar.mouseDown(130, relation), 5);
  EXPECT_EQ(getActiveType(), 6);
}

}  // namespace
