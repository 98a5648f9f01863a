// The Function View engine end to end, with a stand-in application: a file
// activated and analysed on the worker, its function list, the caret, the
// bars, painting, clicks that navigate and the scroll navigator.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "app_test_support.h"
#include "functionviews/function_view_engine.h"
#include "host/engine_host.h"
#include "host/engine_options.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/threads.h"
#include "plotra_test/canvas.h"
#include "plotra_test/temp_dir.h"

namespace {

using app_test::FakeHost;
using app_test::waitUntil;

// Lines 1 to 12; "first" holds lines 2 to 5, "second" 7 to 11.
const char kSource[] =
    "#include \"a.h\"\n"               // 1
    "int first(int x) {\n"             // 2
    "  if (x > 0)\n"                   // 3
    "    x = x * 2;\n"                 // 4
    "  return x; }\n"                  // 5
    "\n"                               // 6
    "void second() {\n"                // 7
    "  while (busy())\n"               // 8
    "    wait();\n"                    // 9
    "  done();\n"                      // 10
    "}\n"                              // 11
    "void empty() { }\n";              // 12

class FunctionViewEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("a.cpp", kSource);
    path_ = dir_.win("a.cpp");
  }

  // An engine with its window, active, showing a.cpp once the worker has
  // analysed it.
  std::unique_ptr<CFunctionViewEngine> shownEngine() {
    auto engine = std::make_unique<CFunctionViewEngine>(link_, host_.options(), 1);
    engine->setHWnd(nullptr);
    engine->setActiveFlag(true);
    engine->fileActive(path_);
    EXPECT_TRUE(waitUntil([&] { return engine->shownFile() == path_ && engine->functionNames().size() == 3; }));
    return engine;
  }

  // Paints the engine into the canvas, the window's visible part at (0, 0).
  void paint(CFunctionViewEngine& engine, int width = 400, int height = 300) {
    engine.draw(canvas_.dc(), 0, 0, width, height);
  }

  plotra_test::ScopedRegistry registry_;
  plotra_test::TempDir dir_;
  FakeHost host_{dir_.win(), 3};
  EngineHostLinkPtr link_ = std::make_shared<CEngineHostLink>(&host_);
  plotra_test::Canvas canvas_{400, 300};
  std::string path_;
};

TEST_F(FunctionViewEngineTest, ListsAMemberFunctionWithItsClasses) {
  // Two classes' functions of one name tell apart in the list.
  dir_.write("b.cpp",
             "struct A { void Update() { } };\n"
             "namespace n { struct B { struct In { int Update(); }; }; }\n"
             "int n::B::In::Update() { return 1; }\n"
             "void Update() { }\n");
  auto engine = std::make_unique<CFunctionViewEngine>(link_, host_.options(), 1);
  engine->setHWnd(nullptr);
  engine->setActiveFlag(true);
  engine->fileActive(dir_.win("b.cpp"));
  EXPECT_TRUE(waitUntil([&] { return engine->functionNames().size() == 3; }));
  EXPECT_EQ(engine->functionNames(), (std::vector<std::string>{"A::Update", "Update", "B::In::Update"}));
}

