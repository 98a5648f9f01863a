// Painting: update regions, WM_PAINT and device contexts of windows.
#include <cstring>
#include <optional>

#include "gdi_objects.h"
#include "platform/threads.h"
#include "platform/window.h"
#include "window_manager.h"

using platform::CRegion;
using platform::CWindow;
using namespace platform::window_detail;

namespace platform::window_detail {

// Tracks which parts of a window need painting and hands out device contexts to paint them.
// Invalidating adds to a window's update region and may set its erase flag; WM_PAINT then comes
// from the message queue, or at once through UpdateWindow. BeginPaint takes the region and clears
// it, so a paint handler has to call it or validate, or the window stays pending. Window state is
// read under the manager's mutex, which is released before messages are sent.
void invalidateTree(CWindow& window, const CRegion& area, bool erase, bool children) {
  wm().invalidate(window, area, erase);
  if (!children) return;
  for (HWND child : window.children)
    if (auto c = wm().find(child)) invalidateTree(*c, CRegion(c->clientBounds()), erase, true);
}

}  // namespace platform::window_detail

namespace {

// A region wins over a rectangle, and with neither the whole client area counts. A region is
// reduced to its bounding box: squares at 0,0,10,10 and 90,90,100,100 give 0,0,100,100.
CRegion areaOf(const CWindow& window, const RECT* rect, HRGN region) {
  if (region != nullptr) {
    RECT box;
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(copy, region, nullptr, RGN_COPY);
    GetRgnBox(copy, &box);
    DeleteObject(copy);
    return CRegion(box);
  }
  if (rect != nullptr) return CRegion(*rect);
  return CRegion(window.clientBounds());
}

}  // namespace

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
  Lock lock(wm().mutex);
  // Without a window, the whole client area of each window of the calling thread is invalidated
  // and rect is ignored.
  if (handle == nullptr) {
    for (const auto& entry : wm().windowsOf(GetCurrentThreadId()))
      wm().invalidate(*entry, areaOf(*entry, nullptr, nullptr), erase != FALSE);
    return TRUE;
  }
  auto window = wm().find(handle);
  if (!window) return FALSE;
  wm().invalidate(*window, areaOf(*window, rect, nullptr), erase != FALSE);
  return TRUE;
}

BOOL InvalidateRgn(HWND handle, HRGN region, BOOL erase) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  if (!window) return FALSE;
  wm().invalidate(*window, areaOf(*window, nullptr, region), erase != FALSE);
  return TRUE;
}

BOOL ValidateRect(HWND handle, const RECT* rect) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  if (!window) return FALSE;
  if (rect == nullptr) {
    window->update.clear();
    window->eraseNeeded = false;
  } else {
    // Only the region shrinks; the erase flag stays for whatever part is still to be painted.
    window->update.subtract(*rect);
  }
  return TRUE;
}

BOOL RedrawWindow(HWND handle, const RECT* rect, HRGN region, UINT flags) {
  {
    Lock lock(wm().mutex);
    auto window = wm().find(handle);
    if (!window) return FALSE;
    CRegion area = areaOf(*window, rect, region);
    if (flags & RDW_INVALIDATE)
      invalidateTree(*window, area, (flags & RDW_ERASE) != 0, (flags & RDW_ALLCHILDREN) != 0);
    // Runs after the invalidation, so with both flags the area ends up valid in this window, while
    // its children keep what invalidateTree added.
    if (flags & RDW_VALIDATE) window->update.subtract(area);
    if (flags & RDW_NOERASE) window->eraseNeeded = false;
  }
  // Outside the block because UpdateWindow takes the lock itself and runs the window's procedure.
  if (flags & RDW_UPDATENOW) UpdateWindow(handle);
  return TRUE;
}

BOOL UpdateWindow(HWND handle) {
  bool paint;
  {
    Lock lock(wm().mutex);
    auto window = wm().find(handle);
    if (!window) return FALSE;
    paint = !window->update.empty() && wm().reallyVisible(*window);
  }
  // Sent, not posted, so painting is done on return and does not wait behind queued messages. A
  // hidden window or one with an empty region gets nothing.
  if (paint) SendMessage(handle, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  if (!window) return FALSE;
  if (rect != nullptr) *rect = window->update.bounds();
  return window->update.empty() ? FALSE : TRUE;
}

HDC BeginPaint(HWND handle, LPPAINTSTRUCT paint) {
  if (paint == nullptr) return nullptr;
  CRegion area;
  bool erase;
  std::shared_ptr<platform::CSurface> surface;
  {
    Lock lock(wm().mutex);
    auto window = wm().find(handle);
    if (!window) return nullptr;
    area = window->update;
    erase = window->eraseNeeded;
    // Region and flag are cleared before any painting, so an invalidation made while the handler
    // paints starts a new region and brings another WM_PAINT instead of being lost.
    window->update.clear();
    window->eraseNeeded = false;
    surface = window->surface;
  }
  std::memset(paint, 0, sizeof *paint);
  paint->rcPaint = area.bounds();
  paint->hdc = platform::createDC(surface, handle, area);
  // WM_ERASEBKGND is sent only if an erase was wanted. fErase stays true when the procedure
  // answered 0, which tells the caller to erase the background itself.
  paint->fErase = erase && !SendMessage(handle, WM_ERASEBKGND,
                                        reinterpret_cast<WPARAM>(paint->hdc), 0);
  return paint->hdc;
}

// Only the device context is left to free, as BeginPaint has already emptied the update region.
BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  DeleteDC(paint->hdc);
  return TRUE;
}

HDC GetDC(HWND handle) {
  if (handle == nullptr) return platform::createDC(nullptr, nullptr, std::nullopt);
  std::shared_ptr<platform::CSurface> surface;
  {
    Lock lock(wm().mutex);
    auto window = wm().find(handle);
    if (!window) return nullptr;
    surface = window->surface;
  }
  // No area is passed, unlike in BeginPaint, so the update region plays no part. Each call makes a
  // new context, which the caller must give back through ReleaseDC.
  return platform::createDC(surface, handle, std::nullopt);
}

int ReleaseDC(HWND, HDC dc) { return DeleteDC(dc) ? 1 : 0; }
