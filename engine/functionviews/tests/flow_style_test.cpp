// The flow style record and its file: defaults, the written form, and the
// lenient reader.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "functionviews/flow_style.h"
#include "plotra_test/temp_dir.h"

namespace {

using plotra_test::TempDir;

// The style as its file holds it: two styles are alike when these agree.
std::string fileText(const SFlowStyle& style, const TempDir& dir) {
  // Each call overwrites out.fcx, so a caller that wants to read that file back must do so before
  // it asks for another style's text.
  EXPECT_TRUE(writeFlowStyle(dir.win("out.fcx"), style));
  return dir.read("out.fcx");
}

// Puts a body between the XML declaration and a closing line break, with the CRLF endings that the
// writer uses too.
std::string file(const std::string& body) { return "<?xml version=\"1.0\"?>\r\n" + body + "\r\n"; }

TEST(FlowStyle, WritesTheDefaultsInTheEditorsOrderAndReadsThemBack) {
  TempDir dir;
  SFlowStyle defaults;
  // Besides giving the reference text, this call leaves out.fcx on disk for the read further down.
  const std::string text = fileText(defaults, dir);
  const std::string expectedStart =
      "<?xml version=\"1.0\"?>\r\n<FlowviewColorXML Version=\"1.1\">\r\n<HighColorShading=\"3\"/>\r\n"
      "<BackGroundColor=\"ffffff\"/>\r\n<NormalLineColor=\"000000\"/>\r\n<ReturnLineColor=\"cc3299\"/>\r\n"
      "<ConditionYesColor=\"008000\"/>\r\n<ConditionNoColor=\"0000ff\"/>\r\n<LoopArrowColor=\"800000\"/>\r\n"
      "<StartEndColor Text=\"000000\" Border=\"2fffad\" Background=\"2fffad\"/>\r\n";
  EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
  EXPECT_NE(text.find("<AutoDetailsFont Name=\"Arial\" Size=\"13\" Bold=\"0\"/>\r\n<Ratio1x>\r\n<ShowText=\"0\"/>\r\n"
                      "<XSize=\"41\"/>\r\n<YSize=\"21\"/>\r\n<XSpace=\"50\"/>\r\n<YSpace=\"40\"/>\r\n<ArrowSize=\"3\"/>\r\n"
                      "<ExplainType=\"0\"/>\r\n<StartEndFont Name=\"Arial\" Size=\"8\" Bold=\"0\"/>\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<Ratio16x>\r\n<ShowText=\"1\"/>\r\n<XSize=\"180\"/>"), std::string::npos);
  EXPECT_NE(text.find("<ExplainFont Name=\"Arial\" Size=\"14\" Bold=\"1\"/>\r\n</Ratio16x>\r\n</FlowviewColorXML>"),
            std::string::npos);

  // Read over a style that differs everywhere, the file gives the defaults.
  SFlowStyle changed;
  // One change of each sort: plain colour, colour set, number, flag and font, spread over the
  // ratio blocks. A field the reader passed over would keep its value from here and make the final
  // texts differ.
  changed.BackGroundColor = 1;
  changed.StartEndColor = {1, 2, 3};
  changed.Ratio4x.XSize = 7;
  changed.Ratio16x.ShowText = false;
  changed.Ratio1x.LoopFont.create("Courier New", 30, true);
  changed.AutoDetailsFont.create("Tahoma", 5, true);
  readFlowStyle(dir.win("out.fcx"), changed);
  // Writes over out.fcx, which is harmless now that it has been read.
  EXPECT_EQ(fileText(changed, dir), text);
  // The labels are no part of the file.
  EXPECT_EQ(changed.Ratio16x.LoopLabel, "Loop");
  EXPECT_EQ(changed.Ratio4x.YesLabel, "Y");
  EXPECT_EQ(changed.Ratio1x.NoLabel, "");
}

// Each body is read over a default style and compared, as written text, with a default style
// changed by hand. An empty change means that the file must have no effect.
TEST(FlowStyle, AppliesOnlyWhatAFileHolds) {
  TempDir dir;
  const std::string defaults = fileText(SFlowStyle(), dir);
  // The cases fix how values convert. Colours are hex COLORREF numbers, so "0000ff" is red; one
  // too large stops at 0x7FFFFFFF, and a word read as a number gives 0. A colour set takes a
  // single attribute, but a font lacking one is ignored whole. In the file cut off, even the
  // complete background line before the cut has no effect.
  struct Case {
    const char* what;
    const char* body;
    void (*change)(SFlowStyle&);  // the same change made by hand
  } cases[] = {
      {"background only", "<Other Version=\"9\">\r\n<BackGroundColor=\"000000\"/>\r\n</Other>",
       [](SFlowStyle& s) { s.BackGroundColor = 0; }},
      {"a colour set's fill only", "<R>\r\n<LoopColor Background=\"0000ff\"/>\r\n</R>",
       [](SFlowStyle& s) { s.LoopColor.Background = 0x0000FF; }},
      {"a colour with 0x", "<R>\r\n<NormalLineColor=\"0xff\"/>\r\n</R>", [](SFlowStyle& s) { s.NormalLineColor = 0xFF; }},
      {"a colour beyond 32 bits", "<R>\r\n<NormalLineColor=\"ffffffffff\"/>\r\n</R>",
       [](SFlowStyle& s) { s.NormalLineColor = 0x7FFFFFFF; }},
      {"a word for a number", "<R>\r\n<HighColorShading=\"dark\"/>\r\n</R>", [](SFlowStyle& s) { s.HighColorShading = 0; }},
      {"a font without Bold", "<R>\r\n<AutoDetailsFont Name=\"Tahoma\" Size=\"20\"/>\r\n</R>", [](SFlowStyle&) {}},
      {"a whole font", "<R>\r\n<AutoDetailsFont Name=\"Tahoma\" Size=\"20\" Bold=\" 1\"/>\r\n</R>",
       [](SFlowStyle& s) { s.AutoDetailsFont.create("Tahoma", 20, true); }},
      {"the first of two blocks",
       "<R>\r\n<Ratio4x>\r\n<XSize=\"90\"/>\r\n</Ratio4x>\r\n<Ratio4x>\r\n<XSize=\"95\"/>\r\n</Ratio4x>\r\n</R>",
       [](SFlowStyle& s) { s.Ratio4x.XSize = 90; }},
      {"names are case-sensitive", "<R>\r\n<backgroundcolor=\"000000\"/>\r\n</R>", [](SFlowStyle&) {}},
      {"a file cut off", "<R>\r\n<BackGroundColor=\"000000\"/>\r\n<Ratio1x>\r\n<XSize=\"9", [](SFlowStyle&) {}},
  };
  for (const Case& c : cases) {
    dir.write("case.fcx", file(c.body));
    SFlowStyle read;
    readFlowStyle(dir.win("case.fcx"), read);
    SFlowStyle expected;
    c.change(expected);
    EXPECT_EQ(fileText(read, dir), fileText(expected, dir)) << c.what;
  }
  SFlowStyle missing;
  // Nothing wrote none.fcx in this directory, so the style must come through unchanged.
  readFlowStyle(dir.win("none.fcx"), missing);
  EXPECT_EQ(fileText(missing, dir), defaults);
}

// The value is read as a leading number and compared with 1: a space, a plus sign or trailing
// letters do no harm, while 2 counts as not set.
TEST(FlowStyle, FlagsAreSetOnlyByTheNumberOne) {
  TempDir dir;
  struct Case {
    const char* value;
    bool set;
  } cases[] = {{"1", true}, {" 1", true}, {"+1", true}, {"1x", true}, {"2", false}, {"yes", false}, {"", false}};
  for (const Case& c : cases) {
    // The same value goes into a plain flag and a font's Bold. The font carries all three
    // attributes, since it would otherwise be ignored.
    dir.write("flag.fcx", file(std::string("<R>\r\n<Ratio1x>\r\n<ShowText=\"") + c.value + "\"/>\r\n"
                                "<ExplainFont Name=\"Arial\" Size=\"7\" Bold=\"" + c.value + "\"/>\r\n</Ratio1x>\r\n</R>"));
    SFlowStyle style;
    // Starting from the opposite value shows that the reader really stores false as well as true.
    style.Ratio1x.ShowText = !c.set;
    readFlowStyle(dir.win("flag.fcx"), style);
    EXPECT_EQ(style.Ratio1x.ShowText, c.set) << "'" << c.value << "'";
    EXPECT_EQ(style.Ratio1x.ExplainFont.bold(), c.set) << "'" << c.value << "'";
  }
}

TEST(FlowStyle, ChoosesTheBlockOfTheZoomRatio) {
  SFlowStyle style;
  // Comparing addresses proves that the style's own block comes back, not a copy.
  EXPECT_EQ(&style.ratio(1), &style.Ratio1x);
  EXPECT_EQ(&style.ratio(4), &style.Ratio4x);
  // Any ratio but 1 and 4, here even zero and a negative one, falls to the 16x block.
  for (int other : {16, 2, 0, -4}) EXPECT_EQ(&style.ratio(other), &style.Ratio16x) << other;
}

}  // namespace

namespace {

// The comparison is exact, so a changed default or a change in the written form needs the shipped
// file updated with it.
TEST(FlowStyle, TheShippedDefaultFileHoldsTheBuiltInStyle) {
  TempDir dir;
  // Binary mode keeps the CRLF line ends, which text mode on Windows would shorten. If the file
  // cannot be opened, the text is empty and the comparison fails.
  std::ifstream shipped(PLOTRA_CONTENT_DIR "/Color/defaultFlow", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(shipped)), {});
  EXPECT_EQ(text, fileText(SFlowStyle(), dir));
}

}  // namespace