TEST_F(FunctionViewEngineTest, ListsTheFunctionsOfTheShownFileAndFollowsTheCaret) {
  auto engine = shownEngine();
  EXPECT_EQ(engine->functionNames(), (std::vector<std::string>{"empty", "first", "second"}));
  const CDropDownList& list = engine->flowBar().functionList();
  ASSERT_EQ(list.itemCount(), 4);
  EXPECT_EQ(list.item(0), "Select Function");
  EXPECT_EQ(list.item(3), "second");
  EXPECT_EQ(engine->nsdBar().functionList().itemCount(), 4);

  // The caret inside "second" selects it in both lists and names its file
  // and first line.
  host_.refresh = host_.resetScrollbar = false;
  engine->setFunctionCurrentLine(9);
  EXPECT_EQ(engine->flowBar().selection(), 3);
  EXPECT_EQ(engine->nsdBar().selection(), 3);
  EXPECT_EQ(engine->getContentPathName(), path_);
  EXPECT_EQ(engine->getContentLine(), 7);
  EXPECT_TRUE(host_.refresh);
  EXPECT_TRUE(host_.resetScrollbar);
  // The same line again, and a line inside no function, change nothing.
  host_.refresh = false;
  engine->setFunctionCurrentLine(9);
  engine->setFunctionCurrentLine(6);
  EXPECT_FALSE(host_.refresh);
  EXPECT_EQ(engine->flowBar().selection(), 3);
  // A function's range ends with its closing brace.
  engine->setFunctionCurrentLine(5);
  EXPECT_EQ(engine->flowBar().selection(), 2);
  engine->setFunctionCurrentLine(12);
  EXPECT_EQ(engine->flowBar().selection(), 1);
  engine->setFunctionCurrentLine(11);
  EXPECT_EQ(engine->flowBar().selection(), 3);
}

TEST_F(FunctionViewEngineTest, APassShowsOnlyItsOwnTextsAndWritesNothingOfTheSourcesFaults) {
  // Enough functions that the pipeline's stages last a while, each with a
  // character that starts no token.
  std::string source;
  for (int i = 0; i < 300; ++i) source += "int f" + std::to_string(i) + "(int x) {\n  x = x @ 1;\n  return x;\n}\n";
  dir_.write("big.cpp", source);
  CFunctionViewEngine engine(link_, host_.options(), 1);
  engine.setHWnd(nullptr);
  engine.setActiveFlag(true);
  testing::internal::CaptureStdout();
  engine.fileActive(dir_.win("big.cpp"));
  // Every text the busy panel could show while the pass runs.
  std::set<std::string> shown;
  const auto start = std::chrono::steady_clock::now();
  while (engine.functionNames().size() != 300 && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
    shown.insert(engine.statusText());
    std::this_thread::yield();
  }
  const std::string console = testing::internal::GetCapturedStdout();
  ASSERT_EQ(engine.functionNames().size(), 300u);
  const std::set<std::string> own{"", "Analysis started.", "Push files to queue.", "Core engine analyzing 1 file(s)",
                                  "Finished the analysis."};
  for (const std::string& text : shown) EXPECT_EQ(own.count(text), 1u) << text;
  EXPECT_EQ(console.find("Error"), std::string::npos) << console;
}

TEST_F(FunctionViewEngineTest, ListsOverloadsApartAndTheCaretTakesTheOneThatHoldsIt) {
  dir_.write("o.cpp", "void f(int a) {\n  a++;\n}\nvoid f() {\n  g();\n}\n");
  CFunctionViewEngine engine(link_, host_.options(), 1);
  engine.setHWnd(nullptr);
  engine.setActiveFlag(true);
  engine.fileActive(dir_.win("o.cpp"));
  ASSERT_TRUE(waitUntil([&] { return engine.functionNames().size() == 2; }));
  EXPECT_EQ(engine.functionNames(), (std::vector<std::string>{"f", "f"}));
  engine.setFunctionCurrentLine(5);
  EXPECT_EQ(engine.getContentLine(), 4);
  engine.setFunctionCurrentLine(2);
  EXPECT_EQ(engine.getContentLine(), 1);
}

