#include "host/painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "surface_fixture.h"

using namespace host_drawing_test;

namespace {


// The colour a gradient pen has after the given number of steps.
COLORREF stepped(COLORREF color, int steps, bool brighten) {
  auto channel = [&](int c) { return brighten ? std::min(c + steps, 255) : std::max(c - steps, 0); };
  return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

// The colour of row (or column) i of an extent-long gradient in a mode.
COLORREF gradientAt(COLORREF color, int mode, int i, int extent) {
  bool brighten = mode >= 3;
  int steps = brighten ? 20 : 30;
  return stepped(color, (i * steps) / extent + 1, brighten);
}

// Inside a shaded shape the blue channel's lowest bit follows the colour
// around the shape.
COLORREF shadedInside(COLORREF gradient, COLORREF around) {
  return (gradient & ~0x010000u) | (around & 0x010000u);
}

class DisplayDepth {
 public:
  explicit DisplayDepth(int bits) : saved_(platform::displayDepth()) {
    platform::setDisplayDepth(bits);
  }
  ~DisplayDepth() { platform::setDisplayDepth(saved_); }

 private:
  int saved_;
};

}  // namespace

TEST(BlendColors, MeansEachChannelRoundingDown) {
  struct Case {
    COLORREF a, b, expected;
  };
  for (const Case& c : {Case{0x000000, 0xFFFFFF, 0x7F7F7F}, Case{0x010203, 0x030406, 0x020304},
                        Case{0xFF102030, 0x00102030, 0x102030}, Case{0x0000FF, 0x0000FE, 0x0000FE}})
    EXPECT_EQ(blendColors(c.a, c.b), c.expected) << std::hex << c.a << " " << c.b;
}

TEST(PainterGradient, EachModeStepsRowsOrColumnsFromOneStepAway) {
  struct Case {
    int mode;
    bool rows;
  };
  const COLORREF color = RGB(100, 150, 200);
  for (const Case& c : {Case{1, true}, Case{2, false}, Case{3, true}, Case{4, false}}) {
    CTestSurface surface(60, 60, kGrey);
    CLeakCheck leaks;
    CPainter painter(surface.dc(), c.mode, kWhite);
    painter.fillGradient(5, 5, 40, 45, color);
    int extent = c.rows ? 45 : 40;
    for (int i = 0; i < extent; ++i) {
      COLORREF expected = gradientAt(color, c.mode, i, extent);
      int x = c.rows ? 5 : 5 + i;
      int y = c.rows ? 5 + i : 5;
      // The whole row (or column) has the pen's colour, edge to edge.
      int right = c.rows ? 45 : x + 1;
      int bottom = c.rows ? y + 1 : 50;
      ASSERT_EQ(surface.notColor(x, y, right, bottom, expected), "")
          << "mode " << c.mode << " step " << i;
    }
    // Nothing outside the box.
    EXPECT_EQ(surface.notColor(0, 0, 60, 5, kGrey), "");
    EXPECT_EQ(surface.notColor(45, 0, 60, 60, kGrey), "");
    EXPECT_EQ(surface.notColor(0, 50, 60, 60, kGrey), "");
  }
}

// A darkening fill's first row is one step darker, its last row a full 30
// steps darker: pen k is k + 1 steps away, and the last row takes pen
// (height - 1) * 30 / height, that is 29 for a tall box.
TEST(PainterGradient, FirstAndLastRowsOfADarkeningFill) {
  const COLORREF color = RGB(100, 100, 100);
  CTestSurface surface(10, 120);
  CPainter painter(surface.dc(), kShadingDownDarken, kWhite);
  painter.fillGradient(0, 0, 10, 1, color);
  EXPECT_EQ(surface.at(0, 0), RGB(99, 99, 99));
  painter.fillGradient(0, 10, 10, 100, color);
  EXPECT_EQ(surface.at(0, 10), RGB(99, 99, 99));
  EXPECT_EQ(surface.at(0, 109), RGB(70, 70, 70));
}

TEST(PainterGradient, ABoxFarLargerThanTheClipBoxShowsItsOwnRowsThere) {
  // The box reaches far beyond the clip box on every side; what shows must be
  // the rows (or columns) of the whole box at those places, the same pixels
  // whether drawn line by line (which a raster operation other than copying
  // asks for; ORed onto black it is a copy) or by bands.
  const COLORREF color = RGB(100, 150, 200);
  for (int mode : {1, 2, 3, 4}) {
    CTestSurface banded(40, 30, kBlack), lined(40, 30, kBlack);
    for (CTestSurface* surface : {&banded, &lined}) {
      SetWindowOrgEx(surface->dc(), 500, 700, nullptr);
      if (surface == &lined) SetROP2(surface->dc(), R2_MERGEPEN);
      CPainter painter(surface->dc(), mode, kWhite);
      painter.fillGradient(-300, -200, 1200, 1500, color);
      POINT at{0, 0};
      GetCurrentPositionEx(surface->dc(), &at);
      EXPECT_EQ(at.x, mode % 2 == 1 ? 900 : 899) << mode;
      EXPECT_EQ(at.y, mode % 2 == 1 ? 1299 : 1300) << mode;
    }
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool rows = mode % 2 == 1;
        const COLORREF expected = rows ? gradientAt(color, mode, 700 + y + 200, 1500)
                                       : gradientAt(color, mode, 500 + x + 300, 1200);
        ASSERT_EQ(banded.at(x, y), expected) << "mode " << mode << " at " << x << "," << y;
        ASSERT_EQ(lined.at(x, y), expected) << "mode " << mode << " at " << x << "," << y;
      }
  }
}

