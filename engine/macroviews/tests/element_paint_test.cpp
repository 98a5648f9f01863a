// Measuring titles, the colours of a box, painting box trees and the two
// panels of the two-section views.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "element_model.h"
#include "host/font_set.h"
#include "macroviews/box_colors.h"
#include "macroviews/box_painter.h"
#include "macroviews/element_measurer.h"
#include "macroviews/element_panels.h"
#include "macroviews/macro_arranger.h"
#include "macroviews/macro_theme.h"
#include "platform/gdi.h"
#include "platform/surface.h"
#include "plotra_test/canvas.h"

namespace macroviews_test {
namespace {

// COLORREF values hold blue in the high byte and red in the low one, so 0x0000FF is pure red and
// 0xFF0000 pure blue. Pixels are compared with these exact numbers.
constexpr COLORREF kClassFill = 0x66FFCC;
constexpr COLORREF kClassBorder = 0x969696;
constexpr COLORREF kVariableText = 0x00AA00;
constexpr COLORREF kContent = 0x0000FF;
constexpr COLORREF kPrivate = 0xFF0000;

// The library's built-in theme, flat (no shading) and with a few colours
// made easy to find.
CMacroTheme testTheme() {
  CMacroTheme theme;
  // A colour triple reads text, border, background; the first row of the box colour test expects
  // the class colours back in that order.
  theme.DefaultColor = {0x000000, 0xFFFFFF, 0xFFFFFF};
  theme.BackGroundColor = 0xFFFFFF;
  theme.ContentType = MARK_BORDER;
  theme.ContentColor = kContent;
  // Content, public and private marks take different parts of a box (border, text, fill), so a
  // test can see two of them on one box, as on a defined public function.
  theme.PublicType = theme.ProtectedType = MARK_FONT;
  theme.PublicColor = 0x006400;
  theme.ProtectedColor = 0xC80000;
  theme.PrivateType = MARK_BACKGROUND;
  theme.PrivateColor = kPrivate;
  theme.UnitSpace = 4;
  theme.setColor(UNIT_CLASS, {0x000000, kClassBorder, kClassFill});
  theme.setColor(UNIT_STRUCT, {0x000000, 0x969696, 0xFFD2D2});
  theme.setColor(UNIT_NAMESPACE, {0x000000, 0xDAF5F6, 0xDAF5F6});
  theme.setColor(UNIT_VARIABLE, {kVariableText, 0xF3FAFF, 0xF3FAFF});
  theme.setColor(UNIT_FUNCTION, {0x000000, 0xD2D2FF, 0xF8F0E8});
  return theme;
}

// A white surface with a DC on it.
class CCanvas {
 public:
  // The DC is made from surface_, so surface_ has to stay declared before dc_. Destruction then
  // runs the right way round too: the destructor body deletes the DC while the surface still
  // exists.
  CCanvas(int width, int height) : surface_(width, height, 0xFFFFFF), dc_(platform::createSurfaceDC(surface_)) {}
  ~CCanvas() { DeleteDC(dc_); }
  HDC dc() const { return dc_; }
  COLORREF at(int x, int y) const { return surface_.pixel(x, y); }
  // The right and bottom edges are excluded, so a strip from y to y + 1 is a single row of pixels.
  int count(int left, int top, int right, int bottom, COLORREF color) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += at(x, y) == color;
    return n;
  }

