// Window classes, hooks, and making and destroying windows.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/threads.h"
#include "platform/window.h"
#include "controls.h"
#include "window_manager.h"

using platform::CWindow;
using platform::Timer;
using namespace platform::window_detail;

namespace {

// Registers window classes, keeps the chain of CBT hooks, and takes a window from creation through
// default message handling to destruction. A class is stored under its lower-cased name, and an
// atom is a second way to that name; CreateWindowEx turns either into the shared class object that
// the new window then holds. Class and window state is guarded by the window manager's mutex, the
// hook list by its own. Messages, hooks and callbacks run after those locks are released, so a
// window is looked up again by its handle afterwards, as a handler may have destroyed it.
std::map<ATOM, std::string>& atoms() {
  // Allocated once and never deleted, so the table can still be used while other static objects
  // are being destroyed at exit. It has no lock of its own: callers hold the window manager's
  // mutex.
  static auto* table = new std::map<ATOM, std::string>;
  return *table;
}

ATOM registerClass(const platform::WindowClass& windowClass) {
  Lock lock(wm().mutex);
  std::string key = platform::toLowerAscii(windowClass.name);
  // An empty name, or one that differs only in case from a registered class, gives 0 and leaves
  // the existing class untouched.
  if (key.empty() || wm().classes.count(key) != 0) return 0;
  wm().classes[key] = std::make_shared<platform::WindowClass>(windowClass);
  // Unregistering a class leaves its atom entry in place, so the numbers keep rising: the first
  // class gets 0xC000 and the second 0xC001, even if the first was unregistered in between.
  auto atom = static_cast<ATOM>(0xC000 + atoms().size());
  atoms()[atom] = key;
  return atom;
}

// Turns a class name, or an atom passed in its place, into the key of the class table. Null and
// unknown atoms give an empty string, which registerClass does not accept as a key. The caller
// must hold the window manager's mutex.
std::string classKey(LPCSTR className) {
  if (className == nullptr) return std::string();
  if (IS_INTRESOURCE(className)) {
    auto it = atoms().find(static_cast<ATOM>(reinterpret_cast<uintptr_t>(className)));
    return it == atoms().end() ? std::string() : it->second;
  }
  return platform::toLowerAscii(className);
}

}  // namespace

void platform::setClassOwnFrame(const char* className) {
  Lock lock(wm().mutex);
  auto it = wm().classes.find(classKey(className));
  // The flag goes on the shared class object, so windows already made from the class see it as
  // well as later ones. An unknown class is ignored.
  if (it != wm().classes.end()) it->second->ownFrame = true;
}

namespace {

// WNDCLASS and WNDCLASSEX carry the same fields that matter here.
template <class Class>
ATOM registerFrom(const Class* c) {
  if (c == nullptr || c->lpszClassName == nullptr) return 0;
  return registerClass(platform::WindowClass{c->lpszClassName, c->style, c->lpfnWndProc,
                                             c->cbWndExtra, c->hInstance, c->hCursor,
                                             c->hbrBackground});
}

}  // namespace

ATOM RegisterClass(const WNDCLASS* c) { return registerFrom(c); }
ATOM RegisterClassEx(const WNDCLASSEX* c) { return registerFrom(c); }

BOOL UnregisterClass(LPCSTR className, HINSTANCE) {
  Lock lock(wm().mutex);
  // Only the table's reference goes. Windows already made hold their own shared pointer, which
  // keeps the class alive for them.
  return wm().classes.erase(classKey(className)) != 0 ? TRUE : FALSE;
}

