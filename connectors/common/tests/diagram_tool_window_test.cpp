// The diagram tool window on the platform's windows, driven by a recording
// engine and host: polling, painting with scroll ranges, scrolling, the
// mouse and the caption.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "connectors/diagram_tool_window.h"
#include "connectors/testing/recording_engine.h"

namespace {

// The connectors' recording engine with every poll recorded, showing line
// 17 of a.cpp and element list 3.
struct CToolWindowEngine : CRecordingEngine {
  CToolWindowEngine() {
    recordPolling = true;
    contentLine = 17;
    drawingContents = 3;
  }
};

class CFakeHost : public IToolWindowHost {
 public:
  void openSourceLine(const std::string& path, int line, bool jumpFirst) override {
    calls.push_back("open " + path + ":" + std::to_string(line) + (jumpFirst ? " jump" : ""));
  }
  void openPartnerFile() override { calls.push_back("partner"); }
  void insertBuilderCode() override { calls.push_back("insert"); }
  void addBuilderFiles() override { calls.push_back("add"); }
  std::optional<std::string> activeDocumentName() override { return document; }
  void setCaption(const std::string& text) override { caption = text; }
  std::optional<int> caretLine() override { return 42; }
  void refreshElementUi(int contents) override { calls.push_back("element " + std::to_string(contents)); }
  void refreshViewTypeUi(int type) override { calls.push_back("type " + std::to_string(type)); }
  void refreshRunStateUi(int state) override { calls.push_back("state " + std::to_string(state)); }

  std::vector<std::string> calls;
  std::optional<std::string> document;
  std::string caption = "unchanged";
};

class ToolWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    window.create(nullptr, "Corvexa", WS_VISIBLE, 0, 0, 200, 100);
    platform::pumpMessages();
    engine.calls.clear();
  }
  void TearDown() override { DestroyWindow(window.handle()); }

  bool invalid() {
    RECT rect{};
    return GetUpdateRect(window.handle(), &rect, FALSE) != 0;
  }
  LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessage(window.handle(), message, wParam, lParam);
  }
  // A content larger than the window keeps both bars (the window sets their
  // ranges whenever a bar resizes it); then the range is the test's own.
  void setRange(int bar, int maximum, int position) {
    engine.totalX = engine.totalY = 1000;
    ShowScrollBar(window.handle(), bar, TRUE);
    SetScrollRange(window.handle(), bar, 0, maximum, FALSE);
    SetScrollPos(window.handle(), bar, position, FALSE);
  }
  int position(int bar) { return GetScrollPos(window.handle(), bar); }

  CToolWindowEngine engine;
  CFakeHost host;
  CDiagramToolWindow window{engine, host};
};

TEST_F(ToolWindow, GivesTheEngineItsHandleAddressAndTicksEvery100Milliseconds) {
  ASSERT_NE(window.handle(), nullptr);
  EXPECT_EQ(engine.windowAddress, window.handleAddress());
  EXPECT_EQ(*engine.windowAddress, window.handle());
  const auto timers = platform::windowTimers(window.handle());
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0], (std::pair<UINT_PTR, UINT>{1, 100}));
  EXPECT_EQ(window.timerId(), 1u);
}

TEST_F(ToolWindow, TickPollsInOrderAndStopsAtTheFirstStepThatActs) {
  using Calls = std::vector<std::string>;
  const struct {
    const char* name;
    bool refresh, analysis, analysisRefresh;
    int state, type;
    Calls calls;
    bool repaint;
  } cases[] = {
      {"refresh", true, true, true, 2, 3, {"refresh", "refreshed"}, true},
      {"progress", false, true, true, 2, 3, {"refresh", "isAnalysis", "checkAnalysisRefresh"}, true},
      {"caret",
       false,
       false,
       true,
       2,
       3,
       {"refresh", "isAnalysis", "getCorvexaState", "getActiveType", "isFunctionAutoMove", "setFunctionCurrentLine 42"},
       false},
      {"other view", false, true, false, 2, 0, {"refresh", "isAnalysis", "checkAnalysisRefresh", "getCorvexaState", "getActiveType"}, false},
      {"paused", false, false, false, 1, 4, {"refresh", "isAnalysis", "getCorvexaState"}, false},
  };
  for (const auto& c : cases) {
    ValidateRect(window.handle(), nullptr);
    engine.calls.clear();
    engine.refreshFlag = c.refresh;
    engine.analysis = c.analysis;
    engine.analysisRefresh = c.analysisRefresh;
    engine.runState = c.state;
    engine.activeType = c.type;
    send(WM_TIMER, 1);
    EXPECT_EQ(engine.calls, c.calls) << c.name;
    EXPECT_EQ(invalid(), c.repaint) << c.name;
  }
}