TEST(PainterGradient, BlackDarkensAndWhiteBrightensToThemselves) {
  CTestSurface surface(20, 20, kGrey);
  CPainter(surface.dc(), kShadingDownDarken, kWhite).fillGradient(0, 0, 20, 10, 0x000000);
  CPainter(surface.dc(), kShadingDownBrighten, kWhite).fillGradient(0, 10, 20, 10, kWhite);
  EXPECT_EQ(surface.notColor(0, 0, 20, 10, 0x000000), "");
  EXPECT_EQ(surface.notColor(0, 10, 20, 20, kWhite), "");
}

TEST(PainterGradient, FlatWithoutShadingOrOnALowColourDisplay) {
  const COLORREF color = RGB(10, 200, 30);
  for (int depth : {32, 8}) {
    DisplayDepth display(depth);
    for (int mode : {0, 1, 2, 3, 4}) {
      if (depth == 32 && mode != 0) continue;
      CTestSurface surface(30, 30, kGrey);
      CPainter painter(surface.dc(), mode, kWhite);
      EXPECT_FALSE(painter.shading());
      painter.fillGradient(2, 3, 20, 15, color);
      EXPECT_EQ(surface.notColor(2, 3, 22, 18, color), "") << "depth " << depth << " mode " << mode;
      EXPECT_EQ(surface.count(0, 0, 30, 30, color), 20 * 15);
    }
  }
}

TEST(PainterCulling, ABoxTouchingTheClipBoxIsDrawnOnePixelFurtherIsNot) {
  CTestSurface surface(50, 50);
  SetWindowOrgEx(surface.dc(), 10, 20, nullptr);  // clip box (10, 20, 60, 70)
  CPainter painter(surface.dc(), 0, kWhite);
  ASSERT_EQ(painter.clipBox().left, 10);
  ASSERT_EQ(painter.clipBox().bottom, 70);
  struct Case {
    int left, top, width, height;
    bool culled;
  };
  for (const Case& c : {Case{0, 30, 10, 5, false}, Case{-1, 30, 10, 5, true},
                        Case{60, 30, 10, 5, false}, Case{61, 30, 10, 5, true},
                        Case{20, 10, 5, 10, false}, Case{20, 9, 5, 10, true},
                        Case{20, 70, 5, 5, false}, Case{20, 71, 5, 5, true},
                        Case{0, 0, 100, 100, false}})
    EXPECT_EQ(painter.culled(c.left, c.top, c.width, c.height), c.culled)
        << c.left << "," << c.top << " " << c.width << "x" << c.height;

  // The primitives obey it: a 5-pixel border ending one pixel left of the
  // clip box would reach into it, but its box misses the clip box.
  painter.drawFrame(-2, 30, 11, 10, kRed, 5);
  EXPECT_EQ(surface.count(0, 0, 50, 50, kRed), 0);  // device pixels
  // Touching the edge, its border reaches into the clip box.
  painter.drawFrame(-1, 30, 11, 10, kRed, 5);
  EXPECT_GT(surface.count(0, 0, 50, 50, kRed), 0);
}

