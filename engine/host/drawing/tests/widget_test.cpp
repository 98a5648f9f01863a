/*
 * Drives text and image buttons through mouse calls and paints, then checks their return values,
 * click counts, pixels and invalidated rectangles. A button is created with a box in diagram
 * coordinates, and the origin given to its last paint moves that box for later mouse calls. Most
 * tests pass no owner window; the invalidation test uses a real one and empties its update region
 * between steps. The look tests share a fixture whose sample points are tied to one button box.
 */
#include "host/drawing_resources.h"
#include "host/image_button.h"
#include "host/text_button.h"

#include <gtest/gtest.h>

#include "surface_fixture.h"
#include "test_window.h"

using namespace host_drawing_test;

namespace {

constexpr COLORREF kFill = RGB(200, 255, 200);
constexpr COLORREF kChecked = 0xFFEBD2;

// Counts the calls of clicked() in place of a command, so a test can tell when a button runs and
// how often. It wraps text and image buttons alike.
template <typename Base>
struct Counting : Base {
  int clicks = 0;
  void clicked() override { ++clicks; }
};
using CountingButton = Counting<CTextButton>;

}  // namespace

TEST(WidgetMouse, APressMustFallStrictlyInsideTheBox) {
  CountingButton button;
  button.create(nullptr, "Go", 10, 5, 20, 10, kBlack, kBorder, kFill);
  struct Case {
    int x, y;
    bool hit;
  };
  // The box spans x 10 to 30 and y 5 to 15, and its edges do not count: a hit needs x from 11 to
  // 29 and y from 6 to 14.
  for (const Case& c : {Case{10, 10, false}, Case{11, 5, false}, Case{11, 6, true},
                        Case{29, 14, true}, Case{30, 10, false}, Case{29, 15, false}}) {
    EXPECT_EQ(button.mouseDown(c.x, c.y), c.hit) << c.x << "," << c.y;
    // Releases the press of a hit, so that the next case starts with an unpressed button.
    button.mouseUp(c.x, c.y);
  }
}

TEST(WidgetMouse, TheBoxFollowsTheOriginOfTheLastPaint) {
  CTestSurface surface(200, 100);
  CountingButton button;
  button.create(nullptr, "Go", 10, 5, 20, 10, kBlack, kBorder, kFill);
  // The origin is added to the box, which now starts at (110, 55): (15, 10) no longer hits it,
  // while (115, 60) does.
  button.paint(surface.dc(), 100, 50);
  EXPECT_FALSE(button.mouseDown(15, 10));
  EXPECT_TRUE(button.mouseDown(115, 60));
}

TEST(WidgetMouse, PlainButtonsRunOnReleaseAnywhereTogglesOnPress) {
  CountingButton plain;
  plain.create(nullptr, "Go", 0, 0, 20, 20, kBlack, kBorder, kFill);
  EXPECT_TRUE(plain.mouseDown(5, 5));
  EXPECT_TRUE(plain.isPressed());
  EXPECT_EQ(plain.clicks, 0);
  // The release completes the press even far outside the box; the position matters for the press
  // alone.
  EXPECT_TRUE(plain.mouseUp(500, 500));
  EXPECT_EQ(plain.clicks, 1);
  EXPECT_FALSE(plain.isPressed());
  EXPECT_FALSE(plain.mouseUp(5, 5));  // nothing pressed any more
  EXPECT_EQ(plain.clicks, 1);

  CountingButton toggle;
  toggle.create(nullptr, "T", 0, 0, 20, 20, kBlack, kBorder, kFill);
  toggle.setToggle();
  EXPECT_TRUE(toggle.mouseDown(5, 5));
  EXPECT_EQ(toggle.clicks, 1);
  // The release of a toggle is still reported as handled, but it must not run the command a second
  // time.
  EXPECT_TRUE(toggle.mouseUp(5, 5));
  EXPECT_EQ(toggle.clicks, 1);
  // Only the command changes the checked state.
  EXPECT_FALSE(toggle.isChecked());
}

TEST(WidgetMouse, DisabledOrHiddenButtonsIgnorePressesAndDropTheirPress) {
  CountingButton button;
  button.create(nullptr, "Go", 0, 0, 20, 20, kBlack, kBorder, kFill);
  EXPECT_TRUE(button.mouseDown(5, 5));
  // Disabling drops the press at once, so the release that follows finds nothing to complete and
  // runs no command.
  button.setEnabled(false);
  EXPECT_FALSE(button.isPressed());
  EXPECT_FALSE(button.mouseUp(5, 5));
  EXPECT_FALSE(button.mouseDown(5, 5));
  EXPECT_EQ(button.clicks, 0);

  button.setEnabled(true);
  EXPECT_TRUE(button.mouseDown(5, 5));
  // Visibility is a plain member, so the press is checked after mouseUp, which has to refuse the
  // release and forget the press.
  button.visible = false;
  EXPECT_FALSE(button.mouseUp(5, 5));
  EXPECT_FALSE(button.isPressed());
  EXPECT_EQ(button.clicks, 0);
}