// Functions whose last statement is not where their block ends: the caret
// finds each from its first line to the line of the brace that closes it,
// blank lines before the brace included.
TEST_F(FunctionViewEngineTest, TheCaretFindsAFunctionUpToTheBraceThatClosesItsBlock) {
  dir_.write("t.c",
             "#define BODY_END(x) return x; }\n"  // 1
             "#define TWICE(a, b) b a\n"           // 2
             "int mac(int x) {\n"                  // 3
             "  x++;\n"                            // 4
             "  BODY_END(x)\n"                     // 5  a macro closes the body
             "int kr(a, b)\n"                      // 6  an old-style definition
             "int a;\n"                            // 7
             "int b;\n"                            // 8
             "{\n"                                 // 9
             "  return a + b;\n"                   // 10
             "}\n"                                 // 11
             "int cont(int x) {\n"                 // 12
             "  x = x + \\\n"                      // 13 a continued line
             "      1;\n"                          // 14
             "  return x;\n"                       // 15
             "}\n"                                 // 16
             "int late(int x) {\n"                 // 17
             "  x++;\n"                            // 18
             "  TWICE(x;,\n"                       // 19 "return x;" ends on line 19
             "    return)\n"                       // 20
             "} int next(int y) {\n"               // 21 one closes, the next opens
             "  return y;\n"                       // 22
             "}\n"                                 // 23
             "int pre(int x) {\n"                  // 24
             "#error }\n"                          // 25 a brace of a directive's line
             "  x++;\n"                            // 26
             "  return x;\n"                       // 27
             "}\n"                                 // 28
             "int empty(void) {\n"                 // 29
             "}\n"                                 // 30
             "int blank(int x) {\n"                // 31
             "  return x;\n"                       // 32
             "\n"                                  // 33
             "}\n"                                 // 34
             "\n");                                // 35
  CFunctionViewEngine engine(link_, host_.options(), 1);
  engine.setHWnd(nullptr);
  engine.setActiveFlag(true);
  engine.fileActive(dir_.win("t.c"));
  ASSERT_TRUE(waitUntil([&] { return engine.functionNames().size() == 8; }));
  // Each caret line after the caret stood in "empty" (line 29): the first
  // line of the function it selects, or 29 for none.
  constexpr int kNone = 29;
  const struct {
    int line;
    int first;
  } cases[] = {{3, 3},   {5, 3},   {6, 6},   {10, 6},  {11, 6},  {14, 12}, {15, 12}, {16, 12}, {19, 17},
               {20, 17},  {21, 21}, {22, 21}, {23, 21}, {26, 24}, {27, 24}, {28, 24}, {33, 31}, {34, 31},
               {35, kNone}};
  for (const auto& c : cases) {
    engine.setFunctionCurrentLine(kNone);
    ASSERT_EQ(engine.getContentLine(), kNone);
    engine.setFunctionCurrentLine(c.line);
    EXPECT_EQ(engine.getContentLine(), c.first) << "caret line " << c.line;
  }
}

TEST_F(FunctionViewEngineTest, AWideChartOpensWithItsStartInTheWindow) {
  // Start stands above the switch, in the middle of its hundred cases: a
  // reset of the scroll bars puts it in the window, whatever the ratio and
  // the window's width.
  std::string source = "int wide(int v) {\n  switch (v) {\n";
  for (int i = 0; i < 100; ++i) source += "    case " + std::to_string(i) + ": v = " + std::to_string(i) + "; break;\n";
  dir_.write("wide.cpp", source + "  }\n  return v;\n}\n");
  CFunctionViewEngine engine(link_, host_.options(), 1);
  engine.setHWnd(nullptr);
  engine.setActiveFlag(true);
  engine.fileActive(dir_.win("wide.cpp"));
  ASSERT_TRUE(waitUntil([&] { return engine.functionNames().size() == 1; }));
  engine.setFunctionCurrentLine(2);
  for (int ratio : {1, 4, 16}) {
    for (int width : {300, 1000}) {
      SCOPED_TRACE("ratio " + std::to_string(ratio) + ", width " + std::to_string(width));
      engine.setZoomRatio(ratio);
      engine.draw(canvas_.dc(), 0, 0, width, 300);
      const CFlowChart* chart = engine.selectedFlowChart();
      ASSERT_NE(chart, nullptr);
      ASSERT_GT(chart->contentWidth, 2 * width);
      const int start = 1 + chart->start.x + chart->start.width / 2;
      EXPECT_GT(engine.resetScrollX(), 0);
      EXPECT_LE(engine.resetScrollX() + width / 4, start);
      EXPECT_LE(start, engine.resetScrollX() + width * 3 / 4);
    }
  }
}