TEST(PainterBox, BorderOnlyWhenItDiffersEvenWhenFlat) {
  const COLORREF fill = RGB(200, 220, 240);
  CTestSurface surface(40, 40, kGrey);
  CPainter painter(surface.dc(), 0, kWhite);
  painter.drawBox(2, 2, 10, 10, fill, fill, false);
  EXPECT_EQ(surface.notColor(2, 2, 12, 12, fill), "");
  painter.drawBox(20, 2, 10, 10, fill, kRed, false);
  EXPECT_EQ(surface.notColor(20, 2, 30, 3, kRed), "");
  EXPECT_EQ(surface.notColor(20, 11, 30, 12, kRed), "");
  EXPECT_EQ(surface.notColor(21, 3, 29, 11, fill), "");
  // Dotted: the border has gaps.
  painter.drawBox(2, 20, 16, 10, fill, kRed, true);
  int top = surface.count(2, 20, 18, 21, kRed);
  EXPECT_GT(top, 0);
  EXPECT_LT(top, 16);
}

TEST(PainterFrames, RoundFrameCornerZeroUsesHalfTheBox) {
  CTestSurface painted(60, 40, kGrey);
  CTestSurface expected(60, 40, kGrey);
  CPainter painter(painted.dc(), 0, kWhite);
  painter.drawRoundFrame(5, 5, 40, 24, kRed, 1, 0);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ oldPen = SelectObject(expected.dc(), pen);
  SelectObject(expected.dc(), GetStockObject(NULL_BRUSH));
  RoundRect(expected.dc(), 5, 5, 45, 29, 20, 12);
  SelectObject(expected.dc(), oldPen);
  DeleteObject(pen);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) ASSERT_EQ(painted.at(x, y), expected.at(x, y)) << x << "," << y;
}

TEST(PainterArrowHead, DirectionsAndTheOpenForm) {
  auto draw = [](int direction, bool filled) {
    auto surface = std::make_unique<CTestSurface>(30, 30, kWhite);
    HBRUSH brush = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(surface->dc(), brush);
    CPainter(surface->dc(), 0, kWhite).drawArrowHead(15, 15, direction, 5, filled);
    SelectObject(surface->dc(), old);
    DeleteObject(brush);
    return surface;
  };
  // Up: the tip at the top, the base five rows lower; down is its mirror.
  auto up = draw(0, true);
  EXPECT_EQ(up->at(15, 15), 0x000000u);
  EXPECT_EQ(up->at(15, 18), kRed);
  EXPECT_EQ(up->at(15, 12), kWhite);
  auto down = draw(1, true);
  EXPECT_EQ(down->at(15, 12), kRed);
  EXPECT_EQ(down->at(15, 18), kWhite);
  auto left = draw(2, true);
  EXPECT_EQ(left->at(18, 15), kRed);
  EXPECT_EQ(left->at(12, 15), kWhite);
  // Any direction past 2 points right.
  auto right = draw(3, true);
  EXPECT_EQ(right->at(12, 15), kRed);
  auto seven = draw(7, true);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(seven->at(x, y), right->at(x, y)) << x << "," << y;
  // Open: both corners are drawn, nothing is filled.
  auto open = draw(0, false);
  EXPECT_EQ(open->at(10, 20), 0x000000u);
  EXPECT_EQ(open->at(20, 20), 0x000000u);
  EXPECT_EQ(open->at(15, 18), kWhite);
}

TEST(PainterState, PrimitivesPutThePenBackAndHollowShapesLeaveTheNullBrush) {
  CTestSurface surface(60, 60);
  HDC dc = surface.dc();
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH brush = CreateSolidBrush(kRed);
  SelectObject(dc, pen);
  struct Case {
    const char* name;
    std::function<void(CPainter&)> draw;
    bool hollow;
  };
  const Case cases[] = {
      {"fill", [](CPainter& p) { p.fillGradient(1, 1, 20, 20, 0x00FF00); }, false},
      {"box", [](CPainter& p) { p.drawBox(1, 1, 20, 20, 0x00FF00, 0, false); }, true},
      {"frame", [](CPainter& p) { p.drawFrame(1, 1, 20, 20, 0, 1); }, true},
      {"round frame", [](CPainter& p) { p.drawRoundFrame(1, 1, 20, 20, 0, 2, 4); }, true},
      {"round box", [](CPainter& p) { p.drawRoundBox(1, 1, 20, 20, 0x00FF00, 0x00FF00, 4); }, false},
      {"ellipse", [](CPainter& p) { p.drawEllipse(1, 1, 20, 20, 0x00FF00, 0x00FF00); }, false},
      {"diamond", [](CPainter& p) { p.drawDiamond(1, 1, 20, 20, 0x00FF00); }, false},
      {"dome", [](CPainter& p) { p.drawDomeMarker(1, 1, 20, 20, 0x00FF00, 0, true); }, false},
      {"styled line", [](CPainter& p) { p.drawStyledLine(1, 1, 20, 20, 0, 3, PS_SOLID); }, false},
  };
  for (int mode : {0, 1}) {
    for (const Case& c : cases) {
      SelectObject(dc, brush);
      CLeakCheck leaks;
      CPainter painter(dc, mode, kWhite);
      c.draw(painter);
      EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen) << c.name << " mode " << mode;
      EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), c.hollow ? GetStockObject(NULL_BRUSH) : brush)
          << c.name << " mode " << mode;
    }
  }
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST(PainterLine, DrawsWithTheSelectedPenAndLeavesOutTheEndPoint) {
  CTestSurface surface(20, 20);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old = SelectObject(surface.dc(), pen);
  CPainter(surface.dc(), 0, kWhite).drawLine(2, 5, 12, 5);
  EXPECT_EQ(surface.notColor(2, 5, 12, 6, kRed), "");
  EXPECT_EQ(surface.at(12, 5), kWhite);
  SelectObject(surface.dc(), old);
  DeleteObject(pen);
}