namespace {

// A one-shot hook for the next window this thread makes, armed by setCreationHook. Being per
// thread, it needs no lock and cannot fire for a window made on another thread.
thread_local void (*creationHook)(HWND, void*) = nullptr;
thread_local void* creationContext = nullptr;

// The installed hooks, oldest first. Hooks are called without any lock held:
// a hook may make windows or install hooks itself.
struct SHook {
  HHOOK handle;
  int id;
  HOOKPROC procedure;
  DWORD thread;  // 0: every thread
};
std::mutex hookMutex;
std::vector<SHook> hooks;
// Starts at 1 so that no early handle is null, which means failure to SetWindowsHookEx's callers
// and the head of the chain to nextHookFor.
uintptr_t nextHook = 1;

// The newest hook of the kind for this thread older than the given one (or
// the newest of all, for null).
std::optional<SHook> nextHookFor(int id, HHOOK after) {
  std::lock_guard<std::mutex> lock(hookMutex);
  const DWORD thread = GetCurrentThreadId();
  // With hooks A, B and C installed in that order for this thread, null yields C, C yields B and A
  // yields nothing. If the given hook is no longer in the list, this stays false and the chain
  // ends there.
  bool passed = after == nullptr;
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
    if (!passed) {
      passed = it->handle == after;
      continue;
    }
    // Returned as a copy, so the caller can run the procedure after the mutex is released, even if
    // the entry is removed meanwhile.
    if (it->id == id && (it->thread == 0 || it->thread == thread)) return *it;
  }
  return std::nullopt;
}

LRESULT callCbtHooks(int code, WPARAM wParam, LPARAM lParam) {
  std::optional<SHook> first = nextHookFor(WH_CBT, nullptr);
  // Only the newest hook is called here; older ones run if it passes the call on through
  // CallNextHookEx. With no hook the result is 0, which lets the creation go ahead.
  return first ? first->procedure(code, wParam, lParam) : 0;
}

}  // namespace

void platform::setCreationHook(void (*hook)(HWND, void*), void* context) {
  creationHook = hook;
  creationContext = context;
}

HHOOK SetWindowsHookEx(int id, HOOKPROC procedure, HINSTANCE, DWORD threadId) {
  if (id != WH_CBT || procedure == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(hookMutex);
  const auto handle = reinterpret_cast<HHOOK>(nextHook++);
  hooks.push_back(SHook{handle, id, procedure, threadId});
  return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const SHook& h) { return h.handle == hook; });
  if (it == hooks.end()) return FALSE;
  hooks.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  int id = WH_CBT;
  {
    // The lock ends with this block because nextHookFor takes the same mutex, which is not
    // recursive.
    std::lock_guard<std::mutex> lock(hookMutex);
    auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const SHook& h) { return h.handle == hook; });
    if (it != hooks.end()) id = it->id;
  }
  std::optional<SHook> next = nextHookFor(id, hook);
  return next ? next->procedure(code, wParam, lParam) : 0;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM data) {
  if (callback == nullptr) return FALSE;
  const HWND desktop = GetDesktopWindow();
  // Handles are collected under the lock and the callbacks run without it, since a callback may
  // itself make or destroy windows.
  std::vector<HWND> topLevel;
  {
    Lock lock(wm().mutex);
    for (const auto& window : wm().all())
      if (window->parent == nullptr && window->handle != desktop && !window->destroying) topLevel.push_back(window->handle);
  }
  // An earlier callback may have destroyed a window in this snapshot, so each handle is checked
  // again just before its turn.
  for (HWND window : topLevel)
    if (IsWindow(window) && !callback(window, data)) break;
  return TRUE;
}

