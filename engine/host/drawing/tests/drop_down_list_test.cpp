#include "host/drop_down_list.h"

#include <gtest/gtest.h>

#include <string>

#include "drop_down_track.h"
#include "surface_fixture.h"
#include "test_window.h"

using namespace host_drawing_test;

namespace {

constexpr COLORREF kHoverBack = 0xC86400;

struct CountingList : CDropDownList {
  int clicks = 0;
  void clicked() override { ++clicks; }
};

// A list with its header 120 x 20 at (10, y) on a 200 x 300 surface, painted
// at origin (0, 0).
class DropDown : public ::testing::Test {
 protected:
  void make(int items, int y = 10, bool upward = false) {
    list.create(nullptr, 10, y, 120, 20, kBlack, kBorder, kWhite, kWhite, kHoverBack);
    list.opensUpward = upward;
    for (int i = 0; i < items; ++i) list.addItem("Item " + std::to_string(i));
  }
  void paint() {
    surface.fillWith(0x00FF00);
    CLeakCheck leaks;
    list.paint(surface.dc(), 0, 0);
  }
  // Opens the list with a press on the header and paints it.
  void open() {
    ASSERT_TRUE(list.mouseDown(11, list.y + 1));
    list.mouseUp();
    ASSERT_TRUE(list.isOpen());
    paint();
  }
  int rowMiddle(int index) const { return list.itemTop(index) + list.itemHeight() / 2; }
  // Text pixels in the header, left of the separator and the arrow.
  int headerText() const { return surface.count(12, list.y + 2, 98, list.y + 18, kBlack); }

  CTestSurface surface{200, 300};
  CountingList list;
};

}  // namespace

TEST(DropDownTrack, RowFromThePointHeldToTheListAndGuardedAgainstAZeroDivisor) {
  struct Case {
    int y, zoneTop, zoneHeight, items, visible, current, expected;
  };
  for (const Case& c : {
           Case{131, 100, 161, 20, 10, 5, 0},   // top of the track
           Case{181, 100, 161, 20, 10, 5, 5},   // half way: 10 * 50 / 100
           Case{231, 100, 161, 20, 10, 0, 10},  // bottom
           Case{400, 100, 161, 20, 10, 0, 10},  // past the end: held
           Case{100, 100, 161, 20, 10, 3, 0},   // above the track: held at 0
           Case{120, 100, 61, 20, 10, 7, 7},    // nothing to divide by: kept
           Case{140, 100, 41, 20, 10, 7, 0},    // a negative divisor, held
       })
    EXPECT_EQ(host_drawing::trackFirstVisible(c.y, c.zoneTop, c.zoneHeight, c.items, c.visible,
                                              c.current),
              c.expected)
        << c.y << " " << c.zoneHeight;
}

TEST_F(DropDown, HeaderShowsTheSelectedItemOrNothing) {
  make(0);
  paint();
  EXPECT_EQ(headerText(), 0);
  EXPECT_EQ(surface.at(10 + 60, 10), kBlack);   // the outer frame
  EXPECT_EQ(surface.at(10 + 60, 11), kBorder);  // the inner frame
  // The arrow, in the text colour, right of the separator.
  EXPECT_GT(surface.count(108, 12, 128, 28, kBlack), 0);
  EXPECT_EQ(surface.count(0, 31, 200, 300, kBlack), 0);  // closed: no list

  make(3);
  paint();
  EXPECT_GT(headerText(), 0);
  list.setSelection(7);  // not an item
  paint();
  EXPECT_EQ(headerText(), 0);
}

TEST_F(DropDown, APressOnTheHeadersLeftOrTopEdgeOpensIt) {
  make(3);
  paint();
  EXPECT_FALSE(list.mouseDown(9, 15));
  EXPECT_FALSE(list.mouseDown(130, 15));
  EXPECT_FALSE(list.mouseDown(20, 30));
  EXPECT_TRUE(list.mouseDown(10, 10));
  EXPECT_TRUE(list.isOpen());
  EXPECT_TRUE(list.buttonHeld());
  list.mouseUp();
  EXPECT_FALSE(list.buttonHeld());
}