TEST_F(ToolWindow, PaintSetsScrollRangesWhenTheContentSizeChanges) {
  SetScrollPos(window.handle(), SB_HORZ, 0, FALSE);
  engine.totalX = 500;
  engine.totalY = 83;  // as high as the client under the horizontal bar: no vertical bar
  engine.resetFlag = true;
  InvalidateRect(window.handle(), nullptr, FALSE);
  platform::pumpMessages();
  int minimum = -1;
  int maximum = -1;
  GetScrollRange(window.handle(), SB_HORZ, &minimum, &maximum);
  EXPECT_EQ(maximum, 300);
  GetScrollRange(window.handle(), SB_VERT, &minimum, &maximum);
  EXPECT_EQ(maximum, 0);
  EXPECT_FALSE(engine.resetFlag);
  EXPECT_EQ(window.lastTotalWidth(), 500);
  // The paint that saw the new size asked for one more, which saw no change.
  ASSERT_GE(engine.draws.size(), 2u);
  EXPECT_EQ(engine.draws.back(), (std::vector<int>{0, 0, 200, 83}));
  EXPECT_FALSE(invalid());

  // Scrolled, with the same size: the positions stay; the engine draws
  // from them.
  SetScrollPos(window.handle(), SB_HORZ, 120, FALSE);
  engine.resetFlag = true;
  InvalidateRect(window.handle(), nullptr, FALSE);
  const size_t before = engine.draws.size();
  platform::pumpMessages();
  EXPECT_EQ(engine.draws.size(), before + 1);
  EXPECT_EQ(engine.draws.back(), (std::vector<int>{120, 0, 200, 83}));
  EXPECT_TRUE(engine.resetFlag);
  EXPECT_EQ(position(SB_HORZ), 120);

  // A new size while the reset is asked: back to the top left.
  engine.totalX = 600;
  InvalidateRect(window.handle(), nullptr, FALSE);
  platform::pumpMessages();
  EXPECT_EQ(position(SB_HORZ), 0);
  EXPECT_FALSE(engine.resetFlag);
  // Or where the engine asks the horizontal bar to go (a flow chart's
  // Start), within its range.
  for (const auto& [asked, total, expected] : {std::tuple{250, 700, 250}, std::tuple{5000, 800, 600}}) {
    engine.resetX = asked;
    engine.resetFlag = true;
    engine.totalX = total;
    InvalidateRect(window.handle(), nullptr, FALSE);
    platform::pumpMessages();
    EXPECT_EQ(position(SB_HORZ), expected) << asked;
    EXPECT_EQ(engine.draws.back()[0], expected) << asked;
  }
  engine.resetX = 0;
  engine.resetFlag = true;
  engine.totalX = 600;
  InvalidateRect(window.handle(), nullptr, FALSE);
  platform::pumpMessages();

  // Larger both ways: both bars, each range from the client area that the
  // other bar leaves.
  engine.totalY = 300;
  InvalidateRect(window.handle(), nullptr, FALSE);
  platform::pumpMessages();
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  GetScrollRange(window.handle(), SB_HORZ, &minimum, &maximum);
  EXPECT_EQ(maximum, 600 - (200 - bar));
  GetScrollRange(window.handle(), SB_VERT, &minimum, &maximum);
  EXPECT_EQ(maximum, 300 - (100 - bar));
  EXPECT_EQ(engine.draws.back(), (std::vector<int>{0, 0, 200 - bar, 100 - bar}));

  send(WM_SIZE);
  EXPECT_EQ(engine.calls.back(), "resizeWindows");
}

