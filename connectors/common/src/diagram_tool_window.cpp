/*
 * Hosts the engine's diagram in a Win32 window: the static window procedure finds its object
 * through the window's user data and hands each message first to an optional hook and then to a
 * handler. A timer polls the engine and invalidates the window when something changed; the paint
 * that follows lets the engine draw and adjusts the scroll bars if the diagram's total size
 * differs from the last one seen. The scroll positions kept by the window are the offset for
 * painting and for mouse points alike, so a click meets what is drawn under it. Codes the engine
 * returns for clicks become calls on the host.
 */
#include "connectors/diagram_tool_window.h"

#include <algorithm>

#include "host/plotra_api.h"
#include "platform/product.h"

namespace {

constexpr char kWindowClass[] = "PlotraDiagramWindow";
constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMilliseconds = 100;
constexpr int kLineStep = 12;
constexpr int kPageStep = 48;

// Click codes of the engine (MouseClickAction and MouseReleaseAction).
enum : int {
  kRedraw = 1,
  kOpenLine = 2,
  kOpenLineNoJump = 202,
  kNothingHit = 3,
  kFilterChanged = 4,
  kViewTypeChanged = 5,
  kStartDragScroll = 101,
  kInsertBuilderCode = 1401,
  kAddBuilderFiles = 1402,
  // From here on the codes answer a button release. The value 1 is also kRedraw, so a code can be
  // read only together with the call that returned it.
  kOpenPartner = 1,
  kRunStateChanged = 1001,
};

void registerWindowClass(WNDPROC procedure) {
  // The static initialiser runs on the first call only; later windows reuse the class, and a
  // procedure passed then is not looked at.
  static const bool registered = [procedure] {
    WNDCLASS windowClass{};
    // Without this style Windows sends a second WM_LBUTTONDOWN in place of WM_LBUTTONDBLCLK.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = kWindowClass;
    return RegisterClass(&windowClass) != 0;
  }();
  (void)registered;
}

}  // namespace

CDiagramToolWindow::CDiagramToolWindow(IDiagramEngine& engine, IToolWindowHost& host, SOptions options)
    : engine_(engine), host_(host), options_(options) {}

CDiagramToolWindow::~CDiagramToolWindow() {
  // DestroyWindow sends WM_DESTROY and WM_NCDESTROY from inside this call, while the members they
  // use still exist. If the window went first, WM_NCDESTROY has already set handle_ to null.
  if (handle_ != nullptr && IsWindow(handle_)) DestroyWindow(handle_);
}

HWND CDiagramToolWindow::create(HWND parent, const char* caption, DWORD style, int x, int y, int width,
                                int height) {
  registerWindowClass(&CDiagramToolWindow::windowProcedure);
  HWND window = CreateWindowEx(0, kWindowClass, caption, style, x, y, width, height, parent, nullptr, nullptr, this);
  // Windows sends WM_INITDIALOG to dialogs only, so this plain window sends it to itself; the hook
  // sees it before onInitDialog runs.
  if (window != nullptr) SendMessage(window, WM_INITDIALOG, 0, 0);
  return window;
}