// The looks of a 40 x 20 button at (5, 5) with a red caption.
class ButtonLook : public ::testing::Test {
 protected:
  // The box covers x 5 to 45 and y 5 to 25. The sample points below depend on these numbers and
  // must move with them.
  ButtonLook() { button.create(nullptr, "Go", 5, 5, 40, 20, kRed, kBorder, kFill); }
  // Wipes the surface first, so that pixels of an earlier state cannot satisfy a check on the
  // current one. The leak check covers the button's paint alone.
  void paint() {
    surface.fillWith(kWhite);
    CLeakCheck leaks;
    button.paint(surface.dc(), 0, 0);
  }
  // Pixels of a colour inside the frame (the box shrunk by 2).
  int inside(COLORREF color) const { return surface.count(7, 7, 43, 23, color); }
  // The top edge of the frame is sampled in its two rows, y 5 and y 6; x 20 keeps clear of the
  // corners.
  COLORREF outer() const { return surface.at(20, 5); }
  COLORREF inner() const { return surface.at(20, 6); }
  COLORREF fill() const { return surface.at(8, 8); }

  CTestSurface surface{60, 40};
  CountingButton button;
};

TEST_F(ButtonLook, EnabledPressedAndDisabled) {
  paint();
  EXPECT_EQ(outer(), kBlack);
  EXPECT_EQ(inner(), kBorder);
  EXPECT_EQ(fill(), kFill);
  EXPECT_GT(inside(kRed), 0);

  // Pressed, the frame changes from black over grey to grey over the fill colour.
  button.mouseDown(10, 10);
  paint();
  EXPECT_EQ(outer(), kBorder);
  EXPECT_EQ(inner(), kFill);
  EXPECT_GT(inside(kRed), 0);
  button.mouseUp(10, 10);

  button.setEnabled(false);
  paint();
  EXPECT_EQ(outer(), kBorder);
  EXPECT_EQ(inner(), kBorder);
  EXPECT_EQ(inside(kRed), 0);
  EXPECT_GT(inside(kBorder), 0);  // the caption in grey
}

TEST_F(ButtonLook, ToggleKeepsItsFrameWhenPressedAndShowsItsCheckedFill) {
  button.setToggle();
  // The press runs the counting command, which leaves the checked state alone, so the fill stays
  // plain until setChecked.
  button.mouseDown(10, 10);
  paint();
  EXPECT_EQ(outer(), kBlack);
  EXPECT_EQ(fill(), kFill);
  button.setChecked(true);
  paint();
  EXPECT_EQ(fill(), kChecked);
  // A checked plain button keeps its fill.
  CountingButton plain;
  // Uses the fixture's box, so that fill() samples this button as well.
  plain.create(nullptr, "P", 5, 5, 40, 20, kRed, kBorder, kFill);
  plain.setChecked(true);
  surface.fillWith(kWhite);
  plain.paint(surface.dc(), 0, 0);
  EXPECT_EQ(fill(), kFill);
}

TEST_F(ButtonLook, CaptionIsCentredAndMeasuredAgainAfterAChange) {
  paint();
  // A copy, because the size is measured during a paint and the later caption replaces it.
  SIZE first = button.captionSize();
  EXPECT_GT(first.cx, 0);
  // Centred: as much room on the left as on the right, within a pixel.
  int left = 7, right = 42;
  while (left < 43 && surface.count(left, 7, left + 1, 23, kRed) == 0) ++left;
  while (right > 6 && surface.count(right, 7, right + 1, 23, kRed) == 0) --right;
  // Compares the free columns on both sides, 44 being the box's last column. A caption from column
  // 18 to 31 leaves 13 on each side; a difference of up to 3 is accepted.
  EXPECT_LE(std::abs((left - 5) - (45 - 1 - right)), 3);
  button.setCaption("Longer caption");
  // A width of 0 marks the size as not measured until the next paint.
  EXPECT_EQ(button.captionSize().cx, 0);
  paint();
  EXPECT_GT(button.captionSize().cx, first.cx);
  // A caption wider than the box starts 2 pixels in and is clipped to it.
  EXPECT_EQ(surface.count(0, 0, 7, 40, kRed), 0);
  EXPECT_EQ(surface.count(43, 0, 60, 40, kRed), 0);
}

