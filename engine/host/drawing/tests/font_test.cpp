/*
 * Checks one font description (CFontSpec) and a set of them looked up by unit kind (CFontSet)
 * against real GDI fonts, reading attributes back from the font handle instead of relying on the
 * accessors alone. A spec starts empty, gets its font from create, and then brackets drawing on
 * its stored DC with select and unselect. The set hands out references, with a default for kinds
 * that have no font, so lookups are compared by address. The copy tests compare handles, because
 * two specs sharing one font would both be responsible for it.
 */
#include "host/font_set.h"
#include "host/font_spec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "frontend/unit_kind.h"
#include "surface_fixture.h"

using host_drawing_test::CLeakCheck;
using host_drawing_test::CTestSurface;

namespace {
// Reads the attributes back from GDI. If GetObject fails, as for a null handle, the test is marked
// failed and a zeroed description is returned.
LOGFONT describe(HFONT font) {
  LOGFONT description{};
  EXPECT_NE(GetObject(font, sizeof(description), &description), 0);
  return description;
}
}  // namespace

TEST(FontSpec, ANewSpecIsEmpty) {
  CFontSpec font;
  EXPECT_EQ(font.font(), nullptr);
  EXPECT_EQ(font.faceName(), "");
  EXPECT_EQ(font.pointSize(), 0);
  EXPECT_FALSE(font.bold());
  EXPECT_FALSE(font.setsTextColor);
  EXPECT_FALSE(font.setsBackColor);
}

TEST(FontSpec, CreatesAPointFontWithTheDefaultOrExtraBoldWeight) {
  struct Case {
    int points;
    bool bold;
    LONG height;
    LONG weight;
  };
  // Heights are points * 96 / 72, rounded and negated: 10 gives 13.33, so -13; 16 gives 21.33, so
  // -21; 9 gives exactly -12. Weight 0 leaves the choice to GDI.
  for (const Case& c : {Case{10, false, -13, 0}, Case{10, true, -13, 800},
                        Case{16, true, -21, 800}, Case{9, false, -12, 0}}) {
    CFontSpec font;
    font.create("Arial", c.points, c.bold);
    LOGFONT description = describe(font.font());
    EXPECT_EQ(description.lfHeight, c.height) << c.points;
    EXPECT_EQ(description.lfWeight, c.weight) << c.points;
    EXPECT_STREQ(description.lfFaceName, "Arial");
    EXPECT_EQ(font.faceName(), "Arial");
    EXPECT_EQ(font.pointSize(), c.points);
  }
}

TEST(FontSpec, AHugeSizeFromAFileIsMadeAtTheLargestSizeAndKeptAsGiven) {
  // The smallest int is written as a subtraction because 2147483648 does not fit an int before it
  // is negated.
  for (int points : {2147483647, -2147483647 - 1}) {
    CFontSpec font;
    font.create("Arial", points, false);
    ASSERT_NE(font.font(), nullptr);
    EXPECT_EQ(std::abs(describe(font.font()).lfHeight), 13333) << points;  // 10,000 points at 96 DPI
    EXPECT_EQ(font.pointSize(), points);
  }
}

TEST(FontSpec, ALongFaceNameIsCutToWhatTheDescriptionHolds) {
  // lfFaceName has room for 32 characters including the terminator, so 31 of the 40 remain.
  const std::string longName(40, 'F');
  CFontSpec font;
  font.create(longName, 10, false);
  EXPECT_EQ(std::string(describe(font.font()).lfFaceName), std::string(31, 'F'));
}

TEST(FontSpec, SelectSetsColoursAndFontOnlyWithAFont) {
  CTestSurface surface(10, 10);
  HDC dc = surface.dc();
  // Both colours differ from the spec's, so any early change by select would show.
  SetTextColor(dc, 0x111111);
  SetBkColor(dc, 0x222222);
  HGDIOBJ before = GetCurrentObject(dc, OBJ_FONT);

  CFontSpec font;
  font.dc = dc;
  font.textColor = 0x0000FF;
  font.backColor = 0x00FF00;
  font.setsTextColor = true;
  font.setsBackColor = true;
  font.select();  // no font yet: nothing happens
  EXPECT_EQ(GetTextColor(dc), 0x111111u);
  EXPECT_EQ(GetBkColor(dc), 0x222222u);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), before);
  // Calling unselect when select did nothing must leave the DC's font alone too.
  font.unselect();
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), before);

  font.create("Arial", 12, false);
  font.select();
  EXPECT_EQ(GetTextColor(dc), 0x0000FFu);
  EXPECT_EQ(GetBkColor(dc), 0x00FF00u);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font.font());
  SIZE size = font.textExtent("Wide text");
  EXPECT_GT(size.cx, 0);
  EXPECT_GT(size.cy, 0);
  font.unselect();
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), before);
}

