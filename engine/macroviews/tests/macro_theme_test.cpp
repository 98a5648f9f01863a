// The Macro View theme: its lookups, and its XML and text theme files.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "host/font_set.h"
#include "macroviews/macro_theme.h"
#include "macroviews/macro_theme_file.h"
#include "plotra_test/temp_dir.h"

namespace {

// A theme and fonts with an entry for each of the seven kinds, as the
// application makes them.
struct SThemeFixture {
  // Takes no input, so two fresh fixtures are equal. The tests rely on this: they load into one
  // and compare it with another that was never touched.
  SThemeFixture() {
    theme.DefaultColor = {1, 2, 3};
    theme.BackGroundColor = 0xFFFFFF;
    theme.PublicColor = 0x006400;
    int n = 10;
    // Each kind gets numbers of its own, 10 to 12 for kind 4 up to 70 to 72 for kind 18, so a
    // colour that lands on the wrong kind shows. Kind 4 alone is bold. The same list of kinds is
    // repeated where fonts are compared and has to stay in step with this one.
    for (int kind : {4, 5, 6, 7, 8, 12, 18}) {
      theme.setColor(kind, {COLORREF(n), COLORREF(n + 1), COLORREF(n + 2)});
      n += 10;
      CFontSpec font;
      font.create("Arial", 10, kind == 4);
      fonts.setFont(kind, font);
    }
    fonts.defaultFont.create("Arial", 10, false);
  }
  CMacroTheme theme;
  CFontSet fonts;
};

TEST(MacroThemeTest, GlobalKindsReadAsTheirKindsAndOthersReadTheDefault) {
  SThemeFixture f;
  // The addresses are compared, not the values: getColor hands out a reference to the stored
  // entry, so an edit through a global kind reaches the entry of the plain kind.
  EXPECT_EQ(&f.theme.getColor(UNIT_GLOBAL_FUNCTION), &f.theme.getColor(UNIT_FUNCTION));
  EXPECT_EQ(&f.theme.getColor(UNIT_GLOBAL_VARIABLE), &f.theme.getColor(UNIT_VARIABLE));
  EXPECT_EQ(&f.theme.getColor(UNIT_CLASS_STRUCT_UNION), &f.theme.DefaultColor);
  f.theme.getColor(UNIT_CLASS_STRUCT_UNION).Text = 0x123456;  // writes the default
  EXPECT_EQ(f.theme.DefaultColor.Text, 0x123456u);
  f.theme.setColor(UNIT_GLOBAL_FUNCTION, {7, 7, 7});  // no aliasing when setting
  // Even after a colour is set under the global kind, reading that kind still goes to the function
  // entry.
  EXPECT_EQ(f.theme.getColor(UNIT_GLOBAL_FUNCTION).Text, f.theme.KindColors[UNIT_FUNCTION].Text);
}

TEST(MacroThemeTest, SavedAndLoadedAgainTheThemeAndFontsAreTheSame) {
  plotra_test::TempDir dir;
  SThemeFixture saved;
  saved.theme.Grouping = 2;
  saved.theme.ContentColor = 0xABCDEF;
  saved.fonts.fontFor(UNIT_NAMESPACE).create("Times New Roman", 12, true);
  ASSERT_TRUE(saveThemeXml(dir.win("theme.mcx"), saved.theme, saved.fonts));
  // Pins the key as it stands on disk, double l included, because the reader goes by the same
  // spelling and correcting one side would lose the colour. The value is the COLORREF in
  // hexadecimal, padded to six digits: 0x006400 becomes 006400. A tag with a value but no
  // attribute name is not standard XML, so a general parser would refuse these files.
  EXPECT_NE(dir.read("theme.mcx").find("<PubllcColor=\"006400\"/>"), std::string::npos);

  SThemeFixture loaded;
  // Grouping and the namespace font are set to something other than the saved values, so they can
  // match afterwards only if they came from the file.
  loaded.theme.Grouping = 0;
  loaded.fonts.fontFor(UNIT_NAMESPACE).create("Arial", 9, false);
  ASSERT_TRUE(loadThemeXml(dir.win("theme.mcx"), loaded.theme, loaded.fonts));
  EXPECT_EQ(loaded.theme, saved.theme);
  for (int kind : {4, 5, 6, 7, 8, 12, 18}) {
    EXPECT_EQ(loaded.fonts.fontFor(kind).faceName(), saved.fonts.fontFor(kind).faceName()) << kind;
    EXPECT_EQ(loaded.fonts.fontFor(kind).pointSize(), saved.fonts.fontFor(kind).pointSize()) << kind;
    EXPECT_EQ(loaded.fonts.fontFor(kind).bold(), saved.fonts.fontFor(kind).bold()) << kind;
  }
}

TEST(MacroThemeTest, AnXmlThemeChangesOnlyWhatItNamesInFull) {
  plotra_test::TempDir dir;
  struct Case {
    const char* body;
    // Gets an untouched fixture and the loaded one. A plain function pointer is enough because the
    // lambdas capture nothing.
    void (*check)(SThemeFixture& before, SThemeFixture& after);
  } cases[] = {
      {"", [](SThemeFixture& b, SThemeFixture& a) { EXPECT_EQ(a.theme, b.theme); }},
      // Only the misspelt key sets the public colour.
      {"<PublicColor=\"0000ff\"/>\r\n<ProtectedType=\"3\"/>\r\n",
       [](SThemeFixture& b, SThemeFixture& a) {
         EXPECT_EQ(a.theme.PublicColor, b.theme.PublicColor);
         EXPECT_EQ(a.theme.ProtectedType, 3);
       }},
      // A font without its bold flag is left; the colours are taken.
      {"<Class>\r\n<Color Text=\"ff\" Background=\"10\"/>\r\n<Font Name=\"Verdana\" Size=\"14\"/>\r\n</Class>\r\n",
       [](SThemeFixture& b, SThemeFixture& a) {
         // Colours are hexadecimal without a prefix, so "10" is 0x10 and not ten. Border is absent
         // from the tag and keeps its earlier value.
         EXPECT_EQ(a.theme.getColor(UNIT_CLASS).Text, 0xFFu);
         EXPECT_EQ(a.theme.getColor(UNIT_CLASS).Border, b.theme.getColor(UNIT_CLASS).Border);
         EXPECT_EQ(a.theme.getColor(UNIT_CLASS).Background, 0x10u);
         // An incomplete font is skipped as a whole: neither the Verdana face nor the size 14 is
         // taken, yet the load still succeeds.
         EXPECT_EQ(a.fonts.fontFor(UNIT_CLASS).faceName(), "Arial");
       }},
  };
  for (const Case& c : cases) {
    dir.write("t.mcx", std::string("<?xml version=\"1.0\"?>\r\n<MacroviewColorXML Version=\"1.3\">\r\n") + c.body +
                           "</MacroviewColorXML>\r\n");
    SThemeFixture before;
    SThemeFixture after;
    EXPECT_TRUE(loadThemeXml(dir.win("t.mcx"), after.theme, after.fonts)) << c.body;
    c.check(before, after);
  }

  SThemeFixture before;
  SThemeFixture after;
  // The root element is never closed. Its missing Version is not what fails the load, since a
  // later test loads a root without one. The valid UnitSpace before the break must not be taken.
  dir.write("bad.mcx", "<?xml version=\"1.0\"?>\r\n<MacroviewColorXML>\r\n<UnitSpace=\"9\"/>\r\n");
  EXPECT_FALSE(loadThemeXml(dir.win("bad.mcx"), after.theme, after.fonts));
  EXPECT_FALSE(loadThemeXml(dir.win("missing.mcx"), after.theme, after.fonts));
  // Both failed loads were given the same theme, so this one comparison covers them both.
  EXPECT_EQ(after.theme, before.theme);
}

// A text theme: its first line, the colour part and the eight font blocks.
std::string textTheme(const std::string& firstLine, bool grouping) {
  std::string text = firstLine + "\r\nShading 3\r\nUnit 7\r\n";
  // A first line ending in 1 means a layout without this line; the reader has to know that, or
  // each later entry would be read one place off.
  if (grouping) text += "Grouping 2\r\n";
  text += "Back 255 0 0\r\nContent 4\r\nContentColor 0 256 1\r\nPublic 1 Pc 1 2 3\r\nProtected 2 Prc 4 5 6\r\n";
  text += "Private 3 Pvc 7 8 9\r\nUnknown 1 1 1 2 2 2 3 3 3\r\n";
  // Seven kinds follow the unknown colour, while there are eight font blocks, because the default
  // font comes first among the fonts.
  for (int i = 0; i < 7; ++i) text += "Kind 9 9 9 8 8 8 7 7 7\r\n";
  // Block i has size 8 + i, so a size tells which block was read: 8 is the default font, 9 the
  // namespace and 15 the enum. Block 1 alone is bold and has spaces in its face name.
  for (int i = 0; i < 8; ++i)
    text += "Font block\r\n" + std::string(i == 1 ? "Times New Roman" : "Tahoma") + "\r\n" + std::to_string(8 + i) +
            " " + (i == 1 ? "1" : "0") + "\r\n";
  return text;
}

TEST(MacroThemeTest, ATextThemeHasGroupingFromLayoutTwoOnAndTakesWholeFaceNames) {
  plotra_test::TempDir dir;
  struct Case {
    const char* firstLine;
    bool grouping;
  } cases[] = {{"Corvexa theme 1", false}, {"Corvexa theme 2", true}, {"Corvexa theme 3", true},
               {"Corvexa theme x", true}};
  for (const Case& c : cases) {
    dir.write("t.cif", textTheme(c.firstLine, c.grouping));
    SThemeFixture f;
    // Neither expected result is 1, so a 0 after layout one proves that the loader resets the
    // grouping, and a 2 that it read the line. A first line without a number is read like the
    // later layouts.
    f.theme.Grouping = 1;
    ASSERT_TRUE(loadThemeText(dir.win("t.cif"), f.theme, f.fonts)) << c.firstLine;
    EXPECT_EQ(f.theme.Grouping, c.grouping ? 2 : 0) << c.firstLine;
    EXPECT_EQ(f.theme.HighColorShading, 3);
    EXPECT_EQ(f.theme.UnitSpace, 7);
    // A text theme lists red, green, blue, and COLORREF keeps red in the low byte, so 255 0 0
    // becomes 0x0000FF. By the same order 0 256 1 gives 0x010000 below, its 1 being blue.
    EXPECT_EQ(f.theme.BackGroundColor, 0x0000FFu);
    EXPECT_EQ(f.theme.ContentColor, 0x010000u);  // 256 reads as 0
    EXPECT_EQ(f.theme.PrivateColor, static_cast<COLORREF>(RGB(7, 8, 9)));
    EXPECT_EQ(f.theme.getColor(UNIT_CLASS).Background, static_cast<COLORREF>(RGB(7, 7, 7)));
    EXPECT_EQ(f.fonts.defaultFont.pointSize(), 8);
    EXPECT_EQ(f.fonts.fontFor(UNIT_NAMESPACE).faceName(), "Times New Roman");
    EXPECT_TRUE(f.fonts.fontFor(UNIT_NAMESPACE).bold());
    EXPECT_EQ(f.fonts.fontFor(UNIT_ENUM).pointSize(), 15);
  }
}

// Two readings of a theme and its fonts are the same.
void expectSame(SThemeFixture& a, SThemeFixture& b, const std::string& what) {
  EXPECT_EQ(a.theme, b.theme) << what;
  EXPECT_EQ(a.fonts.defaultFont.faceName(), b.fonts.defaultFont.faceName()) << what;
  for (int kind : {4, 5, 6, 7, 8, 12, 18}) {
    EXPECT_EQ(a.fonts.fontFor(kind).faceName(), b.fonts.fontFor(kind).faceName()) << what;
    EXPECT_EQ(a.fonts.fontFor(kind).pointSize(), b.fonts.fontFor(kind).pointSize()) << what;
    EXPECT_EQ(a.fonts.fontFor(kind).bold(), b.fonts.fontFor(kind).bold()) << what;
  }
}

TEST(MacroThemeTest, ATextThemeNotReadWholeIsRefusedAndChangesNothing) {
  plotra_test::TempDir dir;
  // This text loads as it stands, so in the cases made from it the one cut or replacement is what
  // gets it refused. Dropping the last three characters, for example, removes "0" and the line
  // end, leaving the last font a size of 15 but no bold flag.
  const std::string whole = textTheme("Corvexa theme 2", true);
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = whole;
    // The searched text must occur in the theme: find would otherwise return npos and replace
    // would throw. The first occurrence is the one changed.
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Case {
    const char* what;
    // A std::string, as one case contains a zero byte and needs its explicit length of 15.
    std::string text;
  } cases[] = {
      {"breaks off in the colours", "v2\r\nShading 4\r\nUnit 9\r\n"},
      {"breaks off in the fonts", whole.substr(0, whole.rfind("Font block"))},
      {"ends before the last bold flag", whole.substr(0, whole.size() - 3)},
      {"a word for a number", replaced("Unit 7", "Unit x")},
      {"a number with a word stuck to it", replaced("Back 255 0 0", "Back 255 0 0x")},
      {"a number too large", replaced("Back 255 0 0", "Back 99999999999 0 0")},
      {"a font size that is a word", replaced("\r\n8 0", "\r\neight 0")},
      {"an empty file", ""},
      {"random bytes", std::string("\x8f\x01\xff\x7fGIF89a\x00\x10 \x03\x9c", 15)},
  };
  for (const Case& c : cases) {
    dir.write("t.cif", c.text);
    SThemeFixture before;
    SThemeFixture f;
    bool readFailed = false;
    EXPECT_FALSE(loadThemeText(dir.win("t.cif"), f.theme, f.fonts, &readFailed)) << c.what;
    // Set for a file that opened but could not be read whole, the empty one included. It lets a
    // caller tell this from a file that did not open, for which it stays false.
    EXPECT_TRUE(readFailed) << c.what;
    expectSame(f, before, c.what);
  }
  // A missing file fails without a read failure; text after the last font
  // block is passed over.
  SThemeFixture f;
  bool readFailed = false;
  EXPECT_FALSE(loadThemeText(dir.win("none.cif"), f.theme, f.fonts, &readFailed));
  EXPECT_FALSE(readFailed);
  dir.write("t.cif", whole + "trailing words\r\n");
  EXPECT_TRUE(loadThemeText(dir.win("t.cif"), f.theme, f.fonts));
  EXPECT_EQ(f.theme.UnitSpace, 7);
}

TEST(MacroThemeTest, AnXmlThemeWithAValueThatIsNoColourOrNumberIsRefusedAndChangesNothing) {
  plotra_test::TempDir dir;
  const char* const bodies[] = {
      "<BackGroundColor=\"zz\"/>",
      "<BackGroundColor=\"-1\"/>",  // read as white before
      "<BackGroundColor=\"\"/>",
      "<BackGroundColor=\"0x10\"/>",
      "<BackGroundColor=\"1000000\"/>",
      "<ContentColor=\"ff ff\"/>",
      "<UnitSpace=\"abc\"/>",  // read as 0 before
      "<UnitSpace=\"3x\"/>",
      "<Class>\r\n<Color Text=\"ff\" Border=\"white\"/>\r\n</Class>",
      "<Enum>\r\n<Font Name=\"Arial\" Size=\"big\" Bold=\"0\"/>\r\n</Enum>",
  };
  // A malformed value is treated unlike a missing one: leaving an attribute out keeps the old
  // value, but a bad one refuses the whole file. The loader therefore may not change the caller's
  // theme or fonts before everything has been read. 1000000 is one above FFFFFF, the largest
  // colour.
  for (const char* body : bodies) {
    // A valid value before the bad one is not taken either.
    dir.write("t.mcx", std::string("<?xml version=\"1.0\"?>\r\n<MacroviewColorXML Version=\"1.3\">\r\n"
                                   "<Grouping=\"2\"/>\r\n") +
                           body + "\r\n</MacroviewColorXML>\r\n");
    SThemeFixture before;
    SThemeFixture after;
    EXPECT_FALSE(loadThemeXml(dir.win("t.mcx"), after.theme, after.fonts)) << body;
    expectSame(after, before, body);
  }
  // Upper-case digits and the largest colour are colours.
  dir.write("t.mcx", "<?xml version=\"1.0\"?>\r\n<MacroviewColorXML>\r\n<BackGroundColor=\"FFFFFF\"/>\r\n"
                     "<ContentColor=\"0\"/>\r\n</MacroviewColorXML>\r\n");
  SThemeFixture f;
  // Also shows that a single digit is enough for a colour and that the root needs no Version.
  ASSERT_TRUE(loadThemeXml(dir.win("t.mcx"), f.theme, f.fonts));
  EXPECT_EQ(f.theme.BackGroundColor, 0xFFFFFFu);
  EXPECT_EQ(f.theme.ContentColor, 0u);
}

// The install folder's default theme is the engine's built-in theme and
// fonts, so that a fresh install looks as the engine would without it.
TEST(MacroThemeTest, TheShippedDefaultThemeHoldsTheBuiltInTheme) {
  plotra_test::TempDir dir;
  CMacroTheme theme;
  CFontSet fonts;
  setMacroThemeDefaults(kBuiltInMacroTheme, theme, fonts);
  ASSERT_TRUE(saveThemeXml(dir.win("built-in.mcx"), theme, fonts));
  // Read in binary so that line ends count too. The comparison is byte for byte, so a change to
  // the built-in theme or to the way saveThemeXml writes needs the shipped file written anew. If
  // that file cannot be opened, the text is empty and the test fails.
  std::ifstream shipped(std::string(PLOTRA_SOURCE_DIR) + "/content/Color/defaultMacro", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(shipped), {}), dir.read("built-in.mcx"));
}

}  // namespace
