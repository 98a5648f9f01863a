// Painting the Nassi-Shneiderman diagram, seen by its pixels, and the hover
// test that finds the block a click navigates to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/token.h"
#include "frontend/unit_kind.h"
#include "nsd_fixture.h"
#include "plotra_test/canvas.h"

namespace {

using flow_test::inFunction;
using nsd_test::CNSDFixture;
using nsd_test::describe;

// Pixels of the colour in the rectangle (right and bottom excluded).
int count(const platform::CSurface& s, int left, int top, int right, int bottom, COLORREF color) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, s.height()); ++y)
    for (int x = std::max(left, 0); x < std::min(right, s.width()); ++x) n += s.pixel(x, y) == color;
  return n;
}

// Colours made distinct, so that each text is found by its colour.
constexpr COLORREF kCaseText = 0x0000AA;
constexpr COLORREF kLoopText = 0x00AA00;
constexpr COLORREF kYesText = 0xAA0000;
constexpr COLORREF kNoText = 0xAA00AA;
void distinctTexts(SNSDStyle& s) {
  s.CaseColor.Text = kCaseText;
  s.LoopColor.Text = kLoopText;
  s.IfYesColor.Text = kYesText;
  s.IfNoColor.Text = kNoText;
}

TEST(NSDPaintTest, StatementBlocksThatEndWithAJumpTakeTheExceptionColour) {
  struct Case {
    const char* body;
    bool jump;
  } cases[] = {{"a;", false}, {"a; return;", true}, {"a; b; break;", true}, {"goto x;", true},
               {"throw (e);", true}, {"throw e;", true},   {"a; throw e;", true}, {"continue;", true}};
  for (const Case& c : cases) {
    CNSDFixture nsd(inFunction(c.body));
    const SNSDBlock& b = nsd.at({0});
    const platform::CSurface s = nsd.paint();
    const SNSDStyle& style = nsd.style();
    SCOPED_TRACE(c.body);
    // The fill below the text, the border round it.
    EXPECT_EQ(s.pixel(b.x + b.width - 2, b.y + b.height - 2),
              c.jump ? style.ExceptionColor : style.ProcessColor.Background);
    EXPECT_EQ(s.pixel(b.x, b.y), style.ProcessColor.Border);
    EXPECT_EQ(s.pixel(b.x + b.width - 1, b.y + b.height - 1), style.ProcessColor.Border);
    // The text, in the statement colour, inside the margins.
    EXPECT_GT(count(s, b.x + 3, b.y + 2, b.x + b.width - 2, b.y + b.height - 2, style.ProcessColor.Text), 0);
  }
}

TEST(NSDPaintTest, EachBlockKindHasItsShapeAndColours) {
  // Each kind's colours distinct from every other's; a point of the shape
  // that only that kind fills (a loop's bar, a header band) must be in them.
  struct SCase {
    const char* body;
    std::vector<size_t> block;
    SColorSet SNSDStyle::*colors;
    bool bar;  // a loop: the bar down its left side; else its head band
  } cases[] = {
      {"a;", {0}, &SNSDStyle::ProcessColor, false},
      {"if (c) a; else b;", {0}, &SNSDStyle::IfColor, false},
      {"while (c) a;", {0}, &SNSDStyle::LoopColor, true},
      {"for (;;) a;", {0}, &SNSDStyle::LoopColor, true},
      {"do a; while (c);", {0}, &SNSDStyle::LoopColor, true},
      {"switch (x) { case 1: a; }", {0}, &SNSDStyle::SwitchColor, false},
      {"switch (x) { case 1: a; }", {0, 0}, &SNSDStyle::CaseColor, false},
      {"try { a; } catch (...) { b; }", {0}, &SNSDStyle::TryCatchColor, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.body);
    CNSDFixture nsd(inFunction(c.body), 16, [](SNSDStyle& s) {
      s.ProcessColor = {0x000001, 0x101010, 0xF0F0E1};
      s.IfColor = {0x000002, 0x202020, 0xE1F0F0};
      s.LoopColor = {0x000003, 0x303030, 0xF0E1F0};
      s.SwitchColor = {0x000004, 0x404040, 0xE1E1F0};
      s.CaseColor = {0x000005, 0x505050, 0xF0E1E1};
      s.TryCatchColor = {0x000006, 0x606060, 0xE1F0E1};
    });
    const SNSDBlock* b = &nsd.root();
    for (size_t i : c.block) b = &b->children.at(i);
    const platform::CSurface s = nsd.paint();
    const SColorSet& colors = nsd.style().*c.colors;
    EXPECT_EQ(s.pixel(b->x, b->y), colors.Border);
    if (c.bar)
      EXPECT_EQ(s.pixel(b->x + 3, b->y + b->height / 2), colors.Background);
    else
      EXPECT_EQ(s.pixel(b->x + b->width - 3, b->y + 2), colors.Background);
  }
}

