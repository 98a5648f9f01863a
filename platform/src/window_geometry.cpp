// Window geometry, visibility, text, window data and focus.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/window.h"
#include "window_manager.h"

using platform::CRegion;
using platform::CWindow;
using platform::CWindowManager;
using namespace platform::window_detail;

// Answers questions about windows and changes their position, size, visibility, text, stored
// fields and focus. Functions that both change a window and notify it do the change under the
// window manager's mutex, copy out what they need, and send the messages after the lock is
// released, because a handler may call back into these functions. SetWindowPos passes size changes
// through syncClientLocked, which fits the surface and the area to repaint to the new client size.
// Text goes by message, so a window's own procedure can answer for it.
BOOL GetClientRect(HWND handle, LPRECT rect) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  if (!window || rect == nullptr) return FALSE;
  *rect = window->clientBounds();
  return TRUE;
}

BOOL GetWindowRect(HWND handle, LPRECT rect) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  if (!window || rect == nullptr) return FALSE;
  // Works back from the client origin on the screen to the frame's corner: with an origin of (104,
  // 130) and insets of 4 left and 30 top, the corner is (100, 100). The window's width and height
  // are then added to that.
  POINT origin = wm().clientOrigin(*window);
  RECT in = window->insets();
  origin.x -= in.left;
  origin.y -= in.top;
  *rect = RECT{origin.x, origin.y, origin.x + window->width(), origin.y + window->height()};
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (rect == nullptr) return FALSE;
  // Grows a wanted client rectangle to the window rectangle around it. With insets of 4 at the
  // sides and bottom and 30 on top, (0, 0, 100, 50) becomes (-4, -30, 104, 54). The menu argument
  // has no effect on the result.
  RECT in = platform::frameInsets(style, exStyle);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

namespace platform::window_detail {

// Brings the surface and the update region into line with the client size after the rectangle has
// changed. The caller must hold the window manager's mutex. The current size is written to client
// in either case; true means it differs from the last synced one, and the caller then owes the
// window a WM_SIZE once the lock is released.
bool syncClientLocked(CWindow& window, bool redraw, SIZE& client) {
  client = SIZE{window.clientWidth(), window.clientHeight()};
  const LONG oldW = window.syncedClient.cx, oldH = window.syncedClient.cy;
  if (client.cx == oldW && client.cy == oldH) return false;
  window.syncedClient = client;
  if (!window.paintedOnDemand)
    window.surface->resize(static_cast<int>(client.cx), static_cast<int>(client.cy), 0xFFFFFF);
  // Cuts off any pending repaint area that a smaller client no longer contains.
  window.update.intersect(window.clientBounds());
  if (redraw) {
    // Classes that redraw on a size change are painted whole; others only
    // where they grew.
    CRegion exposed(window.clientBounds());
    // Growing from 100 by 50 to 120 by 50 leaves just the strip from x 100 to 120, and shrinking
    // leaves nothing. Either style flag is enough for a full repaint, whichever side changed.
    if (!(window.windowClass->style & (CS_HREDRAW | CS_VREDRAW))) exposed.subtract(RECT{0, 0, oldW, oldH});
    wm().invalidate(window, exposed, true);
  }
  return true;
}

}  // namespace platform::window_detail

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint) {
  // Without repaint the new area is not invalidated, but WM_MOVE and WM_SIZE are still sent if
  // something changed.
  return SetWindowPos(handle, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  bool moved = false, sized = false;
  RECT now;
  SIZE client{0, 0};
  {
    Lock lock(wm().mutex);
    auto window = wm().find(handle);
    if (!window) return FALSE;
    RECT before = window->rect;
    if (!(flags & SWP_NOMOVE)) {
      // Right and bottom go first, while the old left and top are still there to measure the
      // shift: (10, 20, 110, 70) moved to (30, 40) becomes (30, 40, 130, 90).
      window->rect.right += x - window->rect.left;
      window->rect.bottom += y - window->rect.top;
      window->rect.left = x;
      window->rect.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
      // Measured from the left and top as they are after the move, so one call can do both.
      // Negative sizes count as 0.
      window->rect.right = window->rect.left + std::max(width, 0);
      window->rect.bottom = window->rect.top + std::max(height, 0);
    }
    if (!(flags & SWP_NOZORDER)) {
      if (insertAfter == HWND_TOPMOST) window->exStyle |= WS_EX_TOPMOST;
      if (insertAfter == HWND_NOTOPMOST) window->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
    }
    now = window->rect;
    moved = now.left != before.left || now.top != before.top;
    // Runs even with SWP_NOSIZE, since it compares the client sizes itself and returns false when
    // they are equal.
    sized = syncClientLocked(*window, (flags & SWP_NOREDRAW) == 0, client);
  }
  // SW_SHOWNA makes the window visible without making it the active one.
  if (flags & SWP_SHOWWINDOW) ShowWindow(handle, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindow(handle, SW_HIDE);
  // The values were copied under the lock, so both messages carry what this call set, even if a
  // handler moves the window again in between.
  if (moved) SendMessage(handle, WM_MOVE, 0, MAKELPARAM(now.left, now.top));
  if (sized) SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.cx, client.cy));
  return TRUE;
}

