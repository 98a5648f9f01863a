// The help pages, their code samples and the closing page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "host/closing_page.h"
#include "host/code_viewer.h"
#include "host/engine_options.h"
#include "host/help_page.h"
#include "host/status_pages.h"
#include "platform/window.h"
#include "plotra_test/canvas.h"
#include "plotra_test/temp_dir.h"

namespace {

// The classes of a sample's characters, as a string: one digit a character.
std::string classesOf(const std::string& text) {
  CCodeViewer viewer;
  viewer.setText(text);
  viewer.colourise();
  std::string digits;
  for (size_t i = 0; i + 2 < viewer.shownText().size(); ++i) digits += static_cast<char>('0' + viewer.classes()[i]);
  return digits;
}

// The contrast of two colours as readers' guidelines measure it: from 1 (the
// same) to 21 (black on white).
double contrast(COLORREF a, COLORREF b) {
  auto luminance = [](COLORREF c) {
    auto linear = [](int channel) {
      const double v = channel / 255.0;
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(GetRValue(c)) + 0.7152 * linear(GetGValue(c)) + 0.0722 * linear(GetBValue(c));
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The least contrast to the background of any other colour in a box.
double leastContrast(const plotra_test::Canvas& canvas, RECT box, COLORREF background) {
  double least = 21;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x)
      if (canvas.at(x, y) != background) least = std::min(least, contrast(canvas.at(x, y), background));
  return least;
}

TEST(CodeViewerTest, ColoursKeywordsCommentsAndLiterals) {
  struct Case {
    const char* text;
    const char* classes;
  } cases[] = {
      {"int x;", "111000"},
      {"int8x __int64 int_", "000000111111100000"},  // a word that goes on is another word
      {"a/*b*/c", "0222220"},
      {"/*/ x", "00000"},  // the opener's star does not close it, and open at the end it stays plain
      {"x // y\nz", "00222220"},
      {"\"a\\\"b\"c", "3333330"},          // an escaped quote does not end the literal
      {"'\\\\'x", "33330"},               // two backslashes cancel each other
      {"\"unterminated", "0000000000000"},  // open at the end: no class
      {"a/b", "000"},
  };
  for (const Case& c : cases) EXPECT_EQ(classesOf(c.text), c.classes) << c.text;
}

TEST(CodeViewerTest, LinesEndAtEachLineFeedAndTheTextEndsWithALineEnd) {
  CCodeViewer viewer;
  viewer.setText("a\r\nbc\nd");
  EXPECT_EQ(viewer.shownText(), "a\nbc\nd\r\n");
  ASSERT_EQ(viewer.lines().size(), 3u);
  EXPECT_EQ(viewer.lines()[1], (std::pair<size_t, size_t>{2, 4}));
  EXPECT_EQ(viewer.lines()[2], (std::pair<size_t, size_t>{5, 7}));
}

// The first column of ink of a one-line sample painted at the left of a canvas.
int firstInkColumn(const std::string& text) {
  plotra_test::Canvas canvas(300, 40);
  CCodeViewer viewer;
  viewer.setText(text);
  viewer.setFont(canvas.dc(), "Verdana", 10);
  viewer.measure(canvas.dc());
  viewer.paint(canvas.dc());
  for (int x = 1; x < 300; ++x)
    for (int y = 2; y < viewer.height - 2; ++y)
      if (canvas.at(x, y) == 0x000000) return x;
  return -1;
}

TEST(CodeViewerTest, TabsStopEveryFourColumns) {
  EXPECT_EQ(firstInkColumn("\tX"), firstInkColumn("    X"));
  // After three characters a tab moves one column.
  EXPECT_EQ(firstInkColumn("abc\tX") - firstInkColumn("abc X"), 0);
}

class HelpPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("CorvexaHelp/start.xml",
               "<?xml version=\"1.0\"?>\r\n<Page>\r\n<Code>\r\n<S Name=\"Sample\" File=\"s.cpp\"/>\r\n"
               "<S Name=\"Missing\" File=\"none.cpp\"/>\r\n</Code>\r\n<Title>\r\n<L Name=\"Next\" File=\"next.xml\"/>\r\n"
               "<L Name=\"No file\"/>\r\n<L Name=\"Broken\" File=\"broken.xml\"/>\r\n</Title>\r\n"
               "<Title>\r\n<L Name=\"Second title\" File=\"x.xml\"/>\r\n</Title>\r\n</Page>\r\n");
    dir_.write("CorvexaHelp/s.cpp", "int main()\r\n{\r\n\treturn 0;\r\n}\r\n");
    dir_.write("CorvexaHelp/next.xml", "<?xml version=\"1.0\"?>\r\n<P>\r\n<Title>\r\n<L Name=\"Back\" File=\"start.xml\"/>\r\n</Title>\r\n</P>\r\n");
    dir_.write("CorvexaHelp/broken.xml", "<?xml version=\"1.0\"?>\r\n<P>\r\n<Title>\r\n");
    page_.setFolder(dir_.win("CorvexaHelp") + "\\");
    page_.setWindow(&window_);
  }

  plotra_test::TempDir dir_;
  CHelpPage page_;
  HWND window_ = nullptr;
  plotra_test::Canvas canvas_{600, 400};
};

TEST_F(HelpPageTest, LinksComeFirstAndSamplesFollowAtTheLayoutsSpacing) {
  ASSERT_TRUE(page_.load("start.xml"));
  ASSERT_EQ(page_.links().size(), 2u);  // the link without a file is left out
  EXPECT_EQ(page_.links()[0].name, "Next");
  EXPECT_EQ(page_.links()[1].name, "Broken");
  ASSERT_EQ(page_.samples().size(), 2u);

  EXPECT_TRUE(page_.layoutIfNeeded(canvas_.dc()));
  EXPECT_FALSE(page_.layoutIfNeeded(canvas_.dc()));
  const SHelpLink& first = page_.links()[0];
  const SHelpLink& second = page_.links()[1];
  EXPECT_EQ(first.x, 10);
  EXPECT_EQ(first.y, 60);
  EXPECT_EQ(second.y, 60 + first.height + 5);
  const SCodeSample& sample = page_.samples()[0];
  EXPECT_EQ(sample.captionY, second.y + second.height + 5 + 10);
  EXPECT_EQ(sample.viewerY, sample.captionY + sample.captionHeight + 3);
  EXPECT_GT(sample.viewerWidth, 0);
  const SCodeSample& missing = page_.samples()[1];
  EXPECT_EQ(missing.viewerWidth, 0);
  EXPECT_EQ(missing.captionY, sample.viewerY + sample.viewerHeight + 20);
  EXPECT_EQ(page_.contentHeight(), missing.viewerY + 0 + 20);

  page_.paint(canvas_.dc());
  EXPECT_NE(canvas_.inked().top, -1);
}

TEST_F(HelpPageTest, ALinkLoadsItsPageAndCopyCodeTakesTheFileAsStored) {
  ASSERT_TRUE(page_.load("start.xml"));
  page_.layoutIfNeeded(canvas_.dc());
  const SCodeSample sample = page_.samples()[0];
  EXPECT_FALSE(page_.mouseDown(sample.buttonX + 3, sample.buttonY + 3));
  EXPECT_EQ(platform::clipboardText(), "int main()\r\n{\r\n\treturn 0;\r\n}\r\n");

  const SHelpLink link = page_.links()[0];
  EXPECT_FALSE(page_.mouseDown(link.x, link.y + 1));  // the box's edge is not inside
  EXPECT_TRUE(page_.mouseDown(link.x + 2, link.y + 2));
  ASSERT_EQ(page_.links().size(), 1u);
  EXPECT_EQ(page_.links()[0].name, "Back");
  EXPECT_TRUE(page_.samples().empty());
}

TEST_F(HelpPageTest, APageThatDoesNotReadLeavesItEmptyWithoutANewLayout) {
  ASSERT_TRUE(page_.load("start.xml"));
  page_.layoutIfNeeded(canvas_.dc());
  const int height = page_.contentHeight();
  const SHelpLink broken = page_.links()[1];
  EXPECT_TRUE(page_.mouseDown(broken.x + 2, broken.y + 2));
  EXPECT_TRUE(page_.links().empty());
  EXPECT_TRUE(page_.samples().empty());
  EXPECT_FALSE(page_.layoutIfNeeded(canvas_.dc()));
  EXPECT_EQ(page_.contentHeight(), height);
}

TEST(ClosingPageTest, ListsEachFamilyInItsColours) {
  plotra_test::Canvas canvas(300, 150);
  CClosingPage page;
  page.closed[0] = true;
  page.paint(canvas.dc());
  bool title = false;
  bool lines = false;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 300; ++x) {
      title = title || canvas.at(x, y) == 0xB45028;
      lines = lines || canvas.at(x, y) == 0x1450AA;
    }
  EXPECT_TRUE(title);
  EXPECT_TRUE(lines);
}