TEST_F(FunctionViewEngineTest, PaintsTheSelectedChartBelowItsBarAndNavigatesByClick) {
  auto engine = shownEngine();
  paint(*engine);
  // Nothing selected: only the bar; the content size stays.
  EXPECT_EQ(engine->contentWidth(), 0);
  engine->setFunctionCurrentLine(8);
  paint(*engine);
  CFlowChart* chart = engine->selectedFlowChart();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->zoomRatio, host_.options().flowSequence);
  EXPECT_EQ(engine->contentWidth(), chart->contentWidth + 1);
  EXPECT_EQ(engine->contentHeight(), chart->contentHeight + 29);
  // The chart lies one pixel right of and below the bar's 28 pixels.
  const SFlowCell& start = chart->start;
  EXPECT_NE(canvas_.at(start.x + 1 + start.width / 2, start.y + 29 + 1), 0xFFFFFFu);
  EXPECT_EQ(canvas_.at(start.x + 1 + start.width / 2, start.y + 29 - 2), 0xFFFFFFu);
  // A picture for a look by eye, in the build folder.
  if (const char* build = std::getenv("PLOTRA_BINARY_DIR"))
    platform::writePng(canvas_.dc(), platform::toWindowsPath(std::string(build) + "/function_view_flow.png"));

  // A click on the loop's body statement opens its line.
  const SFlowCell& loop = chart->body.children.front();
  const SFlowCell& body = loop.children.front();
  EXPECT_EQ(engine->mouseLButtonDown(body.x + 1 + 2, body.y + 29 + 2), 202);
  EXPECT_EQ(engine->getContentPathName(), path_);
  EXPECT_EQ(engine->getContentLine(), 9);
  // Nothing there: no navigation.
  EXPECT_EQ(engine->mouseLButtonDown(390, 290), 0);
  // No click reaches the diagram while an engine analyses.
  host_.analysis = true;
  EXPECT_EQ(engine->mouseLButtonDown(body.x + 3, body.y + 31), 0);
  host_.analysis = false;

  // Hovering another cell asks for a repaint once.
  host_.refresh = false;
  engine->mouseMove(loop.x + 3, loop.y + 31);
  EXPECT_TRUE(host_.refresh);
  host_.refresh = false;
  engine->mouseMove(loop.x + 4, loop.y + 32);
  EXPECT_FALSE(host_.refresh);
}

TEST_F(FunctionViewEngineTest, BarsChooseFunctionsRatiosAndFold) {
  auto engine = shownEngine();
  paint(*engine);
  // W = 400: the list 267 wide at (24, 3); "F" at 294, "1", "4", "16" at
  // 314, 334, 354; the show/hide button at 376.
  const CDropDownList& list = engine->flowBar().functionList();
  EXPECT_EQ(list.width, 267);
  EXPECT_EQ(engine->flowBar().ratioButton(16).x, 354);
  EXPECT_TRUE(engine->flowBar().ratioButton(host_.options().flowSequence).isChecked());

  // Open the list, hover "first" and choose it: 2, with its content.
  EXPECT_EQ(engine->mouseLButtonDown(30, 10), 0);
  ASSERT_TRUE(list.isOpen());
  paint(*engine);
  const int row = list.itemTop(2) + 3;
  engine->mouseMove(40, row);
  EXPECT_EQ(engine->mouseLButtonDown(40, row), 2);
  EXPECT_FALSE(list.isOpen());
  EXPECT_EQ(engine->flowBar().selection(), 2);
  EXPECT_EQ(engine->getContentLine(), 2);

  // "16" rebuilds the chart at that ratio.
  paint(*engine);
  EXPECT_EQ(engine->mouseLButtonDown(360, 10), 9999);
  engine->mouseLButtonUp(360, 10);
  EXPECT_EQ(engine->flowRatio(), 16);
  paint(*engine);
  ASSERT_NE(engine->selectedFlowChart(), nullptr);
  EXPECT_EQ(engine->selectedFlowChart()->zoomRatio, 16);

  // "A" flips the caret following on both bars.
  const bool autoMove = engine->isFunctionAutoMove();
  EXPECT_EQ(engine->mouseLButtonDown(8, 10), 9999);
  EXPECT_EQ(engine->isFunctionAutoMove(), !autoMove);
  EXPECT_EQ(engine->nsdBar().autoMoveButton().isChecked(), !autoMove);

  // Folded (the button acts on its release), only the show/hide button
  // answers; the chart moves up.
  host_.refresh = false;
  EXPECT_EQ(engine->mouseLButtonDown(380, 10), 9999);
  EXPECT_EQ(engine->mouseLButtonUp(380, 10), 0);
  EXPECT_TRUE(host_.refresh);
  EXPECT_FALSE(engine->flowBar().shown);
  EXPECT_EQ(engine->mouseLButtonDown(360, 10), 0);
  EXPECT_EQ(engine->flowRatio(), 16);
  paint(*engine);
  EXPECT_EQ(engine->contentHeight(), engine->selectedFlowChart()->contentHeight + 1);
}