LRESULT CDiagramToolWindow::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<CDiagramToolWindow*>(reinterpret_cast<CREATESTRUCT*>(lParam)->lpCreateParams);
    SetWindowLongPtr(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    // The handle is known before the window is initialised, as the engine
    // reads it through the member's address at once.
    self->handle_ = window;
    if (self->options_.handleCell != nullptr) *self->options_.handleCell = window;
  }
  // Still null for a message that comes before WM_NCCREATE, such as WM_GETMINMAXINFO; such a
  // message goes straight to DefWindowProc.
  auto* self = reinterpret_cast<CDiagramToolWindow*>(GetWindowLongPtr(window, GWLP_USERDATA));
  LRESULT result = 0;
  if (self != nullptr && self->options_.messageHook && self->options_.messageHook(window, message, wParam, lParam, result))
    return result;
  if (self != nullptr && self->handleMessage(message, wParam, lParam, result)) return result;
  if (self != nullptr && message == WM_NCDESTROY) {
    // The engine may still read the cell: it names no window from now on
    // (unless another window took it over meanwhile).
    if (self->options_.handleCell != nullptr && *self->options_.handleCell == window) *self->options_.handleCell = nullptr;
    self->handle_ = nullptr;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// Returns true when the message is dealt with and result is the answer to it; false leaves it to
// DefWindowProc.
bool CDiagramToolWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (message) {
    case WM_INITDIALOG:
      onInitDialog();
      result = TRUE;
      return true;
    case WM_DESTROY:
      KillTimer(handle_, timerId_);
      return true;
    case WM_PAINT:
      // An ordinary WM_PAINT carries 0 here; any other wParam is taken as a device context to draw
      // into.
      onPaint(reinterpret_cast<HDC>(wParam));
      return true;
    case WM_SIZE:
      updateScrollRanges();
      engine_.resizeWindows();
      return true;
    case WM_TIMER:
      onTimer();
      return true;
    case WM_HSCROLL:
      onScroll(SB_HORZ, wParam);
      return true;
    case WM_VSCROLL:
      onScroll(SB_VERT, wParam);
      return true;
    case WM_MOUSEWHEEL:
      // Only the sign of the wheel delta counts: 120 and 240 both scroll by one page step of 48.
      SendMessage(handle_, WM_VSCROLL, GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_PAGEUP : SB_PAGEDOWN, 0);
      return true;
    case WM_MOUSEMOVE: {
      const POINT point = diagramPoint(lParam);
      engine_.mouseMove(point.x, point.y);
      return true;
    }
    case WM_LBUTTONDOWN:
      onButtonDown(wParam, lParam, false);
      return true;
    case WM_LBUTTONDBLCLK:
      onButtonDown(wParam, lParam, true);
      return true;
    case WM_LBUTTONUP:
      onButtonUp(lParam);
      return true;
    default:
      return false;
  }
}

void CDiagramToolWindow::onInitDialog() {
  timerId_ = SetTimer(handle_, kTickTimer, kTickMilliseconds, nullptr);
  EnableScrollBar(handle_, SB_BOTH, ESB_ENABLE_BOTH);
  // The engine gets the place where the handle is kept, not the handle itself, so a later change
  // there reaches it without another call.
  engine_.setHWnd(handleAddress());
}

// RDW_INVALIDATE only marks the client area; the drawing happens when WM_PAINT is handled later.
void CDiagramToolWindow::redraw() { RedrawWindow(handle_, nullptr, nullptr, RDW_INVALIDATE); }

// Drag scrolling is independent of the rest, but only one of the three branches runs in a tick: a
// refresh comes before analysis progress, and the caret is looked at only when neither asked for a
// redraw.
void CDiagramToolWindow::onTimer() {
  if (dragScrolling_) dragScrollStep(engine_.getScrollDirection());
  if (engine_.refresh()) {
    redraw();
    engine_.refreshed();
  } else if (engine_.isAnalysis() && engine_.checkAnalysisRefresh()) {
    redraw();  // the progress of the running pass
  } else if (engine_.getCorvexaState() == RUN_RUNNING) {
    // The function views follow the editor's caret.
    const int type = engine_.getActiveType();
    if ((type == FUNCTION_FLOW || type == FUNCTION_NSD) && engine_.isFunctionAutoMove()) reportCaretLine();
  }
}

void CDiagramToolWindow::reportCaretLine() {
  // If asking the host lets another tick in, the nested call ends here instead of asking again.
  // Without a caret line the engine keeps the line it had.
  if (caretGuard_) return;
  caretGuard_ = true;
  if (std::optional<int> line = host_.caretLine()) engine_.setFunctionCurrentLine(*line);
  caretGuard_ = false;
}

