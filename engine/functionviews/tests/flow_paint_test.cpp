// Painting the flow chart (pixels at key points, with shading off so that
// fills are exact), its details box, and the hit test.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <map>
#include <string>

#include "flow_fixture.h"
#include "platform/gdi.h"

namespace {

using flow_test::CChartFixture;

// How many pixels of the colour lie in the rectangle.
int count(const plotra_test::Canvas& canvas, int left, int top, int right, int bottom, COLORREF color) {
  int n = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) n += canvas.at(x, y) == color;
  return n;
}

// A chart laid out and painted flat (no shading) at the offset.
struct CPainted : CChartFixture {
  CPainted(const std::string& body, int ratio = 1, int offsetX = 0, int offsetY = 0, COLORREF background = 0xFFFFFF)
      : CChartFixture(body, ratio, ratio != 1) {
    style.HighColorShading = 0;
    style.BackGroundColor = background;
    chart->paint(offsetX, offsetY);
  }
};

TEST(FlowPaint, DrawsShapesAndConnectorsInTheirColours) {
  // if (40,50), a (10,90), b (40,130), terminals at (40,10) and (40,170).
  CPainted p("if (c) a; b;");
  const SFlowStyle& s = p.style;
  EXPECT_EQ(p.canvas.at(60, 60), s.ConditionColor.Background);  // the hexagon's middle
  EXPECT_EQ(p.canvas.at(60, 20), s.StartEndColor.Background);
  EXPECT_EQ(p.canvas.at(60, 180), s.StartEndColor.Background);
  EXPECT_EQ(p.canvas.at(60, 40), s.NormalLineColor);       // Start down to the condition
  EXPECT_EQ(p.canvas.at(30, 75), s.ConditionYesColor);     // yes: left, then down into a
  EXPECT_EQ(p.canvas.at(35, 60), s.ConditionYesColor);
  EXPECT_EQ(p.canvas.at(83, 100), s.ConditionNoColor);     // no: right, down, over to b
  EXPECT_EQ(p.canvas.at(70, 125), s.ConditionNoColor);     // (a pixel above b's arrow head)
  EXPECT_EQ(p.canvas.at(30, 120), s.NormalLineColor);      // a's way on to b
  EXPECT_EQ(p.canvas.at(300, 300), 0xFFFFFFu);
  // At ratio 1 no text is written: a's box is its fill and border alone.
  const int inside = 39 * 19;
  EXPECT_EQ(count(p.canvas, 11, 91, 50, 110, s.ProcessingColor.Background), inside);
}

TEST(FlowPaint, EachShapeKindHasItsOutlineAndColours) {
  // Every colour set with a border of its own, so that a shape drawn in
  // another kind's colours or outline shows.
  enum Outline { BOX, ROUND, HEXAGON, ELLIPSE };
  struct SCase {
    const char* body;
    const char* cell;  // the start of its statements' text; "Start", "End", "end of ..."
    Outline outline;
    SColorSet SFlowStyle::*colors;
  } cases[] = {
      {"a;", "a", BOX, &SFlowStyle::ProcessingColor},
      {"if (c) a; b;", "if", HEXAGON, &SFlowStyle::ConditionColor},
      {"if (c) a; else if (d) b;", "else if", HEXAGON, &SFlowStyle::ConditionColor},
      {"while (c) a;", "while", ROUND, &SFlowStyle::LoopColor},
      {"while (c) a;", "end of while", ROUND, &SFlowStyle::LoopColor},
      {"for (;;) a;", "for", ROUND, &SFlowStyle::LoopColor},
      {"do a; while (c);", "do", ROUND, &SFlowStyle::LoopColor},
      {"switch (x) { case 1: a; }", "switch", HEXAGON, &SFlowStyle::ConditionColor},
      {"switch (x) { case 1: a; }", "case", BOX, &SFlowStyle::ConditionColor},
      {"switch (x) { default: a; }", "default", BOX, &SFlowStyle::ConditionColor},
      {"try { a; } catch (...) { b; }", "a", BOX, &SFlowStyle::ProcessingColor},
      {"a;", "Start", ELLIPSE, &SFlowStyle::StartEndColor},
      {"a; return;", "End", ELLIPSE, &SFlowStyle::StartEndColor},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::string(c.body) + " / " + c.cell);
    CChartFixture f(c.body, 16, true, 1200, 1200);
    SFlowStyle& s = f.style;
    s.HighColorShading = 0;
    s.StartEndColor = {0x000001, 0x111111, 0x22EE22};
    s.ProcessingColor = {0x000002, 0x333333, 0xEE2222};
    s.ConditionColor = {0x000003, 0x555555, 0x2222EE};
    s.LoopColor = {0x000004, 0x777777, 0xEEEE22};
    f.chart->paint(0, 0);
    const SFlowShape* shape = nullptr;
    for (const SFlowShape& each : f.chart->shapes) {
      const std::string name = f.name(each.cell);
      if (name.rfind(c.cell, 0) == 0) {
        shape = &each;
        break;
      }
    }
    ASSERT_NE(shape, nullptr);
    const SColorSet& colors = s.*c.colors;
    const int l = shape->box.left, t = shape->box.top;
    const int w = shape->box.right - l, h = shape->box.bottom - t;
    // What each outline shows at its corner, near its top and near its side:
    // its border, its background, or the page around it.
    enum Shows { EDGE, FILL, PAGE };
    const std::map<Outline, std::array<Shows, 3>> kOutlines = {
        {BOX, {EDGE, FILL, FILL}},
        {ROUND, {PAGE, FILL, FILL}},
        {HEXAGON, {PAGE, PAGE, PAGE}},
        {ELLIPSE, {PAGE, PAGE, FILL}},
    };
    const auto colorOf = [&](Shows shows) {
      return shows == EDGE ? colors.Border : shows == FILL ? colors.Background : s.BackGroundColor;
    };
    const std::array<Shows, 3>& expected = kOutlines.at(c.outline);
    EXPECT_EQ(f.canvas.at(l + w / 2, t + h - 3), colors.Background);
    EXPECT_EQ(f.canvas.at(l, t), colorOf(expected[0])) << "the corner";
    EXPECT_EQ(f.canvas.at(l + w / 8, t + 2), colorOf(expected[1])) << "near the top";
    EXPECT_EQ(f.canvas.at(l + w / 10, t + h / 4), colorOf(expected[2])) << "near the side";
  }
}