TEST(NSDPaintTest, AnIfHeaderShowsItsConditionAndLabelsOverTwoColumns) {
  for (int ratio : {16, 4, 1}) {
    CNSDFixture nsd(inFunction("if (condition) a; \nz;"), ratio, distinctTexts);
    const SNSDBlock& b = nsd.at({0});
    const SNSDStyle& style = nsd.style();
    const platform::CSurface s = nsd.paint();
    SCOPED_TRACE(std::to_string(ratio) + "\n" + describe(nsd.root()));
    EXPECT_EQ(nsd.diagram().yesLabel(), ratio == 16 ? "Yes" : "Y");
    // The no column is as narrow as it gets: the label still keeps clear of
    // the borders.
    EXPECT_EQ(nsd.diagram().noLabel(), ratio == 16 ? "No" : "N");
    const int row = nsd.lineHeight();  // the label row
    const int labelTop = b.y + b.textHeight - row;
    // The condition's band, its frame, and the labels left and right of the
    // split, in the label row.
    EXPECT_EQ(s.pixel(b.x + 1, b.y + 1), style.IfColor.Background);
    EXPECT_EQ(s.pixel(b.x, b.y), style.IfColor.Border);
    if (ratio != 1) {
      EXPECT_GT(count(s, b.x, b.y, b.x + b.width, labelTop, style.IfColor.Text), 0);
    }
    EXPECT_GT(count(s, b.x + 2, labelTop, b.x + b.split, b.y + b.textHeight, kYesText), 0);
    EXPECT_EQ(count(s, b.x + b.split, b.y, b.x + b.width, b.y + b.height, kYesText), 0);
    EXPECT_EQ(count(s, b.x, b.y, b.x + 2, b.y + b.height, kYesText), 0);
    EXPECT_GT(count(s, b.x + b.split, labelTop, b.x + b.width - 2, b.y + b.textHeight, kNoText), 0);
    EXPECT_EQ(count(s, b.x + b.width - 2, b.y, b.x + b.width, b.y + b.height, kNoText), 0);
    EXPECT_EQ(count(s, b.x, b.y, b.x + b.split, b.y + b.height, kNoText), 0);
    EXPECT_EQ(s.pixel(b.x + 1, labelTop + 2), style.IfYesColor.Background);
    EXPECT_EQ(s.pixel(b.x + b.width - 2, labelTop + 2), style.IfNoColor.Background);
    // Without an else the no column is an empty statement box as tall as
    // the yes column.
    const int columnTop = b.y + b.textHeight;
    EXPECT_EQ(s.pixel(b.x + b.split + 2, b.y + b.height - 2), style.ProcessColor.Background);
    EXPECT_EQ(s.pixel(b.x + b.width - 1, columnTop + 2), style.ProcessColor.Border);
    EXPECT_EQ(nsd.at({0, 0}).y + nsd.at({0, 0}).height, b.y + b.height);
  }
}

