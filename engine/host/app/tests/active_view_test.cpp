// The Active File view through the flat API: the two panels of the active
// file after its analysis, clicks that find an element's line or roll a
// box, and the view's bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/class_record.h"
#include "app_test_support.h"
#include "host/active_view_engine.h"
#include "host/plotra_api.h"
#include "host/plotra_app.h"
#include "host/plotra_library.h"
#include "platform/files.h"
#include "plotra_test/canvas.h"
#include "plotra_test/temp_dir.h"

namespace {

const char kHeader[] =
    "#pragma once\n"                 // 1
    "struct Size { int w; int h; };\n"
    "class Shape {\n"
    " public:\n"
    "  int area();\n"                // 5
    "  void grow(int by);\n"
    " private:\n"
    "  int width_;\n"
    "};\n";
const char kSource[] =
    "#include \"shapes.h\"\n"        // 1
    "int counter = 0;\n"
    "int Shape::area() {\n"          // 3
    "  return width_ * 2;\n"
    "}\n"
    "void Shape::grow(int by) { width_ += by; }\n"
    "static int helper(int x) { return x + counter; }\n";

std::vector<std::string> names(const ElementTree& tree) {
  std::vector<std::string> out;
  for (const SElementBox& box : tree) out.push_back(box.element->name.str());
  return out;
}

const SElementBox* child(const SElementBox& box, const std::string& name) {
  for (const SElementBox& member : box.children)
    if (member.element->name == name) return &member;
  return nullptr;
}

class ActiveViewTest : public app_test::CEngineLibraryTest {
 protected:
  ActiveViewTest() : CEngineLibraryTest(600, 500) {}
  void SetUp() override {
    CEngineLibraryTest::SetUp();
    files_.write("shapes.h", kHeader);
    files_.write("shapes.cpp", kSource);
    load();
    setActiveType(0);
    setDrawingContents(0);
    runOutWelcome();
  }
  const CActiveViewEngine& view() { return *theApp().activeFileView(); }
  const CElementPanels& panels() { return view().panels(); }
  // Activates the source and paints until its boxes are there.
  void showSource() {
    std::string path = source_;
    PlotraFileActive(path.data());
    ASSERT_TRUE(app_test::waitUntil([this] {
      paint();
      return !isAnalysis() && !panels().tree(0).empty();
    }));
  }
  // The middle of a box's title, beside its roll marker.
  static POINT title(const SElementBox& box) {
    const int marker = box.sections().titleMarkerSize;
    return {box.x + marker + (box.width - marker) / 2, box.y + box.titleHeight / 2};
  }