TEST_F(DropDown, AllItemsFitBelowTheHeader) {
  make(10);
  open();
  int h = list.itemHeight();
  ASSERT_GT(h, 8);
  ASSERT_LE(10 * h + 2, 200);
  EXPECT_EQ(list.visibleCount(), 10);
  EXPECT_EQ(list.listHeight(), 10 * h + 2);
  // The box right under the header, rows one item height apart.
  EXPECT_EQ(surface.at(60, 30), kBlack);
  EXPECT_EQ(surface.at(60, 30 + 10 * h + 1), kBlack);
  EXPECT_EQ(list.itemTop(0), 31);
  EXPECT_EQ(list.itemTop(9), 31 + 9 * h);
  // The selected item is the hover row on opening.
  EXPECT_EQ(list.hover(), 0);
  EXPECT_EQ(surface.at(125, 31), kHoverBack);
  EXPECT_EQ(surface.at(125, 31 + h), kWhite);
  // No scroll bar.
  EXPECT_EQ(surface.count(111, 31, 129, 30 + 10 * h, kBlack), 0);
}

TEST_F(DropDown, MovingHighlightsARowAndAPressChoosesIt) {
  make(5);
  open();
  EXPECT_FALSE(list.mouseMove(60, rowMiddle(0)));  // already the hover row
  EXPECT_TRUE(list.mouseMove(60, rowMiddle(3)));
  EXPECT_EQ(list.hover(), 3);
  EXPECT_FALSE(list.mouseMove(60, rowMiddle(3)));
  paint();
  EXPECT_EQ(surface.at(125, list.itemTop(3)), kHoverBack);
  EXPECT_EQ(surface.at(125, list.itemTop(0)), kWhite);
  // The hover text is drawn in the hover text colour: no black in the row.
  EXPECT_EQ(surface.count(12, list.itemTop(3), 100, list.itemTop(3) + list.itemHeight(), kBlack), 0);

  EXPECT_TRUE(list.mouseDown(60, rowMiddle(3)));
  EXPECT_FALSE(list.isOpen());
  EXPECT_EQ(list.selection(), 3);
  EXPECT_EQ(list.clicks, 1);

  // Choosing the selected item again closes the list without the command.
  open();
  EXPECT_EQ(list.hover(), 3);
  EXPECT_TRUE(list.mouseDown(60, rowMiddle(3)));
  EXPECT_FALSE(list.isOpen());
  EXPECT_EQ(list.clicks, 1);
}

TEST_F(DropDown, PressesOutsideKeepItOpenAndTheHeaderOnlyClosesIt) {
  make(5);
  open();
  list.mouseMove(60, rowMiddle(2));
  EXPECT_TRUE(list.mouseDown(180, 280));  // outside: taken, still open
  EXPECT_TRUE(list.isOpen());
  EXPECT_TRUE(list.mouseDown(20, 15));  // the header of a downward list
  EXPECT_FALSE(list.isOpen());
  EXPECT_EQ(list.selection(), 0);
  EXPECT_EQ(list.clicks, 0);
}

TEST_F(DropDown, WithAllItemsShownTheScrollZoneSelectsNothing) {
  make(5);
  open();
  list.mouseMove(60, rowMiddle(2));
  EXPECT_TRUE(list.mouseDown(125, rowMiddle(2)));
  EXPECT_TRUE(list.isOpen());
  EXPECT_EQ(list.selection(), 0);
  EXPECT_EQ(list.firstVisible(), 0);
  EXPECT_FALSE(list.mouseMove(125, rowMiddle(1)));  // no hover in the zone
  EXPECT_EQ(list.hover(), 2);
}

