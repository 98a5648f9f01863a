// Capture, cursors, host input and the composed picture of a window.
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/files.h"
#include "platform/window.h"
#include "controls.h"
#include "gdi_objects.h"
#include "window_manager.h"

using platform::CWindow;
using platform::CWindowManager;
using namespace platform::window_detail;

namespace {

constexpr uintptr_t kCursorBase = 0x10000;

}  // namespace

HWND SetCapture(HWND handle) {
  HWND old;
  {
    Lock lock(wm().mutex);
    if (!wm().find(handle)) return nullptr;
    old = wm().capture;
    wm().capture = handle;
  }
  if (old != nullptr && old != handle)
    SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(handle));
  return old;
}

BOOL ReleaseCapture() {
  HWND old = exchangeField<HWND>(&CWindowManager::capture, nullptr);
  if (old != nullptr) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return readField(&CWindowManager::capture); }

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  if (instance != nullptr || !IS_INTRESOURCE(name)) return nullptr;
  auto id = reinterpret_cast<uintptr_t>(name);
  static const uintptr_t known[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                                    32644, 32645, 32646, 32648, 32649, 32650};
  if (std::find(std::begin(known), std::end(known), id) == std::end(known)) return nullptr;
  return reinterpret_cast<HCURSOR>(kCursorBase + id);
}

HCURSOR SetCursor(HCURSOR cursor) { return exchangeField(&CWindowManager::cursor, cursor); }

HCURSOR GetCursor() { return readField(&CWindowManager::cursor); }

BOOL GetCursorPos(LPPOINT point) {
  if (point == nullptr) return FALSE;
  Lock lock(wm().mutex);
  *point = wm().cursorPosition;
  return TRUE;
}

namespace platform {

int cursorId(HCURSOR cursor) {
  auto value = reinterpret_cast<uintptr_t>(cursor);
  return value > kCursorBase && value < kCursorBase + 0x10000 ? static_cast<int>(value - kCursorBase)
                                                              : 0;
}

namespace {

// Host input at a client point of a window: the cursor moves there, and the
// message goes to the window that holds the capture when followCapture says
// so, with the point in its client coordinates or on the screen.
BOOL postInput(HWND handle, int x, int y, bool followCapture, UINT message, WPARAM wParam,
               bool screenPoint) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  if (!window) return FALSE;
  POINT origin = wm().clientOrigin(*window);
  POINT screen{origin.x + x, origin.y + y};
  wm().cursorPosition = screen;
  auto target = window;
  if (auto captured = wm().find(wm().capture); captured && followCapture) target = captured;
  POINT at = screenPoint ? POINT{0, 0} : wm().clientOrigin(*target);
  LPARAM point = MAKELPARAM(static_cast<WORD>(screen.x - at.x), static_cast<WORD>(screen.y - at.y));
  postLocked(*wm().queueOf(*target), makeMessage(target->handle, message, wParam, point), true);
  return TRUE;
}

}  // namespace

BOOL postMouseMessage(HWND handle, UINT message, int x, int y, WPARAM keys) {
  return postInput(handle, x, y, true, message, keys, false);
}

BOOL postMouseWheel(HWND handle, int delta, int x, int y, WPARAM keys) {
  return postInput(handle, x, y, false, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(delta)),
                   true);
}

CSurface* windowSurface(HWND handle) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  return window ? window->surface.get() : nullptr;
}