  plotra_test::TempDir files_;
  std::string source_ = files_.win("shapes.cpp");
};

TEST_F(ActiveViewTest, ThePanelsShowWhatTheFileHoldsAndWhatItOnlyRefersTo) {
  std::string header = files_.win("shapes.h");
  PlotraFileActive(header.data());  // a header is not shown
  paint();
  EXPECT_TRUE(panels().empty());

  showSource();
  using Names = std::vector<std::string>;
  EXPECT_EQ(names(panels().tree(0)), (Names{"Shape", "Global Function(s)"}));
  EXPECT_EQ(names(panels().tree(0)[1].children), (Names{"helper"}));
  EXPECT_EQ(names(panels().tree(1)), (Names{"Size", "Global Variable(s)"}));
  EXPECT_EQ(names(panels().tree(1)[1].children), (Names{"counter"}));
  // The content: the view's bar, both titles and both panels, over the
  // main bar's row.
  EXPECT_EQ(getTotalSizeY(), panels().contentHeight() + 26);
  EXPECT_EQ(getTotalSizeX(), panels().contentWidth());
  const SElementBox& shape = panels().tree(0)[0];
  EXPECT_GE(shape.y, 28 + panels().headerSize(0).cy);
  EXPECT_GT(panels().tree(1)[0].y, shape.y + shape.unrolledHeight);
}

TEST_F(ActiveViewTest, AClickOpensTheDefinitionADoubleClickTheDeclaration) {
  showSource();
  const SElementBox* area = child(panels().tree(0)[0], "area");
  ASSERT_NE(area, nullptr);
  const POINT point = title(*area);
  EXPECT_EQ(mouseLButtonDown(point.x, point.y), 2);
  mouseLButtonUp(point.x, point.y);
  EXPECT_EQ(getContentPathName(), source_);
  EXPECT_EQ(getContentLine(), 3);
  EXPECT_EQ(mouseLButtonDblClk(point.x, point.y), 2);
  EXPECT_EQ(getContentPathName(), files_.win("shapes.h"));
  EXPECT_EQ(getContentLine(), 5);

  // The group boxes stand for no line of their own; empty room finds
  // nothing.
  const SElementBox& group = panels().tree(0)[1];
  EXPECT_EQ(mouseLButtonDown(group.x + group.width - 2, group.y + 2), 3);
  EXPECT_EQ(mouseLButtonDown(595, 250), 3);
}

TEST_F(ActiveViewTest, RollMarkersAndRollCommandsFoldBoxes) {
  showSource();
  const SElementBox& shape = panels().tree(0)[0];
  const int height = getTotalSizeY();
  // The roll marker at the top left of a box with members.
  EXPECT_EQ(mouseLButtonDown(shape.x + 2, shape.y + 2), 3);
  EXPECT_FALSE(shape.unrolled);
  paint();
  EXPECT_LT(getTotalSizeY(), height);

  unrollAll();
  paint();
  EXPECT_TRUE(panels().tree(0)[0].unrolled);
  EXPECT_EQ(getTotalSizeY(), height);

  // The attribute sections keep one row: the class's width_ stays, folded
  // under its section header.
  theApp().rollAttributes();
  paint();
  EXPECT_FALSE(panels().tree(0)[0].attributesUnrolled);
  EXPECT_FALSE(panels().tree(1)[0].attributesUnrolled);
  rollAll();
  paint();
  EXPECT_FALSE(panels().tree(1)[0].unrolled);
}

TEST_F(ActiveViewTest, RollsAskedWhileTheLockIsBusyAreDoneInOrderAtTheNextPaintThatHoldsIt) {
  showSource();
  ASSERT_TRUE(panels().tree(0)[0].unrolled);
  ASSERT_TRUE(panels().tree(0)[0].attributesUnrolled);
  // The test holds the lock, as the worker does while it shows a file.
  platform::CSlotLock& lock = theApp().activeFileView()->analysisLock();
  ASSERT_TRUE(lock.tryLock());
  rollAll();
  unrollAll();
  theApp().rollAttributes();
  paint();
  EXPECT_TRUE(panels().tree(0)[0].attributesUnrolled);

  lock.release();
  paint();
  EXPECT_TRUE(panels().tree(0)[0].unrolled);
  EXPECT_FALSE(panels().tree(0)[0].attributesUnrolled);
  EXPECT_FALSE(panels().tree(1)[0].attributesUnrolled);
}

TEST_F(ActiveViewTest, TheBarFitsItsWidthFiltersHidesAndSwaps) {
  showSource();
  const CActiveViewBar& bar = view().bar();
  EXPECT_EQ(bar.contentsList().width, 110);
  EXPECT_EQ(bar.swapButton().width, 70);
  EXPECT_EQ(bar.swapButton().caption(), "H<=>CPP");
  EXPECT_EQ(bar.contentsList().x, 153);
  paint(300);
  EXPECT_EQ(bar.contentsList().width, 71);
  EXPECT_EQ(bar.swapButton().width, 45);
  EXPECT_EQ(bar.swapButton().caption(), "H/C");  // short, and still both sides
  paint(150);  // too narrow to fit: the sizes stay
  EXPECT_EQ(bar.contentsList().width, 71);
  paint();

  // The swap button's release asks the connector for the partner file.
  const int swapX = bar.swapButton().x + 5;
  EXPECT_EQ(mouseLButtonDown(swapX, 10), 9999);
  EXPECT_EQ(mouseLButtonUp(swapX, 10), 1);

  // "Global Function" in the filter list keeps only the functions group.
  const int listX = bar.contentsList().x + 5;
  EXPECT_EQ(mouseLButtonDown(listX, 10), 4);  // opens the list
  mouseLButtonUp(listX, 10);
  paint();
  const int item = bar.contentsList().itemTop(7) + 2;
  mouseMove(listX, item);  // the row under the pointer is the one chosen
  EXPECT_EQ(mouseLButtonDown(listX, item), 4);
  mouseLButtonUp(listX, 10);
  EXPECT_EQ(getDrawingContents(), 7);
  paint();
  EXPECT_EQ(names(panels().tree(0)), std::vector<std::string>{"Global Function(s)"});
  EXPECT_TRUE(panels().tree(1).empty());

  // Hidden, the bar leaves only its show button at the top right, and the
  // panels move up by its height.
  const int top = panels().tree(0)[0].y;
  EXPECT_EQ(mouseLButtonDown(600 - 24 + 5, 10), 9999);
  mouseLButtonUp(600 - 24 + 5, 10);
  paint();
  EXPECT_FALSE(bar.shown);
  EXPECT_EQ(panels().tree(0)[0].y, top - 28);
  EXPECT_EQ(mouseLButtonDown(swapX, 10), 3);  // no swap button now
  EXPECT_EQ(mouseLButtonDown(600 - 24 + 5, 10), 9999);
  mouseLButtonUp(600 - 24 + 5, 10);
  paint();
  EXPECT_TRUE(bar.shown);
}

TEST_F(ActiveViewTest, AFilterWidenedAfterThePassShowsWhatItHadLeftOut) {
  setDrawingContents(7);  // "Global Function": the class is left out
  showSource();
  EXPECT_EQ(names(panels().tree(0)), std::vector<std::string>{"Global Function(s)"});
  setDrawingContents(0);  // "All", as a connector's element command sets it
  redrawSelectionOnly();
  paint();
  std::vector<std::string> shown = names(panels().tree(0));
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Shape"), shown.end());
}

}  // namespace