TEST(FlowPaint, JumpsReturnsAndThrowsDrawTheirLinesInTheirColours) {
  struct SCase {
    const char* body;
    int line;
    COLORREF SFlowStyle::*color;
  } cases[] = {
      {"a; return;", FLOW_LINE_JUMP, &SFlowStyle::ReturnLineColor},
      {"a; throw e;", FLOW_LINE_THROW, &SFlowStyle::ThrowLineColor},
      {"while (c) a;", FLOW_LINE_LOOP, &SFlowStyle::LoopArrowColor},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.body);
    CPainted p(c.body);
    const SFlowRoute* route = nullptr;
    for (const SFlowRoute& each : p.chart->routes)
      if (each.line == c.line) route = &each;
    ASSERT_NE(route, nullptr);
    // The middle of its longest stretch.
    const auto points = p.chart->points(*route);
    SFlowPoint middle{};
    int longest = -1;
    for (size_t i = 1; i < points.size(); ++i) {
      const int length = std::abs(points[i].x - points[i - 1].x) + std::abs(points[i].y - points[i - 1].y);
      if (length > longest) {
        longest = length;
        middle = {(points[i].x + points[i - 1].x) / 2, (points[i].y + points[i - 1].y) / 2};
      }
    }
    EXPECT_EQ(p.canvas.at(middle.x, middle.y), p.style.*c.color);
  }
}

TEST(FlowPaint, PaintsAtTheOffsetOnTheStylesBackground) {
  CPainted p("if (c) a; b;", 1, 1, 29, 0x000000);
  EXPECT_EQ(p.canvas.at(61, 89), p.style.ConditionColor.Background);
  EXPECT_EQ(p.canvas.at(61, 69), p.style.NormalLineColor);
  EXPECT_EQ(p.canvas.at(300, 300), 0x000000u);
}

TEST(FlowPaint, WritesTextsAndJumpLabelsWhenTheRatioShowsThem) {
  CPainted p("a; return;", 4);
  const SFlowCell* a = p.find("a");
  const SFlowStyle& s = p.style;
  // The statement's text in its text colour, inside the box.
  EXPECT_GT(count(p.canvas, a->x + 1, a->y + 1, a->x + a->width - 1, a->y + a->height - 1, s.ProcessingColor.Text), 0);
  // The link into the return leaves to the right, labelled "R", in the
  // return colour, and enters End from above.
  const int right = a->x + a->width;
  EXPECT_GT(count(p.canvas, right, a->y, right + 20, a->y + a->height / 2, s.ReturnLineColor), 0);
  EXPECT_EQ(p.canvas.at(right + 3, a->mid()), s.ReturnLineColor);
  const SFlowCell& end = p.chart->end;
  // (above the arrow head, which is filled white)
  EXPECT_EQ(p.canvas.at(end.x + end.width / 2, end.y - s.Ratio4x.ArrowSize - 2), s.ReturnLineColor);
  // "Start" and "End" in their text colour.
  const SFlowCell& start = p.chart->start;
  EXPECT_GT(count(p.canvas, start.x, start.y, start.x + start.width, start.y + start.height, s.StartEndColor.Text), 0);
}

