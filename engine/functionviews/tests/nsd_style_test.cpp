// The NSD style: its defaults, the style file written and read back, the
// lenient reading of hand-edited files and the files that do not read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "functionviews/nsd_style.h"
#include "plotra_test/temp_dir.h"

namespace {

// A font reduced to the three values that a font element of the style file carries (Name, Size,
// Bold). The defaulted comparison lets one EXPECT_EQ check them together, without needing
// CFontSpec itself to be comparable.
struct SFontView {
  std::string face;
  int size;
  bool bold;
  bool operator==(const SFontView&) const = default;
};
SFontView view(const CFontSpec& font) { return {font.faceName(), font.pointSize(), font.bold()}; }

// Every field of two styles, fonts by face, size and weight.
void expectSameStyle(const SNSDStyle& a, const SNSDStyle& b, const std::string& where) {
  // The trace adds the caller's label to each failure below. Without it a failure inside the loops
  // would show only an expression such as a.*colors, not the case it belongs to.
  SCOPED_TRACE(where);
  EXPECT_EQ(a.BackGroundColor, b.BackGroundColor);
  EXPECT_EQ(a.HighColorShading, b.HighColorShading);
  EXPECT_EQ(a.ShowTitle, b.ShowTitle);
  EXPECT_EQ(a.MarkSimpleIf, b.MarkSimpleIf);
  EXPECT_EQ(a.ExceptionColor, b.ExceptionColor);
  // The loops walk pointers to members, so a colour set, font or metric added to SNSDStyle is
  // compared only once it is listed here. It belongs in the lists of changedStyle too, if the file
  // stores it.
  for (auto colors : {&SNSDStyle::TitleColor, &SNSDStyle::ProcessColor, &SNSDStyle::IfColor, &SNSDStyle::IfYesColor,
                      &SNSDStyle::IfNoColor, &SNSDStyle::SwitchColor, &SNSDStyle::CaseColor, &SNSDStyle::LoopColor,
                      &SNSDStyle::TryCatchColor})
    EXPECT_EQ(a.*colors, b.*colors);
  // DetailFont is compared although the style file does not hold it: reading a file must leave it
  // alone.
  for (auto font : {&SNSDStyle::TitleFont, &SNSDStyle::ProcessFont, &SNSDStyle::IfFont, &SNSDStyle::IfYesFont,
                    &SNSDStyle::IfNoFont, &SNSDStyle::SwitchFont, &SNSDStyle::CaseFont, &SNSDStyle::LoopFont,
                    &SNSDStyle::TryCatchFont, &SNSDStyle::DetailFont})
    EXPECT_EQ(view(a.*font), view(b.*font));
  for (auto metric : {&SNSDStyle::StartX, &SNSDStyle::StartY, &SNSDStyle::LoopWidth, &SNSDStyle::TryCatchWidth,
                      &SNSDStyle::TryCatchHeight, &SNSDStyle::StatementDistance, &SNSDStyle::TextMarginWidth,
                      &SNSDStyle::TextMarginHeight, &SNSDStyle::TitleMarginWidth, &SNSDStyle::TitleMarginHeight})
    EXPECT_EQ(a.*metric, b.*metric);
}

// A style with every stored field away from its default.
SNSDStyle changedStyle() {
  SNSDStyle style;
  style.BackGroundColor = 0x123456;
  style.HighColorShading = 0;
  style.ShowTitle = true;
  // The flag is on by default, so off here shows which readings take it from the file:
  // readNSDStyle does so only when its third argument is true.
  style.MarkSimpleIf = false;
  style.ExceptionColor = 0x0000FF;
  // One counter runs through the three loops, so that no two colour sets, fonts or metrics get the
  // same values. A reader or writer that mixed up two elements would then fail the comparison.
  int n = 1;
  for (auto colors : {&SNSDStyle::TitleColor, &SNSDStyle::ProcessColor, &SNSDStyle::IfColor, &SNSDStyle::IfYesColor,
                      &SNSDStyle::IfNoColor, &SNSDStyle::SwitchColor, &SNSDStyle::CaseColor, &SNSDStyle::LoopColor,
                      &SNSDStyle::TryCatchColor}) {
    // The three colours of a set occupy different bytes, so swapped attributes show as well.
    // IfColor is third in the list, with n = 3, and gets 0x000003, 0x000300 and 0x030000.
    style.*colors = {static_cast<COLORREF>(n), static_cast<COLORREF>(n * 0x100), static_cast<COLORREF>(n * 0x10000)};
    ++n;
  }
  // DetailFont is left out because the file does not store it. If it were changed here, reading
  // the defaults over this style could not restore it and the comparison with SNSDStyle() would
  // fail.
  for (auto font : {&SNSDStyle::TitleFont, &SNSDStyle::ProcessFont, &SNSDStyle::IfFont, &SNSDStyle::IfYesFont,
                    &SNSDStyle::IfNoFont, &SNSDStyle::SwitchFont, &SNSDStyle::CaseFont, &SNSDStyle::LoopFont,
                    &SNSDStyle::TryCatchFont})
  {
    // The counter leaves the colour loop at 10 and is raised before use, so the sizes run from 11
    // to 19 and the even ones are bold. TitleFont becomes 11 regular, against the default of 12
    // bold.
    ++n;
    (style.*font).create("Courier New", n, n % 2 == 0);
  }
  // The counter goes on from 19, which gives StartX 60 and so on up to 69 for TitleMarginHeight.
  for (auto metric : {&SNSDStyle::StartX, &SNSDStyle::StartY, &SNSDStyle::LoopWidth, &SNSDStyle::TryCatchWidth,
                      &SNSDStyle::TryCatchHeight, &SNSDStyle::StatementDistance, &SNSDStyle::TextMarginWidth,
                      &SNSDStyle::TextMarginHeight, &SNSDStyle::TitleMarginWidth, &SNSDStyle::TitleMarginHeight})
    style.*metric = 40 + ++n;
  return style;
}

// Wraps the body in a complete file with CR LF line ends. The root is given with its attributes,
// as it stands in the opening tag.
std::string styleFile(const std::string& body, const std::string& root = "NSDColorXML Version=\"1.0\"") {
  // The closing tag takes only the name: "Other Version=\"9.9\"" is closed by "</Other>". For a
  // root without attributes find gives npos, and substr then keeps the whole string.
  const std::string rootName = root.substr(0, root.find(' '));
  return "<?xml version=\"1.0\"?>\r\n<" + root + ">\r\n" + body + "</" + rootName + ">\r\n";
}

TEST(NSDStyleTest, DefaultsAreTheBuiltInStyle) {
  const SNSDStyle style;
  EXPECT_EQ(style.BackGroundColor, 0xFFFFFFu);
  EXPECT_EQ(style.HighColorShading, 3);
  EXPECT_FALSE(style.ShowTitle);
  EXPECT_TRUE(style.MarkSimpleIf);
  EXPECT_EQ(style.ExceptionColor, 0xC8C8FFu);
  // The extra parentheses are needed: the macro would otherwise split its arguments at the commas
  // inside the braces.
  EXPECT_EQ(style.ProcessColor, (SColorSet{0xFF0000, 0x000000, 0xF0FFF0}));
  EXPECT_EQ(style.IfNoColor, (SColorSet{0x0000C8, 0xE1B6FC, 0xE1B6FC}));
  EXPECT_EQ(view(style.TitleFont), (SFontView{"Verdana", 12, true}));
  EXPECT_EQ(view(style.ProcessFont), (SFontView{"Verdana", 8, false}));
  EXPECT_EQ(view(style.CaseFont), (SFontView{"Verdana", 8, true}));
  EXPECT_EQ(view(style.DetailFont), (SFontView{"Arial", 14, true}));
  EXPECT_EQ(style.LoopWidth, 30);
  EXPECT_EQ(style.TitleMarginHeight, 1);
  // The colour sets by statement kind.
  EXPECT_EQ(&nsdColorSet(style, 34), &style.IfColor);
  // Addresses are compared, not colours, so the function must return a reference into the style
  // passed in. A copy, or another set that happens to hold equal colours, would not do.
  EXPECT_EQ(&nsdColorSet(style, 38), &style.LoopColor);
  EXPECT_EQ(&nsdColorSet(style, 43), &style.SwitchColor);
  EXPECT_EQ(&nsdColorSet(style, 46), &style.CaseColor);
  EXPECT_EQ(&nsdColorSet(style, 48), &style.TryCatchColor);
  EXPECT_EQ(&nsdColorSet(style, 41), &style.ProcessColor);
  EXPECT_EQ(&nsdColorSet(style, 0), &style.ProcessColor);
}

TEST(NSDStyleTest, WrittenAndReadBackTheStyleIsTheSame) {
  plotra_test::TempDir dir;
  // The defaults, written over a changed style, give the defaults again.
  ASSERT_TRUE(writeNSDStyle(dir.win("defaults.ncx"), SNSDStyle()));
  // Starting from changed values makes an element that is not written, or not read, stand out,
  // because its field would keep the changed value.
  SNSDStyle read = changedStyle();
  read.MarkSimpleIf = true;  // not read by the engine
  ASSERT_TRUE(readNSDStyle(dir.win("defaults.ncx"), read));
  expectSameStyle(read, SNSDStyle(), "defaults");

  // And a changed style over the defaults; the editor's reading takes the
  // simple-if flag as well.
  const SNSDStyle changed = changedStyle();
  ASSERT_TRUE(writeNSDStyle(dir.win("changed.ncx"), changed));
  // Both start from the defaults, with the simple-if flag on. The file says off, so the engine's
  // reading must leave it on, and it is then switched off by hand to let the rest be compared with
  // the changed style.
  SNSDStyle engine;
  SNSDStyle editor;
  ASSERT_TRUE(readNSDStyle(dir.win("changed.ncx"), engine));
  ASSERT_TRUE(readNSDStyle(dir.win("changed.ncx"), editor, true));
  EXPECT_TRUE(engine.MarkSimpleIf);
  engine.MarkSimpleIf = false;
  expectSameStyle(engine, changed, "engine");
  expectSameStyle(editor, changed, "editor");
}

TEST(NSDStyleTest, TheDefaultFileOfTheInstallFolderIsTheDefaultsAsWritten) {
  plotra_test::TempDir dir;
  ASSERT_TRUE(writeNSDStyle(dir.win("defaultNSD"), SNSDStyle()));
  // Binary mode keeps the CR LF pairs, which a text stream on Windows would turn into single line
  // feeds. The comparison is byte for byte, so a changed default or a changed layout of the writer
  // needs the shipped file to be updated with it.
  std::ifstream in(PLOTRA_SOURCE_DIR "/content/Color/defaultNSD", std::ios::binary);
  ASSERT_TRUE(in) << "cannot read " PLOTRA_SOURCE_DIR "/content/Color/defaultNSD";
  const std::string shipped((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(shipped, dir.read("defaultNSD"));
  // The elements in the order the style editor writes them.
  const std::string text = dir.read("defaultNSD");
  std::vector<std::string> order = {"<NSDColorXML Version=\"1.0\">", "<HighColorShading=\"3\"/>",
                                    "<BackGroundColor=\"ffffff\"/>", "<ShowTitle=\"0\"/>", "<MarkSimpleIf=\"1\"/>",
                                    "<StartX=\"5\"/>", "<TitleMarginHeight=\"1\"/>", "<ExceptionColor=\"c8c8ff\"/>",
                                    "<TitleColor Text=\"ffffff\" Border=\"646464\" Background=\"646464\"/>",
                                    "<TryCatchColor ", "<TitleFont Name=\"Verdana\" Size=\"12\" Bold=\"1\"/>",
                                    "<TryCatchFont Name=\"Verdana\" Size=\"8\" Bold=\"1\"/>", "</NSDColorXML>"};
  // Each search starts behind the previous match, so the pieces must come in this order, while
  // other elements may stand between them. "<TryCatchColor " checks only the place of that
  // element, not its values.
  size_t at = 0;
  for (const std::string& piece : order) {
    const size_t found = text.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece;
    at = found + piece.size();
  }
  EXPECT_EQ(text.find("DetailFont"), std::string::npos);
}

TEST(NSDStyleTest, AHandEditedFileChangesWhatItNamesAndNothingElse) {
  plotra_test::TempDir dir;
  struct Case {
    const char* what;
    std::string file;
    std::function<void(SNSDStyle&)> expect;  // the defaults changed as the file should change them
  } cases[] = {
      {"empty", styleFile(""), [](SNSDStyle&) {}},
      {"simple-if flag is the editor's", styleFile("<MarkSimpleIf=\"0\"/>\r\n"), [](SNSDStyle&) {}},
      {"exception colour written as a set reads black",
       styleFile("<ExceptionColor Text=\"ff\" Border=\"ff\" Background=\"ff\"/>\r\n"),
       [](SNSDStyle& s) { s.ExceptionColor = 0; }},
      {"flag 2 is false", styleFile("<ShowTitle=\"2\"/>\r\n"), [](SNSDStyle& s) { s.ShowTitle = false; }},
      {"flag with blanks and sign", styleFile("<ShowTitle=\" +1\"/>\r\n"), [](SNSDStyle& s) { s.ShowTitle = true; }},
      {"numbers as atoi and strtol read them",
       styleFile("<StartX=\"12px\"/>\r\n<StartY=\"ten\"/>\r\n<LoopWidth=\"-4\"/>\r\n<BackGroundColor=\"0000ff\"/>\r\n"
                 "<ExceptionColor=\"0xff\"/>\r\n<TryCatchWidth=\"99999999999\"/>\r\n"),
       [](SNSDStyle& s) {
         // Digits are read up to the first other character, so "12px" gives 12 and "ten" gives 0.
         // The 0x before a colour is accepted, and a number too large for an int ends at the
         // largest one.
         s.StartX = 12;
         s.StartY = 0;
         s.LoopWidth = -4;
         s.BackGroundColor = 0x0000FF;
         s.ExceptionColor = 0xFF;
         s.TryCatchWidth = 2147483647;
       }},
      {"colour set attribute by attribute", styleFile("<IfColor Background=\"010203\"/>\r\n"),
       [](SNSDStyle& s) { s.IfColor.Background = 0x010203; }},
      {"a font lacking its size is left, the others are taken",
       styleFile("<IfFont Name=\"Arial\" Bold=\"0\"/>\r\n<LoopFont Name=\"Arial\" Size=\"20\" Bold=\"0\"/>\r\n"),
       [](SNSDStyle& s) { s.LoopFont.create("Arial", 20, false); }},
      {"first of two, unknown elements ignored",
       styleFile("<StartX=\"7\"/>\r\n<StartX=\"9\"/>\r\n<Unknown=\"1\"/>\r\n<DetailFont Name=\"A\" Size=\"1\" Bold=\"1\"/>\r\n"),
       [](SNSDStyle& s) { s.StartX = 7; }},
      {"element names match with case", styleFile("<startx=\"7\"/>\r\n"), [](SNSDStyle&) {}},
      {"root and version are not checked", styleFile("<StartY=\"8\"/>\r\n", "Other Version=\"9.9\""),
       [](SNSDStyle& s) { s.StartY = 8; }},
  };
  // Each case overwrites the same file and reads it into a fresh default style. The expected style
  // is a second default with the case's change applied, and as all fields are compared, a side
  // effect on a field the file does not name fails too.
  for (const Case& c : cases) {
    dir.write("t.ncx", c.file);
    SNSDStyle read;
    EXPECT_TRUE(readNSDStyle(dir.win("t.ncx"), read)) << c.what;
    SNSDStyle expected;
    c.expect(expected);
    expectSameStyle(read, expected, c.what);
  }
  // The editor's reading of the simple-if flag.
  dir.write("t.ncx", styleFile("<MarkSimpleIf=\"0\"/>\r\n"));
  SNSDStyle editor;
  ASSERT_TRUE(readNSDStyle(dir.win("t.ncx"), editor, true));
  EXPECT_FALSE(editor.MarkSimpleIf);
}

TEST(NSDStyleTest, AFileThatDoesNotReadLeavesTheStyleAsItWas) {
  plotra_test::TempDir dir;
  // The cut-off case drops the last 12 of the 16 bytes of "</NSDColorXML>" and its line end,
  // leaving "</NS". Both elements before it are complete, yet StartX must not become 50: a file is
  // taken as a whole or not at all.
  const std::string whole = styleFile("<StartX=\"50\"/>\r\n<ShowTitle=\"1\"/>\r\n");
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"cut off", whole.substr(0, whole.size() - 12)},
      {"unquoted value", styleFile("<StartX=50/>\r\n")},
      {"not the dialect", "StartX=50\r\n"},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    dir.write("bad.ncx", c.bytes);
    // A changed style is used so that a failed read that reset the fields to their defaults would
    // be noticed, as well as one that took over part of the file.
    SNSDStyle style = changedStyle();
    EXPECT_FALSE(readNSDStyle(dir.win("bad.ncx"), style)) << c.what;
    expectSameStyle(style, changedStyle(), c.what);
  }
  SNSDStyle style;
  EXPECT_FALSE(readNSDStyle(dir.win("missing.ncx"), style));
  expectSameStyle(style, SNSDStyle(), "missing");
  // A folder that does not exist cannot take the file.
  EXPECT_FALSE(writeNSDStyle(dir.win("no\\such\\defaultNSD"), style));
}

}  // namespace