TEST_F(FunctionViewEngineTest, DrawsTheNsdOfTheSelectionAndOpensTheHoveredBlock) {
  host_.activeType = 4;
  auto engine = shownEngine();
  engine->setFunctionCurrentLine(3);
  paint(*engine);
  SNSDHolder* holder = engine->selectedNsd();
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(holder->diagram, nullptr);
  EXPECT_EQ(holder->zoomRatio, engine->nsdRatio());
  // Placed below the bar; the content size includes that origin.
  EXPECT_EQ(holder->diagram->originY(), 29);
  EXPECT_EQ(engine->contentWidth(), holder->contentSize().cx);
  EXPECT_EQ(engine->contentHeight(), holder->contentSize().cy);
  if (const char* build = std::getenv("PLOTRA_BINARY_DIR"))
    platform::writePng(canvas_.dc(), platform::toWindowsPath(std::string(build) + "/function_view_nsd.png"));

  // The block the mouse last moved over is the one a click opens.
  const SNSDBlock& first = holder->diagram->rootBlock().children.front();
  const int x = first.x + 2, y = first.y + 2;
  host_.refresh = false;
  engine->mouseMove(x, y);
  EXPECT_TRUE(host_.refresh);
  EXPECT_EQ(engine->mouseLButtonDown(x, y), 202);
  EXPECT_EQ(engine->getContentPathName(), path_);
  EXPECT_EQ(engine->getContentLine(), 3);
  paint(*engine);  // with the details box

  // Another ratio, or the bar folded, makes the diagram anew.
  engine->setZoomRatio(1);
  paint(*engine);
  EXPECT_EQ(engine->selectedNsd()->zoomRatio, 1);
  EXPECT_EQ(engine->mouseLButtonDown(380, 10), 9999);
  engine->mouseLButtonUp(380, 10);
  paint(*engine);
  EXPECT_EQ(engine->selectedNsd()->diagram->originY(), 1);

  // A pass (the file saved) leaves no function selected: a click then opens
  // nothing, and the line is 0.
  host_.refresh = false;
  engine->fileSave(path_);
  ASSERT_TRUE(waitUntil([&] { return host_.refresh && engine->functionNames().size() == 3; }));
  EXPECT_EQ(engine->mouseLButtonDown(x, y), 0);
  EXPECT_EQ(engine->getContentLine(), 0);
}

TEST_F(FunctionViewEngineTest, TheNavigatorWakesInItsCornerAndScrollsByItsThirds) {
  auto engine = shownEngine();
  paint(*engine);  // 400 wide: the box spans x 352 to 400, y 28 to 76
  engine->mouseMove(360, 60);  // the lower half does not wake it
  EXPECT_EQ(engine->getScrollDirection(), 0);
  EXPECT_EQ(engine->mouseLButtonDown(360, 60), 0);
  engine->mouseMove(390, 35);
  EXPECT_EQ(engine->mouseLButtonDown(200, 200), 101);
  struct Case {
    int x, y, direction;
  } cases[] = {{355, 30, 8}, {355, 50, 7}, {355, 70, 6}, {370, 30, 1}, {370, 50, 0},
               {370, 70, 5}, {395, 30, 2}, {395, 50, 3}, {395, 70, 4}};
  for (const Case& c : cases) {
    engine->mouseMove(c.x, c.y);
    EXPECT_EQ(engine->getScrollDirection(), c.direction) << c.x << "," << c.y;
  }
  // Drawn with the window's content under it.
  engine->mouseMove(370, 50);
  paint(*engine);
  EXPECT_NE(canvas_.at(376, 52), 0xFFFFFFu);
  engine->mouseMove(300, 50);  // out of the box: asleep again
  EXPECT_EQ(engine->getScrollDirection(), 0);
  EXPECT_EQ(engine->mouseLButtonDown(300, 50), 0);
}