TEST(FlowPaint, DrawsAThrowToEndInItsOwnColourAtEveryRatio) {
  for (const char* body : {"a(); throw x;", "a(); throw (x);"})
    for (int ratio : {1, 4, 16}) {
      CPainted p(body, ratio);
      SCOPED_TRACE(std::string(body) + " at " + std::to_string(ratio));
      const SFlowCell* a = p.find("a");
      ASSERT_NE(a, nullptr);
      EXPECT_EQ(a->next, &p.chart->end);
      EXPECT_EQ(a->nextJump, JUMP_THROW);
      EXPECT_GT(count(p.canvas, 0, 0, 400, 400, p.style.ThrowLineColor), 20);
    }
}

TEST(FlowPaint, KeepsEveryConnectorInsideTheContent) {
  // A continue from a statement at the column's left edge goes round its
  // left side; at ratio 16 its line and its label would fall left of the
  // chart, which moves right instead.
  CChartFixture f("while (c) { x(); if (d) continue; y(); }", 16, true, 800, 1200);
  const SFlowCell* x = f.find("x");
  EXPECT_GE(x->x - (f.style.Ratio16x.XSpace - f.style.Ratio16x.XSize) / 2 - 1, 0);
  f.chart->paint(0, 0);
  const RECT inked = f.canvas.inked();
  EXPECT_GE(inked.left, 0);
  EXPECT_LE(inked.right, f.chart->contentWidth);
  EXPECT_LE(inked.bottom, f.chart->contentHeight);
}

// A window too large for one buffer is painted in bands of rows, each
// through a buffer of its own: the pixels are those of paints through
// windows small enough for one buffer each, across the bands' edges too,
// texts included.
TEST(FlowPaint, PaintsATallWindowInBandsWithTheSamePixels) {
  std::string body;
  for (int i = 0; i < 80; ++i) body += "if (c" + std::to_string(i) + ") a" + std::to_string(i) + "(); else ";
  body += "b();";
  constexpr int kWidth = 300;
  constexpr int kHeight = 9000;  // 2.7 million pixels: more than one buffer
  constexpr int kPiece = 700;
  for (const POINT offset : {POINT{0, 0}, POINT{3, 29}}) {
    CChartFixture whole(body, 16, true, kWidth, kHeight);
    ASSERT_GT(whole.chart->contentHeight, kHeight * 3 / 4);
    whole.chart->paint(offset.x, offset.y);
    CChartFixture pieces(body, 16, true, kWidth, kHeight);
    for (int top = 0; top < kHeight; top += kPiece) {
      HRGN piece = CreateRectRgn(0, top, kWidth, top + kPiece);
      SelectClipRgn(pieces.canvas.dc(), piece);
      DeleteObject(piece);
      pieces.chart->paint(offset.x, offset.y);
    }
    int differing = 0;
    // Every row of every piece, the top rows of a piece moved by the offset
    // too: each piece is painted with the part of the chart that lands in it.
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) differing += whole.canvas.at(x, y) != pieces.canvas.at(x, y);
    }
    EXPECT_EQ(differing, 0) << "offset " << offset.x << "," << offset.y;
  }
}

TEST(FlowPaint, ShowsTheDetailsOfTheHoveredCellBesideIt) {
  CPainted p("a; b; if (c) d;", 4);
  const SFlowCell* ab = p.find("a");
  ASSERT_TRUE(p.chart->hitTest(ab->x + 2, ab->y + 2, 0));
  p.chart->paintDetails(false);
  const int px = ab->x + ab->width + 10;
  EXPECT_EQ(p.canvas.at(px + 2, ab->y + 2), p.style.ProcessingColor.Background);
  EXPECT_EQ(p.canvas.at(px - 2, ab->y + 5), p.style.ProcessingColor.Background);  // the outer frame
  // "Statement(s)" and two lines: taller than one line's box.
  int bottom = ab->y;
  while (p.canvas.at(px + 2, bottom + 1) == p.style.ProcessingColor.Background) ++bottom;
  EXPECT_GT(bottom - ab->y, 3 * 12);

  // No hovered cell, no box.
  CPainted q("a;", 4);
  const int before = count(q.canvas, 0, 0, 400, 400, q.style.ProcessingColor.Background);
  q.chart->paintDetails(false);
  EXPECT_EQ(count(q.canvas, 0, 0, 400, 400, q.style.ProcessingColor.Background), before);
}