TEST_F(HelpPageTest, CopyCodeReadsOnItsButton) {
  ASSERT_TRUE(page_.load("start.xml"));
  page_.layoutIfNeeded(canvas_.dc());
  page_.paint(canvas_.dc());
  const SCodeSample& sample = page_.samples()[0];
  const RECT caption{sample.buttonX + 5, sample.buttonY, sample.buttonX + 50, sample.buttonY + 10};
  EXPECT_GE(leastContrast(canvas_, caption, canvas_.at(sample.buttonX + 3, sample.buttonY + 3)), 4.5);
}

TEST(ClosingPageTest, EveryLineReadsOnWhite) {
  plotra_test::Canvas canvas(300, 150);
  CClosingPage page;
  page.paint(canvas.dc());
  EXPECT_GE(leastContrast(canvas, RECT{0, 0, 300, 150}, 0xFFFFFF), 4.5);
}

TEST(WelcomePageTest, ASloganWiderThanTheWindowGoesOnBelow) {
  CEngineOptions options("Z:\\nowhere\\", CEngineOptions::kNotStored);
  CWelcomePage page;
  page.setStartTime(1);  // the first slogan
  plotra_test::Canvas canvas(800, 200);
  // The slogan shows once "Welcome to" and the name have slid by.
  for (int frame = 0; frame < 25; ++frame) page.paint(canvas.dc(), options, 300);
  const RECT inked = canvas.inked();
  ASSERT_NE(inked.top, -1);
  EXPECT_LE(inked.right, 300);
  EXPECT_GT(inked.bottom - inked.top, 30);  // two lines
}

}  // namespace