void CDiagramToolWindow::onPaint(HDC given) {
  PAINTSTRUCT paint{};
  HDC dc = given;
  // A context passed in belongs to the caller, so BeginPaint and EndPaint are used, as a pair,
  // only when there is none.
  if (dc == nullptr) {
    dc = BeginPaint(handle_, &paint);
    if (dc == nullptr) return;
  }
  RECT client{};
  GetClientRect(handle_, &client);
  engine_.drawByHDC(dc, GetScrollPos(handle_, SB_HORZ), GetScrollPos(handle_, SB_VERT), client.right - client.left,
                    client.bottom - client.top);
  // Compared after drawing, so that a size which the drawing itself produced is noticed in the
  // same paint.
  if (engine_.getTotalSizeX() != lastTotalWidth_ || engine_.getTotalSizeY() != lastTotalHeight_) {
    if (engine_.isResetScrollbar()) keepBars_ = false;  // another file: its own bars
    updateScrollRanges();
    // In this case the engine's reset request is not cleared, so it can still be met by a later
    // paint that finds another total size.
    if (keepScroll_) {
      // A click on empty space keeps the view where it is, whatever the
      // engine asks.
    } else if (engine_.isResetScrollbar()) {
      // SetScrollPos limits a position to the bar's range, so the ranges must be updated first; a
      // target beyond the old maximum would be cut short.
      SetScrollPos(handle_, SB_HORZ, engine_.getResetScrollX(), TRUE);
      SetScrollPos(handle_, SB_VERT, 0, TRUE);
      engine_.resetScrollbar(false);
    }
    // Once more at the new positions.
    InvalidateRect(handle_, nullptr, FALSE);
  }
  // The flag lasts for one paint, whether or not the totals changed in it.
  keepScroll_ = false;
  if (given == nullptr) EndPaint(handle_, &paint);
}

void CDiagramToolWindow::updateScrollRanges() {
  // Showing or hiding a bar changes the client area, and the WM_SIZE this causes leads back here.
  // The nested call only leaves a note, and the outer loop does another round.
  if (updatingRanges_) {
    rangesAgain_ = true;
    return;
  }
  updatingRanges_ = true;
  // Stored before the bars are touched; onPaint compares with these values and stays quiet until
  // the totals change again.
  lastTotalWidth_ = engine_.getTotalSizeX();
  lastTotalHeight_ = engine_.getTotalSizeY();
  // A bar shows only while the room for the content is strictly smaller
  // than the content. The room is the client area the window gives without
  // bars, less the other bar where that one shows: bars already shown are
  // not counted against the content, so that a window sized to its content
  // loses the bars an earlier, smaller size needed. Each range is then set
  // from the client the bars leave, and once more when the client changed
  // meanwhile.
  RECT frame{};
  GetWindowRect(handle_, &frame);
  const SIZE outer{frame.right - frame.left, frame.bottom - frame.top};
  if (keepBars_ && (outer.cx != keptFor_.cx || outer.cy != keptFor_.cy)) keepBars_ = false;
  // An empty view (a solution closed) never needs a bar, at any width.
  if (lastTotalWidth_ <= 0 && lastTotalHeight_ <= 0) keepBars_ = false;
  const SIZE total{lastTotalWidth_, lastTotalHeight_};
  // True when the totals are back to those of two updates ago: after heights 500, 520 and 500
  // again, totalsBefore_[1] still holds the first 500. The test must come before the shift below.
  const bool swingsBack = total.cx == totalsBefore_[1].cx && total.cy == totalsBefore_[1].cy;
  totalsBefore_[1] = totalsBefore_[0];
  totalsBefore_[0] = total;
  if (!keepBars_) keptFor_ = SIZE{0, 0};
  int rounds = 0;
  // Runs at most four times, so a layout in which each round causes the next still ends.
  do {
    rangesAgain_ = false;
    RECT client{};
    GetClientRect(handle_, &client);
    const LONG style = GetWindowLong(handle_, GWL_STYLE);
    const bool shownHorizontal = (style & WS_HSCROLL) != 0;
    const bool shownVertical = (style & WS_VSCROLL) != 0;
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    const int roomX = client.right - client.left + ((style & WS_VSCROLL) != 0 ? barWidth : 0);
    const int roomY = client.bottom - client.top + ((style & WS_HSCROLL) != 0 ? barHeight : 0);
    bool horizontal = false;
    bool vertical = false;
    // Each bar takes room from the other, so one pass is not enough. With a room of 400 x 300,
    // bars of 17 and content of 390 x 310, the first pass finds only the vertical bar needed; the
    // second has 383 left for 390 and adds the horizontal one.
    for (int pass = 0; pass < 2; ++pass) {
      horizontal = roomX - (vertical ? barWidth : 0) < lastTotalWidth_;
      vertical = roomY - (horizontal ? barHeight : 0) < lastTotalHeight_;
    }
    if (keepBars_) {
      // While bars are kept, one may still appear, but a shown one is not hidden.
      horizontal = horizontal || shownHorizontal;
      vertical = vertical || shownVertical;
    } else if (rounds == 0) {
      constexpr int kChangesBeforeKeeping = 3;
      const bool changed = horizontal != shownHorizontal || vertical != shownVertical;
      // Counts bar changes that come with swinging totals. If totals go A, B, A, B and the bars
      // change each time, the count goes 1, 1, 2, 3, and the fourth update starts keeping the
      // bars. An update without a change sets it back to 0. This round still applies the bars as
      // computed; keeping takes effect from the next one.
      barChanges_ = !changed ? 0 : swingsBack ? barChanges_ + 1 : 1;
      if (barChanges_ >= kChangesBeforeKeeping) {
        keepBars_ = true;
        keptFor_ = outer;
        barChanges_ = 0;
      }
    }
    ShowScrollBar(handle_, SB_HORZ, horizontal);
    ShowScrollBar(handle_, SB_VERT, vertical);
    GetClientRect(handle_, &client);
    // The last position puts the content's far edge at the client's edge: content 1000 wide in a
    // client of 400 gives a range of 0 to 600.
    if (horizontal) SetScrollRange(handle_, SB_HORZ, 0, lastTotalWidth_ - (client.right - client.left), TRUE);
    if (vertical) SetScrollRange(handle_, SB_VERT, 0, lastTotalHeight_ - (client.bottom - client.top), TRUE);
  } while (rangesAgain_ && ++rounds < 4);
  updatingRanges_ = false;
}