TEST(FlowHitTest, HoversOncePerChangeAndClicksWhatIsDrawn) {
  CChartFixture f("if (c) a; b; return;");
  CFlowChart& chart = *f.chart;
  const SFlowCell* a = f.find("a");
  EXPECT_TRUE(chart.hitTest(a->x + 1, a->y + 1, 0));
  EXPECT_EQ(chart.hoveredCell(), a);
  EXPECT_FALSE(chart.hitTest(a->x + 5, a->y + 5, 0));  // the same cell
  EXPECT_TRUE(chart.hitTest(390, 390, 0));  // nothing
  EXPECT_EQ(chart.hoveredCell(), nullptr);
  EXPECT_FALSE(chart.hitTest(391, 391, 0));
  EXPECT_TRUE(chart.hitTest(a->x + a->width, a->y + a->height, 2));  // the bounds count
  EXPECT_EQ(chart.hoveredCell(), a);
  // A click on End finds the return cell, which stands on it.
  const SFlowCell& end = chart.end;
  EXPECT_TRUE(chart.hitTest(end.x + 3, end.y + 3, 1));
  ASSERT_NE(chart.hoveredCell(), nullptr);
  EXPECT_EQ(chart.hoveredCell()->kind, UNIT_RETURN);
  // A click on nothing is no hit; the loop's end is found like its loop.
  EXPECT_FALSE(chart.hitTest(390, 390, 1));
  CChartFixture loop("while (c) a;");
  const SFlowCell& loopEnd = loop.find("while")->loopEnd.front();
  EXPECT_TRUE(loop.chart->hitTest(loopEnd.x + 1, loopEnd.y + 1, 1));
  EXPECT_EQ(loop.chart->hoveredCell(), &loopEnd);
}

TEST(FlowHitTest, FindsNoCellThatIsNeverPlaced) {
  // The else, break and continue cells keep their size but no place: a
  // click on the Start terminal, where they would lie, finds nothing.
  CChartFixture f("while (c) { if (a) break; else continue; }");
  EXPECT_FALSE(f.chart->hitTest(f.chart->start.x + 3, f.chart->start.y + 3, 1));
  EXPECT_FALSE(f.chart->hitTest(2, 2, 1));
}

TEST(FlowHitTest, HoversTheReturnMarkers) {
  CChartFixture f("a; return x + 1;", 4);
  const SReturnMarker& marker = f.chart->returnMarkers.front();
  EXPECT_TRUE(f.chart->hitTest(marker.x + marker.width, marker.y + 1, 0));
  EXPECT_EQ(f.chart->hoveredMarker(), &marker);
  EXPECT_FALSE(f.chart->hitTest(marker.x + 1, marker.y + 2, 0));
  // Its details name the return's expression.
  f.style.HighColorShading = 0;
  f.chart->paintDetails(false);
  EXPECT_EQ(f.canvas.at(marker.x + marker.width + 12, marker.y + 2), f.style.ProcessingColor.Background);
  EXPECT_EQ(f.chart->texts.condition(*marker.returnCell->units.front()), "x + 1;");
}

TEST(FlowPaint, SplitsCaseTextsInTheirSecondHalf) {
  plotra_test::Canvas canvas(10, 10);
  CFontSpec font;
  font.create("Arial", 9, false);
  font.dc = canvas.dc();
  font.select();
  const std::string text = "Kinds::LONG_NAME_OF(A)";
  // Room for any prefix: the last candidate of the second half.
  EXPECT_EQ(splitCaseText(canvas.dc(), text, 1000), std::vector<std::string>({"Kinds::LONG_NAME_OF", "(A)"}));
  // Room only for a shorter prefix: an earlier candidate.
  const int upToName = font.textExtent("Kinds::LONG_NAME").cx + 1;
  EXPECT_EQ(splitCaseText(canvas.dc(), text, upToName), std::vector<std::string>({"Kinds::LONG_NAME", "_OF(A)"}));
  // No room at all: the middle.
  EXPECT_EQ(splitCaseText(canvas.dc(), text, 1), std::vector<std::string>({"Kinds::LONG", "_NAME_OF(A)"}));
  font.unselect();
}

}  // namespace
