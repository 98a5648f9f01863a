/*
 * Paints a CProgressPanel onto small surfaces and checks single pixels and colour counts. Each
 * test initialises its own panel before the first paint, and the expected positions follow from
 * the width and percent handed to paint. Surfaces filled with red tell untouched pixels from
 * painted ones.
 */
#include "host/progress_panel.h"

#include <gtest/gtest.h>

#include "surface_fixture.h"

using namespace host_drawing_test;

TEST(ProgressPanel, BarEndsFollowThePercent) {
  constexpr COLORREF kPanelBorder = 0x646464;
  constexpr COLORREF kBar = 0xFFBE96;
  CProgressPanel panel;
  panel.init();
  for (int percent : {0, 50, 100}) {
    CTestSurface surface(200, 80, kRed);
    // Declared after the surface, so the surface's own objects are in the starting counts and the
    // second count comes before the surface is destroyed.
    CLeakCheck leaks;
    panel.paint(surface.dc(), 200, percent, "Parsing files.");
    // One past the bar's right border, where 180 is the width of 200 less 20: 0 percent gives 9,
    // 50 gives 99 and 100 gives 189.
    int end = 180 * percent / 100 + 9;
    if (percent == 0) {
      EXPECT_EQ(surface.count(0, 0, 200, 80, kBar), 0);
      EXPECT_EQ(surface.at(8, 15), kPanelBorder);
    } else {
      EXPECT_EQ(surface.at(9, 15), kPanelBorder);
      EXPECT_EQ(surface.at(end - 1, 15), kPanelBorder);
      EXPECT_EQ(surface.at(end - 2, 15), kBar);
      EXPECT_EQ(surface.count(end, 7, 200, 23, kBar), 0);
    }
    // The empty part runs from end - 1 to width - 9.
    EXPECT_EQ(surface.at(190, 15), kPanelBorder);
    EXPECT_EQ(surface.at(191, 15), kRed);
    if (percent < 100) {
      EXPECT_EQ(surface.at(end + 1, 15), kWhite);
    }
    // The status text below the bar.
    EXPECT_GT(surface.count(8, 27, 200, 80, 0xB45028), 0);
  }
}

TEST(ProgressPanel, WithoutStatusItAsksToWaitOnTwoLines) {
  CProgressPanel panel;
  panel.init();
  CTestSurface surface(300, 100);
  panel.paint(surface.dc(), 300, 0, "");
  // Text on both lines: the second starts one "Processing..." height lower.
  int rows = 0;
  for (int y = 27; y < 100; ++y) rows += surface.count(0, y, 300, y + 1, 0xB45028) > 0 ? 1 : 0;
  EXPECT_GT(rows, 20);
  CTestSurface narrow(20, 100, kRed);
  panel.paint(narrow.dc(), 20, 50, "x");
  EXPECT_EQ(narrow.count(0, 0, 20, 27, kRed), 20 * 27);  // no bar
}

TEST(ProgressPanel, TheFirstPaintAfterAMarkClearsTheArea) {
  CProgressPanel panel;
  panel.init();
  CTestSurface surface(100, 100, kRed);
  panel.markFirstPaint();
  panel.paint(surface.dc(), 100, 10, "x");
  EXPECT_EQ(surface.at(99, 99), kWhite);
  // Red again, so that a second clearing would turn the far corner white: one mark serves one
  // paint.
  surface.fillWith(kRed);
  panel.paint(surface.dc(), 100, 10, "x");
  EXPECT_EQ(surface.at(99, 99), kRed);
}