void CDiagramToolWindow::onScroll(int bar, WPARAM wParam) {
  int minimum = 0;
  int maximum = 0;
  GetScrollRange(handle_, bar, &minimum, &maximum);
  const int position = GetScrollPos(handle_, bar);
  int next = position;
  switch (LOWORD(wParam)) {
    case SB_LINEUP:
      // The steps stop at the ends of the range: from position 5 with a minimum of 0, a step of 12
      // gives 0, not -7.
      next = std::max(minimum, position - kLineStep);
      break;
    case SB_LINEDOWN:
      next = std::min(maximum, position + kLineStep);
      break;
    case SB_PAGEUP:
      next = std::max(minimum, position - kPageStep);
      break;
    case SB_PAGEDOWN:
      next = std::min(maximum, position + kPageStep);
      break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      next = HIWORD(wParam);
      break;
    case SB_TOP:
      next = minimum;
      break;
    case SB_BOTTOM:
      next = maximum;
      break;
    // SB_ENDSCROLL lands here, so the position is set again unchanged.
    default:
      break;
  }
  SetScrollPos(handle_, bar, next, TRUE);
  InvalidateRect(handle_, nullptr, FALSE);
}

void CDiagramToolWindow::dragScrollStep(int direction) {
  // Steps per direction: 1 north, then clockwise to 8 north-west.
  static const int kSteps[9][2] = {{0, 0}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  // Any other value, 0 included, means no movement and no repaint.
  if (direction < 1 || direction > 8) return;
  const int moves[2][2] = {{SB_HORZ, kSteps[direction][0]}, {SB_VERT, kSteps[direction][1]}};
  for (const auto& [bar, sign] : moves) {
    if (sign == 0) continue;
    int minimum = 0;
    int maximum = 0;
    GetScrollRange(handle_, bar, &minimum, &maximum);
    // A diagonal direction moves both bars in one tick, and each stops at its own end. With a
    // dragStep of 10, position 5 and sign -1, the result is 0.
    const int next = std::clamp(GetScrollPos(handle_, bar) + sign * options_.dragStep, minimum, maximum);
    SetScrollPos(handle_, bar, next, TRUE);
  }
  InvalidateRect(handle_, nullptr, FALSE);
}

std::string CDiagramToolWindow::contentPath() {
  const char* path = engine_.getContentPathName();
  return path != nullptr ? path : "";
}

POINT CDiagramToolWindow::diagramPoint(LPARAM point) const {
  // With the bars at 200 and 50, a click at 30,40 in the client area is point 230,90 of the
  // diagram. The macros keep the sign, so a point left of or above the client area stays negative.
  return POINT{GetScrollPos(handle_, SB_HORZ) + GET_X_LPARAM(point), GetScrollPos(handle_, SB_VERT) + GET_Y_LPARAM(point)};
}

void CDiagramToolWindow::onButtonDown(WPARAM keys, LPARAM lParam, bool doubleClick) {
  // Only the plain left button: no other button and no Shift or Ctrl.
  if (keys != MK_LBUTTON) return;
  const POINT point = diagramPoint(lParam);
  // Windows reports a double-click as down, up, double-click, up. The first press has therefore
  // been handled as a single click already, and the cases that test doubleClick do not repeat
  // their action.
  const int code = doubleClick ? engine_.mouseLButtonDblClk(point.x, point.y)
                               : engine_.mouseLButtonDown(point.x, point.y);
  switch (code) {
    case kRedraw:
      if (!doubleClick) host_.refreshElementUi(engine_.getDrawingContents());
      redraw();
      break;
    case kOpenLine:
      host_.openSourceLine(contentPath(), engine_.getContentLine(), true);
      break;
    case kOpenLineNoJump:
      // Unlike kOpenLine, which passes true, this code takes the last argument from the options.
      if (!doubleClick) host_.openSourceLine(contentPath(), engine_.getContentLine(), options_.jumpFirstFor202);
      break;
    case kFilterChanged:
      host_.refreshElementUi(engine_.getDrawingContents());
      break;
    case kViewTypeChanged:
      if (options_.viewTypeUiBeforeCaption) {
        host_.refreshViewTypeUi(engine_.getActiveType());
        updateCaption();
      } else {
        updateCaption();
        host_.refreshViewTypeUi(engine_.getActiveType());
      }
      break;
    case kNothingHit:
      // No repaint is asked for here; the flag waits for the next paint, which uses it up.
      if (options_.keepScrollAfterMiss) keepScroll_ = true;
      break;
    case kStartDragScroll:
      // The scrolling itself is done by onTimer, a step per tick, until the button is released.
      if (!doubleClick) dragScrolling_ = true;
      break;
    case kInsertBuilderCode:
      if (!doubleClick) host_.insertBuilderCode();
      break;
    case kAddBuilderFiles:
      if (!doubleClick) host_.addBuilderFiles();
      break;
    default:
      break;
  }
}

void CDiagramToolWindow::onButtonUp(LPARAM lParam) {
  // Ends the drag before the engine is asked, whatever its answer will be.
  dragScrolling_ = false;
  const POINT point = diagramPoint(lParam);
  switch (engine_.mouseLButtonUp(point.x, point.y)) {
    case kOpenPartner:
      host_.openPartnerFile();
      break;
    case kRunStateChanged:
      host_.refreshRunStateUi(engine_.getCorvexaState());
      break;
    default:
      break;
  }
}

void CDiagramToolWindow::updateCaption(const std::optional<std::string>& name) { updateCaption(engine_, host_, name); }

void CDiagramToolWindow::updateCaption(IDiagramEngine& engine, IToolWindowHost& host,
                                       const std::optional<std::string>& name) {
  // Works from its arguments alone and touches no member of a window.
  const int type = engine.getActiveType();
  if (type == MACRO_PROJECT || type == MACRO_RELATION || engine.getCorvexaState() == RUN_STOPPED) {
    host.setCaption(kProductName);
    return;
  }
  // A given name, even an empty one, goes before the active document. With no name, or one that
  // isCPP refuses, the caption stays as it was.
  const std::optional<std::string> shown = name ? name : host.activeDocumentName();
  if (shown && engine.isCPP(shown->c_str())) host.setCaption(std::string(kProductName) + " - " + *shown);
}