BOOL ShowWindow(HWND handle, int command) {
  // Every command but SW_HIDE counts as showing, SW_MINIMIZE included.
  bool was, show = command != SW_HIDE;
  {
    Lock lock(wm().mutex);
    auto window = wm().find(handle);
    if (!window) return FALSE;
    was = window->visible();
    if (show)
      window->style |= WS_VISIBLE;
    else
      window->style &= ~static_cast<DWORD>(WS_VISIBLE);
    // Commands in neither list, such as SW_SHOW, leave the minimized state as it was.
    if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED)
      window->style |= WS_MINIMIZE;
    else if (command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED)
      window->style &= ~static_cast<DWORD>(WS_MINIMIZE);
    // Children do not become active, and the two no-activate commands leave the active window
    // alone.
    if (show && !(window->style & WS_CHILD) && command != SW_SHOWNA &&
        command != SW_SHOWNOACTIVATE)
      wm().active = handle;
    // Only a change from hidden to shown needs a repaint; showing a window that is already visible
    // invalidates nothing.
    if (show && !was)
      invalidateTree(*window, CRegion(window->clientBounds()), true, true);
  }
  if (show != was) SendMessage(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  // Returns the earlier visibility, not success, so FALSE means either a window that was hidden or
  // an unknown handle.
  return was ? TRUE : FALSE;
}