// Whichever bars an earlier size showed, a size shows a bar only where the
// room it gives, less the other bar where that one is needed, is short of
// the content: a window as large as the content shows all of it.
TEST_F(ToolWindow, EachSizeShowsTheBarsItsRoomNeedsWhateverShowedBefore) {
  engine.totalX = 600;
  engine.totalY = 300;
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
  const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
  const struct {
    const char* name;
    int width;
    int height;
    bool horizontal;
    bool vertical;
  } cases[] = {
      {"as large as the content", 600, 300, false, false},
      {"larger", 700, 400, false, false},
      {"a pixel narrower: the horizontal bar takes height too", 599, 300, true, true},
      {"a pixel lower: the vertical bar takes width too", 600, 299, true, true},
      {"a pixel lower with room for the vertical bar", 600 + barWidth, 299, false, true},
      {"a pixel narrower with room for the horizontal bar", 599, 300 + barHeight, true, false},
      {"smaller", 200, 100, true, true},
  };
  for (const auto& c : cases) {
    for (const SIZE before : {SIZE{300, 150}, SIZE{2000, 2000}}) {
      MoveWindow(window.handle(), 0, 0, before.cx, before.cy, TRUE);
      platform::pumpMessages();
      MoveWindow(window.handle(), 0, 0, c.width, c.height, TRUE);
      platform::pumpMessages();
      const std::string name = std::string(c.name) + " after " + std::to_string(before.cx);
      const LONG style = GetWindowLong(window.handle(), GWL_STYLE);
      EXPECT_EQ((style & WS_HSCROLL) != 0, c.horizontal) << name;
      EXPECT_EQ((style & WS_VSCROLL) != 0, c.vertical) << name;
      RECT client{};
      GetClientRect(window.handle(), &client);
      EXPECT_EQ(client.right, c.width - (c.vertical ? barWidth : 0)) << name;
      EXPECT_EQ(client.bottom, c.height - (c.horizontal ? barHeight : 0)) << name;
      int minimum = -1;
      int maximum = -1;
      GetScrollRange(window.handle(), SB_HORZ, &minimum, &maximum);
      EXPECT_EQ(maximum, c.horizontal ? 600 - client.right : 0) << name;
      GetScrollRange(window.handle(), SB_VERT, &minimum, &maximum);
      EXPECT_EQ(maximum, c.vertical ? 300 - client.bottom : 0) << name;
    }
  }
}

// A view laid out to the client's width: at the window's width one row too
// tall for it, at the width its vertical bar leaves short enough. Hiding the
// bar for the shorter layout brings the taller one back, for ever, unless
// the window stops hiding bars.
struct CReflowingEngine : CToolWindowEngine {
  void drawByHDC(HDC dc, int scrollX, int scrollY, int width, int height) override {
    CToolWindowEngine::drawByHDC(dc, scrollX, scrollY, width, height);
    totalX = 280;
    totalY = width >= 300 ? 200 : 150;
  }
};

TEST(ToolWindowBars, AViewThatReflowsWithItsBarsComesToRestWithThemShown) {
  CReflowingEngine engine;
  CFakeHost host;
  CDiagramToolWindow window{engine, host};
  window.create(nullptr, "Corvexa", WS_VISIBLE, 0, 0, 300, 180);
  for (int i = 0; i < 20; ++i) platform::pumpMessages();
  const size_t draws = engine.draws.size();
  for (int i = 0; i < 20; ++i) platform::pumpMessages();
  EXPECT_EQ(engine.draws.size(), draws);
  EXPECT_LT(draws, 20u);
  EXPECT_NE(GetWindowLong(window.handle(), GWL_STYLE) & WS_VSCROLL, 0);
  // A new size lets the bars go again.
  MoveWindow(window.handle(), 0, 0, 600, 400, TRUE);
  for (int i = 0; i < 10; ++i) platform::pumpMessages();
  EXPECT_EQ(GetWindowLong(window.handle(), GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL), 0);
  DestroyWindow(window.handle());
}

// Views of other sizes one after another, each needing the bars the one
// before did not, are a user switching views, not a swing: the bars follow
// each view, and an empty view (the solution closed) shows none.
TEST(ToolWindowBars, ViewsOfOtherSizesOneAfterAnotherKeepNoBar) {
  CToolWindowEngine engine;
  CFakeHost host;
  CDiagramToolWindow window{engine, host};
  window.create(nullptr, "Corvexa", WS_VISIBLE, 0, 0, 300, 180);
  for (int i = 0; i < 5; ++i) platform::pumpMessages();
  const struct {
    int width;
    int height;
  } views[] = {{100, 900}, {100, 50}, {100, 700}, {120, 60}, {100, 800}, {140, 40}, {100, 600}, {0, 0}};
  for (const auto& view : views) {
    engine.totalX = view.width;
    engine.totalY = view.height;
    RedrawWindow(window.handle(), nullptr, nullptr, RDW_INVALIDATE);
    for (int i = 0; i < 5; ++i) platform::pumpMessages();
    SCOPED_TRACE(std::to_string(view.width) + "x" + std::to_string(view.height));
    EXPECT_EQ((GetWindowLong(window.handle(), GWL_STYLE) & WS_VSCROLL) != 0, view.height > 180);
  }
  DestroyWindow(window.handle());
}