// The shapes in a 30 x 20 box at (10, 10): a point inside the shape, a point
// of the box outside it, and a point on its outline.
struct ShapeCase {
  const char* name;
  std::function<void(CPainter&, COLORREF fill, COLORREF border)> draw;
  POINT inside, outside, outline;
  bool hasBorder;
};

const ShapeCase kShapes[] = {
    {"round box", [](CPainter& p, COLORREF f, COLORREF b) { p.drawRoundBox(10, 10, 30, 20, f, b, 10); },
     {25, 20}, {10, 10}, {10, 20}, true},
    {"ellipse", [](CPainter& p, COLORREF f, COLORREF b) { p.drawEllipse(10, 10, 30, 20, f, b); },
     {25, 20}, {11, 11}, {25, 10}, true},
    {"triangle left", [](CPainter& p, COLORREF f, COLORREF b) { p.drawTriangle(10, 10, 30, 20, f, b, 0x00C000, false); },
     {14, 26}, {35, 13}, {10, 20}, true},
    {"triangle right", [](CPainter& p, COLORREF f, COLORREF b) { p.drawTriangle(10, 10, 30, 20, f, b, 0x00C000, true); },
     {35, 26}, {14, 13}, {39, 20}, true},
    {"hexagon", [](CPainter& p, COLORREF f, COLORREF b) { p.drawHexagon(10, 10, 30, 20, f, b); },
     {25, 20}, {10, 10}, {10, 19}, true},
    {"diamond", [](CPainter& p, COLORREF f, COLORREF) { p.drawDiamond(10, 10, 30, 20, f); },
     {25, 20}, {11, 11}, {25, 10}, false},
};

TEST(PainterShapes, FlatShapesFillAndOutline) {
  const COLORREF fill = RGB(40, 160, 90);
  const COLORREF border = RGB(0, 0, 128);
  for (const ShapeCase& shape : kShapes) {
    CTestSurface surface(50, 40, kGrey);
    CLeakCheck leaks;
    CPainter painter(surface.dc(), 0, kWhite);
    shape.draw(painter, fill, border);
    EXPECT_EQ(surface.at(shape.inside.x, shape.inside.y), fill) << shape.name;
    EXPECT_EQ(surface.at(shape.outside.x, shape.outside.y), kGrey) << shape.name;
    // The diamond's flat outline is the mask colour.
    COLORREF outline = shape.hasBorder ? border : kShadingMaskColor;
    EXPECT_EQ(surface.at(shape.outline.x, shape.outline.y), outline) << shape.name;
    EXPECT_EQ(surface.notColor(0, 0, 50, 10, kGrey), "") << shape.name;
  }
}