TEST_F(DropDown, TooManyItemsScroll) {
  make(20);
  open();
  int h = list.itemHeight();
  list.maxListHeight = 12 * h + 2;
  paint();
  EXPECT_EQ(list.visibleCount(), 12);
  EXPECT_EQ(list.listHeight(), 12 * h + 2);
  int top = 30;                      // the list box's top
  int bottom = top + 12 * h + 2;     // and its bottom
  // The scroll bar: arrows at the ends, a dark track, the thumb at the top.
  EXPECT_EQ(list.arrowSize(), 18);
  EXPECT_EQ(surface.at(120, top + 18 + 25), kBlack);
  EXPECT_EQ(surface.at(120, top + 18 + 5), kWhite);  // the thumb
  EXPECT_GT(surface.count(112, top + 1, 129, top + 18, kBlack), 0);  // up arrow
  EXPECT_GT(surface.count(112, bottom - 18, 129, bottom - 1, kBlack), 0);  // down arrow

  // The up arrow at the top row stays at 0; the down arrow moves one row.
  EXPECT_TRUE(list.mouseDown(120, top + 2));
  EXPECT_EQ(list.firstVisible(), 0);
  EXPECT_TRUE(list.mouseDown(120, bottom - 2));
  EXPECT_EQ(list.firstVisible(), 1);
  EXPECT_TRUE(list.isOpen());
  paint();
  EXPECT_EQ(list.itemTop(1), top + 1);

  // The track: the first row shown follows the formula.
  int zoneHeight = 12 * h + 3;
  int y = top + zoneHeight / 2;
  int expected = std::clamp(8 * (y - top - 31) / (zoneHeight - 61), 0, 8);
  EXPECT_TRUE(list.mouseDown(120, y));
  EXPECT_EQ(list.firstVisible(), expected);
  // Dragging with the button held moves it; without, nothing happens.
  EXPECT_FALSE(list.mouseMove(120, bottom - 19));
  EXPECT_EQ(list.firstVisible(), 8);
  list.mouseUp();
  EXPECT_FALSE(list.mouseMove(120, top + 20));
  EXPECT_EQ(list.firstVisible(), 8);
  // The last rows stay in the list: down at the end holds.
  list.mouseDown(120, bottom - 2);
  EXPECT_EQ(list.firstVisible(), 8);
  paint();
  EXPECT_EQ(list.itemTop(19), top + 1 + 11 * h);

  // A double click is a press that does not leave the button held.
  EXPECT_TRUE(list.mouseDoubleClick(120, top + 2));
  EXPECT_EQ(list.firstVisible(), 7);
  EXPECT_FALSE(list.buttonHeld());
}

TEST_F(DropDown, ARowsWorthOfRoomMoreShowsTheRowsAboveTheLastOnes) {
  make(20);
  open();
  const int h = list.itemHeight();
  list.maxListHeight = 12 * h + 2;
  paint();
  while (list.firstVisible() < 8) ASSERT_TRUE(list.mouseDown(120, 30 + 12 * h));
  // Room for 16 rows: the last 16 of the 20 are shown, up to the last one.
  list.maxListHeight = 16 * h + 2 + h / 2;
  paint();
  EXPECT_EQ(list.visibleCount(), 16);
  EXPECT_EQ(list.firstVisible(), 4);
  EXPECT_EQ(list.itemTop(19), 31 + 15 * h);
}

TEST_F(DropDown, AHugeListShowsTheRowsItsHeightHolds) {
  make(200000);
  open();
  const int h = list.itemHeight();
  ASSERT_GT(h, 0);
  EXPECT_EQ(list.visibleCount(), (list.maxListHeight - 2) / h);
  EXPECT_EQ(list.listHeight(), list.visibleCount() * h + 2);
  // Emptied and filled again, it is measured at the height it had.
  list.clearItems();
  make(3);
  open();
  EXPECT_EQ(list.itemHeight(), h);
  EXPECT_EQ(list.visibleCount(), 3);
}

