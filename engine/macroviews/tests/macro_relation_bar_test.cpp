// The Macro Relation view's bar: the row of widgets and what a narrow
// window leaves of it, the commands, and the hidden row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "macroviews/macro_relation_bar.h"
#include "plotra_test/canvas.h"

namespace {

// Records what the bar asks of the application.
class CCommands final : public IViewCommands {
 public:
  void rollAll() override { calls.push_back("rollAll"); }
  void unrollAll() override { calls.push_back("unrollAll"); }
  void rollAttributes() override { calls.push_back("rollAttributes"); }
  void unrollAttributes() override { calls.push_back("unrollAttributes"); }
  void rollMethods() override { calls.push_back("rollMethods"); }
  void unrollMethods() override { calls.push_back("unrollMethods"); }
  void setDrawingContents(int index) override {}
  int getDrawingContents() const override { return 0; }
  void redrawSelectionOnly() override {}
  void resizeWindows() override { calls.push_back("resizeWindows"); }
  // The string holds the value the bar passes, so it shows the option as it is after the click.
  void setRelationGrouping(bool value) override { calls.push_back(value ? "grouping on" : "grouping off"); }
  void setRelationShowInheritance(bool value) override { calls.push_back(value ? "I on" : "I off"); }
  void setRelationShowReference(bool value) override { calls.push_back(value ? "U on" : "U off"); }

  std::vector<std::string> calls;
};

class MacroRelationBarTest : public ::testing::Test {
 protected:
  void SetUp() override { bar_.setup(nullptr, &commands_, true, true, false, true); }
  // Paints into a fresh canvas of that width; true when the widget's box
  // shows anything but white.
  bool painted(int width, const CImageButton& widget) {
    // Ten columns more than the bar is told of, so something drawn past its right end would still
    // land on the canvas.
    plotra_test::Canvas canvas(width + 10, 40);
    bar_.paint(canvas.dc(), width, 40, 0, 0);
    // The box's outermost pixels are skipped, so a line along its edge does not count. The place
    // is read after the paint, which may have moved the widget.
    for (int y = widget.y + 1; y < widget.y + widget.height - 1; ++y)
      for (int x = widget.x + 1; x < widget.x + widget.width - 1; ++x)
        if (x < canvas.width() && canvas.at(x, y) != 0xFFFFFF) return true;
    return false;
  }
  // A press and release in the middle of the widget.
  int click(const CImageButton& widget) {
    // The result is what mouseDown returned: 9999 when a widget took the press, 0 when none did.
    const int code = bar_.mouseDown(widget.x + widget.width / 2, widget.y + widget.height / 2);
    bar_.mouseUp(widget.x + widget.width / 2, widget.y + widget.height / 2);
    return code;
  }

  // Declared before bar_, which is given its address, so it outlives the bar.
  CCommands commands_;
  CMacroRelationBar bar_;
};

TEST_F(MacroRelationBarTest, TheRowKeepsItsPlacesAndLeavesOutWhatReachesTheRightEnd) {
  ASSERT_TRUE(painted(400, bar_.rowWidget(8)));
  std::vector<int> xs;
  for (int i = 0; i < 9; ++i) xs.push_back(bar_.rowWidget(i).x);
  EXPECT_EQ(xs, (std::vector<int>{3, 27, 53, 77, 103, 127, 153, 177, 201}));
  EXPECT_EQ(bar_.hideButton().x, 400 - 24);
  EXPECT_EQ(bar_.height(), 28);
  // The toggles show their options: "G" and "U" checked, "I" not.
  EXPECT_TRUE(bar_.rowWidget(6).isChecked());
  EXPECT_FALSE(bar_.rowWidget(7).isChecked());

  // Widget 8 starts at 201. At width 249 the hide button starts at 225, exactly 24 further on, and
  // the widget stays; at 248 it starts at 224 and the widget goes. Widget 0, at 3, goes the same
  // way between 51 and 50, when the hide button moves from 27 to 26.
  EXPECT_TRUE(painted(249, bar_.rowWidget(8)));
  EXPECT_FALSE(painted(248, bar_.rowWidget(8)));
  EXPECT_TRUE(painted(248, bar_.rowWidget(7)));
  EXPECT_TRUE(painted(51, bar_.rowWidget(0)));
  EXPECT_FALSE(painted(50, bar_.rowWidget(0)));
  EXPECT_TRUE(painted(50, bar_.hideButton()));
}

TEST_F(MacroRelationBarTest, ButtonsRunTheirCommandsTogglesFlipTheirOptions) {
  // Called for its paint, not its result: the clicks below need the widgets placed for a width of
  // 400.
  painted(400, bar_.rowWidget(8));
  for (int i = 0; i < 9; ++i) EXPECT_EQ(click(bar_.rowWidget(i)), 9999) << i;
  EXPECT_EQ(commands_.calls, (std::vector<std::string>{"rollAll", "unrollAll", "rollAttributes", "unrollAttributes",
                                                       "rollMethods", "unrollMethods", "grouping off", "I on",
                                                       "U off"}));
  commands_.calls.clear();
  click(bar_.rowWidget(6));
  EXPECT_EQ(commands_.calls, std::vector<std::string>{"grouping on"});
  EXPECT_EQ(bar_.mouseDown(240, 14), 0);  // between the row and the hide button
}

TEST_F(MacroRelationBarTest, HiddenOnlyTheShowButtonAnswers) {
  painted(400, bar_.rowWidget(8));
  EXPECT_EQ(click(bar_.hideButton()), 9999);
  EXPECT_FALSE(bar_.shown);
  EXPECT_EQ(bar_.height(), 0);
  EXPECT_EQ(commands_.calls, std::vector<std::string>{"resizeWindows"});

  EXPECT_TRUE(painted(400, bar_.showButton()));
  EXPECT_FALSE(painted(400, bar_.rowWidget(0)));
  // The hidden row must not react where its widgets were; the one recorded call is still the
  // resizeWindows from hiding.
  EXPECT_EQ(click(bar_.rowWidget(0)), 0);
  EXPECT_EQ(click(bar_.rowWidget(6)), 0);
  EXPECT_EQ(commands_.calls.size(), 1u);

  EXPECT_EQ(click(bar_.showButton()), 9999);
  EXPECT_TRUE(bar_.shown);
  EXPECT_TRUE(painted(400, bar_.rowWidget(0)));
}

}  // namespace