 private:
  platform::CSurface surface_;
  HDC dc_;
};

// Expected sizes come straight from the font, independent of the measurer and panels under test.
// The font is selected just for the measurement and released before returning.
SIZE extent(CFontSpec& font, const std::string& text) {
  font.select();
  const SIZE size = font.textExtent(text);
  font.unselect();
  return size;
}

TEST(ElementMeasurer, TitleSizesMarkersAndGroups) {
  CCanvas canvas(10, 10);
  CFontSet fonts = testFonts();
  CMacroTheme theme = testTheme();
  CModel model;
  const struct {
    const char* name;
    int kind;
    bool children;
    int contentType;
    int extraWidth;   // beyond the text and its margins, in title heights and pixels
    bool markerWidth;
    int extraHeight;
  } cases[] = {
      {"Leaf", UNIT_VARIABLE, false, MARK_BORDER, 0, false, 0},
      {"Owner", UNIT_CLASS, true, MARK_BORDER, 0, true, 0},
      {"run", UNIT_FUNCTION, false, MARK_SYMBOL, 0, false, 0},
      {"Global Function(s)", UNIT_GLOBAL_FUNCTION, true, MARK_BORDER, 2, true, 4},
  };
  for (const auto& c : cases) {
    // Each row sets the content type before its measurer is made, so the symbol setting of one row
    // does not carry over to the next.
    theme.ContentType = c.contentType;
    CElementMeasurer measurer(canvas.dc(), fonts, theme);
    CClassRecord& element = model.add(c.name, c.kind);
    SElementBox box(&element, false);
    // A child is what earns a title its marker: rows without children expect a marker size of 0.
    if (c.children) box.children.emplace_back(&model.add("m", UNIT_VARIABLE, &element), false);
    measurer.measureBox(box);
    const SIZE text = extent(fonts.fontFor(unitKindGroup(c.kind)), c.name);
    // For a text of 60 by 16 the rows give: Leaf 64 by 20; Owner 80 by 20 with a 16 pixel marker;
    // run 84 by 20, its symbol taking one title height; the global function group 86 by 24 with a
    // 20 pixel marker. The marker follows the final height, so extra height widens the title as
    // well.
    const int height = text.cy + 4 + c.extraHeight;
    int width = text.cx + 4 + c.extraWidth;
    if (c.contentType == MARK_SYMBOL && c.kind == UNIT_FUNCTION) width += text.cy + 4;
    if (c.markerWidth) width += height - 4;
    EXPECT_EQ(box.titleHeight, height) << c.name;
    EXPECT_EQ(box.titleWidth, width) << c.name;
    EXPECT_EQ(box.sections().titleMarkerSize, c.children ? height - 4 : 0) << c.name;
    if (c.children) {
      // The child was not measured on its own, so a width here shows that measureBox goes down
      // into the children.
      EXPECT_GT(box.children[0].titleWidth, 0) << c.name;
    }
  }
}

TEST(BoxColors, ContentBeforeAccessBeforeKind) {
  CCanvas canvas(4, 4);
  CModel model;
  // With no declaration or definition there is neither a body nor an access level to mark, which
  // leaves the plain kind colours.
  CClassRecord& plainClass = model.add("C", UNIT_CLASS);
  CClassRecord& defined = model.add("f", UNIT_FUNCTION);
  model.declare(defined, ACCESS_PUBLIC, true);
  CClassRecord& declared = model.add("g", UNIT_FUNCTION);
  model.declare(declared, ACCESS_PUBLIC);
  CClassRecord& secret = model.add("v", UNIT_VARIABLE);
  model.declare(secret, ACCESS_PRIVATE);
  const struct {
    const char* name;
    const CClassRecord* element;
    // Switching the public mark to the border makes it compete with the content mark for the same
    // part. Content keeps the border, and the text falls back to the kind's black instead of
    // moving the public colour elsewhere.
    int publicType;
    COLORREF text, border, background;
  } cases[] = {
      {"kind colours", &plainClass, MARK_FONT, 0x000000, kClassBorder, kClassFill},
      {"content marks the border", &defined, MARK_FONT, 0x006400, kContent, 0xF8F0E8},
      {"content wins over access", &defined, MARK_BORDER, 0x000000, kContent, 0xF8F0E8},
      {"public marks the text", &declared, MARK_FONT, 0x006400, 0xD2D2FF, 0xF8F0E8},
      {"private marks the fill", &secret, MARK_FONT, kVariableText, 0xF3FAFF, kPrivate},
  };
  for (const auto& c : cases) {
    CMacroTheme theme = testTheme();
    theme.PublicType = c.publicType;
    CBoxColors colors(canvas.dc(), theme);
    colors.prepare(*c.element);
    EXPECT_EQ(colors.text(*c.element), c.text) << c.name;
    EXPECT_EQ(colors.border(*c.element, false), c.border) << c.name;
    EXPECT_EQ(colors.background(*c.element), c.background) << c.name;
  }
  // Border grouping: a joined box is bordered in its fill colour.
  CMacroTheme theme = testTheme();
  theme.Grouping = GROUPING_BORDER;
  CBoxColors colors(canvas.dc(), theme);
  // This function has no body, so the content mark does not claim the border and the grouping rule
  // shows by itself: the fill colour when joined, the kind's border colour when not.
  colors.prepare(declared);
  EXPECT_EQ(colors.border(declared, true), 0xF8F0E8u);
  EXPECT_EQ(colors.border(declared, false), 0xD2D2FFu);
}

TEST(BoxPainter, SectionTextIsCutFromTheEndOfTheWord) {
  // A fixed 7 pixels a character makes the cuts independent of any installed font.
  auto sevenEach = [](const std::string& text) { return 7 * static_cast<int>(text.size()); };
  EXPECT_EQ(fitSectionText("Attributes", 3, 200, 16, sevenEach), "Attributes(3)");
  // The full text needs 13 * 7 = 91 pixels and the expected one 11 * 7 = 77. Dropping a single
  // letter would give 84, exactly 100 - 16, and that is not accepted either.
  EXPECT_EQ(fitSectionText("Attributes", 3, 100, 16, sevenEach), "Attribut(3)");
  // The count is kept whole even when no letter of the word is left: "(12)" takes 28 of the 30
  // pixels.
  EXPECT_EQ(fitSectionText("Methods", 12, 30, 16, sevenEach), "(12)");
}

// A class Shape (template) with two private variables a and b and a defined
// method f, laid out at the top left.
struct SPaintModel : CModel {
  SPaintModel() {
    shape = &add("Shape", UNIT_CLASS);
    CClassRecord& a = add("a", UNIT_VARIABLE, shape);
    declare(a, ACCESS_PRIVATE);
    // Unlike a, this variable gets no declaration, so the private colour belongs to a alone.
    add("b", UNIT_VARIABLE, shape);
    CClassRecord& f = add("f", UNIT_FUNCTION, shape);
    declare(f, ACCESS_PUBLIC, true);
    tree.emplace_back(shape, false);
    // Boxes refer to elements by plain pointer while the model owns them. The children follow the
    // order of the class's set, and the tests rely on it being a, b, f when they index 0 and 2.
    for (const auto& member : *shape->children) tree[0].children.emplace_back(member.get(), false);
  }
  void arrange(HDC dc, CFontSet& fonts, CMacroTheme& theme) {
    // Measuring comes first because the arranger places boxes by their measured sizes. Both
    // helpers are temporaries; their results stay in the tree.
    CElementMeasurer(dc, fonts, theme).measureTree(tree);
    CMacroArranger(tree, SArrangeSettings{}, 400).arrangeTree();
  }
  CClassRecord* shape;
  ElementTree tree;
};

TEST(BoxPainter, FramesShadowsMarksAndTheHitList) {
  CCanvas canvas(300, 200);
  CFontSet fonts = testFonts();
  CMacroTheme theme = testTheme();
  SPaintModel model;
  model.arrange(canvas.dc(), fonts, theme);
  const SElementBox& box = model.tree[0];
  const SElementBox& a = box.children[0];
  const SElementBox& f = box.children[2];
  // Counted before a painter exists and compared after the block has destroyed it, so a pen, brush
  // or font left behind would show as a difference.
  const size_t objects = platform::liveGdiObjects();

  HitList hits;
  {
    CBoxPainter painter(canvas.dc(), model.tree, fonts, theme);
    painter.setHitList(&hits, RECT{0, 0, 300, 200});
    painter.paint();
  }
  EXPECT_EQ(platform::liveGdiObjects(), objects);
  const int h = box.unrolledHeight;
  EXPECT_EQ(canvas.at(box.x, box.y + h / 2), kClassBorder);
  EXPECT_EQ(canvas.at(box.x + box.width - 2, box.y + h - 2), kClassFill);
  // The shadow lies just outside the box, in the row below and the column to the right, with the
  // border's components halved: 150 becomes 75. The offset of 3 keeps the sample away from the
  // corner.
  EXPECT_EQ(canvas.at(box.x + 3, box.y + h), RGB(0x96 / 2, 0x96 / 2, 0x96 / 2));  // shadow
  EXPECT_EQ(canvas.at(box.x + box.width, box.y + 3), RGB(0x96 / 2, 0x96 / 2, 0x96 / 2));
  EXPECT_EQ(canvas.at(a.x + a.width - 2, a.y + a.titleHeight / 2), kPrivate);   // private fill
  EXPECT_EQ(canvas.at(f.x, f.y + f.titleHeight / 2), kContent);                  // defined function
  EXPECT_EQ(canvas.at(box.x + box.width / 2, box.y + box.titleHeight + 1), kClassBorder);  // separator
  EXPECT_GT(canvas.count(box.x, box.y, box.x + box.width, box.y + box.titleHeight, 0x000000), 10);  // title

  // Shape, a, b and f make four entries.
  ASSERT_EQ(hits.size(), 4u);
  EXPECT_EQ(hits.front(), &f);  // innermost first
  EXPECT_EQ(hits.back(), &box);
  // A second panel's paint adds its boxes behind the first's, which stay
  // innermost first.
  ElementTree panel;
  // This box has no child boxes, so its paint adds one entry: 4 + 1 = 5, with the new one at index
  // 4.
  panel.emplace_back(model.shape, false);
  {
    CBoxPainter second(canvas.dc(), panel, fonts, theme);
    second.setHitList(&hits, RECT{0, 0, 300, 200});
    second.paint();
  }
  ASSERT_EQ(hits.size(), 5u);
  EXPECT_EQ(hits[0], &f);
  EXPECT_EQ(hits[4], &panel[0]);
  // The point lies inside Shape as well as a; the innermost-first order is what makes a the
  // answer.
  EXPECT_EQ(findElementAt(hits, a.x + 1, a.y + 1), &a);

  // Rolled attributes: the first attribute's row shows the section header,
  // and neither attribute box can be hit.
  CCanvas rolledCanvas(300, 200);
  model.tree[0].attributesUnrolled = false;
  // Rolling changes places but not title sizes, so arranging again is enough. It works on the same
  // tree, which is why box can still be read below.
  CMacroArranger(model.tree, SArrangeSettings{}, 400).arrangeTree();
  // Painters append to the list, as the second panel showed, so the old entries must go before
  // counting. What remains is Shape and f.
  hits.clear();
  CBoxPainter rolled(rolledCanvas.dc(), model.tree, fonts, theme);
  rolled.setHitList(&hits, RECT{0, 0, 300, 200});
  rolled.paint();
  EXPECT_EQ(hits.size(), 2u);
  const int row = box.y + box.sections().attributesHeaderY;
  EXPECT_GT(rolledCanvas.count(box.x, row, box.x + box.width, row + box.sections().attributesHeaderHeight, kVariableText), 10);
  // No private fill in the row means that a's own box was not drawn beneath the header.
  EXPECT_EQ(rolledCanvas.count(box.x, row, box.x + box.width, row + box.sections().attributesHeaderHeight, kPrivate), 0);
}

TEST(BoxPainter, TemplatesGetADottedBorderAndBoxesOutsideTheClipAreSkipped) {
  CFontSet fonts = testFonts();
  CMacroTheme theme = testTheme();
  SPaintModel model;
  model.shape->isTemplate = true;
  CCanvas canvas(300, 200);
  model.arrange(canvas.dc(), fonts, theme);
  CBoxPainter(canvas.dc(), model.tree, fonts, theme).paint();
  const SElementBox& box = model.tree[0];
  // The count runs along the top border without its two corner pixels. A dotted line has some
  // pixels in the border colour but fewer than the row's length; a solid one would reach it.
  const int left = box.x + 1;
  const int right = box.x + box.width - 1;
  const int dots = canvas.count(left, box.y, right, box.y + 1, kClassBorder);
  EXPECT_GT(dots, 0);
  EXPECT_LT(dots, right - left);

  // A visible rectangle below the class: nothing to hit.
  HitList hits;
  CBoxPainter below(canvas.dc(), model.tree, fonts, theme);
  below.setHitList(&hits, RECT{0, 500, 300, 700});
  below.paint();
  EXPECT_TRUE(hits.empty());
}

TEST(ElementPanels, AWindowShowsWhatTheWholePanelShowsThere) {
  // Boxes above, below and beside a window are passed over; what the window
  // shows must still be the whole panel's pixels, shading, shadows, markers
  // and texts included.
  CFontSet fonts = testFonts();
  CMacroTheme theme = testTheme();
  theme.HighColorShading = 1;
  theme.ContentType = MARK_SYMBOL;
  CModel model;
  CClassRecord& space = model.add("Space", UNIT_NAMESPACE);
  // Four classes with three members each inside one namespace give boxes nested three deep, with
  // private, defined and merely declared members among them.
  for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) {
    CClassRecord& type = model.add(name, UNIT_CLASS, &space);
    model.declare(model.add(std::string(name) + "Size", UNIT_VARIABLE, &type), ACCESS_PRIVATE);
    model.declare(model.add("run" + std::string(name), UNIT_FUNCTION, &type), ACCESS_PUBLIC, true);
    model.declare(model.add("stop", UNIT_FUNCTION, &type), ACCESS_PUBLIC);
  }
  model.add("helper", UNIT_GLOBAL_FUNCTION);
  CElementPanels panels("( Whole )", "");
  panels.buildWhole(model.root.get(), UNIT_ALL, false);
  CCanvas measuring(10, 10);
  panels.measure(measuring.dc(), fonts, theme);
  panels.place(SArrangeSettings{}, 300, 0);
  // The 10 extra pixels bring the area just past the content, where a shadow can fall, into the
  // comparison.
  const int width = panels.contentWidth() + 10, height = panels.contentHeight() + 10;
  CCanvas whole(width, height);
  panels.paint(whole.dc(), fonts, theme, RECT{0, 0, width, height}, false);
  // Thin windows across and down the panel, a pixel apart, so that a
  // window's edge meets every edge of every box and text.
  for (const RECT& w : plotra_test::thinWindows(width, height)) {
    const int ww = static_cast<int>(w.right - w.left), wh = static_cast<int>(w.bottom - w.top);
    CCanvas window(ww, wh);
    // Moves the origin so that panel coordinates can be used unchanged: with w.left at 40, panel x
    // 45 lands on window pixel 5. The clip rectangle passed to paint is in panel coordinates too.
    SetWindowOrgEx(window.dc(), static_cast<int>(w.left), static_cast<int>(w.top), nullptr);
    panels.paint(window.dc(), fonts, theme, w, false);
    // A window may reach past the panel, where the whole picture has no pixels to compare. With
    // w.top at -3 the rows start at j = 3, which is panel row 0.
    for (int j = std::max(0, -static_cast<int>(w.top)); j < wh && w.top + j < height; ++j)
      for (int i = std::max(0, -static_cast<int>(w.left)); i < ww && w.left + i < width; ++i)
        ASSERT_EQ(window.at(i, j), whole.at(static_cast<int>(w.left) + i, static_cast<int>(w.top) + j))
            << "window at " << w.left << "," << w.top << ", pixel " << i << "," << j;
  }
}

