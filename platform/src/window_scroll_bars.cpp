// Scroll bars of windows.
#include <algorithm>

#include "platform/window.h"
#include "window_manager.h"

using platform::CWindow;
using namespace platform::window_detail;

namespace {

// Keeps range, page, position and visibility of a window's two scroll bars. The public functions
// run their work through withBar, which finds the bar, applies a small function under the lock and
// sends WM_SIZE afterwards if the client area changed. Setters store raw values first and then let
// clampPosition bring the position into range. SB_BOTH is split into two calls where it is
// supported; elsewhere a bar other than SB_HORZ or SB_VERT fails.
platform::ScrollBarState* barOf(CWindow& window, int bar) {
  return bar == SB_HORZ || bar == SB_VERT ? &window.bars[bar] : nullptr;
}

void clampPosition(platform::ScrollBarState& s) {
  // The last position is the one where the final page still fits: range 0 to 99 with page 10 gives
  // 99 - 9 = 90, and a page of 0 or 1 gives 99. The sum is done in 64 bits because page is
  // unsigned and the range may be near the limits of int.
  int64_t top = static_cast<int64_t>(s.maximum) - std::max<int64_t>(static_cast<int64_t>(s.page) - 1, 0);
  // std::clamp needs its lower bound not to exceed the upper one, so a page larger than the range
  // leaves the minimum as the only position.
  top = std::max<int64_t>(top, s.minimum);
  s.position = static_cast<int>(std::clamp<int64_t>(s.position, s.minimum, top));
}

// The style bits follow whether each bar shows.
void showBar(CWindow& window, int bar, bool shown) {
  window.bars[bar].shown = shown;
  DWORD bit = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
  if (shown)
    window.style |= bit;
  else
    window.style &= ~bit;
}

// Runs f on one bar of the window; when the bar came or went, the client
// area follows and the window gets WM_SIZE.
template <class R, class F>
R withBar(HWND handle, int bar, R failed, F&& f) {
  // f runs with the lock held, so it must not send messages or call functions that lock. An
  // unknown window or bar returns failed without calling f.
  R result;
  bool resized;
  SIZE client;
  {
    Lock lock(wm().mutex);
    auto window = wm().find(handle);
    if (!window) return failed;
    platform::ScrollBarState* state = barOf(*window, bar);
    if (state == nullptr) return failed;
    result = f(*window, *state);
    resized = syncClientLocked(*window, true, client);
  }
  // Sent after the block has released the lock, since the window's procedure may call back into
  // these functions. The result was copied out before.
  if (resized) SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.cx, client.cy));
  return result;
}

}  // namespace

int SetScrollPos(HWND handle, int bar, int position, BOOL) {
  return withBar(handle, bar, 0, [&](CWindow&, platform::ScrollBarState& s) {
    int old = s.position;
    s.position = position;
    clampPosition(s);
    return old;
  });
}

int GetScrollPos(HWND handle, int bar) {
  return withBar(handle, bar, 0, [](CWindow&, platform::ScrollBarState& s) { return s.position; });
}

BOOL SetScrollRange(HWND handle, int bar, int minimum, int maximum, BOOL) {
  // The difference is taken in 64 bits, as it may not fit an int: -2000000000 to 2000000000 spans
  // 4000000000 and is refused.
  if (static_cast<int64_t>(maximum) - minimum > 0x7FFFFFFF) return FALSE;
  return withBar(handle, bar, FALSE, [&](CWindow& window, platform::ScrollBarState& s) {
    s.minimum = minimum;
    s.maximum = maximum;
    clampPosition(s);
    showBar(window, bar, minimum != maximum);
    return TRUE;
  });
}

BOOL GetScrollRange(HWND handle, int bar, LPINT minimum, LPINT maximum) {
  return withBar(handle, bar, FALSE, [&](CWindow&, platform::ScrollBarState& s) {
    if (minimum != nullptr) *minimum = s.minimum;
    if (maximum != nullptr) *maximum = s.maximum;
    return TRUE;
  });
}

