/*
 * Draws a sample picture through the GDI calls onto a 560 by 280 canvas, saves it as a PNG and
 * checks the start of the file. The picture itself is not compared with anything: the test proves
 * that the drawing runs, that the header carries the right size, and that the drawing code gives
 * back the GDI objects it makes. That last check counts live objects before and after, so a pen,
 * brush or font left undeleted in the helpers fails the test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/surface.h"
#include "plotra_test/canvas.h"
#include "plotra_test/temp_dir.h"

namespace {

void text(HDC dc, const char* face, int points, LONG weight, int x, int y, const char* line) {
  LOGFONT lf{};
  // The height goes in as tenths of a point, so 12 points become 120.
  lf.lfHeight = points * 10;
  lf.lfWeight = weight;
  // The structure starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so a long face name
  // is cut but still ends in a null.
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  HFONT font = platform::createPointFontIndirect(lf, dc);
  HGDIOBJ old = SelectObject(dc, font);
  TextOut(dc, x, y, line, static_cast<int>(std::strlen(line)));
  // The old font goes back first because an object still selected in a DC cannot be deleted.
  SelectObject(dc, old);
  DeleteObject(font);
}

// Shapes and text in several faces: the picture to look at when the drawing
// rules change. It is kept in the build folder as platform_drawing.png.
void drawSample(HDC dc) {
  HPEN blue = CreatePen(PS_SOLID, 1, RGB(0, 0, 160));
  HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  HPEN wide = CreatePen(PS_SOLID, 4, RGB(0, 128, 0));
  HBRUSH yellow = CreateSolidBrush(RGB(255, 230, 120));
  HBRUSH teal = CreateSolidBrush(RGB(80, 180, 170));
  // Only the first pen and brush that come out are kept. Later selections hand back objects of
  // this function or stock ones, which need no restoring.
  HGDIOBJ oldPen = SelectObject(dc, blue);
  HGDIOBJ oldBrush = SelectObject(dc, yellow);
  Rectangle(dc, 10, 10, 110, 60);
  RoundRect(dc, 120, 10, 220, 60, 17, 17);
  Ellipse(dc, 230, 10, 330, 60);
  SelectObject(dc, teal);
  const POINT hexagon[] = {{340, 35}, {362, 10}, {408, 10}, {430, 35}, {408, 59}, {362, 59}};
  Polygon(dc, hexagon, 6);
  // A gradient box: one line per row, each a step darker.
  for (int i = 0; i < 40; ++i) {
    // Row 0 is RGB(200, 220, 255) and row 39 is RGB(161, 181, 216). Each pen is taken out and
    // deleted within its own turn, so no row leaves an object behind.
    HPEN row = CreatePen(PS_SOLID, 1, RGB(200 - i, 220 - i, 255 - i));
    HGDIOBJ previous = SelectObject(dc, row);
    MoveToEx(dc, 440, 10 + i, nullptr);
    LineTo(dc, 540, 10 + i);
    SelectObject(dc, previous);
    DeleteObject(row);
  }
  // Without a brush the dotted rectangle leaves the gradient inside it alone. Its outline runs
  // from 438 to 541 across and the rows from 440 to 539, so one clear pixel remains between them.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  SelectObject(dc, dotted);
  Rectangle(dc, 438, 8, 542, 52);
  SelectObject(dc, wide);
  const POINT zigzag[] = {{20, 80}, {60, 110}, {100, 80}, {140, 110}};
  Polyline(dc, zigzag, 4);
  // From here the shapes are fill only, with no outline.
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, teal);
  Ellipse(dc, 160, 75, 200, 115);
  const POINT arrow[] = {{230, 80}, {250, 95}, {230, 110}};
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Polygon(dc, arrow, 3);

  SetBkMode(dc, TRANSPARENT);
  text(dc, "Arial", 10, 0, 10, 130, "Arial 10: The quick brown fox jumps over the lazy dog 0123456789");
  text(dc, "Arial", 10, 800, 10, 150, "Arial 10 bold: Start  Pause  Stop  H<=>CPP");
  text(dc, "Tahoma", 12, 800, 10, 170, "Tahoma 12 bold: Dodir Ivarezu  Class  Function");
  text(dc, "Verdana", 9, 0, 10, 195, "Verdana 9: void CPainter::drawBox(int x, int y);");
  text(dc, "Courier New", 10, 0, 10, 215, "Courier New 10: for (int i = 0; i < n; ++i) {}");
  SetTextColor(dc, 0x808080);
  // The last byte, 0xFF, can never occur in UTF-8, so the line mixes valid multi-byte characters
  // with a stray byte.
  text(dc, "Arial", 10, 0, 10, 235, "Disabled caption in grey 0x808080 \xe2\x96\xb2 \xe2\x96\xbc \xc3\xbc \xff");
  SetBkMode(dc, OPAQUE);
  SetBkColor(dc, RGB(255, 255, 160));
  SetTextColor(dc, RGB(160, 0, 0));
  text(dc, "Courier New", 10, 0, 10, 255, "Opaque text fills its cell");
  RECT clip{300, 255, 380, 270};
  HBRUSH frame = CreateSolidBrush(RGB(200, 0, 0));
  // One pixel larger than the clip box on each side, so the frame lies just outside the area the
  // text may paint.
  RECT outline{299, 254, 381, 271};
  FrameRect(dc, &outline, frame);
  DeleteObject(frame);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, 0);
  // The text starts at 296, four pixels left of the clip box, so that its beginning is cut off. 18
  // is the length of the string.
  ExtTextOut(dc, 296, 255, ETO_CLIPPED, &clip, "Clipped to its box", 18, nullptr);

  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(blue), static_cast<HGDIOBJ>(dotted),
                    static_cast<HGDIOBJ>(wide), static_cast<HGDIOBJ>(yellow),
                    static_cast<HGDIOBJ>(teal)})
    DeleteObject(o);
}

}  // namespace

TEST(DrawingPng, SampleDrawingIsWrittenAsPng) {
  size_t objects = platform::liveGdiObjects();
  plotra_test::Canvas canvas(560, 280);
  drawSample(canvas.dc());
  EXPECT_EQ(platform::liveGdiObjects(), objects + 1);  // the canvas's own bitmap

  plotra_test::TempDir dir;
  ASSERT_TRUE(platform::writePng(canvas.dc(), dir.win("drawing.png")));
  std::string png = dir.read("drawing.png");
  // 33 bytes are the 8-byte signature and the complete IHDR chunk. Stopping here on a shorter file
  // keeps the indexing below in range.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  // PNG stores numbers with the high byte first: 560 is 00 00 02 30. Going through unsigned char
  // keeps bytes of 0x80 and above from turning negative.
  auto be32 = [&](size_t at) {
    return (static_cast<uint32_t>(static_cast<unsigned char>(png[at])) << 24) |
           (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  // The width follows the signature, chunk length and chunk type, 8 + 4 + 4 = 16 bytes in; the
  // height is the next four bytes.
  EXPECT_EQ(be32(16), 560u);
  EXPECT_EQ(be32(20), 280u);
  if (const char* build = std::getenv("PLOTRA_BINARY_DIR"))
    platform::writePng(canvas.dc(), platform::toWindowsPath(std::string(build) + "/platform_drawing.png"));
}
