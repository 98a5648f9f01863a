/*
 * Pins down which pixels the GDI calls paint, and how a DC treats its objects and state. Most
 * drawing tests use a canvas of a few pixels and read it back as rows of letters, as the box
 * around everything painted, or pixel by pixel. In the pictures '#' is black and '.' is white,
 * while the legend adds letters for red and blue. The remaining tests look at handles, saved state
 * and device capabilities without needing a picture.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi.h"
#include "plotra_test/canvas.h"

using plotra_test::Canvas;
using Picture = std::vector<std::string>;

namespace {

// A COLORREF keeps red in its low byte, so this is 0x0000FF and the blue below is 0xFF0000. Hex
// colours in the tests read the same way.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
const std::map<COLORREF, char> kLegend = {{kRed, 'r'}, {kBlue, 'b'}};

// Selects an object for the life of a scope and deletes it afterwards.
class Selected {
 public:
  // Pass false for owned with stock objects, which are shared and not the scope's to delete.
  Selected(HDC dc, HGDIOBJ object, bool owned = true) : dc_(dc), object_(object), owned_(owned) {
    old_ = SelectObject(dc, object);
  }
  // The order matters: DeleteObject refuses an object that is still selected. The DC must outlive
  // this object, so declare it after the canvas; scope exit then undoes the selections in reverse
  // before the canvas goes.
  ~Selected() {
    SelectObject(dc_, old_);
    if (owned_) DeleteObject(object_);
  }

 private:
  HDC dc_;
  HGDIOBJ object_, old_;
  bool owned_;
};

// A stock object has the same handle on each call, so the tests can compare handles to see what is
// selected.
HGDIOBJ stock(int index) { return GetStockObject(index); }

}  // namespace

// For the box 1, 1, 6, 5 the outline covers columns 1 to 5 and rows 1 to 4. Without a pen the fill
// covers columns 1 to 4 and rows 1 to 3, one pixel less again on the right and at the bottom.
TEST(GdiShapes, RectangleLeavesOutItsRightAndBottomEdgesAndShrinksWithoutAPen) {
  struct Case {
    bool pen, brush;
    Picture expected;
  };
  const Case cases[] = {
      {true, true, {"........", ".#####..", ".#rrr#..", ".#rrr#..", ".#####..", "........"}},
      {false, true, {"........", ".rrrr...", ".rrrr...", ".rrrr...", "........", "........"}},
      {true, false, {"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"}},
  };
  for (const Case& c : cases) {
    Canvas canvas(8, 6);
    Selected pen(canvas.dc(), stock(c.pen ? BLACK_PEN : NULL_PEN), false);
    // The last argument follows the choice of brush: the created one is deleted with the scope,
    // the stock one is not.
    Selected brush(canvas.dc(), c.brush ? CreateSolidBrush(kRed) : stock(NULL_BRUSH), c.brush);
    Rectangle(canvas.dc(), 1, 1, 6, 5);
    EXPECT_EQ(canvas.picture(kLegend), c.expected) << "pen " << c.pen << " brush " << c.brush;
  }
}

TEST(GdiShapes, RoundShapesShareTheRectangleBoundsRule) {
  // The inked box is inclusive: with a pen it reaches right - 1 and bottom -
  // 1, without one a pixel less.
  enum Shape { kRectangle, kRoundRect, kEllipse };
  for (Shape shape : {kRectangle, kRoundRect, kEllipse})
    for (bool pen : {true, false}) {
      Canvas canvas(12, 10);
      Selected p(canvas.dc(), stock(pen ? BLACK_PEN : NULL_PEN), false);
      Selected b(canvas.dc(), CreateSolidBrush(kRed));
      if (shape == kRectangle) Rectangle(canvas.dc(), 1, 2, 9, 8);
      if (shape == kRoundRect) RoundRect(canvas.dc(), 1, 2, 9, 8, 2, 2);
      if (shape == kEllipse) Ellipse(canvas.dc(), 1, 2, 9, 8);
      RECT box = canvas.inked();
      // For the bounds 1, 2, 9, 8 the last inked pixel is at 8, 7 with a pen and at 7, 6 without.
      RECT expected = pen ? RECT{1, 2, 8, 7} : RECT{1, 2, 7, 6};
      // RECT is four LONGs with no padding, so comparing the bytes compares the four sides.
      EXPECT_EQ(std::memcmp(&box, &expected, sizeof box), 0)
          << "shape " << shape << " pen " << pen << ": " << box.left << "," << box.top << ","
          << box.right << "," << box.bottom;
    }
}

TEST(GdiShapes, AnEmptyBoxDrawsNothing) {
  Canvas canvas(30, 30);
  HDC dc = canvas.dc();
  // With the default black pen and a red brush selected, either an outline or a fill would show
  // up.
  Selected brush(dc, CreateSolidBrush(kRed));
  Rectangle(dc, 3, 1, 3, 5);
  Rectangle(dc, 1, 3, 6, 3);
  RoundRect(dc, 9, 7, 9, 23, 2, 2);
  Ellipse(dc, 3, 1, 3, 5);
  RECT empty{2, 2, 2, 9};
  FillRect(dc, &empty, static_cast<HBRUSH>(stock(BLACK_BRUSH)));
  // A left side of -1 is how the canvas reports that nothing was painted.
  EXPECT_EQ(canvas.inked().left, -1);
}

TEST(GdiShapes, RoundRectCornersAreEllipseDiameters) {
  Canvas canvas(12, 12);
  // A corner ellipse 4 across has a radius of 2, enough to cut off the pixel at 0, 0 while the
  // middle of each side is still drawn.
  RoundRect(canvas.dc(), 0, 0, 10, 10, 4, 4);
  EXPECT_EQ(canvas.at(0, 0), 0xFFFFFFu);  // cut off
  EXPECT_EQ(canvas.at(5, 0), 0u);
  EXPECT_EQ(canvas.at(0, 5), 0u);
  EXPECT_EQ(canvas.at(9, 5), 0u);
  EXPECT_EQ(canvas.at(5, 9), 0u);
  EXPECT_EQ(canvas.at(10, 5), 0xFFFFFFu);
}

TEST(GdiLines, LineToLeavesOutItsEndPointAndMovesThere) {
  Canvas canvas(8, 5);
  HDC dc = canvas.dc();
  MoveToEx(dc, 1, 1, nullptr);
  LineTo(dc, 5, 1);
  MoveToEx(dc, 6, 0, nullptr);
  LineTo(dc, 6, 4);
  // The diagonal paints 0, 2 and 1, 3 but not its end at 2, 4.
  MoveToEx(dc, 0, 2, nullptr);
  LineTo(dc, 2, 4);
  POINT at;
  // The position moves to the end point although that pixel stays unpainted. A following LineTo
  // starts there, so joined lines paint each joint once.
  GetCurrentPositionEx(dc, &at);
  EXPECT_EQ(at.x, 2);
  EXPECT_EQ(at.y, 4);
  Picture expected = {"......#.", ".####.#.", "#.....#.", ".#....#.", "........"};
  EXPECT_EQ(canvas.picture(), expected);
}

TEST(GdiLines, PolylineDrawsEachSegmentAsLineTo) {
  // The open arrow head repeats its tip so that the second corner is drawn.
  const POINT arrow[] = {{1, 1}, {4, 4}, {7, 1}, {4, 4}};
  // With three points the line stops just short of 7, 1. The fourth point adds a segment that
  // starts there, and so paints it.
  for (int count : {3, 4}) {
    Canvas canvas(9, 6);
    Polyline(canvas.dc(), arrow, count);
    EXPECT_EQ(canvas.at(1, 1), 0u);
    EXPECT_EQ(canvas.at(4, 4), 0u);
    EXPECT_EQ(canvas.at(7, 1), count == 4 ? 0u : 0xFFFFFFu) << count;
  }
}

TEST(GdiLines, DottedPenPaintsItsGapsOnlyWhenOpaque) {
  for (int mode : {OPAQUE, TRANSPARENT}) {
    // Red canvas, blue background colour: a gap that was painted reads 'b', one left untouched
    // reads 'r'.
    Canvas canvas(14, 1, kRed);
    HDC dc = canvas.dc();
    Selected pen(dc, CreatePen(PS_DOT, 1, 0));
    SetBkColor(dc, kBlue);
    SetBkMode(dc, mode);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 14, 0);
    EXPECT_EQ(canvas.picture(kLegend)[0], mode == OPAQUE ? "###bbb###bbb##" : "###rrr###rrr##");
  }
  // Along a rectangle's outline the pattern runs on from side to side.
  Canvas canvas(8, 2, kRed);
  Selected pen(canvas.dc(), CreatePen(PS_DOT, 1, 0));
  Selected brush(canvas.dc(), stock(NULL_BRUSH), false);
  // The background mode is not set here because a new DC starts out opaque, so the gaps come out
  // blue.
  SetBkColor(canvas.dc(), kBlue);
  Rectangle(canvas.dc(), 0, 0, 8, 2);
  // The outline runs clockwise from the top left. The top row ends two pixels into a dash, the
  // third is the right end of the bottom row, and the pattern then goes on leftwards, which is why
  // that row reads backwards.
  EXPECT_EQ(canvas.picture(kLegend), (Picture{"###bbb##", "b###bbb#"}));
}

TEST(GdiLines, SolidLinesPaintTheSamePixelsAsStepByStep) {
  // A dotted pen whose gaps are painted in its own colour goes pixel by
  // pixel; a solid pen writes runs. Both must paint the same pixels, for
  // every direction and slope, through a clip region of two parts and with
  // a raster operation that shows a pixel written twice.
  const POINT ends[] = {{0, 0},  {29, 3},  {3, 29}, {29, 29}, {-5, 14}, {14, -5}, {40, 17},
                        {17, 40}, {29, 14}, {14, 29}, {22, 7},  {7, 22},  {0, 28},  {28, 0}};
  // With XOR a second write undoes the first, so a pixel painted twice differs from one painted
  // once. Plain copying would hide that.
  for (int rop : {R2_COPYPEN, R2_XORPEN}) {
    Canvas solid(30, 30, kBlue), stepped(30, 30, kBlue);
    for (Canvas* canvas : {&solid, &stepped}) {
      HDC dc = canvas->dc();
      // The two parts leave columns 12 to 16 uncovered, so a line crossing from one to the other
      // has to be cut in the middle and not only at its ends.
      HRGN left = CreateRectRgn(0, 0, 12, 30), right = CreateRectRgn(17, 4, 30, 25);
      CombineRgn(left, left, right, RGN_OR);
      SelectClipRgn(dc, left);
      DeleteObject(left);
      DeleteObject(right);
      SetROP2(dc, rop);
      SetBkMode(dc, OPAQUE);
      SetBkColor(dc, kRed);
      // The only difference between the two canvases is the pen style. The gaps of the dotted pen
      // take the red background colour, so its lines look solid too.
      Selected pen(dc, CreatePen(canvas == &solid ? PS_SOLID : PS_DOT, 1, kRed));
      for (const POINT& from : ends)
        for (const POINT& to : {POINT{14, 14}, POINT{2, 27}, POINT{27, 2}}) {
          MoveToEx(dc, from.x, from.y, nullptr);
          LineTo(dc, to.x, to.y);
        }
    }
    EXPECT_EQ(solid.picture(kLegend), stepped.picture(kLegend)) << rop;
  }
}

TEST(GdiLines, WidePenIsCentredWithRoundEnds) {
  Canvas canvas(14, 9);
  Selected pen(canvas.dc(), CreatePen(PS_SOLID, 5, 0));
  MoveToEx(canvas.dc(), 3, 4, nullptr);
  LineTo(canvas.dc(), 9, 4);
  RECT box = canvas.inked();
  // Five rows about the path; the end points and a cap beyond each are in.
  EXPECT_EQ(box.top, 2);
  EXPECT_EQ(box.bottom, 6);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.right, 11);
  // Unlike a line one pixel wide, a wide line includes its end point.
  EXPECT_EQ(canvas.at(9, 4), 0u);
  EXPECT_EQ(canvas.at(1, 2), 0xFFFFFFu);  // round, not square, ends
  EXPECT_EQ(canvas.at(11, 6), 0xFFFFFFu);
}

TEST(GdiShapes, PolygonFillLeavesOutRightAndBottomAndThePenClosesIt) {
  const POINT square[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
  {
    Canvas canvas(7, 6);
    Selected pen(canvas.dc(), stock(NULL_PEN), false);
    Selected brush(canvas.dc(), CreateSolidBrush(kRed));
    Polygon(canvas.dc(), square, 4);
    // The corners reach column 5 and row 4, but the fill stops at column 4 and row 3.
    Picture expected = {".......", ".rrrr..", ".rrrr..", ".rrrr..", ".......", "......."};
    EXPECT_EQ(canvas.picture(kLegend), expected);
  }
  {
    Canvas canvas(7, 6);
    Selected brush(canvas.dc(), CreateSolidBrush(kRed));
    Polygon(canvas.dc(), square, 4);
    // The pen does paint column 5 and row 4. The left side comes from the closing segment between
    // the last point and the first, which the array does not repeat.
    Picture expected = {".......", ".#####.", ".#rrr#.", ".#rrr#.", ".#####.", "......."};
    EXPECT_EQ(canvas.picture(kLegend), expected);
  }
}

TEST(GdiBlit, RasterOperationsWorkOnEachChannelBit) {
  struct Case {
    DWORD rop;
    COLORREF expected;
  };
  const COLORREF source = 0x123456, destination = 0xABCDEF;
  // Each byte is worked out by itself. For SRCPAINT, 0x12 | 0xAB = 0xBB, 0x34 | 0xCD = 0xFD and
  // 0x56 | 0xEF = 0xFF.
  const Case cases[] = {{SRCCOPY, 0x123456},  {SRCPAINT, 0xBBFDFF},  {SRCAND, 0x020446},
                        {DSTINVERT, 0x543210}, {SRCINVERT, 0xB9F9B9}, {NOTSRCCOPY, 0xEDCBA9}};
  for (const Case& c : cases) {
    Canvas src(2, 2, source), dst(2, 2, destination);
    // DSTINVERT reads only the destination, so it must work without a source DC.
    BitBlt(dst.dc(), 0, 0, 2, 2, c.rop == DSTINVERT ? nullptr : src.dc(), 0, 0, c.rop);
    EXPECT_EQ(dst.at(1, 1), c.expected) << std::hex << c.rop;
  }
}

TEST(GdiBlit, MaskSequenceKeepsTheBackgroundOutsideAndItsBlueBitInside) {
  // A shape marked 0x010000 on white, shaded with a gradient colour G over
  // a background X: invert, OR with X, AND with (G OR target).
  const COLORREF mask = 0x010000, gradient = 0x336699, background = 0x204060;
  Canvas target(2, 1), g(2, 1, gradient), b(2, 1, background);
  // Pixel 0 stays white and stands for the outside of the shape; pixel 1 is the inside.
  SetPixel(target.dc(), 1, 0, mask);
  // This has to come before the inversion, while the target still holds the mask. Outside, the
  // gradient canvas turns white, so the final AND changes nothing there.
  BitBlt(g.dc(), 0, 0, 2, 1, target.dc(), 0, 0, SRCPAINT);
  BitBlt(target.dc(), 0, 0, 2, 1, nullptr, 0, 0, DSTINVERT);
  BitBlt(target.dc(), 0, 0, 2, 1, b.dc(), 0, 0, SRCPAINT);
  BitBlt(target.dc(), 0, 0, 2, 1, g.dc(), 0, 0, SRCAND);
  // Outside, white inverts to 0, the OR brings in the background, and the AND with white keeps it.
  EXPECT_EQ(target.at(0, 0), background);
  // Inside, the mask inverts to 0xFEFFFF and the OR with 0x204060 leaves it so. The AND with
  // 0x336699 then gives 0x326699: the lowest blue bit comes from the background, where it is 0.
  EXPECT_EQ(target.at(1, 0), 0x326699u);
}

TEST(GdiBlit, ClippedBySourceDestinationAndClipRegion) {
  Canvas src(4, 4, 0x111111);
  {
    Canvas dst(6, 6);
    // Only a 2 by 2 corner of the block fits on the canvas, ending at 5, 5.
    BitBlt(dst.dc(), 4, 4, 4, 4, src.dc(), 0, 0, SRCCOPY);
    RECT box = dst.inked();
    EXPECT_EQ(box.left, 4);
    EXPECT_EQ(box.bottom, 5);
  }
  {
    Canvas dst(6, 6);
    // From 2, 2 the source has only 2 by 2 pixels left, so the copy ends at 1, 1.
    BitBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 2, 2, SRCCOPY);  // half the source is missing
    RECT box = dst.inked();
    EXPECT_EQ(box.right, 1);
    EXPECT_EQ(box.bottom, 1);
  }
  {
    Canvas dst(6, 6);
    // The right and bottom sides are exclusive, so this region is the single pixel 1, 1.
    HRGN region = CreateRectRgn(1, 1, 2, 2);
    SelectClipRgn(dst.dc(), region);
    DeleteObject(region);  // the DC keeps its own copy
    BitBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0, 0, SRCCOPY);
    RECT box = dst.inked();
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 1);
    EXPECT_EQ(box.top, 1);
    EXPECT_EQ(box.bottom, 1);
  }
}

TEST(GdiCoordinates, ClipBoxIsLogicalUnderAMovedWindowOrigin) {
  Canvas canvas(40, 30);
  HDC dc = canvas.dc();
  // Device position is logical position minus origin, so the top left pixel is now called 100, 50
  // and the 40 by 30 canvas ends at 140, 80.
  SetWindowOrgEx(dc, 100, 50, nullptr);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 100);
  EXPECT_EQ(box.top, 50);
  EXPECT_EQ(box.right, 140);
  EXPECT_EQ(box.bottom, 80);
  // Clip regions stay in device units.
  HRGN region = CreateRectRgn(10, 10, 20, 20);
  SelectClipRgn(dc, region);
  DeleteObject(region);
  GetClipBox(dc, &box);
  // Device column 10 is logical column 110; the box is converted back although the region was
  // given in device units.
  EXPECT_EQ(box.left, 110);
  EXPECT_EQ(box.top, 60);
  EXPECT_EQ(box.right, 120);
  EXPECT_EQ(box.bottom, 70);
  // A null region removes the clipping, otherwise the pixel at the corner could not be set.
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(SetPixel(dc, 100, 50, kRed), kRed);
  EXPECT_EQ(canvas.at(0, 0), kRed);
  EXPECT_EQ(GetPixel(dc, 100, 50), kRed);
  // Logical 99 is device column -1 and logical 140 is device column 40, each just off the canvas.
  EXPECT_EQ(SetPixel(dc, 99, 50, kRed), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc, 140, 50), CLR_INVALID);
}

TEST(GdiObjects, NewDcStateAndSelection) {
  size_t before = platform::liveGdiObjects();
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetTextColor(dc), 0u);
  EXPECT_EQ(GetBkColor(dc), 0xFFFFFFu);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_EQ(GetTextAlign(dc), static_cast<UINT>(TA_LEFT | TA_TOP | TA_NOUPDATECP));
  EXPECT_EQ(GetPolyFillMode(dc), ALTERNATE);

  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH brush = CreateSolidBrush(kRed);
  // SelectObject returns what was selected before, which shows the defaults of a new DC.
  EXPECT_EQ(SelectObject(dc, pen), stock(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, brush), stock(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), stock(SYSTEM_FONT));
  EXPECT_EQ(SetBkMode(dc, TRANSPARENT), OPAQUE);
  EXPECT_EQ(SetTextColor(dc, kBlue), 0u);

  // Still selected: cannot go. Stock objects ignore deletion.
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(dc, stock(BLACK_PEN)), pen);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(pen));  // a deleted handle stays invalid
  // Deleting a stock object reports success yet does nothing: the handle still names a pen
  // afterwards.
  EXPECT_TRUE(DeleteObject(stock(BLACK_PEN)));
  EXPECT_EQ(GetObjectType(stock(BLACK_PEN)), static_cast<DWORD>(OBJ_PEN));

  // A bitmap lives in one DC at a time.
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 2);
  HDC other = CreateCompatibleDC(nullptr);
  HGDIOBJ first = SelectObject(dc, bitmap);
  EXPECT_NE(first, nullptr);
  // Null means the selection was refused, and the bitmap stays where it was.
  EXPECT_EQ(SelectObject(other, bitmap), nullptr);
  BITMAP info;
  ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 3);
  EXPECT_EQ(info.bmHeight, 2);
  // The DC's first bitmap goes back so that the other one is free to be deleted.
  SelectObject(dc, first);
  DeleteDC(other);
  DeleteObject(bitmap);
  // The brush is still selected here. Deleting the DC releases it, so deleting the brush
  // afterwards succeeds.
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(brush));  // the DC let it go
  EXPECT_EQ(platform::liveGdiObjects(), before);
}

TEST(GdiObjects, SaveAndRestoreBringBackTheState) {
  Canvas canvas(4, 4);
  HDC dc = canvas.dc();
  int level = SaveDC(dc);
  SetTextColor(dc, kRed);
  SetWindowOrgEx(dc, 5, 5, nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  // The pen is never taken out by hand. RestoreDC selects the black pen again, and that is what
  // allows the deletion below.
  SelectObject(dc, pen);
  EXPECT_TRUE(RestoreDC(dc, level));
  EXPECT_EQ(GetTextColor(dc), 0u);
  POINT origin;
  GetWindowOrgEx(dc, &origin);
  EXPECT_EQ(origin.x, 0);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), stock(BLACK_PEN));
  EXPECT_TRUE(DeleteObject(pen));
  // -1 asks for the latest saved state. The restore above used up the only one, so there is
  // nothing left to go back to.
  EXPECT_FALSE(RestoreDC(dc, -1));
}

TEST(GdiDevice, CapsFollowTheDisplayDepthAndPrintingFlag) {
  HDC dc = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
  platform::setDisplayDepth(8);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 8);
  // The depth belongs to the whole process and not to a DC, so it must be set back or later tests
  // would see 8. The printing flag is set on this DC alone.
  platform::setDisplayDepth(32);
  EXPECT_FALSE(platform::isPrinting(dc));
  platform::setPrinting(dc, true);
  EXPECT_TRUE(platform::isPrinting(dc));
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  DeleteDC(dc);
}

TEST(GdiShapes, RopTwoAppliesToPens) {
  Canvas canvas(4, 1, 0x0F0F0F);
  SetROP2(canvas.dc(), R2_XORPEN);
  Selected pen(canvas.dc(), CreatePen(PS_SOLID, 1, 0xFFFFFF));
  MoveToEx(canvas.dc(), 0, 0, nullptr);
  LineTo(canvas.dc(), 2, 0);
  // 0x0F ^ 0xFF = 0xF0 in each channel. Column 2 is the end point of the line and keeps its
  // colour.
  EXPECT_EQ(canvas.at(0, 0), 0xF0F0F0u);
  EXPECT_EQ(canvas.at(2, 0), 0x0F0F0Fu);
}