TEST(ElementPanels, StackBelowTheBarAndTheTitles) {
  CCanvas canvas(400, 300);
  CFontSet fonts = testFonts();
  CMacroTheme theme = testTheme();

  CModel empty;
  CElementPanels none("( First )", "( Second )");
  none.buildShown(empty.root.get(), UNIT_ALL, false);
  none.measure(canvas.dc(), fonts, theme);
  none.place(SArrangeSettings{}, 400, 28);
  EXPECT_EQ(none.headerSize(0).cx, 0);
  EXPECT_EQ(none.headerSize(0).cy, 4);
  EXPECT_EQ(none.contentWidth(), 0);
  // Without boxes or titles, what remains is the bar's 28 pixels and two empty headers of 4 each,
  // 36 in total.
  EXPECT_EQ(none.contentHeight(), 28 + 8);

  CModel model;
  CClassRecord& shape = model.add("Shape", UNIT_CLASS);
  // One shown member is enough to bring its class into the first tree. Other has none and goes to
  // the second.
  model.add("area", UNIT_FUNCTION, &shape).shown = true;
  CClassRecord& other = model.add("Other", UNIT_CLASS);
  model.add("x", UNIT_VARIABLE, &other);
  CElementPanels panels("( Contents of Active C++ file )", "( References of Active C++ file )");
  panels.buildShown(model.root.get(), UNIT_ALL, false);
  panels.measure(canvas.dc(), fonts, theme);
  panels.place(SArrangeSettings{}, 400, 28);
  ASSERT_EQ(names(panels.tree(0)), std::vector<std::string>{"Shape"});
  ASSERT_EQ(names(panels.tree(1)), std::vector<std::string>{"Other"});
  const SIZE title = extent(fonts.secondFont, panels.title(0));
  EXPECT_EQ(panels.headerSize(0).cy, title.cy + 4 + 4);
  EXPECT_EQ(panels.headerSize(0).cx, title.cx + 4);
  // The height the first tree takes up: the 13 pixel gap above its box, the box, and 12 below. A
  // box 100 high gives 125, and the second header starts after that.
  const int h1 = panels.tree(0)[0].y - 28 - panels.headerSize(0).cy + panels.tree(0)[0].unrolledHeight + 12;
  EXPECT_EQ(panels.tree(0)[0].y, 28 + panels.headerSize(0).cy + 13);
  EXPECT_EQ(panels.tree(1)[0].y, 28 + panels.headerSize(0).cy + h1 + panels.headerSize(1).cy + 13);
  EXPECT_EQ(panels.contentHeight(), panels.tree(1)[0].y + panels.tree(1)[0].unrolledHeight + 12);
  EXPECT_EQ(panels.contentWidth(), panels.headerSize(1).cx);  // the longer title

  panels.paint(canvas.dc(), fonts, theme, RECT{0, 0, 400, 300}, true);
  EXPECT_EQ(panels.findAt(panels.tree(0)[0].x + 1, panels.tree(0)[0].y + 1), &panels.tree(0)[0]);
  // The point is within the bar's 28 pixels, above both trees.
  EXPECT_EQ(panels.findAt(1, 1), nullptr);
  // The titles in the inverse of the background, on their separator lines.
  const int top = 28;
  EXPECT_GT(canvas.count(28, top, 28 + title.cx, top + title.cy + 4, 0x000000), 20);
  // Column 10 is left of the title, whose text is looked for from column 28, so the sample meets
  // the line and not a letter.
  EXPECT_EQ(canvas.at(10, top + panels.headerSize(0).cy / 2 + 1), RGB(128, 128, 128));

  // A note under the first title (a skipped file's reason) takes a line of
  // its own above the first tree, even with both trees empty, and shows.
  const std::string text = "big.cpp was not analysed: too large to read";
  const SIZE line = extent(fonts.secondFont, text);
  const int firstBefore = panels.tree(0)[0].y;
  const int secondBefore = panels.tree(1)[0].y;
  panels.setNote(text);
  // A note changes sizes, so the panels have to be measured and placed again before their
  // positions are read.
  panels.measure(canvas.dc(), fonts, theme);
  panels.place(SArrangeSettings{}, 400, 28);
  EXPECT_EQ(panels.tree(0)[0].y, firstBefore + line.cy + 8);
  // The second tree moves by the same amount as the first because it is stacked below it; the note
  // is counted once.
  EXPECT_EQ(panels.tree(1)[0].y, secondBefore + line.cy + 8);
  none.setNote(text);
  none.measure(canvas.dc(), fonts, theme);
  none.place(SArrangeSettings{}, 400, 28);
  EXPECT_EQ(none.contentWidth(), line.cx + 8);
  CCanvas noted(400, 300);
  none.paint(noted.dc(), fonts, theme, RECT{0, 0, 400, 300}, true);
  // The note starts 4 pixels below the first header and 8 from the left edge.
  const int noteTop = top + none.headerSize(0).cy + 4;
  EXPECT_GT(noted.count(8, noteTop, 8 + line.cx, noteTop + line.cy, 0x000000), 20);
}

}  // namespace
}  // namespace macroviews_test
