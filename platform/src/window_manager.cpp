// The window manager: its windows, the message queue of each thread, and
// the frame and client area of a window. The window functions themselves
// live in window_*.cpp, one part each.
#include "window_manager.h"

#include <algorithm>

namespace platform {

CWindowManager& CWindowManager::instance() {
  // Never destroyed: windows may still get messages while the process exits.
  static CWindowManager* manager = new CWindowManager;
  return *manager;
}

// An unknown or null handle gives nullptr, since handles start at 0x20000. The shared pointer
// keeps the window's object alive for its holder even after remove() drops the map's reference.
std::shared_ptr<CWindow> CWindowManager::find(HWND handle) const {
  auto it = windows_.find(reinterpret_cast<uintptr_t>(handle));
  return it == windows_.end() ? nullptr : it->second;
}

// Makes the queue on first use, so the result is never null, even for a thread that has no window
// yet.
std::shared_ptr<CMessageQueue> CWindowManager::queue(DWORD thread) {
  auto& q = queues_[thread];
  if (!q) {
    q = std::make_shared<CMessageQueue>();
    q->thread = thread;
  }
  return q;
}

// Handles only count up and are not reused after remove(). As the map is sorted by handle, all()
// and windowsOf() list windows in the order they were made.
HWND CWindowManager::add(std::shared_ptr<CWindow> window) {
  auto handle = reinterpret_cast<HWND>(next_++);
  window->handle = handle;
  windows_[reinterpret_cast<uintptr_t>(handle)] = std::move(window);
  return handle;
}

void CWindowManager::remove(HWND handle) { windows_.erase(reinterpret_cast<uintptr_t>(handle)); }

std::vector<std::shared_ptr<CWindow>> CWindowManager::all() const {
  std::vector<std::shared_ptr<CWindow>> out;
  for (const auto& entry : windows_) out.push_back(entry.second);
  return out;
}

std::vector<std::shared_ptr<CWindow>> CWindowManager::windowsOf(DWORD thread) const {
  std::vector<std::shared_ptr<CWindow>> out;
  for (const auto& entry : windows_)
    if (entry.second->thread == thread) out.push_back(entry.second);
  return out;
}

bool CWindowManager::reallyVisible(const CWindow& window) const {
  const CWindow* w = &window;
  while (w != nullptr) {
    if (!w->visible()) return false;
    auto parent = find(w->parent);
    // The raw pointer outlives this shared pointer because the map holds its own reference while
    // the lock is held. A parent that isn't found ends the walk as visible.
    w = parent.get();
  }
  return true;
}

RECT frameInsets(DWORD style, DWORD exStyle) {
  int frame = 0;
  // Only the widest frame style counts: a sizing frame hides the dialog frame, which hides the
  // plain border. The client edge below is added on top.
  if (style & WS_THICKFRAME)
    frame = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    frame = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    frame = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE)
    frame += GetSystemMetrics(SM_CXEDGE);
  else if (exStyle & WS_EX_STATICEDGE)
    frame += GetSystemMetrics(SM_CXBORDER);
  RECT insets{frame, frame, frame, frame};
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a plain border alone
  // gets no caption.
  if ((style & WS_CAPTION) == WS_CAPTION)
    insets.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  return insets;
}

RECT CWindow::insets() const {
  RECT in{0, 0, 0, 0};
  if (windowClass && windowClass->ownFrame) return in;
  in = frameInsets(style, exStyle);
  if (bars[SB_VERT].shown) in.right += GetSystemMetrics(SM_CXVSCROLL);
  if (bars[SB_HORZ].shown) in.bottom += GetSystemMetrics(SM_CYHSCROLL);
  // A window smaller than its frame keeps an empty client area.
  LONG w = std::max<LONG>(width(), 0), h = std::max<LONG>(height(), 0);
  // Left and top take their share first, and right and bottom get what remains. With a width of 10
  // and frames of 8, left is 8, right is 2 and the client width 0.
  in.left = std::min(in.left, w);
  in.right = std::min(in.right, w - in.left);
  in.top = std::min(in.top, h);
  in.bottom = std::min(in.bottom, h - in.top);
  return in;
}

LONG CWindow::clientWidth() const {
  RECT in = insets();
  return std::max<LONG>(width() - in.left - in.right, 0);
}

LONG CWindow::clientHeight() const {
  RECT in = insets();
  return std::max<LONG>(height() - in.top - in.bottom, 0);
}

// Each rect is relative to its parent's client area, so every ancestor adds its position and
// insets. A frameless child at (10, 20) in a top-level window at (100, 50) with insets 8 and 31
// starts at (118, 101).
POINT CWindowManager::clientOrigin(const CWindow& window) const {
  RECT in = window.insets();
  POINT origin{window.rect.left + in.left, window.rect.top + in.top};
  for (auto parent = find(window.parent); parent; parent = find(parent->parent)) {
    RECT p = parent->insets();
    origin.x += parent->rect.left + p.left;
    origin.y += parent->rect.top + p.top;
  }
  return origin;
}

void CWindowManager::invalidate(CWindow& window, const CRegion& area, bool erase) {
  CRegion part = area;
  part.intersect(window.clientBounds());
  // Nothing inside the client area means no wake-up, and the erase request is dropped too.
  if (part.empty()) return;
  window.update.unite(part);
  // A region of many pieces is kept as its bounding box: painting a little
  // more is cheaper than tracking every piece.
  if (window.update.rects().size() > 32) window.update = CRegion(window.update.bounds());
  // An erase request sticks: a later call without erase doesn't cancel it.
  window.eraseNeeded = window.eraseNeeded || erase;
  queue(window.thread)->wake.notify_all();
}

}  // namespace platform