TEST_F(DropDown, NotEvenOneRowFitsDrawsOnlyTheHeader) {
  make(4);
  open();
  list.maxListHeight = list.itemHeight();  // less than one row and its frame
  paint();
  EXPECT_EQ(list.visibleCount(), 0);
  EXPECT_EQ(surface.count(0, 31, 200, 300, kBlack), 0);
}

TEST_F(DropDown, AnUpwardListOpensAboveAndItsHeaderChoosesToo) {
  make(5, 250, true);
  open();
  int h = list.itemHeight();
  EXPECT_EQ(list.itemTop(0), 250 - (5 * h + 2) + 1);
  EXPECT_EQ(surface.at(60, 249), kBlack);  // the box's bottom edge
  EXPECT_EQ(surface.count(0, 0, 200, 250 - 5 * h - 3, kBlack), 0);
  EXPECT_TRUE(list.mouseMove(60, rowMiddle(4)));
  EXPECT_TRUE(list.mouseDown(20, 260));  // on the header
  EXPECT_FALSE(list.isOpen());
  EXPECT_EQ(list.selection(), 4);
  EXPECT_EQ(list.clicks, 1);
}

TEST_F(DropDown, SetSelectionClosesWithoutTheCommandAndClearingEmpties) {
  make(5);
  open();
  list.setSelection(2);
  EXPECT_FALSE(list.isOpen());
  EXPECT_EQ(list.selection(), 2);
  EXPECT_EQ(list.clicks, 0);
  list.clearItems();
  EXPECT_EQ(list.itemCount(), 0);
  EXPECT_EQ(list.selection(), 0);
  paint();
  EXPECT_EQ(headerText(), 0);
}

TEST_F(DropDown, HiddenListsTakeNothing) {
  make(5);
  list.visible = false;
  paint();
  EXPECT_EQ(surface.count(0, 0, 200, 300, kBlack), 0);
  EXPECT_FALSE(list.mouseDown(11, 11));
  EXPECT_FALSE(list.isOpen());
}

TEST(DropDownInvalidation, AreasGoToTheClientCoordinatesOfTheScrolledWindow) {
  CTestWindow window;
  CTestSurface surface(400, 400);
  CountingList list;
  list.create(window.handle(), 10, 10, 120, 20, kBlack, kBorder, kWhite, kWhite, kHoverBack);
  for (int i = 0; i < 5; ++i) list.addItem("Item " + std::to_string(i));
  list.paint(surface.dc(), 100, 50);
  window.take();
  // Opening invalidates the header and item count x header height below it.
  ASSERT_TRUE(list.mouseDown(110, 60));
  EXPECT_EQ(window.take(), RECT({10, 10, 130, 30 + 5 * 20}));
  list.paint(surface.dc(), 100, 50);
  window.take();
  // The open area: the header and the list box one pixel further.
  const RECT area{10, 10, 130, 30 + list.listHeight() + 1};
  ASSERT_TRUE(list.mouseMove(150, list.itemTop(2) + 2));
  EXPECT_EQ(window.take(), area);
  ASSERT_TRUE(list.mouseDown(500, 500));  // outside: still the area
  EXPECT_EQ(window.take(), area);
  list.setSelection(1);
  EXPECT_EQ(window.take(), area);
}

TEST(DropDownInvalidation, AnUpwardListHoldsTheTopOfItsAreaInsideTheDiagram) {
  CTestWindow window;
  CTestSurface surface(300, 300);
  CountingList list;
  list.create(window.handle(), 10, 30, 120, 20, kBlack, kBorder, kWhite, kWhite, kHoverBack);
  list.opensUpward = true;
  for (int i = 0; i < 5; ++i) list.addItem("Item " + std::to_string(i));
  list.paint(surface.dc(), 0, 0);
  window.take();
  ASSERT_TRUE(list.mouseDown(11, 31));
  EXPECT_EQ(window.take(), RECT({10, 1, 130, 50}));
}