namespace {

// The caption bar: the window's text and the boxes its styles ask for.
void paintCaption(HDC dc, const CWindow& window, const RECT& bar) {
  fillSolid(dc, bar, RGB(255, 255, 255));
  int right = bar.right;
  const int box = bar.bottom - bar.top;
  const bool topLevel = !(window.style & WS_CHILD);
  if (window.style & WS_SYSMENU) {
    // The close box: a cross.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    int cx = right - box / 2 - 4, cy = bar.top + box / 2;
    MoveToEx(dc, cx - 5, cy - 5, nullptr);
    LineTo(dc, cx + 6, cy + 6);
    MoveToEx(dc, cx + 5, cy - 5, nullptr);
    LineTo(dc, cx - 6, cy + 6);
    right -= box + 8;
    if (topLevel && (window.style & WS_MAXIMIZEBOX)) {
      cx = right - box / 2;
      RECT square{cx - 5, cy - 5, cx + 6, cy + 6};
      frameSolid(dc, square, RGB(0, 0, 0));
      right -= box + 8;
    }
    if (topLevel && (window.style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) {
      cx = right - box / 2;
      MoveToEx(dc, cx - 5, cy, nullptr);
      LineTo(dc, cx + 6, cy);
      right -= box + 8;
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  HFONT font = CreateFont(pointSizeToHeight(90), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                          DEFAULT_QUALITY, DEFAULT_PITCH, "Segoe UI");
  RECT title{bar.left + 7, bar.top, right, bar.bottom};
  drawControlText(dc, font, window.text, title, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS,
                  GetSysColor(COLOR_CAPTIONTEXT));
  DeleteObject(font);
}

// The frame, caption and scroll bars of a window, drawn round its client
// area into the picture of the whole window.
void paintNonClient(const CWindow& window, CSurface& out, int top) {
  const RECT in = window.insets();
  if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
  HDC dc = createSurfaceDC(out);
  SetWindowOrgEx(dc, 0, top, nullptr);
  const RECT frame = frameInsets(window.style, window.exStyle);
  const RECT all{0, 0, window.width(), window.height()};
  const bool captioned = (window.style & WS_CAPTION) == WS_CAPTION;
  int edge = (window.exStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE)
             : (window.exStyle & WS_EX_STATICEDGE) ? GetSystemMetrics(SM_CXBORDER)
                                                    : 0;
  const int outer = std::max<int>(frame.left - edge, 0);
  if (outer > 0) {
    // The window's own frame: a dark line outside, the caption's colour
    // within.
    fillSolid(dc, all, captioned || outer > 1 ? RGB(255, 255, 255) : GetSysColor(COLOR_3DFACE));
    frameSolid(dc, all, RGB(100, 100, 100));
  }
  if (captioned) {
    RECT bar{outer, outer, all.right - outer, in.top - edge};
    if (bar.bottom > bar.top && bar.right > bar.left) paintCaption(dc, window, bar);
  }
  if (edge > 0) {
    // A sunken edge round the client area and its scroll bars.
    RECT sunken{outer, frame.top - edge, all.right - outer, all.bottom - outer};
    frameSolid(dc, sunken, RGB(160, 160, 160));
    if (edge > 1) {
      RECT inner{sunken.left + 1, sunken.top + 1, sunken.right - 1, sunken.bottom - 1};
      frameSolid(dc, inner, RGB(105, 105, 105));
    }
  }
  const LONG clientRight = in.left + window.clientWidth(), clientBottom = in.top + window.clientHeight();
  const bool vertical = window.bars[SB_VERT].shown && in.right > frame.right;
  const bool horizontal = window.bars[SB_HORZ].shown && in.bottom > frame.bottom;
  auto bar = [&](const RECT& area, int which) {
    const platform::ScrollBarState& s = window.bars[which];
    drawScrollBar(dc, area, which == SB_VERT, s.minimum, s.maximum, s.page, s.position,
                  (s.disabled & ESB_DISABLE_BOTH) != ESB_DISABLE_BOTH && !(window.style & WS_DISABLED));
  };
  if (vertical) bar(RECT{clientRight, in.top, all.right - frame.right, clientBottom}, SB_VERT);
  if (horizontal) bar(RECT{in.left, clientBottom, clientRight, all.bottom - frame.bottom}, SB_HORZ);
  if (vertical && horizontal)
    fillSolid(dc, RECT{clientRight, clientBottom, all.right - frame.right, all.bottom - frame.bottom},
              GetSysColor(COLOR_3DFACE));
  DeleteDC(dc);
}

// The client area's part of the window's picture: what the client surface
// holds of it, all of it for a window painted on demand.
SIZE pictureClient(const CWindow& window) {
  if (window.paintedOnDemand) return SIZE{window.clientWidth(), window.clientHeight()};
  return SIZE{std::min<LONG>(window.surface->width(), window.clientWidth()),
              std::min<LONG>(window.surface->height(), window.clientHeight())};
}

// The rows [top, top + rows) of the picture of the whole window (all of it
// without rows) with only its non-client area drawn.
CSurface frameLocked(const CWindow& window, int top, int rows) {
  if (rows < 0) rows = static_cast<int>(std::max<LONG>(window.height(), 0));
  CSurface out(static_cast<int>(std::max<LONG>(window.width(), 0)), std::max(rows, 0), 0xFFFFFF);
  paintNonClient(window, out, top);
  return out;
}

CSurface composeLocked(const CWindow& window, int top = 0, int rows = -1);

// The window's shown children drawn over the rows from top on of its
// picture, within the client area.
void overlayChildrenLocked(const CWindow& window, CSurface& out, int top) {
  const RECT in = window.insets();
  const SIZE client = pictureClient(window);
  const int64_t left = in.left, right = in.left + client.cx;
  const int64_t upper = std::max<int64_t>(in.top, top), lower = std::min<int64_t>(in.top + client.cy, top + out.height());
  for (HWND handle : window.children) {
    auto child = wm().find(handle);
    if (!child || !child->visible()) continue;
    CSurface part = composeLocked(*child);
    for (int y = 0; y < part.height(); ++y)
      for (int x = 0; x < part.width(); ++x) {
        int64_t tx = left + child->rect.left + x, ty = in.top + child->rect.top + y;
        if (tx >= left && ty >= upper && tx < right && ty < lower)
          out.setPixel(static_cast<int>(tx), static_cast<int>(ty - top), part.pixel(x, y));
      }
  }
}

// The rows [top, top + rows) of the picture of the whole window (all of it
// without rows): its non-client area, its client surface, and its shown
// children drawn over it within the client area.
CSurface composeLocked(const CWindow& window, int top, int rows) {
  CSurface out = frameLocked(window, top, rows);
  const RECT in = window.insets();
  const CSurface& client = *window.surface;
  const SIZE size = pictureClient(window);
  const int firstRow = std::max(0, top - static_cast<int>(in.top));
  const int endRow = std::min(static_cast<int>(size.cy), top + out.height() - static_cast<int>(in.top));
  for (int y = firstRow; y < endRow; ++y)
    for (int x = 0; x < size.cx; ++x)
      out.setPixel(static_cast<int>(in.left) + x, static_cast<int>(in.top) + y - top, client.pixel(x, y));
  overlayChildrenLocked(window, out, top);
  return out;
}

// Whether a popup is owned by the window or by a window within it, through
// owners and parents.
bool ownedWithinLocked(const CWindow& popup, HWND window) {
  HWND link = popup.owner;
  for (int depth = 0; link != nullptr && depth < 64; ++depth) {
    if (link == window) return true;
    auto next = wm().find(link);
    if (!next) return false;
    link = next->parent != nullptr ? next->parent : next->owner;
  }
  return false;
}

// The shown popups owned by the window or its children (a combo box's
// dropped list), drawn over its picture where they lie on the screen, in the
// order they were made.
void overlayOwnedPopupsLocked(const CWindow& window, CSurface& out, int top = 0) {
  const RECT in = window.insets();
  const POINT client = wm().clientOrigin(window);
  const int64_t originX = client.x - in.left, originY = client.y - in.top;
  for (const auto& popup : wm().all()) {
    if (popup->parent != nullptr || popup.get() == &window || !popup->visible() || popup->destroying ||
        !ownedWithinLocked(*popup, window.handle))
      continue;
    CSurface part = composeLocked(*popup);
    for (int y = 0; y < part.height(); ++y)
      for (int x = 0; x < part.width(); ++x) {
        int64_t tx = popup->rect.left - originX + x, ty = popup->rect.top - originY + y - top;
        if (tx >= 0 && ty >= 0 && tx < out.width() && ty < out.height())
          out.setPixel(static_cast<int>(tx), static_cast<int>(ty), part.pixel(x, y));
      }
  }
}

// The rows [top, top + rows) of the picture of the window, as composeLocked
// and overlayOwnedPopupsLocked make it; none when the window is gone or no
// longer width x height. A window painted on demand paints the rows of its
// client area straight into the picture, between its frame and its children.
std::optional<CSurface> composeRows(HWND handle, int width, int height, int top, int rows) {
  auto current = [&] {
    auto window = wm().find(handle);
    return window && window->width() == width && window->height() == height ? window : nullptr;
  };
  CSurface out;
  POINT origin{};
  RECT visible{};
  {
    Lock lock(wm().mutex);
    auto window = current();
    if (!window) return std::nullopt;
    if (!window->paintedOnDemand) {
      out = composeLocked(*window, top, rows);
      overlayOwnedPopupsLocked(*window, out, top);
      return out;
    }
    out = frameLocked(*window, top, rows);
    const RECT in = window->insets();
    origin = POINT{in.left, in.top - top};
    visible = intersectRects(RECT{0, 0, out.width(), out.height()},
                             RECT{in.left, in.top - top, in.left + window->clientWidth(),
                                  in.top - top + window->clientHeight()});
  }
  if (!isEmptyRect(visible)) {
    HDC dc = createSurfaceDC(out, handle, origin, visible);
    SendMessage(handle, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
    DeleteDC(dc);
  }
  Lock lock(wm().mutex);
  auto window = current();
  if (!window) return std::nullopt;
  overlayChildrenLocked(*window, out, top);
  overlayOwnedPopupsLocked(*window, out, top);
  return out;
}

SIZE windowSize(HWND handle) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  if (!window) return SIZE{-1, -1};
  return SIZE{std::max<LONG>(window->width(), 0), std::max<LONG>(window->height(), 0)};
}

}  // namespace

void paintClientOnDemand(HWND handle) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  if (!window || window->paintedOnDemand) return;
  window->paintedOnDemand = true;
  window->surface = std::make_shared<CSurface>();
}

bool composeWindowSurface(HWND handle, CSurface& out) {
  const SIZE size = windowSize(handle);
  if (size.cx < 0) return false;
  std::optional<CSurface> picture = composeRows(handle, size.cx, size.cy, 0, size.cy);
  if (!picture) return false;
  out = std::move(*picture);
  return true;
}

bool writeWindowPng(HWND handle, const std::string& path) {
  // A large window is composed and written a band of rows at a time, so
  // that writing its picture does not hold a copy as large as the window.
  constexpr int kBandPixels = 1 << 17;
  const SIZE size = windowSize(handle);
  if (size.cx < 0) return false;
  const int width = size.cx, height = size.cy;
  releaseKeptPixelStores();
  // A window gone or resized while it is written gives no picture.
  bool changed = false;
  const std::string bytes = encodePng(width, height, kBandPixels / std::max(width, 1), [&](int top, int rows) {
    std::optional<CSurface> band = composeRows(handle, width, height, top, rows);
    if (!band) {
      changed = true;
      return CSurface(width, rows, 0xFFFFFF);
    }
    return std::move(*band);
  });
  return !changed && !bytes.empty() && replaceFile(path, bytes);
}

void setWindowOwner(HWND handle, HWND owner) {
  Lock lock(wm().mutex);
  if (auto window = wm().find(handle)) window->owner = owner;
}

}  // namespace platform