TEST_F(ToolWindow, ScrollBarRequestsAndTheWheel) {
  const struct {
    WPARAM request;
    int expected;
  } cases[] = {
      {SB_LINEUP, 88},  {SB_LINEDOWN, 112},  {SB_PAGEUP, 52},  {SB_PAGEDOWN, 148},
      {MAKEWPARAM(SB_THUMBTRACK, 250), 250}, {MAKEWPARAM(SB_THUMBPOSITION, 7), 7},
      {SB_TOP, 0},      {SB_BOTTOM, 300},    {SB_ENDSCROLL, 100},
  };
  for (const auto& c : cases) {
    for (int bar : {SB_HORZ, SB_VERT}) {
      setRange(bar, 300, 100);
      ValidateRect(window.handle(), nullptr);
      send(bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, c.request);
      EXPECT_EQ(position(bar), c.expected) << c.request << " " << bar;
      EXPECT_TRUE(invalid());
    }
  }
  setRange(SB_VERT, 300, 290);
  send(WM_VSCROLL, SB_PAGEDOWN);
  EXPECT_EQ(position(SB_VERT), 300);  // not past the end

  setRange(SB_VERT, 300, 100);
  send(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)));
  EXPECT_EQ(position(SB_VERT), 148);  // toward the user: a page down
  send(WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA));
  EXPECT_EQ(position(SB_VERT), 100);
}

TEST_F(ToolWindow, DragScrollingRunsFromCode101UntilTheButtonIsReleased) {
  setRange(SB_HORZ, 300, 100);
  setRange(SB_VERT, 300, 10);
  engine.clickCode = 101;
  send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(window.isDragScrolling());

  const struct {
    int direction, x, y;
  } steps[] = {{4, 124, 34}, {8, 100, 10}, {1, 100, 0}, {7, 76, 0}, {0, 76, 0}, {9, 76, 0}};
  for (const auto& s : steps) {
    engine.scrollDirection = s.direction;
    send(WM_TIMER, 1);
    EXPECT_EQ(position(SB_HORZ), s.x) << s.direction;
    EXPECT_EQ(position(SB_VERT), s.y) << s.direction;
  }
  // A release anywhere ends it; the release is always passed on.
  engine.calls.clear();
  send(WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(1, 2));
  EXPECT_FALSE(window.isDragScrolling());
  EXPECT_EQ(engine.calls, std::vector<std::string>{"mouseLButtonUp 77,2"});
}