TEST_F(FunctionViewEngineTest, IgnoresHeadersAndTheShownFileAndForgetsEverythingAtSolutionClose) {
  auto engine = shownEngine();
  host_.refresh = false;
  dir_.write("a.h", "int f();\n");
  engine->fileActive(dir_.win("a.h"));
  engine->fileActive(path_);
  EXPECT_EQ(engine->pendingFile(), "");
  EXPECT_EQ(engine->shownFile(), path_);

  engine->setFunctionCurrentLine(3);
  engine->solutionClose();
  EXPECT_TRUE(engine->functionNames().empty());
  EXPECT_EQ(engine->flowBar().functionList().itemCount(), 1);
  EXPECT_EQ(engine->getContentPathName(), "");
  // The caret finds no stale function.
  engine->setFunctionCurrentLine(9);
  EXPECT_EQ(engine->flowBar().selection(), 0);
  paint(*engine);
}

TEST_F(FunctionViewEngineTest, AWindowGivenWhileAPassHoldsTheLockIsTakenAtTheNextPaintThatHoldsIt) {
  CFunctionViewEngine engine(link_, host_.options(), 1);
  host_.options().flowSequence = 1;
  host_.options().nsdRatio = 4;
  // The test stands for the pass: setHWnd must not wait for it.
  ASSERT_TRUE(engine.analysisLock().tryLock());
  host_.refresh = false;
  engine.setHWnd(nullptr);
  EXPECT_EQ(engine.flowRatio(), 4);
  EXPECT_EQ(engine.nsdRatio(), 16);
  EXPECT_TRUE(host_.refresh);  // the paint that will take it
  paint(engine);               // the progress panel; still not taken
  EXPECT_EQ(engine.flowRatio(), 4);

  engine.analysisLock().release();
  paint(engine);
  EXPECT_EQ(engine.flowRatio(), 1);
  EXPECT_EQ(engine.nsdRatio(), 4);
  EXPECT_TRUE(engine.flowBar().ratioButton(1).isChecked());
  EXPECT_EQ(engine.flowBar().functionList().itemCount(), 1);
}

TEST_F(FunctionViewEngineTest, AFunctionTooLargeForAPaintIsLaidOutBesideItWhileThePanelSaysSo) {
  std::string chain;
  for (int i = 0; i < 12000; ++i) chain += "if (x) {} else ";
  // A template's unit, split off its head, ends before the body: the body
  // is measured by its own block.
  for (const std::string head : {"void big(int x)\n", "template <class T>\nvoid big(T x)\n"}) {
    SCOPED_TRACE(head);
    dir_.write("big.cpp", head + "{\n" + chain + "{}\n}\n");
    CFunctionViewEngine engine(link_, host_.options(), 1);
    engine.setHWnd(nullptr);
    engine.setActiveFlag(true);
    engine.fileActive(dir_.win("big.cpp"));
    ASSERT_TRUE(waitUntil([&] { return engine.functionNames().size() == 1; }));
    engine.setFunctionCurrentLine(2);
    for (int type : {3, 4}) {
      host_.activeType = type;
      // The paint starts the layout and shows the panel with its text; the
      // engine counts as busy until the diagram is made.
      paint(engine);
      EXPECT_TRUE(engine.isAnalysing());
      EXPECT_EQ(engine.statusText(), type == 3 ? "Laying out the flow chart." : "Laying out the diagram.");
      ASSERT_TRUE(waitUntil([&] {
        paint(engine);
        return !engine.isAnalysing();
      }));
      paint(engine);
      EXPECT_GT(engine.contentHeight(), 0);
      if (type == 3) {
        ASSERT_NE(engine.selectedFlowChart(), nullptr);
        EXPECT_EQ(engine.selectedFlowChart()->shapes.size(), 12000u + 2);
      } else {
        EXPECT_NE(engine.selectedNsd(), nullptr);
      }
    }
  }
}