TEST(NSDPaintTest, AWideIfKeepsItsLabelsAndNoColumnBesideItsCondition) {
  // A switch of many cases makes the blocks of its column far wider than
  // the part a condition shows in (twice the text width): the split, and
  // with it the no column, stays in that part, as far as the yes column's
  // own width lets it; the labels stand beside the condition there, or the
  // no label just right of a split that lies beyond it.
  constexpr int kTextWidth = 120;
  constexpr COLORREF kIfText = 0x00AAAA;
  std::string cases;
  for (int i = 0; i < 30; ++i) cases += " case " + std::to_string(i) + ": call_" + std::to_string(i) + "();";
  const std::string wall = "switch (v) {" + cases + " }";
  struct Case {
    std::string body;
    bool narrowYes;  // the yes column needs less than the shown part
  } cases2[] = {
      {"if (c) a;\n" + wall, true},
      {"if (c) { " + wall + " x; } else b;\n" + wall + wall, false},
  };
  for (const Case& c : cases2)
    for (int ratio : {16, 4}) {
      CNSDFixture nsd(inFunction(c.body), ratio, [](SNSDStyle& s) {
        distinctTexts(s);
        s.IfColor.Text = kIfText;
        s.TextWidth = kTextWidth;
      });
      const SNSDBlock& b = nsd.at({0});
      SCOPED_TRACE(std::to_string(ratio) + "\n" + describe(nsd.root()).substr(0, 400));
      ASSERT_GT(b.width, 8 * kTextWidth);
      if (c.narrowYes) {
        EXPECT_LT(b.split, 2 * kTextWidth);
      } else {
        EXPECT_GT(b.split, 2 * kTextWidth);
      }
      const platform::CSurface s = nsd.paint();
      const int shown = b.x + 2 * kTextWidth, split = b.x + b.split;
      const int top = b.y, bottom = b.y + b.textHeight;
      const struct {
        COLORREF text;
        int left, right;  // where it stands
      } texts[] = {
          {kIfText, b.x, shown},
          {kYesText, b.x, std::min(shown, split)},
          {kNoText, split, std::max(shown, split + kTextWidth / 2)},
      };
      for (const auto& t : texts) {
        EXPECT_GT(count(s, t.left, top, t.right, bottom, t.text), 0) << t.text;
        EXPECT_EQ(count(s, b.x, top, t.left, bottom, t.text), 0) << t.text;
        EXPECT_EQ(count(s, t.right, top, b.x + b.width, bottom, t.text), 0) << t.text;
      }
    }
}

TEST(NSDPaintTest, CaseAndDefaultHeadsCarryTheirTextsAtOppositeCorners) {
  CNSDFixture nsd(inFunction("switch (v) { case 1: case 2: x; default: y; }"), 16, distinctTexts);
  SCOPED_TRACE(describe(nsd.root()));
  const SNSDStyle& style = nsd.style();
  const platform::CSurface s = nsd.paint();
  const SNSDBlock& sw = nsd.at({0});
  ASSERT_EQ(sw.children.size(), 3u);
  const SNSDBlock& empty = sw.children[0];
  const SNSDBlock& dflt = sw.children[2];
  EXPECT_EQ(s.pixel(sw.x + 1, sw.y + 1), style.SwitchColor.Background);
  // A case that falls through shows an empty statement box below its head.
  EXPECT_TRUE(empty.children.empty());
  EXPECT_EQ(s.pixel(empty.x + 2, empty.y + empty.textHeight + 2), style.ProcessColor.Background);
  EXPECT_EQ(s.pixel(empty.x + 2, empty.y + 2), style.CaseColor.Background);
  // The head's line: across at half height, then down to the right corner.
  EXPECT_EQ(s.pixel(empty.x + 1, empty.y + empty.textHeight / 2), style.SwitchColor.Border);
  // A case's text at the lower left; default's label at the lower right.
  const int half = empty.textHeight / 2;
  EXPECT_GT(count(s, empty.x, empty.y + half, empty.x + empty.width / 2, empty.y + empty.textHeight, kCaseText), 0);
  EXPECT_EQ(dflt.kind, UNIT_DEFAULT);
  EXPECT_EQ(nsd.diagram().defaultLabel(), "default");
  const int middle = dflt.x + dflt.width / 2;
  EXPECT_GT(count(s, middle, dflt.y + half, dflt.x + dflt.width, dflt.y + dflt.textHeight, kCaseText), 0);
  EXPECT_EQ(count(s, dflt.x, dflt.y, dflt.x + half, dflt.y + dflt.textHeight, kCaseText), 0);
}

