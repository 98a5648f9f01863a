// The window manager's state: windows, classes, the message queue of each
// thread and its timers. One lock guards all of it; no window procedure is
// ever called while it is held.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/window.h"
#include "region.h"

namespace platform {

using Clock = std::chrono::steady_clock;

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC procedure = nullptr;
  int windowExtra = 0;
  HINSTANCE instance = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  // The standard controls draw their borders and lists themselves, inside
  // their client area: the window manager gives them no non-client area.
  bool ownFrame = false;
};

struct ScrollBarState {
  int minimum = 0;
  int maximum = 0;
  UINT page = 0;
  int position = 0;
  bool shown = false;
  UINT disabled = ESB_ENABLE_BOTH;
};

struct CWindow {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> windowClass;
  WNDPROC procedure = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;
  HWND owner = nullptr;  // a popup's owner (GW_OWNER)
  std::vector<HWND> children;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  LONG_PTR userData = 0;
  std::vector<unsigned char> extra;  // cbWndExtra bytes
  std::string text;
  RECT rect{0, 0, 0, 0};  // in the parent's client coordinates (screen for top level)
  ScrollBarState bars[2];
  CRegion update;  // client coordinates
  bool eraseNeeded = false;
  std::shared_ptr<CSurface> surface;
  // The client keeps no pixels (its surface stays empty): it is painted a
  // band at a time as its picture is composed.
  bool paintedOnDemand = false;
  SIZE syncedClient{0, 0};  // the client size last synced (syncClientLocked)
  DWORD thread = 0;
  bool destroying = false;

  bool visible() const { return (style & WS_VISIBLE) != 0; }
  // The whole window.
  LONG width() const { return rect.right - rect.left; }
  LONG height() const { return rect.bottom - rect.top; }
  // The widths of the non-client area on each side (frame, caption, scroll
  // bars); never more than the window holds.
  RECT insets() const;
  // The client area.
  LONG clientWidth() const;
  LONG clientHeight() const;
  RECT clientBounds() const { return RECT{0, 0, clientWidth(), clientHeight()}; }
};

// The frame and caption of a window of these styles, without scroll bars.
RECT frameInsets(DWORD style, DWORD exStyle);

// Marks a registered class as drawing its own frame (see WindowClass).
void setClassOwnFrame(const char* className);

// A message sent from another thread, waiting for its answer.
struct SentMessage {
  MSG message{};
  LRESULT result = 0;
  bool done = false;
  std::shared_ptr<struct CMessageQueue> sender;
};

struct Timer {
  HWND window;
  UINT_PTR id;
  UINT interval;
  TIMERPROC procedure;
  Clock::time_point due;
};

// A posted message; input from a host is marked so that taking it from the
// queue first tells the window to set its cursor.
struct PostedMessage {
  MSG message;
  bool input;
};

struct CMessageQueue {
  DWORD thread = 0;
  std::deque<PostedMessage> posted;
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::vector<Timer> timers;
  bool quit = false;
  int quitCode = 0;
  std::condition_variable wake;
};

class CWindowManager {
 public:
  static CWindowManager& instance();

  std::mutex mutex;

  // All of these expect the lock to be held.
  std::shared_ptr<CWindow> find(HWND handle) const;
  std::shared_ptr<CMessageQueue> queue(DWORD thread);
  std::shared_ptr<CMessageQueue> queueOf(const CWindow& window) { return queue(window.thread); }
  HWND add(std::shared_ptr<CWindow> window);
  void remove(HWND handle);
  std::vector<std::shared_ptr<CWindow>> windowsOf(DWORD thread) const;
  // Every window, in the order they were made.
  std::vector<std::shared_ptr<CWindow>> all() const;
  // Shown, with every ancestor shown too.
  bool reallyVisible(const CWindow& window) const;
  // The client area's top-left on the screen.
  POINT clientOrigin(const CWindow& window) const;
  void invalidate(CWindow& window, const CRegion& area, bool erase);

  std::map<std::string, std::shared_ptr<WindowClass>> classes;  // by lower-case name
  HWND capture = nullptr;
  HWND focus = nullptr;
  HWND active = nullptr;
  HCURSOR cursor = nullptr;
  POINT cursorPosition{0, 0};
  UINT_PTR nextThreadTimer = 0x7FF0;

 private:
  std::map<uintptr_t, std::shared_ptr<CWindow>> windows_;
  std::map<DWORD, std::shared_ptr<CMessageQueue>> queues_;
  uintptr_t next_ = 0x20000;
};

// What the window functions' files (window_*.cpp) share.
namespace window_detail {

inline CWindowManager& wm() { return CWindowManager::instance(); }

using Lock = std::unique_lock<std::mutex>;

// One field of the window manager, read or exchanged under its lock.
template <class T>
T readField(T CWindowManager::*field) {
  Lock lock(wm().mutex);
  return wm().*field;
}

template <class T>
T exchangeField(T CWindowManager::*field, T value) {
  Lock lock(wm().mutex);
  T old = wm().*field;
  wm().*field = value;
  return old;
}

// These expect the lock to be held.
// Whether ancestor is a parent of handle, or a parent's parent and so on.
bool isAncestor(HWND ancestor, HWND handle);
// A message stamped with the time and the cursor's position.
MSG makeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void postLocked(CMessageQueue& queue, const MSG& message, bool input);
std::shared_ptr<CMessageQueue> myQueueLocked();
// Adds the area to the window's update region and, with children, the whole
// client area of every descendant to theirs.
void invalidateTree(CWindow& window, const CRegion& area, bool erase, bool children);
// Brings the client surface to the client area's size after the window, its
// frame or its scroll bars changed; true when the client size changed (the
// caller sends WM_SIZE with it, outside the lock).
bool syncClientLocked(CWindow& window, bool redraw, SIZE& client);

}  // namespace window_detail
}  // namespace platform