TEST(FontSet, KindsFallBackAndGlobalKindsShareTheirLocalFont) {
  CFontSet set;
  CFontSpec function;
  function.create("Arial", 11, true);
  set.setFont(UNIT_FUNCTION, function);
  EXPECT_EQ(&set.fontFor(UNIT_GLOBAL_FUNCTION), &set.fontFor(UNIT_FUNCTION));
  EXPECT_EQ(set.fontFor(UNIT_GLOBAL_FUNCTION).pointSize(), 11);
  // No variable font yet: both variable kinds give the default font.
  EXPECT_EQ(&set.fontFor(UNIT_GLOBAL_VARIABLE), &set.defaultFont);
  EXPECT_EQ(&set.fontFor(UNIT_VARIABLE), &set.defaultFont);
  // A kind nobody has set, even an unknown number, gets the default font instead of failing.
  EXPECT_EQ(&set.fontFor(99), &set.defaultFont);
  CFontSpec variable;
  variable.create("Courier New", 9, false);
  set.setFont(UNIT_VARIABLE, variable);
  EXPECT_EQ(&set.fontFor(UNIT_GLOBAL_VARIABLE), &set.fontFor(UNIT_VARIABLE));
  // Setting a kind again replaces its font.
  set.setFont(UNIT_VARIABLE, function);
  EXPECT_EQ(set.fontFor(UNIT_GLOBAL_VARIABLE).pointSize(), 11);
  // Filling through the reference changes the set's font.
  set.fontFor(UNIT_CLASS).create("Arial", 20, false);
  // UNIT_CLASS has no font of its own here, so the reference was the default font itself, and
  // create changed it for every kind that falls back to it.
  EXPECT_EQ(set.defaultFont.pointSize(), 20);
}

TEST(FontSet, SetDCReachesEveryFont) {
  CTestSurface surface(4, 4);
  CFontSet set;
  // Even an empty spec gives the kind its own entry; without it, fontFor would return the default
  // font and the check below would prove nothing new.
  set.setFont(UNIT_CLASS, CFontSpec());
  set.setDC(surface.dc());
  EXPECT_EQ(set.dc(), surface.dc());
  EXPECT_EQ(set.fontFor(UNIT_CLASS).dc, surface.dc());
  EXPECT_EQ(set.defaultFont.dc, surface.dc());
  EXPECT_EQ(set.secondFont.dc, surface.dc());
}

TEST(FontSet, ACopyOwnsFontsOfItsOwnAndOutlivesItsSource) {
  CTestSurface surface(10, 10);
  // Declared before the sets, so it is destroyed after them, once their fonts should be gone.
  CLeakCheck leaks;
  CFontSet copy;
  {
    auto source = std::make_unique<CFontSet>();
    source->defaultFont.create("Arial", 10, false);
    source->secondFont.create("Arial", 14, true);
    CFontSpec function;
    function.create("Courier New", 9, true);
    source->setFont(UNIT_FUNCTION, function);
    // Assignment to an existing set here and copy construction below are separate paths, and each
    // must duplicate the fonts.
    copy = *source;
    EXPECT_NE(copy.defaultFont.font(), source->defaultFont.font());
    EXPECT_NE(copy.fontFor(UNIT_FUNCTION).font(), source->fontFor(UNIT_FUNCTION).font());
    CFontSet constructed(*source);
    EXPECT_NE(constructed.secondFont.font(), source->secondFont.font());
  }
  // The source is destroyed by now, so everything below works only if the copy has live fonts of
  // its own.
  copy.setDC(surface.dc());
  CFontSpec& function = copy.fontFor(UNIT_GLOBAL_FUNCTION);
  EXPECT_EQ(describe(function.font()).lfWeight, 800);
  // 14 points give 18.67, which rounds to 19.
  EXPECT_EQ(describe(copy.secondFont.font()).lfHeight, -19);
  function.select();
  EXPECT_GT(function.textExtent("x").cx, 0);
  function.unselect();
  CFontSet& same = copy;
  copy = same;  // assigning a set to itself keeps its fonts
  EXPECT_NE(copy.fontFor(UNIT_FUNCTION).font(), nullptr);
}

TEST(FontSpec, SpecsInAGrowingVectorEachKeepOneFont) {
  CLeakCheck leaks;
  std::vector<CFontSpec> fonts;
  for (int i = 0; i < 20; ++i) {
    CFontSpec font;
    // Size and weight repeat every ten rounds, so specs 0 and 10 describe the same font yet must
    // still hold different handles.
    font.create("Arial", 8 + i % 5, i % 2 == 0);
    // The local spec dies at the end of each round and the vector moves its elements as it grows,
    // so a shared handle would be left dangling.
    fonts.push_back(font);
  }
  for (size_t i = 0; i < fonts.size(); ++i)
    for (size_t j = i + 1; j < fonts.size(); ++j) ASSERT_NE(fonts[i].font(), fonts[j].font());
}
