/*
 * Checks the two buffering DCs, which collect drawing in memory and copy it to the target when
 * they are destroyed. Each test therefore draws inside an inner block, confirms there that the
 * target is still untouched, and inspects its pixels after the block ends. Callers keep using the
 * target's or diagram's own coordinates throughout. Over a printing DC there is no buffer, and
 * drawing reaches the target at once.
 */
#include "host/clip_memory_dc.h"
#include "host/memory_dc.h"
#include "host/painter.h"

#include <gtest/gtest.h>

#include "surface_fixture.h"

using namespace host_drawing_test;

TEST(MemoryDC, BuffersTheClipBoxAndCopiesItBackMovedByTheOffset) {
  for (int offset : {0, 3}) {
    CTestSurface target(60, 40, kGrey);
    HRGN clip = CreateRectRgn(10, 5, 50, 35);
    SelectClipRgn(target.dc(), clip);
    // SelectClipRgn works with a copy of the region, so the handle can be deleted right away.
    DeleteObject(clip);
    {
      CLeakCheck leaks;
      {
        CMemoryDC buffer(target.dc(), kWhite);
        EXPECT_TRUE(buffer.buffering());
        EXPECT_EQ(buffer.rect().left, 10);
        EXPECT_EQ(buffer.rect().bottom, 35);
        // The offset moves only the copy back: with 3, the red drawn at (10, 5) ends up at (13,
        // 8).
        buffer.offsetX = offset;
        buffer.offsetY = offset;
        // Drawn in the target's coordinates, into the buffer only.
        fillRect(buffer, 10, 5, 12, 7, kRed);
        EXPECT_EQ(target.at(10, 5), kGrey);
        // A painter on the buffer culls against the same box.
        CPainter painter(buffer, 0, kWhite);
        EXPECT_EQ(painter.clipBox().left, 10);
        EXPECT_EQ(painter.clipBox().top, 5);
      }
    }
    EXPECT_EQ(target.at(10 + offset, 5 + offset), kRed) << offset;
    EXPECT_EQ(target.at(12 + offset, 5 + offset), kWhite) << offset;
    EXPECT_EQ(target.at(5, 5), kGrey);
    EXPECT_EQ(target.at(55, 38), kGrey);
  }
}

TEST(ClipMemoryDC, DiagramCoordinatesLandAtTheClientOrigin) {
  CTestSurface target(40, 30, kGrey);
  {
    CLeakCheck leaks;
    {
      CClipMemoryDC buffer(target.dc(), 100, 50, 40, 30, kWhite);
      fillRect(buffer, 100, 50, 102, 51, kRed);
      // The last pixel of the view: (139, 79) less the origin (100, 50) is (39, 29) on the target.
      fillRect(buffer, 139, 79, 140, 80, kRed);
      CPainter painter(buffer, 0, kWhite);
      EXPECT_EQ(painter.clipBox().left, 100);
      EXPECT_EQ(painter.clipBox().right, 140);
      // The box ends at 60 + 39 = 99, one short of the clip box's left edge at 100; ending at 100
      // would count as touching and not be culled.
      EXPECT_TRUE(painter.culled(60, 50, 39, 10));
      EXPECT_EQ(target.at(0, 0), kGrey);
    }
  }
  EXPECT_EQ(target.at(0, 0), kRed);
  EXPECT_EQ(target.at(1, 0), kRed);
  EXPECT_EQ(target.at(2, 0), kWhite);
  EXPECT_EQ(target.at(39, 29), kRed);
  // The whole client area is covered by the copy.
  EXPECT_EQ(target.count(0, 0, 40, 30, kGrey), 0);
}

TEST(ClipMemoryDC, ABandBuffersItsRowsOnlyAndLandsOnTheSameRows) {
  CTestSurface target(40, 30, kGrey);
  {
    CLeakCheck leaks;
    {
      // Rows 10 to 19 of a window scrolled to (100, 50).
      CClipMemoryDC band(target.dc(), 100, 50, 40, 30, 10, 10, kWhite);
      // Deliberately taller than the band: of diagram rows 55 to 79, only 60 to 69 may reach the
      // target.
      fillRect(band, 100, 55, 140, 80, kRed);
      CPainter painter(band, 0, kWhite);
      EXPECT_EQ(painter.clipBox().top, 60);
      EXPECT_EQ(painter.clipBox().bottom, 70);
      EXPECT_TRUE(painter.culled(100, 50, 40, 9));
    }
  }
  EXPECT_EQ(target.count(0, 10, 40, 20, kRed), 40 * 10);
  EXPECT_EQ(target.count(0, 0, 40, 10, kGrey), 40 * 10);
  EXPECT_EQ(target.count(0, 20, 40, 30, kGrey), 40 * 10);
}

TEST(MemoryDCs, OverAPrintingDCDrawStraightOntoIt) {
  CTestSurface target(40, 30, kGrey);
  platform::setPrinting(target.dc(), true);
  {
    CLeakCheck leaks;
    {
      CClipMemoryDC clipBuffer(target.dc(), 100, 50, 40, 30, kWhite);
      EXPECT_FALSE(clipBuffer.buffering());
      EXPECT_EQ(clipBuffer.hdc(), target.dc());
      // No origin shift applies without a buffer, so (0, 0) is the target's own corner.
      fillRect(clipBuffer, 0, 0, 2, 2, kRed);
      EXPECT_EQ(target.at(0, 0), kRed);
    }
    {
      CMemoryDC buffer(target.dc(), kWhite);
      EXPECT_EQ(buffer.hdc(), target.dc());
      fillRect(buffer, 5, 5, 6, 6, kRed);
      EXPECT_EQ(target.at(5, 5), kRed);
    }
  }
  // Nothing was filled with the background, and the target is still usable.
  EXPECT_EQ(target.at(20, 20), kGrey);
  // SetPixel returns the colour it set, so this fails if a destructor had released the target DC.
  EXPECT_EQ(SetPixel(target.dc(), 1, 1, kWhite), kWhite);
  platform::setPrinting(target.dc(), false);
}
