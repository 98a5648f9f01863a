/*
 * Checks the windowing calls by creating windows of one test class and looking at the messages,
 * pixels and states that result. The class procedure appends each message to a shared list, then
 * asks a replaceable reaction for an answer and falls back to DefWindowProc when it gets -12345.
 * The fixture empties the list and the reaction before a test and destroys the top-level windows
 * after it. Posted messages, paints and timers arrive when the queue is pumped, so tests pump
 * before they look for them, and clear the list where earlier messages would spoil a count.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <algorithm>
#include <functional>
#include <string>
#include <thread>

#include "platform/surface.h"
#include "platform/threads.h"
#include "platform/window.h"
#include "plotra_test/temp_dir.h"

namespace {

// What the test windows received, and what they do on each message.
struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// In order of arrival, messages sent during a creation included. There is no lock, so the window
// procedures must not run on two threads at once.
std::vector<Received> received;
// Gives the answer to a message, or -12345 to leave it to DefWindowProc. While it is empty, every
// message goes there.
std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> react;

LRESULT CALLBACK_recording(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Recorded before the reaction runs, so messages sent from inside the reaction stand after this
  // one in the list.
  received.push_back({window, message, wParam, lParam});
  if (react) {
    LRESULT answer = react(window, message, wParam, lParam);
    // The sentinel stands for "not handled", so a reaction cannot give this very number as a real
    // answer.
    if (answer != -12345) return answer;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

class Windows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASS c{};
    c.style = CS_DBLCLKS;
    c.lpfnWndProc = CALLBACK_recording;
    c.lpszClassName = "PlotraTestWindow";
    c.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // One registration serves the whole suite. The windows name the class in lower case, so
    // creating them also relies on class names being matched without regard to case.
    RegisterClass(&c);
  }
  void SetUp() override {
    received.clear();
    react = nullptr;
  }
  void TearDown() override {
    // Children are not listed in made_ and go with their parents. A test that destroys a window
    // itself has to take it off the list first.
    for (HWND w : made_) DestroyWindow(w);
    // Drains what is still queued, so that the next test's first pump does not meet it.
    platform::pumpMessages();
    react = nullptr;
    platform::clearRecordedCalls();
  }
  // The title "Test" matters to the CBT hooks below, which look for it. Only windows without a
  // parent are kept for TearDown, and a refused creation leaves a null handle in the list.
  HWND make(DWORD style = WS_VISIBLE, HWND parent = nullptr, int x = 0, int y = 0, int w = 200,
            int h = 100) {
    HWND window = CreateWindowEx(0, "plotratestwindow", "Test", style, x, y, w, h, parent,
                                 nullptr, nullptr, nullptr);
    if (parent == nullptr) made_.push_back(window);
    return window;
  }
  // With a null window the message is counted for all windows together.
  static int count(UINT message, HWND window = nullptr) {
    int n = 0;
    for (const Received& r : received)
      n += r.message == message && (window == nullptr || r.window == window);
    return n;
  }
  static std::vector<UINT> messagesOf(HWND window) {
    std::vector<UINT> out;
    for (const Received& r : received)
      if (r.window == window) out.push_back(r.message);
    return out;
  }
  // Paints with BeginPaint and EndPaint, keeping the painted rectangles.
  void paintWith(std::vector<RECT>* painted, std::function<void(HWND, HDC)> draw = nullptr) {
    // Captured by value because the reaction outlives this call; the list behind the pointer stays
    // the caller's.
    react = [painted, draw](HWND w, UINT m, WPARAM, LPARAM) -> LRESULT {
      if (m != WM_PAINT) return -12345;
      PAINTSTRUCT ps;
      // BeginPaint also empties the update region. Without it the window would still count as
      // dirty and be asked to paint again.
      HDC dc = BeginPaint(w, &ps);
      if (painted) painted->push_back(ps.rcPaint);
      if (draw) draw(w, dc);
      EndPaint(w, &ps);
      return 0;
    };
  }

  std::vector<HWND> made_;
};

}  // namespace

TEST_F(Windows, CreationAndDestructionSendTheirMessagesInOrder) {
  HWND parent = make(0);
  HWND child = make(WS_CHILD, parent, 5, 6, 30, 20);
  // These are sent from within CreateWindowEx, so they are in the list without a pump.
  EXPECT_EQ(messagesOf(child), (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE}));
  EXPECT_EQ(GetParent(child), parent);
  RECT r;
  GetClientRect(child, &r);
  EXPECT_EQ(r.right, 30);
  // The parent stands at 0, 0 without a frame, so the child's place on the screen equals its
  // offset in the parent.
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 5);
  PostMessage(child, WM_USER, 0, 0);
  received.clear();
  DestroyWindow(parent);
  // The parent is gone already, so TearDown must not destroy it a second time.
  made_.clear();
  std::vector<UINT> order;
  // Bit 16 marks the child's messages, so that one list shows how the two windows interleave: the
  // parent hears WM_DESTROY first and WM_NCDESTROY last, with both of the child's in between.
  for (const Received& x : received)
    order.push_back(x.message | (x.window == child ? 0x10000u : 0u));
  EXPECT_EQ(order, (std::vector<UINT>{WM_DESTROY, WM_DESTROY | 0x10000u, WM_NCDESTROY | 0x10000u,
                                      WM_NCDESTROY}));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(platform::pumpMessages(), 0u);  // the posted message went with its window
}

TEST_F(Windows, ARefusedCreationGivesNoWindow) {
  // Answering -1 to WM_CREATE makes the creation fail. The window exists by then, so it is still
  // taken down with one WM_NCDESTROY.
  react = [](HWND, UINT m, WPARAM, LPARAM) -> LRESULT { return m == WM_CREATE ? -1 : -12345; };
  EXPECT_EQ(make(), nullptr);
  EXPECT_EQ(count(WM_NCDESTROY), 1);
  made_.clear();
}

// The CBT hooks: the newest first, each passing on; a hook may rename the
// window through the creation record or refuse it; another thread's hook is
// not asked, and an unhooked one no more.
std::vector<std::string> hookCalls;
// Each hook hands its own handle to CallNextHookEx, so the handles are kept where the hook
// functions can reach them.
HHOOK outerHook = nullptr;
HHOOK innerHook = nullptr;
LRESULT renamingHook(int code, WPARAM wParam, LPARAM lParam) {
  auto* creation = reinterpret_cast<CBT_CREATEWND*>(lParam);
  // Noted before the renaming, so the entry shows the name as it came in.
  hookCalls.push_back("rename " + std::string(creation->lpcs->lpszName));
  // Static because the creation reads the name after this function has returned.
  static const char kRenamed[] = "Renamed";
  if (code == HCBT_CREATEWND && std::strcmp(creation->lpcs->lpszName, "Test") == 0) creation->lpcs->lpszName = kRenamed;
  return CallNextHookEx(innerHook, code, wParam, lParam);
}
LRESULT refusingHook(int code, WPARAM wParam, LPARAM lParam) {
  auto* creation = reinterpret_cast<CBT_CREATEWND*>(lParam);
  // wParam is the handle of the window being created; the suffix shows that it already counts as a
  // window while the hook runs.
  hookCalls.push_back(std::string("refuse? ") + creation->lpcs->lpszName + (IsWindow(reinterpret_cast<HWND>(wParam)) ? " window" : ""));
  // A non-zero answer refuses the creation and ends the chain here, since CallNextHookEx is not
  // reached.
  if (std::strcmp(creation->lpcs->lpszName, "Refused") == 0) return 1;
  return CallNextHookEx(outerHook, code, wParam, lParam);
}

TEST_F(Windows, CbtHooksSeeEachCreationFirstAndMayRenameOrRefuseIt) {
  hookCalls.clear();
  // Thread id 0 hooks every thread, the call below only this one. The creation on another thread
  // further down tells them apart.
  outerHook = SetWindowsHookEx(WH_CBT, refusingHook, nullptr, 0);
  innerHook = SetWindowsHookEx(WH_CBT, renamingHook, nullptr, GetCurrentThreadId());
  HWND renamed = make();
  ASSERT_NE(renamed, nullptr);
  char text[32] = {};
  GetWindowText(renamed, text, sizeof text);
  EXPECT_STREQ(text, "Renamed");
  EXPECT_EQ(received.front().message, static_cast<UINT>(WM_NCCREATE));
  EXPECT_EQ(hookCalls, (std::vector<std::string>{"rename Test", "refuse? Renamed window"}));

  hookCalls.clear();
  std::thread other([] { CreateWindowEx(0, "plotratestwindow", "Refused", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr); });
  other.join();
  EXPECT_EQ(hookCalls, (std::vector<std::string>{"refuse? Refused window"}));  // only the hook of every thread
  // On this thread both hooks are asked. The renaming one leaves any name but "Test" alone, so the
  // other still sees "Refused" and refuses.
  EXPECT_EQ(CreateWindowEx(0, "plotratestwindow", "Refused", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);

  EXPECT_TRUE(UnhookWindowsHookEx(innerHook));
  EXPECT_TRUE(UnhookWindowsHookEx(outerHook));
  // The handle is used up by the first unhooking, so a second one must report failure.
  EXPECT_FALSE(UnhookWindowsHookEx(outerHook));
  hookCalls.clear();
  HWND plain = make();
  GetWindowText(plain, text, sizeof text);
  EXPECT_STREQ(text, "Test");
  EXPECT_TRUE(hookCalls.empty());
}

TEST_F(Windows, EnumWindowsListsTheTopLevelWindowsInOrder) {
  HWND first = make();
  HWND child = make(WS_CHILD, first);
  HWND second = make(0);
  std::vector<HWND> listed;
  EnumWindows(
      [](HWND window, LPARAM data) {
        // The callback has to be a plain function and cannot capture, so the list comes in through
        // data. Answering TRUE keeps the enumeration going.
        reinterpret_cast<std::vector<HWND>*>(data)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&listed));
  EXPECT_NE(std::find(listed.begin(), listed.end(), first), listed.end());
  EXPECT_EQ(std::find(listed.begin(), listed.end(), child), listed.end());
  EXPECT_LT(std::find(listed.begin(), listed.end(), first), std::find(listed.begin(), listed.end(), second));
}

TEST_F(Windows, TimerDeliversWmTimerWhenDueAndNoBacklog) {
  HWND window = make();
  platform::pumpMessages();
  received.clear();
  EXPECT_EQ(SetTimer(window, 1, 100, nullptr), 1u);
  // The first tick is due after 100 ms, so a pump right after SetTimer must deliver none.
  platform::pumpMessages();
  EXPECT_EQ(count(WM_TIMER), 0);
  Sleep(350);  // three intervals late: still one WM_TIMER
  platform::pumpMessages();
  ASSERT_EQ(count(WM_TIMER), 1);
  // wParam carries the timer's id.
  EXPECT_EQ(received.back().wParam, 1u);
  EXPECT_EQ(platform::windowTimers(window).size(), 1u);
  EXPECT_TRUE(KillTimer(window, 1));
  // Longer than one interval, so a timer still running would show in the next pump.
  Sleep(120);
  platform::pumpMessages();
  EXPECT_EQ(count(WM_TIMER), 1);
  EXPECT_FALSE(KillTimer(window, 1));
}

TEST_F(Windows, InvalidationFromAnotherThreadGivesOnePaint) {
  std::vector<RECT> painted;
  paintWith(&painted);
  HWND window = make();
  platform::pumpMessages();
  ASSERT_EQ(painted.size(), 1u);  // shown: painted once, whole
  std::thread other([window] {
    // The box round both is 10, 10, 60, 45: left and top from a, right and bottom from b. The
    // third call repeats a and must neither widen the box nor add a paint.
    RECT a{10, 10, 20, 20}, b{50, 40, 60, 45};
    InvalidateRect(window, &a, FALSE);
    InvalidateRect(window, &b, FALSE);
    RedrawWindow(window, &a, nullptr, RDW_INVALIDATE);
  });
  other.join();
  platform::pumpMessages();
  ASSERT_EQ(painted.size(), 2u);
  EXPECT_EQ(painted[1].left, 10);
  EXPECT_EQ(painted[1].top, 10);
  EXPECT_EQ(painted[1].right, 60);
  EXPECT_EQ(painted[1].bottom, 45);
  EXPECT_EQ(platform::pumpMessages(), 0u);
}

TEST_F(Windows, AWaitingThreadWakesForAnInvalidation) {
  std::vector<RECT> painted;
  paintWith(&painted);
  HWND window = make();
  platform::pumpMessages();
  std::thread other([window] {
    // Gives the test's thread time to be waiting in GetMessage, so that the invalidation has to
    // wake it.
    Sleep(30);
    InvalidateRect(window, nullptr, FALSE);
  });
  MSG message;
  ASSERT_TRUE(GetMessage(&message, nullptr, 0, 0));
  other.join();
  EXPECT_EQ(message.message, static_cast<UINT>(WM_PAINT));
  EXPECT_EQ(message.hwnd, window);
  // GetMessage only fetches the WM_PAINT; the window procedure runs here, which adds the second
  // entry to painted.
  DispatchMessage(&message);
  EXPECT_EQ(painted.size(), 2u);
}

TEST_F(Windows, InvalidatingDuringAPaintAsksForOneMore) {
  int paints = 0;
  react = [&paints](HWND w, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m != WM_PAINT) return -12345;
    PAINTSTRUCT ps;
    BeginPaint(w, &ps);
    // Comes after BeginPaint has emptied the update region, so the new region outlasts EndPaint.
    // Only the first paint does this; if each did, every paint would ask for another.
    if (++paints == 1) InvalidateRect(w, nullptr, FALSE);
    EndPaint(w, &ps);
    return 0;
  };
  make();
  platform::pumpMessages();
  EXPECT_EQ(paints, 2);
}

TEST_F(Windows, HiddenWindowsAreNotPaintedUntilShown) {
  std::vector<RECT> painted;
  paintWith(&painted);
  HWND window = make(0);
  InvalidateRect(window, nullptr, FALSE);
  platform::pumpMessages();
  EXPECT_TRUE(painted.empty());
  // ShowWindow answers whether the window was visible before, hence FALSE here.
  EXPECT_FALSE(ShowWindow(window, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(window));
  platform::pumpMessages();
  EXPECT_EQ(painted.size(), 1u);
}

TEST_F(Windows, PaintDrawsOnTheWindowSurfaceWithinTheUpdateRegion) {
  paintWith(nullptr, [](HWND, HDC dc) {
    RECT all{0, 0, 200, 100};
    // Asks for the whole client area each time; only the clipping to the update region keeps the
    // later paint small.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  });
  HWND window = make();
  platform::pumpMessages();
  platform::CSurface* surface = platform::windowSurface(window);
  EXPECT_EQ(surface->pixel(199, 99), 0u);
  // A DC from GetDC is not clipped to the update region, so all of the client area turns white.
  // The next paint can then be told from it by the black it brings back.
  HDC dc = GetDC(window);
  RECT all{0, 0, 200, 100};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(window, dc);
  // Right and bottom are exclusive: pixel 9, 9 is the last one inside, 10, 10 the first outside.
  RECT part{0, 0, 10, 10};
  InvalidateRect(window, &part, FALSE);
  platform::pumpMessages();
  EXPECT_EQ(surface->pixel(9, 9), 0u);
  EXPECT_EQ(surface->pixel(10, 10), 0xFFFFFFu);  // outside the update region
  plotra_test::TempDir dir;
  EXPECT_TRUE(platform::writeWindowPng(window, dir.win("window.png")));
  // A PNG file begins with one byte that is not a letter, followed by "PNG".
  EXPECT_EQ(dir.read("window.png").substr(1, 3), "PNG");
}

// A window too large for one band is written a band of rows at a time: the
// bytes are those of the picture composed whole, across the bands' edges,
// its frame, scroll bar and a child lying over an edge included.
TEST_F(Windows, WritesATallWindowInBandsWithTheSameBytes) {
  paintWith(nullptr, [](HWND, HDC dc) {
    for (int y = 0; y < 2400; y += 7) {
      // Edges and colours change with y, so a band put in the wrong place would change the bytes.
      // Row 700 runs from 700 % 300 = 100 to 1100 - 100 = 1000.
      RECT row{y % 300, y, 1100 - y % 200, y + 3};
      HBRUSH brush = CreateSolidBrush(RGB(y % 256, (y / 3) % 256, 90));
      FillRect(dc, &row, brush);
      DeleteObject(brush);
    }
  });
  HWND window = make(WS_VISIBLE | WS_BORDER, nullptr, 0, 0, 1100, 2400);
  // 4800 rows seen 2400 at a time: the last position is 4799 - 2400 + 1 = 2400, so 1200 puts the
  // thumb half-way.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 4799, 2400, 1200, 0};
  SetScrollInfo(window, SB_VERT, &info, TRUE);
  make(WS_VISIBLE | WS_CHILD, window, 40, 1850, 300, 120);
  platform::pumpMessages();
  platform::CSurface whole;
  ASSERT_TRUE(platform::composeWindowSurface(window, whole));
  plotra_test::TempDir dir;
  ASSERT_TRUE(platform::writeWindowPng(window, dir.win("window.png")));
  // Compared inside EXPECT_TRUE, so that a failure does not print the whole picture's bytes.
  EXPECT_TRUE(dir.read("window.png") == platform::encodePng(whole));
}

// A window painted on demand keeps no pixels: its paints draw nothing, and
// its picture is painted a band at a time, each paint given a DC on which
// the client's coordinates, origins and clip regions land as on its own
// surface. Its picture is that of the same window keeping its pixels, the
// frame, caption, scroll bar and a child over a band's edge included.
TEST_F(Windows, AWindowPaintedOnDemandKeepsNoPixelsAndGivesTheSamePicture) {
  int paints = 0;
  react = [&paints](HWND w, UINT m, WPARAM wParam, LPARAM) -> LRESULT {
    if (m != WM_PAINT) return -12345;
    ++paints;
    PAINTSTRUCT ps;
    // A paint on demand brings its DC in wParam. There is no BeginPaint then and ps stays unset,
    // which is why EndPaint below depends on the same condition.
    HDC dc = wParam != 0 ? reinterpret_cast<HDC>(wParam) : BeginPaint(w, &ps);
    for (int y = 0; y < 2400; y += 7) {
      RECT row{y % 300, y, 1100 - y % 200, y + 3};
      HBRUSH brush = CreateSolidBrush(RGB(y % 256, (y / 3) % 256, 90));
      FillRect(dc, &row, brush);
      DeleteObject(brush);
    }
    // A clip region in device units, then drawing moved by a window origin.
    HRGN band = CreateRectRgn(100, 1000, 700, 1600);
    // The DC takes a copy of the region, so the handle can be deleted straight away.
    SelectClipRgn(dc, band);
    DeleteObject(band);
    // The origin is subtracted from each point: text at 60, 980 lands on 110, 960, above the clip
    // region's top at 1000, and must not show. The clip region itself does not move.
    SetWindowOrgEx(dc, -50, 20, nullptr);
    for (int y = 980; y < 1700; y += 31) TextOut(dc, 60, y, "painted on demand", 17);
    Ellipse(dc, 80, 1010, 600, 1590);
    // Origin and clip are put back so that nothing carries over if the DC is used again.
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SelectClipRgn(dc, nullptr);
    if (wParam == 0) EndPaint(w, &ps);
    return 0;
  };
  // Both windows are built by the same steps, so their pictures can differ only through the way
  // they are painted.
  auto makeWindow = [&] {
    HWND window = make(WS_VISIBLE | WS_CAPTION, nullptr, 0, 0, 1100, 2400);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 4799, 2400, 1200, 0};
    SetScrollInfo(window, SB_VERT, &info, TRUE);
    make(WS_VISIBLE | WS_CHILD, window, 40, 1850, 300, 120);
    return window;
  };
  HWND kept = makeWindow();
  platform::pumpMessages();
  platform::CSurface expected;
  ASSERT_TRUE(platform::composeWindowSurface(kept, expected));

  HWND onDemand = makeWindow();
  // Set before the pump, so the window's queued paint already happens in this mode.
  platform::paintClientOnDemand(onDemand);
  platform::pumpMessages();
  EXPECT_EQ(platform::windowSurface(onDemand)->width(), 0);
  EXPECT_EQ(platform::windowSurface(onDemand)->height(), 0);
  platform::CSurface whole;
  ASSERT_TRUE(platform::composeWindowSurface(onDemand, whole));
  EXPECT_TRUE(platform::encodePng(whole) == platform::encodePng(expected));
  // Composing the picture has painted too, so the count starts again for the writing of the file
  // alone.
  paints = 0;
  plotra_test::TempDir dir;
  ASSERT_TRUE(platform::writeWindowPng(onDemand, dir.win("window.png")));
  EXPECT_TRUE(dir.read("window.png") == platform::encodePng(expected));
  EXPECT_GT(paints, 1);  // a paint for each band
}

TEST_F(Windows, ScrollBarStateRoundTrips) {
  HWND window = make();
  SCROLLINFO set{sizeof(SCROLLINFO), SIF_ALL, 0, 500, 100, 250, 0};
  EXPECT_EQ(SetScrollInfo(window, SB_VERT, &set, TRUE), 250);
  SCROLLINFO got{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(window, SB_VERT, &got));
  EXPECT_EQ(got.nMin, 0);
  EXPECT_EQ(got.nMax, 500);
  EXPECT_EQ(got.nPage, 100u);
  EXPECT_EQ(got.nPos, 250);
  // SetScrollInfo shows the bar by itself; the window was created without this style.
  EXPECT_TRUE(GetWindowLong(window, GWL_STYLE) & WS_VSCROLL);

  struct Case {
    int bar, minimum, maximum, position, expected;
  };
  // No page was set for the horizontal bar, so its positions reach the maximum and 999 becomes
  // 300. The vertical bar still has the page of 100 from above: 500 - 100 + 1 = 401. Positions
  // below the minimum are raised to it.
  const Case cases[] = {
      {SB_HORZ, 0, 300, 120, 120}, {SB_HORZ, 0, 300, 999, 300}, {SB_HORZ, 0, 300, -5, 0},
      {SB_VERT, 0, 500, 999, 401},  // the page keeps the last 99 out of reach
      {SB_HORZ, 10, 20, 0, 10}};
  for (const Case& c : cases) {
    SetScrollRange(window, c.bar, c.minimum, c.maximum, TRUE);
    SetScrollPos(window, c.bar, c.position, TRUE);
    EXPECT_EQ(GetScrollPos(window, c.bar), c.expected) << c.position;
    int lo, hi;
    GetScrollRange(window, c.bar, &lo, &hi);
    EXPECT_EQ(lo, c.minimum);
    EXPECT_EQ(hi, c.maximum);
  }
  // SetScrollPos answers the old position; shrinking the range clamps.
  SetScrollRange(window, SB_HORZ, 0, 300, TRUE);
  SetScrollPos(window, SB_HORZ, 200, TRUE);
  EXPECT_EQ(SetScrollPos(window, SB_HORZ, 50, TRUE), 200);
  SetScrollPos(window, SB_HORZ, 200, TRUE);
  SetScrollRange(window, SB_HORZ, 0, 80, TRUE);
  EXPECT_EQ(GetScrollPos(window, SB_HORZ), 80);
  // An empty range hides the bar; hiding a bar takes its position back to 0.
  SetScrollRange(window, SB_HORZ, 0, 0, TRUE);
  EXPECT_FALSE(GetWindowLong(window, GWL_STYLE) & WS_HSCROLL);
  EXPECT_TRUE(ShowScrollBar(window, SB_VERT, FALSE));
  EXPECT_EQ(GetScrollPos(window, SB_VERT), 0);
  EXPECT_FALSE(GetWindowLong(window, GWL_STYLE) & WS_VSCROLL);
  // The answer tells whether anything changed: disabling does, enabling does, and enabling once
  // more does not.
  EXPECT_TRUE(EnableScrollBar(window, SB_BOTH, ESB_DISABLE_BOTH));
  EXPECT_TRUE(EnableScrollBar(window, SB_BOTH, ESB_ENABLE_BOTH));
  EXPECT_FALSE(EnableScrollBar(window, SB_BOTH, ESB_ENABLE_BOTH));
}

TEST_F(Windows, AFramedWindowIsLargerThanItsClientAreaByItsFrameAndCaption) {
  struct Case {
    DWORD style, exStyle;
    RECT insets;  // left, top, right, bottom
  };
  // The caption adds 23 to the top inset: 3 + 23 = 26 with the dialog frame, 4 + 23 = 27 with the
  // sizing frame. The client edge adds 2 to the border's 1.
  const Case cases[] = {
      {WS_VISIBLE, 0, {0, 0, 0, 0}},
      {WS_VISIBLE | WS_BORDER, 0, {1, 1, 1, 1}},
      {WS_VISIBLE | WS_BORDER, WS_EX_CLIENTEDGE, {3, 3, 3, 3}},
      {WS_VISIBLE | WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, {3, 26, 3, 3}},
      {WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, {4, 27, 4, 4}},
  };
  for (const Case& c : cases) {
    HWND window = CreateWindowEx(c.exStyle, "plotratestwindow", "Framed", c.style, 40, 30, 200, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    // Created without make(), which takes no extended style, so it has to be listed for TearDown
    // by hand.
    made_.push_back(window);
    RECT outer, client;
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    const RECT& in = c.insets;
    EXPECT_EQ(outer.right - outer.left, 200);
    // A client rectangle starts at 0, 0, so right and bottom are its size. The last case gives 200
    // - 4 - 4 = 192 by 100 - 27 - 4 = 69.
    EXPECT_EQ(client.right, 200 - in.left - in.right) << c.style;
    EXPECT_EQ(client.bottom, 100 - in.top - in.bottom) << c.style;
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(origin.x, 40 + in.left);
    EXPECT_EQ(origin.y, 30 + in.top);
    // WM_SIZE carries the client size; AdjustWindowRectEx goes back.
    auto size = std::find_if(received.begin(), received.end(),
                             [&](const Received& r) { return r.window == window && r.message == WM_SIZE; });
    ASSERT_NE(size, received.end());
    EXPECT_EQ(size->lParam, MAKELPARAM(client.right, client.bottom));
    RECT back = client;
    // The rectangle grows outwards and its left and top may turn negative, so the sizes are
    // compared and not the corners.
    AdjustWindowRectEx(&back, c.style, FALSE, c.exStyle);
    EXPECT_EQ(back.right - back.left, 200);
    EXPECT_EQ(back.bottom - back.top, 100);
  }
  // A child of a captioned window stands in its client area.
  HWND frame = CreateWindowEx(WS_EX_DLGMODALFRAME, "plotratestwindow", "Framed",
                              WS_VISIBLE | WS_POPUP | WS_CAPTION, 40, 30, 200, 100, nullptr, nullptr, nullptr, nullptr);
  made_.push_back(frame);
  HWND child = make(WS_VISIBLE | WS_CHILD, frame, 5, 6, 20, 10);
  RECT placed;
  GetWindowRect(child, &placed);
  // The window's position, its inset and the child's own offset add up to 48 across and 62 down.
  EXPECT_EQ(placed.left, 40 + 3 + 5);
  EXPECT_EQ(placed.top, 30 + 26 + 6);
}

TEST_F(Windows, AShownScrollBarTakesItsWidthFromTheClientAreaAndIsPainted) {
  std::vector<LPARAM> sizes;
  react = [&sizes](HWND, UINT m, WPARAM, LPARAM l) -> LRESULT {
    if (m == WM_SIZE) sizes.push_back(l);
    // The size is only noted; DefWindowProc still handles the message.
    return -12345;
  };
  // 202 less a border of 1 on each side leaves 200 for the client area and the bar.
  HWND window = make(WS_VISIBLE | WS_BORDER, nullptr, 0, 0, 202, 202);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  RECT client;
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 200);
  // 400 rows seen 100 at a time, scrolled to row 150.
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 399, 100, 150, 0};
  // Showing the bar narrows the client area and sends WM_SIZE at once; both are checked before the
  // next pump.
  SetScrollInfo(window, SB_VERT, &info, TRUE);
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 200 - bar);
  EXPECT_EQ(client.bottom, 200);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back(), MAKELPARAM(200 - bar, 200));
  platform::pumpMessages();

  platform::CSurface picture;
  ASSERT_TRUE(platform::composeWindowSurface(window, picture));
  const int x = 1 + 200 - bar;  // the bar's left edge, inside the border
  const int middle = x + bar / 2;
  const COLORREF track = RGB(240, 240, 240), thumb = RGB(205, 205, 205), arrow = RGB(96, 96, 96);
  // The arrows in the middle of their buttons at the ends.
  EXPECT_EQ(picture.pixel(middle, 1 + bar / 2), arrow);
  // With a bar 17 wide the lower button covers rows 184 to 200, whose middle is 1 + 200 - 8 - 1 =
  // 192.
  EXPECT_EQ(picture.pixel(middle, 1 + 200 - bar / 2 - 1), arrow);
  // The track is 200 - 2 * 17 = 166 long; the thumb a quarter of it (41),
  // half-way along its travel (row 150 of 300: (166 - 41) / 2 = 62).
  const int trackTop = 1 + bar;
  // The thumb's 41 rows are offsets 62 to 102, so 61 and 103 are the track just outside it.
  EXPECT_EQ(picture.pixel(middle, trackTop + 61), track);
  EXPECT_EQ(picture.pixel(middle, trackTop + 62), thumb);
  EXPECT_EQ(picture.pixel(middle, trackTop + 62 + 40), thumb);
  EXPECT_EQ(picture.pixel(middle, trackTop + 62 + 41), track);
  // The border round it all.
  EXPECT_EQ(picture.pixel(0, 0), RGB(100, 100, 100));

  // Both bars: the horizontal one takes its height, and a square fills the
  // corner; hiding them gives the client area back.
  SetScrollRange(window, SB_HORZ, 0, 50, TRUE);
  GetClientRect(window, &client);
  EXPECT_EQ(client.bottom, 200 - bar);
  ShowScrollBar(window, SB_BOTH, FALSE);
  GetClientRect(window, &client);
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 200);
  EXPECT_EQ(sizes.back(), MAKELPARAM(200, 200));
}

TEST_F(Windows, SendFromAnotherThreadRunsOnTheWindowsThread) {
  HWND window = make();
  DWORD owner = GetCurrentThreadId();
  std::atomic<DWORD> handledOn{0};
  react = [&](HWND, UINT m, WPARAM w, LPARAM) -> LRESULT {
    if (m != WM_USER + 1) return -12345;
    handledOn = GetCurrentThreadId();
    return static_cast<LRESULT>(w * 2);
  };
  // Zero means that no answer has come yet, which works because the expected one, 21 * 2 = 42, is
  // not zero.
  std::atomic<LRESULT> answer{0};
  // SendMessage holds the other thread until this one has handled the message. The loop below must
  // therefore pump until the answer is there; joining first would leave each thread waiting for
  // the other.
  std::thread other([&] { answer = SendMessage(window, WM_USER + 1, 21, 0); });
  while (answer.load() == 0) platform::pumpMessagesFor(5);
  other.join();
  EXPECT_EQ(answer.load(), 42);
  EXPECT_EQ(handledOn.load(), owner);
}

TEST_F(Windows, MouseInputFollowsCaptureAndSetsTheCursor) {
  HWND parent = make(WS_VISIBLE, nullptr, 100, 100, 300, 200);
  HWND child = make(WS_CHILD | WS_VISIBLE, parent, 10, 20, 50, 50);
  platform::pumpMessages();
  received.clear();
  platform::postMouseMessage(child, WM_MOUSEMOVE, 5, 6, 0);
  platform::pumpMessages();
  EXPECT_EQ(messagesOf(child), (std::vector<UINT>{WM_SETCURSOR, WM_MOUSEMOVE}));
  EXPECT_EQ(platform::cursorId(GetCursor()), 32512);  // the class cursor

  EXPECT_EQ(SetCapture(parent), nullptr);
  received.clear();
  // The capture sends this to the parent, with the point moved into the parent's client area: 10 +
  // 5 = 15 and 20 + 6 = 26. No WM_SETCURSOR comes with it, so a single message is expected.
  platform::postMouseMessage(child, WM_LBUTTONDOWN, 5, 6, MK_LBUTTON | MK_SHIFT);
  platform::pumpMessages();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].window, parent);
  EXPECT_EQ(GET_X_LPARAM(received[0].lParam), 15);
  EXPECT_EQ(GET_Y_LPARAM(received[0].lParam), 26);
  EXPECT_EQ(received[0].wParam, static_cast<WPARAM>(MK_LBUTTON | MK_SHIFT));
  ReleaseCapture();
  // Sent from within ReleaseCapture, so it is there without a pump.
  EXPECT_EQ(count(WM_CAPTURECHANGED, parent), 1);
  EXPECT_EQ(GetCapture(), nullptr);

  SetCursor(LoadCursor(nullptr, IDC_HAND));
  EXPECT_EQ(platform::cursorId(GetCursor()), 32649);
  received.clear();
  platform::postMouseWheel(parent, -WHEEL_DELTA, 1, 1, 0);
  platform::pumpMessages();
  ASSERT_EQ(count(WM_MOUSEWHEEL), 1);
  // The delta sits in the high word of wParam as a signed number; a negative one shows that the
  // sign survives the packing.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(received.back().wParam), -WHEEL_DELTA);
}

TEST_F(Windows, TextStylesTopmostAndVisibility) {
  HWND window = make(0);
  EXPECT_TRUE(SetWindowText(window, "Corvexa - a.cpp"));
  // Room for 7 characters and the closing zero, so the title of 15 characters is cut to "Corvexa"
  // and 7 is answered.
  char text[8];
  EXPECT_EQ(GetWindowText(window, text, sizeof text), 7);
  EXPECT_STREQ(text, "Corvexa");
  EXPECT_EQ(GetWindowTextLength(window), 15);
  // The flags make the call ignore the zeros for place and size; the client width checked below is
  // still 200.
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
  EXPECT_TRUE(GetWindowLong(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
  RECT r;
  GetClientRect(window, &r);
  EXPECT_EQ(r.right, 200);
  received.clear();
  MoveWindow(window, 0, 0, 300, 150, TRUE);
  EXPECT_EQ(count(WM_SIZE), 1);
  EXPECT_EQ(LOWORD(received.back().lParam), 300);
  // The window has not been shown, yet its surface follows the new size.
  EXPECT_EQ(platform::windowSurface(window)->width(), 300);
  SetWindowLongPtr(window, GWLP_USERDATA, 77);
  EXPECT_EQ(GetWindowLongPtr(window, GWLP_USERDATA), 77);
}

TEST_F(Windows, ClipboardMessageBoxesAndShellCallsAreKeptInTheProcess) {
  HWND window = make();
  const char copied[] = "int main() {}";
  // sizeof counts the closing zero, which CF_TEXT needs to mark the end of the text.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, sizeof copied);
  std::memcpy(GlobalLock(memory), copied, sizeof copied);
  GlobalUnlock(memory);
  ASSERT_TRUE(OpenClipboard(window));
  EmptyClipboard();
  // Once this succeeds the memory belongs to the clipboard, so the test does not free it.
  EXPECT_EQ(SetClipboardData(CF_TEXT, memory), memory);
  CloseClipboard();
  EXPECT_EQ(platform::clipboardText(), copied);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));

  EXPECT_EQ(MessageBox(window, "Class name empty.", "Corvexa", MB_OK), IDOK);
  // With no hook set the default button is the answer, and MB_DEFBUTTON2 makes that Cancel.
  EXPECT_EQ(MessageBox(window, "Really Remove?", "Theme", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
  platform::setMessageBoxHook([](const platform::MessageBoxCall& call) {
    return call.text == "Really Remove?" ? IDOK : IDCANCEL;
  });
  EXPECT_EQ(MessageBox(window, "Really Remove?", "Theme", MB_OKCANCEL), IDOK);
  auto calls = platform::messageBoxCalls();
  // Boxes answered by default are recorded as well as the one the hook answered.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].text, "Class name empty.");
  EXPECT_EQ(calls[0].caption, "Corvexa");

  HINSTANCE result =
      ShellExecute(nullptr, "open", "explorer", "Z:\\a folder, with comma\\Debug", nullptr, SW_SHOWNORMAL);
  // ShellExecute reports success by a value above 32, dressed as a HINSTANCE.
  EXPECT_GT(reinterpret_cast<uintptr_t>(result), 32u);
  auto shells = platform::shellExecuteCalls();
  ASSERT_EQ(shells.size(), 1u);
  EXPECT_EQ(shells[0].parameters, "Z:\\a folder, with comma\\Debug");
}