BOOL GetWindowPlacement(HWND handle, WINDOWPLACEMENT* placement) {
  if (placement == nullptr) return FALSE;
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  if (!window) return FALSE;
  placement->flags = 0;
  // Minimized is tested first because ShowWindow sets WS_VISIBLE along with WS_MINIMIZE; the other
  // order would report such a window as normal.
  placement->showCmd = (window->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : window->visible() ? SW_SHOWNORMAL : SW_HIDE;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = window->rect;
  return TRUE;
}

// Builds the window under the lock, then runs outside code in a fixed order: creation hook, CBT
// hooks, WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE and, if asked for, ShowWindow. The window is in
// the table by then, so hooks and handlers can use its handle. A refusal by the CBT hooks or by
// either create message destroys it and returns null.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID parameter) {
  platform::ensureSystemClasses();
  HWND handle;
  SIZE client{0, 0};
  {
    Lock lock(wm().mutex);
    auto it = wm().classes.find(classKey(className));
    if (it == wm().classes.end()) return nullptr;
    auto parentWindow = wm().find(parent);
    if (parent != nullptr && !parentWindow) return nullptr;
    auto window = std::make_shared<CWindow>();
    window->windowClass = it->second;
    window->procedure = it->second->procedure;
    // Made hidden whatever was asked, so that the ShowWindow at the end sees a change from hidden
    // to shown, invalidates the window and sends WM_SHOWWINDOW.
    window->style = style & ~static_cast<DWORD>(WS_VISIBLE);
    window->exStyle = exStyle;
    window->parent = parent;
    // For a child the menu argument carries the control id that GetDlgItem searches by.
    window->id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
    window->instance = instance;
    window->extra.assign(static_cast<size_t>(std::max(0, it->second->windowExtra)), 0);
    window->text = windowName != nullptr ? windowName : "";
    if (x == CW_USEDEFAULT) x = y = 0;
    // A default width replaces the height too: 640 by 480, or 0 by 0 for a child. A default x
    // likewise sets y to 0.
    if (width == CW_USEDEFAULT) {
      width = (style & WS_CHILD) ? 0 : 640;
      height = (style & WS_CHILD) ? 0 : 480;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    window->rect = RECT{x, y, x + width, y + height};
    window->bars[SB_HORZ].shown = (style & WS_HSCROLL) != 0;
    window->bars[SB_VERT].shown = (style & WS_VSCROLL) != 0;
    window->surface = std::make_shared<platform::CSurface>(window->clientWidth(), window->clientHeight(), 0xFFFFFF);
    client = SIZE{window->clientWidth(), window->clientHeight()};
    // Records the size the surface was made for, so that syncClientLocked reports a change only
    // when the client area later differs from it.
    window->syncedClient = client;
    window->thread = GetCurrentThreadId();
    handle = wm().add(window);
    if (parentWindow) parentWindow->children.push_back(handle);
  }
  if (creationHook != nullptr) {
    auto hook = creationHook;
    // Cleared before the call, so a window made inside the hook does not set it off again.
    creationHook = nullptr;
    hook(handle, creationContext);
  }
  CREATESTRUCT create{parameter, instance, menu,  parent,    height,    width,
                      y,         x,        static_cast<LONG>(style), windowName, className, exStyle};
  // The CBT hooks see the window before its first message; they may rename
  // it or refuse it.
  CBT_CREATEWND creation{&create, HWND_TOP};
  if (callCbtHooks(HCBT_CREATEWND, reinterpret_cast<WPARAM>(handle), reinterpret_cast<LPARAM>(&creation)) != 0) {
    DestroyWindow(handle);
    return nullptr;
  }
  // Compares pointers, not text: a hook renames the window by putting another string in lpszName.
  if (create.lpszName != windowName) {
    Lock lock(wm().mutex);
    if (auto window = wm().find(handle)) window->text = create.lpszName != nullptr ? create.lpszName : "";
  }
  // A zero from WM_NCCREATE means WM_CREATE is not sent at all. WM_CREATE refuses with -1, so the
  // 0 that DefWindowProc returns for it counts as success.
  if (!SendMessage(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
      SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.cx, client.cy));
  SendMessage(handle, WM_MOVE, 0, MAKELPARAM(x, y));
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  // A handler of the messages above may have destroyed the window, so the handle is given out only
  // if it still exists.
  return IsWindow(handle) ? handle : nullptr;
}

BOOL DestroyWindow(HWND handle) {
  std::vector<HWND> children;
  bool hadCapture;
  {
    Lock lock(wm().mutex);
    auto window = wm().find(handle);
    // Only the thread that made the window may destroy it. The flag set below under the same lock
    // makes a second call, say from a WM_DESTROY handler, return FALSE instead of recursing.
    if (!window || window->destroying || window->thread != GetCurrentThreadId()) return FALSE;
    window->destroying = true;
    window->style &= ~static_cast<DWORD>(WS_VISIBLE);
    // A copy, because each child's own DestroyWindow erases it from this window's list.
    children = window->children;
    hadCapture = wm().capture == handle;
  }
  if (hadCapture) ReleaseCapture();
  SendMessage(handle, WM_DESTROY, 0, 0);
  // The parent gets WM_DESTROY while its children still exist, and WM_NCDESTROY after their turn.
  for (HWND child : children) DestroyWindow(child);
  SendMessage(handle, WM_NCDESTROY, 0, 0);

  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  if (!window) return TRUE;
  auto queue = wm().queueOf(*window);
  // Posted messages and timers that name this window are dropped, so that none is left in the
  // queue for a handle that is gone.
  queue->posted.erase(std::remove_if(queue->posted.begin(), queue->posted.end(),
                                     [&](const platform::PostedMessage& p) {
                                       return p.message.hwnd == handle;
                                     }),
                      queue->posted.end());
  queue->timers.erase(std::remove_if(queue->timers.begin(), queue->timers.end(),
                                     [&](const Timer& t) { return t.window == handle; }),
                      queue->timers.end());
  // Senders waiting on this window get 0 rather than waiting for ever.
  for (auto it = queue->sent.begin(); it != queue->sent.end();) {
    if ((*it)->message.hwnd == handle) {
      (*it)->done = true;
      (*it)->sender->wake.notify_all();
      it = queue->sent.erase(it);
    } else {
      ++it;
    }
  }
  if (auto parent = wm().find(window->parent))
    parent->children.erase(std::remove(parent->children.begin(), parent->children.end(), handle),
                           parent->children.end());
  if (wm().focus == handle) wm().focus = nullptr;
  if (wm().active == handle) wm().active = nullptr;
  wm().remove(handle);
  return TRUE;
}

BOOL IsWindow(HWND handle) {
  Lock lock(wm().mutex);
  return wm().find(handle) ? TRUE : FALSE;
}

namespace {

LRESULT copyText(const std::string& text, WPARAM capacity, LPARAM buffer) {
  auto* out = reinterpret_cast<char*>(buffer);
  if (out == nullptr || capacity == 0) return 0;
  // The capacity counts the terminating zero: "hello" into 4 bytes becomes "hel" and returns 3.
  size_t n = std::min(text.size(), static_cast<size_t>(capacity) - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

}  // namespace

LRESULT DefWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      // CreateWindowEx takes 0 here as a refusal, so the default has to be TRUE.
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(handle);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (BeginPaint(handle, &paint) != nullptr) EndPaint(handle, &paint);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH background;
      {
        Lock lock(wm().mutex);
        auto window = wm().find(handle);
        // Without a class brush nothing is painted, and 0 tells the sender that the background was
        // not erased.
        if (!window || window->windowClass->background == nullptr) return 0;
        background = window->windowClass->background;
      }
      RECT client;
      GetClientRect(handle, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, background);
      return 1;
    }
    case WM_SETTEXT: {
      Lock lock(wm().mutex);
      auto window = wm().find(handle);
      if (!window) return FALSE;
      auto* text = reinterpret_cast<LPCSTR>(lParam);
      window->text = text != nullptr ? text : "";
      return TRUE;
    }
    case WM_GETTEXT: {
      Lock lock(wm().mutex);
      auto window = wm().find(handle);
      return window ? copyText(window->text, wParam, lParam) : 0;
    }
    case WM_GETTEXTLENGTH: {
      Lock lock(wm().mutex);
      auto window = wm().find(handle);
      return window ? static_cast<LRESULT>(window->text.size()) : 0;
    }
    case WM_SETCURSOR: {
      // The parent may set the cursor first; then the class cursor.
      HWND parent = GetParent(handle);
      // A parent that leaves this message to DefWindowProc asks its own parent in turn, so the
      // outermost window decides first and a nonzero answer stops the rest.
      if (parent != nullptr && SendMessage(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      if (LOWORD(lParam) != HTCLIENT) return FALSE;
      HCURSOR cursor = nullptr;
      {
        Lock lock(wm().mutex);
        auto window = wm().find(handle);
        if (window) cursor = window->windowClass->cursor;
      }
      if (cursor == nullptr) return FALSE;
      SetCursor(cursor);
      return TRUE;
    }
    case WM_MOUSEWHEEL: {
      HWND parent = GetParent(handle);
      // Climbs one parent at a time until a procedure handles the wheel itself; a window without a
      // parent ends the climb with 0.
      return parent != nullptr ? SendMessage(parent, message, wParam, lParam) : 0;
    }
    default:
      return 0;
  }
}

LRESULT CallWindowProc(WNDPROC procedure, HWND handle, UINT message, WPARAM wParam,
                       LPARAM lParam) {
  return procedure != nullptr ? procedure(handle, message, wParam, lParam) : 0;
}