TEST(PainterShapes, ShadedShapesTakeTheGradientInsideAndTheBackgroundAround) {
  const COLORREF fill = RGB(40, 160, 90);
  const COLORREF border = RGB(0, 0, 128);
  const COLORREF background = RGB(255, 250, 0xF0);  // blue's lowest bit 0
  for (int mode : {1, 2, 3, 4}) {
    for (const ShapeCase& shape : kShapes) {
      // The window holds red; the painter's background is another colour.
      CTestSurface surface(50, 40, kRed);
      CLeakCheck leaks;
      CPainter painter(surface.dc(), mode, background);
      ASSERT_TRUE(painter.shading());
      shape.draw(painter, fill, border);
      std::string name = std::string(shape.name) + " mode " + std::to_string(mode);
      bool triangle = std::string(shape.name).rfind("triangle", 0) == 0;
      COLORREF around = triangle ? 0x00C000 : background;
      bool rows = mode % 2 == 1;
      int i = rows ? shape.inside.y - 10 : shape.inside.x - 10;
      COLORREF gradient = gradientAt(fill, mode, i, rows ? 20 : 30);
      EXPECT_EQ(surface.at(shape.inside.x, shape.inside.y), shadedInside(gradient, around)) << name;
      EXPECT_EQ(surface.at(shape.outside.x, shape.outside.y), around) << name;
      if (shape.hasBorder) {
        EXPECT_EQ(surface.at(shape.outline.x, shape.outline.y), border) << name;
      }
      // Every pixel of the box is the background, the border or shaded; the
      // window around the box keeps its red.
      EXPECT_EQ(surface.count(10, 10, 40, 30, kRed), 0) << name;
      EXPECT_EQ(surface.notColor(0, 0, 50, 10, kRed), "") << name;
      if (std::string(shape.name) == "diamond") {
        // The diamond reaches the box's right and bottom edges, so its two
        // tips there keep the mask colour.
        EXPECT_EQ(surface.at(25, 30), kShadingMaskColor);
        EXPECT_EQ(surface.at(40, 20), kShadingMaskColor);
        SetPixel(surface.dc(), 25, 30, kRed);
        SetPixel(surface.dc(), 40, 20, kRed);
      }
      EXPECT_EQ(surface.notColor(0, 30, 50, 40, kRed), "") << name;
      EXPECT_EQ(surface.notColor(40, 0, 50, 40, kRed), "") << name;
    }
  }
}

TEST(PainterShapes, ShadedInsideFollowsTheBackgroundsLowestBlueBit) {
  const COLORREF fill = RGB(40, 160, 90);
  for (COLORREF background : {COLORREF{0xFFFFFF}, COLORREF{0x000000}}) {
    CTestSurface surface(40, 40);
    CPainter painter(surface.dc(), kShadingDownDarken, background);
    painter.drawEllipse(0, 0, 40, 40, fill, fill);
    COLORREF gradient = gradientAt(fill, 1, 20, 40);
    EXPECT_EQ(surface.at(20, 20), shadedInside(gradient, background));
  }
}

// Only the visible part of a large shaded shape is worked on; what shows is
// the same as on a surface that holds the whole shape.
TEST(PainterShapes, ALargeShadedShapeShowsAsOnALargerSurface) {
  const COLORREF fill = RGB(40, 160, 90);
  CTestSurface whole(400, 400, kRed);
  SetWindowOrgEx(whole.dc(), -100, -100, nullptr);
  CPainter(whole.dc(), kShadingRightBrighten, kWhite).drawEllipse(-100, -100, 300, 300, fill, 0);
  CTestSurface part(60, 60, kRed);
  {
    CLeakCheck leaks;
    CPainter(part.dc(), kShadingRightBrighten, kWhite).drawEllipse(-100, -100, 300, 300, fill, 0);
  }
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x)
      ASSERT_EQ(part.at(x, y), whole.at(x + 100, y + 100)) << x << "," << y;
  EXPECT_NE(part.at(0, 0), kRed);  // inside the ellipse: shaded
}

TEST(PainterMarkers, DomeAndCircle) {
  const COLORREF c1 = RGB(250, 100, 0);
  const COLORREF c2 = RGB(0, 100, 250);
  CTestSurface surface(80, 40, kGrey);
  CPainter painter(surface.dc(), 0, kWhite);
  painter.drawDomeMarker(0, 0, 20, 20, c1, c2, true);
  EXPECT_EQ(surface.at(10, 5), c1);
  EXPECT_EQ(surface.at(10, 17), c2);
  EXPECT_EQ(surface.at(1, 17), kGrey);  // two pixels in from each side
  painter.drawDomeMarker(20, 0, 20, 20, c1, c2, false);
  EXPECT_EQ(surface.at(30, 5), c1);
  EXPECT_EQ(surface.at(30, 17), kGrey);
  painter.drawCircleMarker(40, 0, 20, 20, kRed, c2, true);
  EXPECT_EQ(surface.at(50, 10), c2);
  EXPECT_EQ(surface.at(40, 10), kRed);
  painter.drawCircleMarker(60, 0, 20, 20, kRed, c2, false);
  EXPECT_EQ(surface.at(70, 10), kGrey);
  EXPECT_EQ(surface.at(60, 10), kRed);
}