TEST_F(ToolWindow, ClickCodesBecomeHostOperations) {
  using Calls = std::vector<std::string>;
  const struct {
    UINT message;
    int code;
    bool jumpFirstFor202;
    Calls host;
    bool repaint;
  } cases[] = {
      {WM_LBUTTONDOWN, 2, false, {"open Z:\\w\\a.cpp:17 jump"}, false},
      {WM_LBUTTONDOWN, 202, false, {"open Z:\\w\\a.cpp:17"}, false},
      {WM_LBUTTONDOWN, 202, true, {"open Z:\\w\\a.cpp:17 jump"}, false},
      {WM_LBUTTONDOWN, 1, false, {"element 3"}, true},
      {WM_LBUTTONDOWN, 3, false, {}, false},
      {WM_LBUTTONDOWN, 4, false, {"element 3"}, false},
      {WM_LBUTTONDOWN, 5, false, {"type 0"}, false},
      {WM_LBUTTONDOWN, 1401, false, {"insert"}, false},
      {WM_LBUTTONDOWN, 1402, false, {"add"}, false},
      {WM_LBUTTONDOWN, 9999, false, {}, false},
      {WM_LBUTTONDBLCLK, 2, false, {"open Z:\\w\\a.cpp:17 jump"}, false},
      {WM_LBUTTONDBLCLK, 202, false, {}, false},
      {WM_LBUTTONDBLCLK, 1, false, {}, true},
      {WM_LBUTTONDBLCLK, 1401, false, {}, false},
  };
  for (const auto& c : cases) {
    CToolWindowEngine engine;
    CFakeHost host;
    CDiagramToolWindow window(engine, host, {c.jumpFirstFor202, 24});
    window.create(nullptr, "Corvexa", WS_VISIBLE, 0, 0, 200, 100);
    platform::pumpMessages();
    engine.totalY = 1000;
    SetScrollRange(window.handle(), SB_VERT, 0, 500, FALSE);
    SetScrollPos(window.handle(), SB_VERT, 40, FALSE);
    engine.clickCode = engine.doubleClickCode = c.code;
    engine.calls.clear();
    SendMessage(window.handle(), c.message, MK_LBUTTON, MAKELPARAM(10, 20));
    EXPECT_EQ(engine.calls.front(),
              std::string(c.message == WM_LBUTTONDOWN ? "mouseLButtonDown" : "mouseLButtonDblClk") + " 10,60");
    EXPECT_EQ(host.calls, c.host) << c.message << " " << c.code;
    RECT rect{};
    EXPECT_EQ(GetUpdateRect(window.handle(), &rect, FALSE) != 0, c.repaint) << c.code;
    DestroyWindow(window.handle());
  }

  // Another button or a modifier key held: the press is not passed on. (The
  // pumps above may have ticked this fixture's window.)
  engine.calls.clear();
  for (WPARAM keys : {WPARAM(MK_LBUTTON | MK_SHIFT), WPARAM(MK_LBUTTON | MK_CONTROL), WPARAM(MK_LBUTTON | MK_RBUTTON)}) {
    send(WM_LBUTTONDOWN, keys, MAKELPARAM(1, 1));
    send(WM_LBUTTONDBLCLK, keys, MAKELPARAM(1, 1));
  }
  EXPECT_TRUE(engine.calls.empty());

  // Release codes: 1 opens the partner, 1001 reports the run state.
  engine.releaseCode = 1;
  send(WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
  engine.releaseCode = 1001;
  engine.runState = 1;
  send(WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
  EXPECT_EQ(host.calls, (Calls{"partner", "state 1"}));
}

TEST_F(ToolWindow, CaptionNamesTheActiveSourceFile) {
  const struct {
    int type, state;
    std::optional<std::string> given, document;
    std::string caption;
  } cases[] = {
      {0, 2, std::nullopt, "main.cpp", "Corvexa - main.cpp"},
      {0, 2, "given.cpp", "main.cpp", "Corvexa - given.cpp"},
      {1, 1, std::nullopt, "main.cpp", "Corvexa - main.cpp"},
      {0, 2, std::nullopt, "main.h", "unchanged"},
      {0, 2, std::nullopt, std::nullopt, "unchanged"},
      {2, 2, std::nullopt, "main.cpp", "Corvexa"},
      {6, 2, std::nullopt, "main.cpp", "Corvexa"},
      {0, 0, std::nullopt, "main.cpp", "Corvexa"},
  };
  for (const auto& c : cases) {
    engine.activeType = c.type;
    engine.runState = c.state;
    host.document = c.document;
    host.caption = "unchanged";
    window.updateCaption(c.given);
    EXPECT_EQ(host.caption, c.caption) << c.type << " " << c.state;
  }
}

// A host's hook sees each message first: what it answers never reaches the
// window, what it leaves does.
TEST(ToolWindowHook, AnsweredMessagesNeverReachTheWindow) {
  CToolWindowEngine engine;
  CFakeHost host;
  std::vector<std::pair<HWND, UINT>> seen;
  CDiagramToolWindow::SOptions options;
  options.messageHook = [&seen](HWND window, UINT message, WPARAM, LPARAM, LRESULT& result) {
    if (message != WM_LBUTTONDOWN && message != WM_LBUTTONUP) return false;
    seen.emplace_back(window, message);
    result = 7;
    return message == WM_LBUTTONDOWN;
  };
  CDiagramToolWindow window(engine, host, options);
  ASSERT_NE(window.create(nullptr, "Corvexa", WS_VISIBLE, 0, 0, 200, 100), nullptr);
  engine.calls.clear();
  EXPECT_EQ(SendMessage(window.handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1)), 7);
  EXPECT_EQ(SendMessage(window.handle(), WM_LBUTTONUP, 0, MAKELPARAM(1, 1)), 0);
  EXPECT_EQ(engine.calls, (std::vector<std::string>{"mouseLButtonUp 1,1"}));
  EXPECT_EQ(seen, (std::vector<std::pair<HWND, UINT>>{{window.handle(), WM_LBUTTONDOWN}, {window.handle(), WM_LBUTTONUP}}));
}

}  // namespace