TEST_F(FunctionViewEngineTest, ARepaintAskedWhileTheLockIsBusyIsNotLost) {
  CFunctionViewEngine engine(link_, host_.options(), 1);
  engine.setHWnd(nullptr);
  engine.setActiveFlag(true);
  for (void (CFunctionViewEngine::*call)() : {&CFunctionViewEngine::resizeWindows,
                                              &CFunctionViewEngine::redrawSelectionOnly}) {
    ASSERT_TRUE(engine.analysisLock().tryLock());
    host_.refresh = false;
    (engine.*call)();
    engine.analysisLock().release();
    EXPECT_TRUE(waitUntil([&] { return host_.refresh.load(); }));
  }
}

TEST_F(FunctionViewEngineTest, ASolutionClosedWhileTheLockIsBusyDropsItsModelBeforeTheNextFileIsShown) {
  auto engine = shownEngine();
  host_.options().projectPredefinedWords.insert({"P", "1", true});
  ASSERT_TRUE(engine->analysisLock().tryLock());
  engine->solutionClose();
  // What the user-interface thread owns goes at once.
  EXPECT_TRUE(engine->shownFile().empty());
  EXPECT_TRUE(host_.options().projectPredefinedWords.empty());
  engine->analysisLock().release();

  // Shown again at once: the closed solution's model goes first, so the file
  // is analysed anew and stays listed.
  engine->fileActive(path_);
  EXPECT_TRUE(waitUntil([&] { return engine->shownFile() == path_ && engine->functionNames().size() == 3; }));
  Sleep(150);
  EXPECT_EQ(engine->functionNames().size(), 3u);
}

TEST_F(FunctionViewEngineTest, TheNsdGroundIsTheStylesBackgroundColour) {
  dir_.write("Color/defaultNSD", "<?xml version=\"1.0\"?>\r\n<NSDColorXML>\r\n<BackGroundColor=\"203040\"/>\r\n"
                                  "</NSDColorXML>\r\n");
  host_.activeType = 4;
  auto engine = shownEngine();
  engine->setFunctionCurrentLine(3);
  paint(*engine);
  ASSERT_NE(engine->selectedNsd(), nullptr);
  EXPECT_EQ(GetPixel(canvas_.dc(), 395, 295), 0x203040u);  // beyond the diagram, below the bar
}

TEST_F(FunctionViewEngineTest, ReadsItsStylesFromTheColorFolderAndStoresItsRatiosAtTheEnd) {
  dir_.write("Color/defaultFlow", "<?xml version=\"1.0\"?>\r\n<FlowviewColorXML>\r\n<BackGroundColor=\"000000\"/>\r\n"
                                   "</FlowviewColorXML>\r\n");
  host_.options().nsdRatio = 2;
  {
    CFunctionViewEngine engine(link_, host_.options(), 1);
    EXPECT_EQ(engine.flowStyle().BackGroundColor, 0u);
    EXPECT_EQ(engine.flowStyle().LoopColor.Background, SFlowStyle().LoopColor.Background);
    engine.setHWnd(nullptr);
    // A stored ratio of 2 checks "16".
    EXPECT_TRUE(engine.nsdBar().ratioButton(16).isChecked());
    host_.activeType = 4;
    engine.setZoomRatio(4);
    host_.activeType = 3;
    engine.setZoomRatio(1);
  }
  EXPECT_EQ(host_.options().flowSequence, 1);
  EXPECT_EQ(host_.options().nsdRatio, 4);
}

}  // namespace