TEST(NSDPaintTest, ADefaultBeforeOtherCasesHasACaseHead) {
  // Only the last column's head slants into the switch's right edge.
  for (const char* code : {"switch (v) { default: y; case 1: x; }", "switch (v) { case 1: x; default: y; case 2: z; }"}) {
    CNSDFixture nsd(inFunction(code), 16, distinctTexts);
    SCOPED_TRACE(code + ("\n" + describe(nsd.root())));
    const SNSDStyle& style = nsd.style();
    const platform::CSurface s = nsd.paint();
    const SNSDBlock& sw = nsd.at({0});
    const auto dflt = std::find_if(sw.children.begin(), sw.children.end(),
                                   [](const SNSDBlock& b) { return b.kind == UNIT_DEFAULT; });
    ASSERT_NE(dflt, sw.children.end());
    const SNSDBlock& next = *(dflt + 1);
    // The case head's line starts at the left at half height; the label
    // stands at the lower left, clear of the next column's text.
    const int half = dflt->textHeight / 2;
    EXPECT_EQ(s.pixel(dflt->x + 1, dflt->y + half), style.SwitchColor.Border);
    EXPECT_EQ(dflt->captions, std::vector<std::string>{"default"});
    const int middle = dflt->x + dflt->width / 2;
    EXPECT_GT(count(s, dflt->x, dflt->y + half, middle, dflt->y + dflt->textHeight, kCaseText), 0);
    EXPECT_GE(dflt->width, dflt->textWidth);
    EXPECT_GT(count(s, next.x, next.y + half, next.x + next.width / 2, next.y + next.textHeight, kCaseText), 0);
  }
}

TEST(NSDPaintTest, LoopsDrawTheirBarAndCaptionOnTheSideOfTheirCondition) {
  CNSDFixture nsd(inFunction("while (c) { }\ndo { x; } while (d);"), 16, distinctTexts);
  SCOPED_TRACE(describe(nsd.root()));
  const SNSDStyle& style = nsd.style();
  const platform::CSurface s = nsd.paint();
  const SNSDBlock& w = nsd.at({0});
  const SNSDBlock& d = nsd.at({1});
  // The while: caption on top, the bar down the left, an empty body box.
  EXPECT_GT(count(s, w.x, w.y, w.x + w.width, w.y + w.textHeight, kLoopText), 0);
  EXPECT_EQ(count(s, w.x, w.y + w.textHeight, w.x + w.width, w.y + w.height, kLoopText), 0);
  EXPECT_EQ(s.pixel(w.x + 2, w.y + w.textHeight + 2), style.LoopColor.Background);
  EXPECT_EQ(s.pixel(w.x + 29, w.y + w.textHeight + 2), style.LoopColor.Border);
  EXPECT_EQ(s.pixel(w.x + 32, w.y + w.textHeight + 2), style.ProcessColor.Background);
  // The do: the body on top, the caption at the bottom.
  EXPECT_GT(count(s, d.x, d.y + d.height - d.textHeight, d.x + d.width, d.y + d.height, kLoopText), 0);
  EXPECT_EQ(count(s, d.x, d.y, d.x + d.width, d.y + d.height - d.textHeight, kLoopText), 0);
}