BOOL IsIconic(HWND handle) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  return window && (window->style & WS_MINIMIZE) != 0 ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND handle) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  return window && wm().reallyVisible(*window) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND handle, BOOL enable) {
  bool wasDisabled;
  {
    Lock lock(wm().mutex);
    auto window = wm().find(handle);
    if (!window) return FALSE;
    wasDisabled = (window->style & WS_DISABLED) != 0;
    if (enable)
      window->style &= ~static_cast<DWORD>(WS_DISABLED);
    else
      window->style |= WS_DISABLED;
  }
  // True only when the state flips. Enabling a disabled window compares true with true and sends
  // the message; enabling one already enabled compares false with true and sends nothing.
  if (wasDisabled == (enable != FALSE)) SendMessage(handle, WM_ENABLE, enable, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND handle) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  return window && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL SetWindowText(HWND handle, LPCSTR text) {
  return SendMessage(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowText(HWND handle, LPSTR text, int maxCount) {
  if (text == nullptr || maxCount <= 0) return 0;
  // Leaves a valid empty string in the buffer if the window's procedure does not fill it.
  text[0] = '\0';
  return static_cast<int>(SendMessage(handle, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                      reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLength(HWND handle) {
  return static_cast<int>(SendMessage(handle, WM_GETTEXTLENGTH, 0, 0));
}

namespace {

// Reads or writes one field of a window; returns the old value.
LONG_PTR windowLong(HWND handle, int index, const LONG_PTR* value) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  // A 0 for an unknown window cannot be told apart from a field that really held 0.
  if (!window) return 0;
  // Serves the integer fields: returns the old value and, when a new one is given, converts it to
  // the field's own type. The procedure and instance are pointers, which need reinterpret_cast and
  // so have their own cases.
  auto swap = [&](auto& field) {
    auto old = static_cast<LONG_PTR>(field);
    if (value != nullptr) field = static_cast<std::remove_reference_t<decltype(field)>>(*value);
    return old;
  };
  switch (index) {
    case GWLP_WNDPROC: {
      auto old = reinterpret_cast<LONG_PTR>(window->procedure);
      if (value != nullptr) window->procedure = reinterpret_cast<WNDPROC>(*value);
      return old;
    }
    case GWLP_HINSTANCE: {
      auto old = reinterpret_cast<LONG_PTR>(window->instance);
      if (value != nullptr) window->instance = reinterpret_cast<HINSTANCE>(*value);
      return old;
    }
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(window->parent);
    case GWLP_ID: return swap(window->id);
    case GWL_STYLE: return swap(window->style);
    case GWL_EXSTYLE: return swap(window->exStyle);
    case GWLP_USERDATA: return swap(window->userData);
    default:
      break;
  }
  // Other indexes are byte offsets into the extra bytes asked for by the class, and the whole
  // value must fit. With 16 extra bytes and an 8-byte LONG_PTR, offset 8 is the last that works; 9
  // would end at 17 and gives 0.
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > window->extra.size()) return 0;
  LONG_PTR old;
  // Copied with memcpy because the offset need not be aligned for a LONG_PTR.
  std::memcpy(&old, window->extra.data() + index, sizeof old);
  if (value != nullptr) std::memcpy(window->extra.data() + index, value, sizeof *value);
  return old;
}

}  // namespace

LONG_PTR SetWindowLongPtr(HWND handle, int index, LONG_PTR value) {
  return windowLong(handle, index, &value);
}

LONG_PTR GetWindowLongPtr(HWND handle, int index) { return windowLong(handle, index, nullptr); }

HWND GetParent(HWND handle) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  return window ? window->parent : nullptr;
}

BOOL IsChild(HWND parent, HWND handle) {
  Lock lock(wm().mutex);
  return isAncestor(parent, handle) ? TRUE : FALSE;
}

HWND GetDlgItem(HWND parent, int id) {
  Lock lock(wm().mutex);
  auto window = wm().find(parent);
  if (!window) return nullptr;
  // Looks at direct children only, in the order they were made, so the oldest wins when two share
  // an id.
  for (HWND child : window->children)
    if (auto c = wm().find(child); c && c->id == id) return child;
  return nullptr;
}

HWND GetWindow(HWND handle, UINT command) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  if (!window) return nullptr;
  if (command == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
  // The owner is looked up first, so a handle whose window is gone comes back as null.
  if (command == GW_OWNER) return wm().find(window->owner) ? window->owner : nullptr;
  auto parent = wm().find(window->parent);
  // Without a parent there is no sibling list: the window is its own first and last, and has no
  // next or previous.
  if (!parent) return command == GW_HWNDFIRST || command == GW_HWNDLAST ? handle : nullptr;
  const std::vector<HWND>& siblings = parent->children;
  auto self = std::find(siblings.begin(), siblings.end(), handle);
  switch (command) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
    // With children A, B and C, the next after B is C and the next after C is null; GW_HWNDPREV
    // mirrors this at the front.
    case GW_HWNDNEXT: return self == siblings.end() || self + 1 == siblings.end() ? nullptr : *(self + 1);
    case GW_HWNDPREV: return self == siblings.end() || self == siblings.begin() ? nullptr : *(self - 1);
    default: return nullptr;
  }
}

int GetClassName(HWND handle, LPSTR name, int maxCount) {
  if (name == nullptr || maxCount <= 0) return 0;
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  name[0] = '\0';
  if (!window) return 0;
  // This is the name as it was registered, with its case kept; only the lookup key is lower-cased.
  const std::string& text = window->windowClass->name;
  size_t n = std::min(text.size(), static_cast<size_t>(maxCount) - 1);
  std::memcpy(name, text.data(), n);
  name[n] = '\0';
  return static_cast<int>(n);
}

int GetDlgCtrlID(HWND handle) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  return window ? static_cast<int>(window->id) : 0;
}

HWND GetDesktopWindow() {
  // Built on the first call, and the language makes sure that concurrent first calls build just
  // one. It bypasses CreateWindowEx, so it runs no hooks and gets no creation messages.
  static HWND desktop = [] {
    Lock lock(wm().mutex);
    auto window = std::make_shared<CWindow>();
    window->windowClass = std::make_shared<platform::WindowClass>();
    window->windowClass->name = "#32769";
    window->style = WS_VISIBLE;
    window->rect = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    window->surface = std::make_shared<platform::CSurface>();
    window->thread = 0;
    return wm().add(window);
  }();
  return desktop;
}

HWND GetActiveWindow() { return readField(&CWindowManager::active); }

HWND SetActiveWindow(HWND handle) {
  // An unknown handle leaves the active window unchanged; otherwise the previous one is returned.
  if (!IsWindow(handle)) return nullptr;
  return exchangeField(&CWindowManager::active, handle);
}

HWND GetFocus() { return readField(&CWindowManager::focus); }

HWND SetFocus(HWND handle) {
  HWND old;
  {
    Lock lock(wm().mutex);
    // Null is allowed and clears the focus. An unknown handle returns null and leaves the focus
    // where it was.
    if (handle != nullptr && !wm().find(handle)) return nullptr;
    old = wm().focus;
    // Switched before either message goes out, so a WM_KILLFOCUS handler that calls GetFocus
    // already sees the new window.
    wm().focus = handle;
  }
  if (old != handle) {
    // Each message names the other window: the one losing the focus is told who gets it, and the
    // one gaining it who had it. Setting the same focus again sends neither.
    if (old != nullptr) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    if (handle != nullptr) SendMessage(handle, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  }
  return old;
}

namespace {

// Moves a point by a window's client origin on the screen, one way or back.
BOOL moveByClientOrigin(HWND handle, LPPOINT point, LONG sign) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  if (!window || point == nullptr) return FALSE;
  POINT origin = wm().clientOrigin(*window);
  // With a client origin of (104, 130) and sign 1, the client point (5, 5) becomes (109, 135) on
  // the screen; sign -1 takes it back.
  point->x += sign * origin.x;
  point->y += sign * origin.y;
  return TRUE;
}

}  // namespace

BOOL ClientToScreen(HWND handle, LPPOINT point) { return moveByClientOrigin(handle, point, 1); }
BOOL ScreenToClient(HWND handle, LPPOINT point) { return moveByClientOrigin(handle, point, -1); }

int GetSystemMetrics(int index) {
  switch (index) {
    // The screen size is asked of the display, while the other metrics are fixed numbers of
    // pixels. An index not listed gives 0, which a caller cannot tell from a real size of 0.
    case SM_CXSCREEN: return GetDeviceCaps(nullptr, HORZRES);
    case SM_CYSCREEN: return GetDeviceCaps(nullptr, VERTRES);
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL: return 17;
    case SM_CXHTHUMB:
    case SM_CYVTHUMB: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CYSMCAPTION: return 17;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    default: return 0;
  }
}
