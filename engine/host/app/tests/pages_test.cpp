// The help pages, their code samples and the closing page.
#include <gtest/gtest.h>

#include "host/closing_page.h"
#include "host/code_viewer.h"
#include "host/help_page.h"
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
      title = title || canvas.at(x, y) == 0xED9564;
      lines = lines || canvas.at(x, y) == 0x6495ED;
    }
  EXPECT_TRUE(title);
  EXPECT_TRUE(lines);
}

}  // namespace