TEST(NSDPaintTest, AWindowShowsWhatTheWholeDiagramShowsThere) {
  // Blocks, statement lines and shaded fills outside a window are passed
  // over; what the window shows must still be the whole diagram's pixels.
  CNSDFixture nsd(inFunction("a;\nfor (i = 0; i < n; ++i) {\n  if (i > 2) { b; c; d; e; f; g; } else {\n"
                             "    while (x) { h; i; }\n  }\n  switch (k) { case 1: l; break; default: m; }\n}\n"
                             "n; o; p; q; r;"),
                  16, [](SNSDStyle& s) { s.HighColorShading = 1; });
  const platform::CSurface whole = nsd.paint();
  // Thin windows across and down the diagram, a pixel apart, so that a
  // window's edge meets every edge of every block and line.
  const int width = whole.width(), height = whole.height();
  for (const RECT& w : plotra_test::thinWindows(width, height)) {
    const int ww = static_cast<int>(w.right - w.left), wh = static_cast<int>(w.bottom - w.top);
    const platform::CSurface window = nsd.paintWindow(static_cast<int>(w.left), static_cast<int>(w.top), ww, wh);
    for (int j = std::max(0, -static_cast<int>(w.top)); j < wh && w.top + j < height; ++j)
      for (int i = std::max(0, -static_cast<int>(w.left)); i < ww && w.left + i < width; ++i)
        ASSERT_EQ(window.pixel(i, j), whole.pixel(static_cast<int>(w.left) + i, static_cast<int>(w.top) + j))
            << "window at " << w.left << "," << w.top << ", pixel " << i << "," << j;
  }
}

TEST(NSDPaintTest, TheTitleBlockIsDrawnOnlyWhenShown) {
  for (bool shown : {false, true}) {
    CNSDFixture nsd(inFunction("x;"), 16, [shown](SNSDStyle& s) { s.ShowTitle = shown; });
    const SNSDStyle& style = nsd.style();
    const platform::CSurface s = nsd.paint();
    const int left = 5 + nsd_test::kOriginX, top = 5 + nsd_test::kOriginY;
    EXPECT_EQ(s.pixel(left + 1, top + 1), shown ? style.TitleColor.Background : style.ProcessColor.Background);
    if (shown) {
      EXPECT_GT(count(s, left, top, left + nsd.diagram().titleWidth(), top + nsd.diagram().titleHeight(),
                      style.TitleColor.Text),
                0);
    }
  }
}

TEST(NSDPaintTest, TheDetailsBoxNamesTheHoveredStatementNearTheMouse) {
  CNSDFixture nsd(inFunction("for (i = 0; i < 3; i++) { a; b; }"));
  const SNSDBlock& loop = nsd.at({0});
  const SNSDStyle& style = nsd.style();
  const int mx = loop.x + 5, my = loop.y + 5;  // on the loop's caption
  const platform::CSurface s = nsd.paint(mx, my);
  ASSERT_EQ(nsd.diagram().hoveredBlock(), &loop);
  // Two frames (the loop colours' fill, then the background) round a box in
  // the loop colours, with the text in the loop's text colour.
  EXPECT_EQ(s.pixel(mx + 8, my + 8), style.LoopColor.Background);
  EXPECT_EQ(s.pixel(mx + 9, my + 9), style.BackGroundColor);
  EXPECT_EQ(s.pixel(mx + 10, my + 10), style.LoopColor.Border);
  EXPECT_EQ(s.pixel(mx + 12, my + 12), style.LoopColor.Background);
  // "For Statement" and the for's tokens: two lines of the details font.
  nsd.style().DetailFont.select();
  const SIZE name = nsd.style().DetailFont.textExtent("For Statement");
  const SIZE line = nsd.style().DetailFont.textExtent("for (i = 0; i < 3; i++)");
  nsd.style().DetailFont.unselect();
  const int width = std::max(name.cx, line.cx);
  EXPECT_EQ(s.pixel(mx + 8 + width + 11, my + 20), style.LoopColor.Background);  // the outer frame's right side
  EXPECT_GT(count(s, mx + 14, my + 14, mx + 14 + width, my + 16 + name.cy + line.cy, style.LoopColor.Text), 0);
}