int SetScrollInfo(HWND handle, int bar, LPCSCROLLINFO info, BOOL) {
  if (info == nullptr) return 0;
  return withBar(handle, bar, 0, [&](CWindow& window, platform::ScrollBarState& s) {
    if (info->fMask & SIF_RANGE) {
      s.minimum = info->nMin;
      s.maximum = std::max(info->nMax, info->nMin);
    }
    int64_t span = static_cast<int64_t>(s.maximum) - s.minimum + 1;
    // The page is cut to the number of positions: for 0 to 99, a page of 500 becomes 100. It
    // follows the range step so that a new range is the one measured.
    if (info->fMask & SIF_PAGE) s.page = static_cast<UINT>(std::min<int64_t>(info->nPage, span));
    if (info->fMask & SIF_POS) s.position = info->nPos;
    clampPosition(s);
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
      // A bar is needed only when something lies outside the page: 0 to 99 with page 99 scrolls,
      // with page 100 it does not. A call that sets only the position leaves visibility alone.
      bool needed = s.maximum > s.minimum && static_cast<int64_t>(s.page) < span;
      if (needed) {
        showBar(window, bar, true);
        if (info->fMask & SIF_DISABLENOSCROLL) s.disabled = ESB_ENABLE_BOTH;
      } else if (info->fMask & SIF_DISABLENOSCROLL) {
        // With SIF_DISABLENOSCROLL an unneeded bar stays visible with both arrows disabled, so the
        // client area does not change size.
        showBar(window, bar, true);
        s.disabled = ESB_DISABLE_BOTH;
      } else {
        showBar(window, bar, false);
      }
    }
    // The position after clamping, which may differ from nPos: 95 in a range of 0 to 99 with page
    // 10 returns 90.
    return s.position;
  });
}

BOOL GetScrollInfo(HWND handle, int bar, LPSCROLLINFO info) {
  if (info == nullptr) return FALSE;
  return withBar(handle, bar, FALSE, [&](CWindow&, platform::ScrollBarState& s) {
    if (info->fMask & SIF_RANGE) {
      info->nMin = s.minimum;
      info->nMax = s.maximum;
    }
    if (info->fMask & SIF_PAGE) info->nPage = s.page;
    if (info->fMask & SIF_POS) info->nPos = s.position;
    if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.position;
    return TRUE;
  });
}

BOOL ShowScrollBar(HWND handle, int bar, BOOL show) {
  if (bar == SB_BOTH) {
    // Both calls are made before the results are joined, so a failure of the first does not skip
    // the second.
    BOOL a = ShowScrollBar(handle, SB_HORZ, show);
    BOOL b = ShowScrollBar(handle, SB_VERT, show);
    return a && b;
  }
  return withBar(handle, bar, FALSE, [&](CWindow& window, platform::ScrollBarState& s) {
    // Hiding drops range, page, position and disabled arrows back to their defaults; showing the
    // bar again does not bring them back.
    if (!show) s = platform::ScrollBarState{};
    showBar(window, bar, show != FALSE);
    return TRUE;
  });
}

BOOL EnableScrollBar(HWND handle, UINT bar, UINT arrows) {
  if (bar == SB_BOTH) {
    BOOL a = EnableScrollBar(handle, SB_HORZ, arrows);
    BOOL b = EnableScrollBar(handle, SB_VERT, arrows);
    return a || b;
  }
  return withBar(handle, static_cast<int>(bar), FALSE,
                 [&](CWindow&, platform::ScrollBarState& s) {
                   // FALSE also means that nothing changed, which is why the SB_BOTH branch
                   // succeeds when either bar did change.
                   if (s.disabled == (arrows & ESB_DISABLE_BOTH)) return FALSE;
                   s.disabled = arrows & ESB_DISABLE_BOTH;
                   return TRUE;
                 });
}