TEST_F(ButtonLook, PixelImageInsteadOfTheCaption) {
  // The values run row by row: the first row lights its outer two pixels, the second its middle
  // one.
  button.setPixelImage(3, 2, {1, 0, 1, 0, 1, 0});
  button.pixelImage = true;
  paint();
  // Centred: ((40 - 3) / 2, (20 - 2) / 2) inside the box.
  int x0 = 5 + 18, y0 = 5 + 9;
  EXPECT_EQ(surface.at(x0, y0), kRed);
  EXPECT_EQ(surface.at(x0 + 1, y0), kFill);
  EXPECT_EQ(surface.at(x0 + 2, y0), kRed);
  EXPECT_EQ(surface.at(x0 + 1, y0 + 1), kRed);
  // Exactly the three lit pixels: the caption has the same red, so any part of it would raise the
  // count.
  EXPECT_EQ(inside(kRed), 3);
  // Disabled, the image turns grey too.
  button.setEnabled(false);
  paint();
  EXPECT_EQ(surface.at(x0, y0), kBorder);
}

TEST(ImageButton, ShowsItsResourceBitmapCentred) {
  struct Case {
    int resource;
    COLORREF ink;
    int width, height;
  };
  for (const Case& c : {Case{IDB_ROLL_ALL, kBlack, 11, 12}, Case{IDB_ROLL_ATTRIBUTES, 0x0080FF, 11, 12},
                        Case{IDB_UNROLL_METHODS, 0xFFA040, 11, 12},
                        Case{IDB_SHOW_CONTROL, kBlack, 10, 5}}) {
    CTestSurface surface(30, 30);
    Counting<CImageButton> button;
    button.create(nullptr, "Roll", 0, 0, 22, 22, kBlack, kBorder, kWhite);
    button.loadBitmap(c.resource);
    // Ends the test here, since the sizes and pixels below mean nothing without a bitmap.
    ASSERT_NE(button.bitmap(), nullptr) << c.resource;
    EXPECT_EQ(button.bitmapWidth(), c.width);
    EXPECT_EQ(button.bitmapHeight(), c.height);
    button.bitmapShown = true;
    button.paint(surface.dc(), 0, 0);
    int x0 = (22 - c.width) / 2, y0 = (22 - c.height) / 2;
    // Every glyph's top-left pixel is lit; the show triangle's top row is full.
    EXPECT_EQ(surface.at(x0, y0), c.ink) << c.resource;
    // The show triangle's full top row alone gives 10 pixels, so asking for more than the width
    // proves that lower rows are drawn too.
    EXPECT_EQ(surface.count(x0, y0, x0 + c.width, y0 + c.height, c.ink) > c.width, true);
    button.paint(surface.dc(), 0, 0);  // the cached memory DC draws again
    EXPECT_EQ(surface.at(x0, y0), c.ink);
  }
}

TEST(ImageButton, WithoutABitmapItShowsItsCaption) {
  CTestSurface surface(40, 30);
  Counting<CImageButton> button;
  button.create(nullptr, "R", 0, 0, 22, 22, kRed, kBorder, kWhite);
  // No bitmap comes of this number, and the caption must appear although bitmapShown is set.
  button.loadBitmap(4242);
  EXPECT_EQ(button.bitmap(), nullptr);
  button.bitmapShown = true;
  button.paint(surface.dc(), 0, 0);
  EXPECT_GT(surface.count(2, 2, 20, 20, kRed), 0);
}

TEST(WidgetInvalidation, CoversTheButtonWhereItShowsInTheScrolledWindow) {
  CTestWindow window;
  CTestSurface surface(300, 200);
  CountingButton button;
  button.create(window.handle(), "Go", 10, 5, 20, 10, kBlack, kBorder, kFill);
  button.setToggle();
  button.paint(surface.dc(), 100, 50);  // scrolled by (100, 50)
  // Discards what the setup and the paint invalidated, so that the next take reports the press
  // alone.
  window.take();
  // Client coordinates: the painted box starts at (110, 55), and taking off the scroll origin
  // (100, 50) gives (10, 5) again.
  const RECT box{10, 5, 30, 15};
  EXPECT_TRUE(button.mouseDown(115, 60));
  EXPECT_EQ(window.take(), box);
  button.setChecked(true);
  EXPECT_EQ(window.take(), box);
  button.setChecked(true);  // no change, no invalidation
  EXPECT_EQ(window.take(), RECT({0, 0, 0, 0}));
  EXPECT_TRUE(button.mouseUp(0, 0));
  EXPECT_EQ(window.take(), box);
}