TEST(NSDPaintTest, HoverFindsTheInnermostBlockUnderThePoint) {
  CNSDFixture nsd(inFunction("while (c) {\n  a;\n  b;\n}\nif (d) e;"));
  SCOPED_TRACE(describe(nsd.root()));
  CNSDDiagram& diagram = nsd.diagram();
  const SNSDBlock& loop = nsd.at({0});
  const SNSDBlock& body = nsd.at({0, 0});
  const SNSDBlock& ifBlock = nsd.at({1});
  // Inside the loop's body: the statement block, whose first unit is "a;".
  EXPECT_TRUE(diagram.hover(body.x + 3, body.y + 3));
  EXPECT_EQ(diagram.hoveredBlock(), &body);
  ASSERT_NE(diagram.hoveredUnit(), nullptr);
  EXPECT_EQ(diagram.hoveredUnit()->tokenAt(0).line, 3);
  // The same block again is no change.
  EXPECT_FALSE(diagram.hover(body.x + body.width - 1, body.y + body.height - 1));
  // The caption and the bar on the left are the loop's own.
  EXPECT_TRUE(diagram.hover(loop.x + loop.width - 2, loop.y + 2));
  EXPECT_EQ(diagram.hoveredBlock(), &loop);
  EXPECT_FALSE(diagram.hover(loop.x + 2, loop.y + loop.height - 2));
  EXPECT_EQ(diagram.hoveredUnit()->tokenAt(0).line, 2);
  // The if's header, then its empty no column: both the if.
  EXPECT_TRUE(diagram.hover(ifBlock.x + 1, ifBlock.y + 1));
  EXPECT_EQ(diagram.hoveredBlock(), &ifBlock);
  EXPECT_FALSE(diagram.hover(ifBlock.x + ifBlock.width - 2, ifBlock.y + ifBlock.height - 2));
  // Outside every block nothing is hovered, so a click finds nothing.
  EXPECT_TRUE(diagram.hover(1, 1));
  EXPECT_EQ(diagram.hoveredBlock(), nullptr);
  EXPECT_EQ(diagram.hoveredUnit(), nullptr);
  EXPECT_FALSE(diagram.hover(2, 2));
  // Nothing hovered, nothing detailed.
  EXPECT_EQ(platform::encodePng(nsd.paint(2, 2)), platform::encodePng(nsd.paint()));
}

TEST(NSDPaintTest, TheHolderCarriesTheDiagramForTheEngine) {
  flow_test::CFunctionSource source(inFunction("x;"));
  const CSourceUnit* function = source.function();
  CStatementTree tree(function->children);
  tree.normaliseFunctionBody(function, STATEMENT_TREE_NSD);
  SNSDStyle style = nsd_test::monoStyle();
  SNSDHolder holder;
  // Without a diagram every call is harmless.
  holder.setDC(nullptr);
  holder.layout();
  holder.paint();
  EXPECT_FALSE(holder.hover(10, 40));
  EXPECT_EQ(holder.hoveredUnit(), nullptr);
  EXPECT_EQ(holder.contentSize().cx, 0);

  platform::CSurface surface(200, 100, 0xFFFFFF);
  HDC dc = platform::createSurfaceDC(surface);
  holder.create(tree.root, style, "f", 4, 1, 29);
  EXPECT_EQ(holder.zoomRatio, 4);
  EXPECT_EQ(holder.root, &tree.root);
  holder.setDC(dc);
  holder.layout();
  const SNSDBlock& block = holder.diagram->rootBlock().children.at(0);
  EXPECT_EQ(holder.contentSize().cx, block.x + block.width + 5);
  EXPECT_TRUE(holder.hover(block.x + 1, block.y + 1));
  EXPECT_EQ(holder.hoveredUnit(), block.units.front());
  holder.paint();
  EXPECT_EQ(surface.pixel(block.x, block.y), style.ProcessColor.Border);
  holder.release();
  EXPECT_EQ(holder.diagram, nullptr);
  DeleteDC(dc);
}

}  // namespace
