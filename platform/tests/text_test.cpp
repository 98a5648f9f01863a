/*
 * Exercises the platform's GDI text calls: turning point sizes into font heights, mapping Windows
 * face names to installed families, and measuring, drawing and enumerating. Drawing tests take a
 * size from extent() or the text metrics, draw, then compare the canvas pixels with it, so
 * measuring and drawing must agree. A WithFont has to be declared after the canvas whose DC it
 * uses, so that its font is taken out while that DC still exists. The Liberation and DejaVu
 * families must be installed where the tests run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/gdi.h"
#include "plotra_test/canvas.h"

using plotra_test::Canvas;

namespace {

// The height is in tenths of a point and positive, so 9 points is stored as 90. That suits
// createPointFontIndirect, which converts it to pixels, and not CreateFontIndirect.
LOGFONT pointFont(const char* face, int points, LONG weight) {
  LOGFONT lf{};
  lf.lfHeight = points * 10;
  lf.lfWeight = weight;
  // Copies at most LF_FACESIZE - 1 characters; the zeroed struct supplies the terminator even for
  // a longer name.
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// A font selected into a canvas for one scope.
class WithFont {
 public:
  WithFont(HDC dc, const char* face, int points, LONG weight = 0) : dc_(dc) {
    font_ = platform::createPointFontIndirect(pointFont(face, points, weight), dc);
    old_ = SelectObject(dc, font_);
  }
  ~WithFont() {
    // The earlier font goes back first, because GDI does not allow deleting a font that is still
    // selected into a DC.
    SelectObject(dc_, old_);
    DeleteObject(font_);
  }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

// The length is passed explicitly, so the text is measured by its byte count and an empty string
// is a valid input.
SIZE extent(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
  return size;
}

}  // namespace

TEST(Fonts, PointSizesAt96Dpi) {
  // Heights are points * 96 / 72 rounded to the nearest pixel and negated: 10 points is 13.33, so
  // -13, and 11 points is 14.67, so -15. In a LOGFONT a negative height means the character
  // height, without internal leading.
  const std::pair<int, LONG> cases[] = {{9, -12},  {10, -13}, {11, -15}, {12, -16},
                                        {14, -19}, {16, -21}, {20, -27}, {22, -29}};
  for (auto [points, height] : cases) {
    EXPECT_EQ(platform::pointSizeToHeight(points * 10), height) << points;
    HFONT font = platform::createPointFontIndirect(pointFont("Arial", points, 0));
    LOGFONT back{};
    // The font reports the converted pixel height, not the tenths of a point it was made from.
    GetObject(font, sizeof back, &back);
    EXPECT_EQ(back.lfHeight, height);
    DeleteObject(font);
  }
}

// A weight of 0 has to come back as 0 and not as a normal weight filled in by the font code.
TEST(Fonts, LogfontComesBackAsGivenWithWeightZero) {
  for (LONG weight : {0L, 700L, 800L}) {
    LOGFONT lf{};
    lf.lfHeight = -13;
    lf.lfWeight = weight;
    std::strcpy(lf.lfFaceName, "Verdana");
    HFONT font = CreateFontIndirect(&lf);
    LOGFONT back;
    // The filler makes any byte that GetObject leaves unwritten show up in the memcmp below.
    std::memset(&back, 0x5A, sizeof back);
    ASSERT_EQ(GetObject(font, sizeof back, &back), static_cast<int>(sizeof(LOGFONT)));
    EXPECT_EQ(std::memcmp(&lf, &back, sizeof lf), 0) << weight;
    // A copy made from the description is a font of its own.
    HFONT copy = CreateFontIndirect(&back);
    EXPECT_NE(copy, font);
    // The first font goes before the copy is used, so the copy has to work without it.
    DeleteObject(font);
    Canvas canvas(10, 10);
    SelectObject(canvas.dc(), copy);
    EXPECT_GT(extent(canvas.dc(), "Wg").cx, 0);
    // Selecting a stock font frees the copy from the DC so that it can be deleted.
    SelectObject(canvas.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(copy);
  }
}

TEST(Fonts, FacesMapToTheInstalledFamilies) {
  const std::pair<const char*, const char*> cases[] = {{"Arial", "Liberation Sans"},
                                                       {"Tahoma", "DejaVu Sans"},
                                                       {"Verdana", "DejaVu Sans"},
                                                       {"Courier New", "Liberation Mono"}};
  for (auto [face, family] : cases) {
    Canvas canvas(4, 4);
    WithFont font(canvas.dc(), face, 10);
    char name[LF_FACESIZE];
    // GetTextFace names the family really in use, so Tahoma and Verdana both answer "DejaVu Sans".
    GetTextFace(canvas.dc(), sizeof name, name);
    EXPECT_STREQ(name, family) << face;
  }
}

TEST(Text, EveryPixelHasExactlyTheTextColour) {
  // Smoothed edges would blend this grey with the white page into a third value, which is counted
  // as "other" below.
  const COLORREF grey = 0x808080;
  for (const char* face : {"Arial", "Tahoma", "Courier New"})
    for (LONG weight : {0L, 800L}) {
      Canvas canvas(120, 30);
      WithFont font(canvas.dc(), face, 11, weight);
      SetBkMode(canvas.dc(), TRANSPARENT);
      SetTextColor(canvas.dc(), grey);
      TextOut(canvas.dc(), 2, 2, "Quick fox & 42", 14);
      int ink = 0, other = 0;
      for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x) {
          COLORREF c = canvas.at(x, y);
          ink += c == grey;
          other += c != grey && c != 0xFFFFFF;
        }
      // Without a minimum of ink, a call that drew nothing would pass the check for stray colours.
      EXPECT_GT(ink, 50) << face;
      EXPECT_EQ(other, 0) << face << " " << weight;
    }
}

TEST(Text, MetricsExtentsAndTheBaseline) {
  Canvas canvas(100, 40);
  HDC dc = canvas.dc();
  WithFont font(dc, "Arial", 10);
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  // 10 points is 13 pixels at 96 dpi, and the cell may add leading to that but not go below it.
  EXPECT_GE(tm.tmHeight, 13);
  EXPECT_GT(tm.tmAveCharWidth, 0);
  EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
  // The extent is the sum of whole advances, the height the cell's.
  SIZE ab = extent(dc, "ab"), a = extent(dc, "a"), b = extent(dc, "b");
  // Kerning, or fractions carried from one letter to the next, would break this sum.
  EXPECT_EQ(ab.cx, a.cx + b.cx);
  EXPECT_EQ(ab.cy, tm.tmHeight);
  EXPECT_EQ(extent(dc, "").cx, 0);
  // Top-left alignment: "H" stands on the baseline at y + ascent.
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, 5, 7, "H", 1);
  RECT box = canvas.inked();
  // The bottom of the inked box is the last inked row itself. With an ascent of 12, the rows above
  // the baseline are 7 to 18, hence the -1.
  EXPECT_EQ(box.bottom, 7 + tm.tmAscent - 1);
  EXPECT_GE(box.left, 5);
}

TEST(Text, OpaqueModeFillsTheCellAndClippingHoldsToTheRectangle) {
  const COLORREF yellow = RGB(255, 255, 0);
  Canvas canvas(80, 30);
  HDC dc = canvas.dc();
  WithFont font(dc, "Tahoma", 10);
  // The background mode is not set here, so the test relies on a new DC starting out OPAQUE.
  SetBkColor(dc, yellow);
  SIZE size = extent(dc, "Wide");
  TextOut(dc, 10, 5, "Wide", 4);
  EXPECT_EQ(canvas.at(10, 5), yellow);
  // The filled cell covers columns 10 to 10 + cx - 1 and rows 5 to 5 + cy - 1; the next column and
  // row must stay white.
  EXPECT_EQ(canvas.at(10 + size.cx - 1, 5 + size.cy - 1), yellow);
  EXPECT_EQ(canvas.at(10 + size.cx, 5), 0xFFFFFFu);
  EXPECT_EQ(canvas.at(10, 5 + size.cy), 0xFFFFFFu);

  Canvas clipped(80, 30);
  WithFont again(clipped.dc(), "Tahoma", 10);
  SetBkMode(clipped.dc(), TRANSPARENT);
  RECT rect{10, 5, 20, 12};
  // The text starts above and left of the rectangle. Its right and bottom edges are exclusive, so
  // ink may reach column 19 and row 11 at most.
  ExtTextOut(clipped.dc(), 8, 3, ETO_CLIPPED, &rect, "WWWW", 4, nullptr);
  RECT box = clipped.inked();
  EXPECT_GE(box.left, 10);
  EXPECT_LE(box.right, 19);
  EXPECT_GE(box.top, 5);
  EXPECT_LE(box.bottom, 11);
}

TEST(Text, InvalidUtf8DrawsAReplacement) {
  Canvas canvas(40, 30);
  WithFont font(canvas.dc(), "Arial", 12);
  EXPECT_GT(extent(canvas.dc(), "\xff").cx, 0);
  // The byte 0xFF never occurs in valid UTF-8, and EF BF BD encodes U+FFFD, so equal widths mean
  // the bad byte counts as one replacement character.
  EXPECT_EQ(extent(canvas.dc(), "\xff").cx, extent(canvas.dc(), "\xef\xbf\xbd").cx);
  SetBkMode(canvas.dc(), TRANSPARENT);
  TextOut(canvas.dc(), 2, 2, "\xff", 1);
  EXPECT_NE(canvas.inked().left, -1);
}

TEST(Text, DrawTextLaysOutMeasuresAndMarks) {
  Canvas canvas(200, 80);
  HDC dc = canvas.dc();
  WithFont font(dc, "Tahoma", 9);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  SetBkMode(dc, TRANSPARENT);

  RECT measure{10, 5, 10, 5};
  // DT_CALCRECT draws nothing and only moves the right and bottom edges. "\r\n" counts as one
  // break, which gives two lines.
  EXPECT_EQ(DrawText(dc, "one\r\nlonger two", -1, &measure, DT_CALCRECT), 2 * tm.tmHeight);
  EXPECT_EQ(measure.right, 10 + extent(dc, "longer two").cx);
  EXPECT_EQ(measure.bottom, 5 + 2 * tm.tmHeight);
  // "&" marks the next character and is not drawn; "&&" is one "&".
  RECT marked{0, 0, 0, 0};
  DrawText(dc, "&File", -1, &marked, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(marked.right, extent(dc, "File").cx);
  // The rectangle still holds the last result, but on a single line its right edge is set afresh.
  DrawText(dc, "a&&b", -1, &marked, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(marked.right, extent(dc, "a&b").cx);
  DrawText(dc, "a&&b", -1, &marked, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(marked.right, extent(dc, "a&&b").cx);
  // Words wrap to the width; a long word stays whole on its own line.
  RECT narrow{0, 0, extent(dc, "alpha beta").cx, 0};
  // The width fits "alpha beta" exactly, so only "gamma" moves to a second line.
  EXPECT_EQ(DrawText(dc, "alpha beta gamma", -1, &narrow, DT_CALCRECT | DT_WORDBREAK),
            2 * tm.tmHeight);

  // Centred on one line, and cut with an ellipsis within the rectangle.
  RECT box{20, 10, 180, 40};
  // The calls above only measured, so the ink found next is that of "Mid" alone.
  DrawText(dc, "Mid", 3, &box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  RECT ink = canvas.inked();
  // The middle of 20 and 180 is 100. The inked right column is inclusive, hence the + 1, and the
  // tolerance leaves room for the letters' side bearings.
  EXPECT_NEAR((ink.left + ink.right + 1) / 2.0, 100.0, 2.0);
  // A loose check: the box's middle is 25, so with an ascent of 12 the ink may start anywhere from
  // row 12 to row 26.
  EXPECT_NEAR((box.top + box.bottom) / 2.0, ink.top + tm.tmAscent / 2.0, tm.tmAscent / 2.0 + 1);

  Canvas cut(200, 30);
  WithFont again(cut.dc(), "Tahoma", 9);
  SetBkMode(cut.dc(), TRANSPARENT);
  RECT small{0, 0, 60, 20};
  DrawText(cut.dc(), "A caption far too long to fit", -1, &small, DT_SINGLELINE | DT_END_ELLIPSIS);
  EXPECT_LE(cut.inked().right, 59);
  // The lower bound shows that the start of the caption is kept, not dropped as a whole.
  EXPECT_GT(cut.inked().right, 30);
}

namespace {

// The data parameter carries a pointer to the caller's vector. Returning 0 at the 1000th name ends
// an enumeration that would otherwise run on.
int collectFamily(const LOGFONT* font, const TEXTMETRIC* metrics, DWORD type, LPARAM data) {
  auto* names = reinterpret_cast<std::vector<std::string>*>(data);
  names->push_back(font->lfFaceName);
  EXPECT_EQ(type, static_cast<DWORD>(TRUETYPE_FONTTYPE));
  EXPECT_GT(metrics->tmHeight, 0);
  return names->size() < 1000 ? 1 : 0;
}

int stopAtOnce(const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM data) {
  ++*reinterpret_cast<int*>(data);
  return 0;
}

}  // namespace

TEST(Fonts, EnumerationGivesEachFamilyOnceWithTheNamesDocumentsUse) {
  std::vector<std::string> names;
  // The result is the last callback's return value, so 1 means the enumeration was not stopped
  // early.
  EXPECT_EQ(EnumFontFamilies(nullptr, nullptr, collectFamily, reinterpret_cast<LPARAM>(&names)), 1);
  for (const char* expected : {"Arial", "Courier New", "Tahoma", "Verdana", "Liberation Sans"})
    EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  // Equal names would be neighbours in a sorted list, so this finds any duplicate.
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());

  names.clear();
  EnumFontFamilies(nullptr, "verdana", collectFamily, reinterpret_cast<LPARAM>(&names));
  // The family is matched without regard to case and reported in its own spelling.
  EXPECT_EQ(names, std::vector<std::string>{"Verdana"});
  int calls = 0;
  EXPECT_EQ(EnumFontFamilies(nullptr, nullptr, stopAtOnce, reinterpret_cast<LPARAM>(&calls)), 0);
  EXPECT_EQ(calls, 1);
}
