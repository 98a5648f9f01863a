// Windows, messages, timers, painting, geometry, scroll bars, capture, focus
// and cursors.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "gdi_objects.h"
#include "platform/paths.h"
#include "platform/threads.h"
#include "platform/window.h"
#include "controls.h"
#include "window_manager.h"

using platform::Clock;
using platform::CMessageQueue;
using platform::CRegion;
using platform::CWindow;
using platform::CWindowManager;
using platform::SentMessage;
using platform::Timer;

namespace platform {

// The static is initialized once even when several threads come here first together.
CWindowManager& CWindowManager::instance() {
  // Never destroyed: windows may still get messages while the process exits.
  static CWindowManager* manager = new CWindowManager;
  return *manager;
}

// Takes no lock itself: the caller must hold the manager's mutex. The returned reference keeps the
// window object alive after the lock is dropped, though the window may leave the table meanwhile.
std::shared_ptr<CWindow> CWindowManager::find(HWND handle) const {
  auto it = windows_.find(reinterpret_cast<uintptr_t>(handle));
  return it == windows_.end() ? nullptr : it->second;
}

// Makes the queue at its first use, so a message can be posted to a thread before that thread has
// looked for any.
std::shared_ptr<CMessageQueue> CWindowManager::queue(DWORD thread) {
  auto& q = queues_[thread];
  if (!q) {
    q = std::make_shared<CMessageQueue>();
    q->thread = thread;
  }
  return q;
}

// Handles count up and are not handed out again, so a stale one finds no window instead of a newer
// one.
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

// One hidden parent hides the whole tree below it, so the walk goes up to the top.
bool CWindowManager::reallyVisible(const CWindow& window) const {
  const CWindow* w = &window;
  while (w != nullptr) {
    if (!w->visible()) return false;
    auto parent = find(w->parent);
    // parent ends with this pass of the loop, but the table still holds the window while the
    // caller has the lock, so the plain pointer stays valid.
    w = parent.get();
  }
  return true;
}

// Border and caption thickness from the styles alone; CWindow::insets adds the scroll bars. One
// frame style counts, the thick one first, and an edge comes on top: WS_THICKFRAME with
// WS_EX_CLIENTEDGE gives 4 + 2 = 6 on each side.
RECT frameInsets(DWORD style, DWORD exStyle) {
  int frame = 0;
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
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits are compared; a plain border
  // would pass a simple test. A captioned WS_THICKFRAME window has 4 + 23 = 27 at the top.
  if ((style & WS_CAPTION) == WS_CAPTION)
    insets.top += GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  return insets;
}

// The distance from the window's rectangle to its client area on each side. A class marked
// ownFrame gets none, so its client area is the whole window.
RECT CWindow::insets() const {
  RECT in{0, 0, 0, 0};
  if (windowClass && windowClass->ownFrame) return in;
  in = frameInsets(style, exStyle);
  if (bars[SB_VERT].shown) in.right += GetSystemMetrics(SM_CXVSCROLL);
  if (bars[SB_HORZ].shown) in.bottom += GetSystemMetrics(SM_CYHSCROLL);
  // A window smaller than its frame keeps an empty client area.
  LONG w = std::max<LONG>(width(), 0), h = std::max<LONG>(height(), 0);
  // Left and top are served first and the opposite side gets what remains: at width 5 with insets
  // of 4 and 4, left stays 4 and right becomes 1, so the client width is 0 and not negative.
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

// Screen position of the client area's top left corner. A child's rect is relative to its parent's
// client area, so each parent adds its position and insets. A frameless child at (10, 20) in a
// top-level window at (100, 100) with insets 4 and 27 gives (114, 147).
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

// Adds to the update region and wakes the window's thread; no WM_PAINT is queued. peekLocked makes
// that message up while the region is not empty, so many invalidations can end in one paint.
void CWindowManager::invalidate(CWindow& window, const CRegion& area, bool erase) {
  CRegion part = area;
  part.intersect(window.clientBounds());
  if (part.empty()) return;
  window.update.unite(part);
  // A region of many pieces is kept as its bounding box: painting a little
  // more is cheaper than tracking every piece.
  if (window.update.rects().size() > 32) window.update = CRegion(window.update.bounds());
  // Once set, a later call without erase does not cancel it; BeginPaint or a validation clears it.
  window.eraseNeeded = window.eraseNeeded || erase;
  queue(window.thread)->wake.notify_all();
}

}  // namespace platform

namespace {

// The manager's mutex is not recursive. Code that holds it must let go before it calls a window
// procedure, a hook or a public function that locks.
CWindowManager& wm() { return CWindowManager::instance(); }

using Lock = std::unique_lock<std::mutex>;

// One field of the window manager, read or exchanged under its lock.
template <class T>
T readField(T CWindowManager::*field) {
  Lock lock(wm().mutex);
  return wm().*field;
}

// Reads and writes in one locked step, so no change by another thread is lost in between. Messages
// about the change are the caller's task.
template <class T>
T exchangeField(T CWindowManager::*field, T value) {
  Lock lock(wm().mutex);
  T old = wm().*field;
  wm().*field = value;
  return old;
}

constexpr UINT kMinimumTimer = 10;
// Handles of system cursors are this base plus the cursor's number; LoadCursor adds it and
// cursorId takes it off.
constexpr uintptr_t kCursorBase = 0x10000;

// Runs the window's procedure on the current thread. It is fetched under the lock but called
// without it, because procedures come back into these functions. A handle that is gone answers 0.
LRESULT callProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC procedure = nullptr;
  {
    Lock lock(wm().mutex);
    auto window = wm().find(handle);
    if (!window) return 0;
    procedure = window->procedure;
  }
  return procedure != nullptr ? procedure(handle, message, wParam, lParam)
                              : DefWindowProc(handle, message, wParam, lParam);
}

// Answers the messages other threads sent to this one. The lock is let go
// while each is handled.
void handleSentLocked(Lock& lock, CMessageQueue& queue) {
  // Each message leaves the queue before the lock is dropped, so a handler that itself looks for
  // messages does not run it twice. The queue is tested afresh each time because it may have
  // changed meanwhile.
  while (!queue.sent.empty()) {
    auto sent = queue.sent.front();
    queue.sent.pop_front();
    lock.unlock();
    LRESULT result = callProcedure(sent->message.hwnd, sent->message.message,
                                   sent->message.wParam, sent->message.lParam);
    lock.lock();
    // Stored under the lock together with done, which the sender tests in SendMessage after it
    // wakes.
    sent->result = result;
    sent->done = true;
    sent->sender->wake.notify_all();
  }
}

// True for a parent at any depth, but not for the window itself.
bool isAncestor(HWND ancestor, HWND handle) {
  for (auto w = wm().find(handle); w; w = wm().find(w->parent))
    if (w->parent == ancestor) return true;
  return false;
}

// A window filter also lets through messages for the windows below it. A range of 0 to 0 sets no
// limit on the message number.
bool matches(const MSG& m, HWND filter, UINT minimum, UINT maximum) {
  if (filter != nullptr && m.hwnd != filter && !isAncestor(filter, m.hwnd)) return false;
  if (minimum == 0 && maximum == 0) return true;
  return m.message >= minimum && m.message <= maximum;
}

// Reads the cursor position from the manager, so the lock must be held.
MSG makeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m{};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  m.pt = wm().cursorPosition;
  return m;
}

// The window of this thread that wants a WM_PAINT, if any.
HWND paintPendingLocked(const CMessageQueue& queue, HWND filter) {
  // Looking does not clear the region, so the same window comes up again until BeginPaint or a
  // validation empties it.
  for (const auto& window : wm().windowsOf(queue.thread))
    if (!window->update.empty() && wm().reallyVisible(*window) &&
        (filter == nullptr || window->handle == filter || isAncestor(filter, window->handle)))
      return window->handle;
  return nullptr;
}

Timer* dueTimerLocked(CMessageQueue& queue, HWND filter, Clock::time_point now) {
  Timer* due = nullptr;
  // The most overdue timer wins, so a quick timer cannot keep a slower one waiting; of two with
  // the same time, the earlier in the list does. Unlike for painting, the filter must be the
  // timer's own window.
  for (Timer& t : queue.timers)
    if (t.due <= now && (filter == nullptr || t.window == filter) && (!due || t.due < due->due))
      due = &t;
  return due;
}

// input marks messages that come from the host; for mouse messages among them peekLocked sends
// WM_SETCURSOR when they are taken out.
void postLocked(CMessageQueue& queue, const MSG& message, bool input) {
  queue.posted.push_back(platform::PostedMessage{message, input});
  queue.wake.notify_all();
}

// Looks for one message in a fixed order: sent messages are answered, then come posted ones, quit,
// paint and timers. The last three are made from state and not stored, so they turn up only when
// no posted message matches. Without remove the message stays, though sent messages are still
// handled.
bool peekLocked(Lock& lock, CMessageQueue& queue, MSG* out, HWND filter, UINT minimum,
                UINT maximum, bool remove) {
  handleSentLocked(lock, queue);
  for (size_t i = 0; i < queue.posted.size(); ++i) {
    if (!matches(queue.posted[i].message, filter, minimum, maximum)) continue;
    *out = queue.posted[i].message;
    bool input = queue.posted[i].input;
    if (remove) {
      // Taken out before the lock is dropped below, since the handlers may change this queue; the
      // index is not used again afterwards.
      queue.posted.erase(queue.posted.begin() + static_cast<long>(i));
      bool mouse = out->message >= WM_MOUSEFIRST && out->message <= WM_MOUSELAST &&
                   out->message != WM_MOUSEWHEEL;
      // The cursor is set before the mouse message is delivered, unless a window holds the
      // capture.
      if (input && mouse && wm().capture == nullptr) {
        lock.unlock();
        SendMessage(out->hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(out->hwnd),
                    MAKELPARAM(HTCLIENT, out->message));
        lock.lock();
      }
    }
    return true;
  }
  bool wantsAll = minimum == 0 && maximum == 0;
  // Quit is a flag and not an entry in posted, so matching posted messages are delivered first,
  // even those posted after PostQuitMessage. It belongs to the thread, so a look with a window
  // filter passes it over.
  if (queue.quit && filter == nullptr && (wantsAll || (WM_QUIT >= minimum && WM_QUIT <= maximum))) {
    *out = makeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0);
    if (remove) queue.quit = false;
    return true;
  }
  if (wantsAll || (WM_PAINT >= minimum && WM_PAINT <= maximum))
    if (HWND window = paintPendingLocked(queue, filter)) {
      *out = makeMessage(window, WM_PAINT, 0, 0);
      // Left pending even with remove: the update region is the state behind the message, and
      // painting is what empties it.
      return true;
    }
  if (wantsAll || (WM_TIMER >= minimum && WM_TIMER <= maximum)) {
    Clock::time_point now = Clock::now();
    if (Timer* t = dueTimerLocked(queue, filter, now)) {
      *out = makeMessage(t->window, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->procedure));
      // Counted from now and not from the old due time, so ticks missed while busy merge into one:
      // a 100 ms timer seen 250 ms late fires once and is next due in 100 ms.
      if (remove) t->due = now + std::chrono::milliseconds(t->interval);
      return true;
    }
  }
  return false;
}

// Has to cover the same sources as peekLocked; one left out here would let a thread sleep with
// work pending.
bool hasWorkLocked(CMessageQueue& queue) {
  return !queue.sent.empty() || !queue.posted.empty() || queue.quit ||
         paintPendingLocked(queue, nullptr) != nullptr ||
         dueTimerLocked(queue, nullptr, Clock::now()) != nullptr;
}

Clock::time_point nextTimerLocked(const CMessageQueue& queue, Clock::time_point limit) {
  for (const Timer& t : queue.timers) limit = std::min(limit, t.due);
  return limit;
}

// Sleeps until there is work for the queue or the limit comes.
void waitLocked(Lock& lock, CMessageQueue& queue, Clock::time_point limit) {
  // Tested again after each wake, since a wake may be spurious or meant for work that is already
  // done. The lock is held from the test to the wait, so a notify cannot slip in between.
  while (!hasWorkLocked(queue)) {
    Clock::time_point until = nextTimerLocked(queue, limit);
    if (Clock::now() >= limit) return;
    // Without a timer or a limit there is no time to wake at, only work.
    if (until == Clock::time_point::max())
      queue.wake.wait(lock);
    else
      queue.wake.wait_until(lock, until);
  }
}

std::shared_ptr<CMessageQueue> myQueueLocked() { return wm().queue(GetCurrentThreadId()); }

}  // namespace

// ---- Classes and windows ----

namespace {

std::map<ATOM, std::string>& atoms() {
  static auto* table = new std::map<ATOM, std::string>;
  return *table;
}

// Names are compared without regard to ASCII case through a lower-case key. An empty or already
// taken name gives 0, which is no valid atom.
ATOM registerClass(const platform::WindowClass& windowClass) {
  Lock lock(wm().mutex);
  std::string key = platform::toLowerAscii(windowClass.name);
  if (key.empty() || wm().classes.count(key) != 0) return 0;
  wm().classes[key] = std::make_shared<platform::WindowClass>(windowClass);
  // The number of atoms so far makes the next one: the first class gets 0xC000, the third 0xC002.
  // UnregisterClass leaves the atom's entry in place, so the count does not fall and numbers do
  // not repeat.
  auto atom = static_cast<ATOM>(0xC000 + atoms().size());
  atoms()[atom] = key;
  return atom;
}

// Takes a name or, in its place, an atom, which IS_INTRESOURCE knows by the small pointer value.
// Null or an unknown atom gives an empty key, which registerClass lets no class have. The caller
// holds the lock, which also guards atoms().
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
  // Windows share the class object, so the change also reaches the insets of windows that already
  // exist.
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
  // Windows of the class hold their own reference to it and go on working; only new ones can no
  // longer be made.
  return wm().classes.erase(classKey(className)) != 0 ? TRUE : FALSE;
}

namespace {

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
// Starts at 1, so no hook gets the null handle, which nextHookFor reads as a request for the
// newest.
uintptr_t nextHook = 1;

// The newest hook of the kind for this thread older than the given one (or
// the newest of all, for null).
std::optional<SHook> nextHookFor(int id, HHOOK after) {
  std::lock_guard<std::mutex> lock(hookMutex);
  const DWORD thread = GetCurrentThreadId();
  // With A, B and C installed in that order, null finds C, and after C comes B. If the given hook
  // is no longer installed, passed stays false and the chain ends.
  bool passed = after == nullptr;
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) {
    if (!passed) {
      passed = it->handle == after;
      continue;
    }
    // Returned as a copy, because the list may change as soon as the lock is gone.
    if (it->id == id && (it->thread == 0 || it->thread == thread)) return *it;
  }
  return std::nullopt;
}

// Calls the newest hook alone; older ones run if it passes the call on through CallNextHookEx.
// Without hooks the answer is 0, which lets the action go ahead.
LRESULT callCbtHooks(int code, WPARAM wParam, LPARAM lParam) {
  std::optional<SHook> first = nextHookFor(WH_CBT, nullptr);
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
    // Scoped so that the mutex is free again before nextHookFor locks it.
    std::lock_guard<std::mutex> lock(hookMutex);
    auto it = std::find_if(hooks.begin(), hooks.end(), [hook](const SHook& h) { return h.handle == hook; });
    if (it != hooks.end()) id = it->id;
  }
  std::optional<SHook> next = nextHookFor(id, hook);
  return next ? next->procedure(code, wParam, lParam) : 0;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM data) {
  if (callback == nullptr) return FALSE;
  // Fetched before the lock, because the first call of GetDesktopWindow takes the same mutex.
  const HWND desktop = GetDesktopWindow();
  // The handles are gathered first, so that the callback runs without the lock and may create or
  // destroy windows; IsWindow then drops those that are gone by their turn.
  std::vector<HWND> topLevel;
  {
    Lock lock(wm().mutex);
    for (const auto& window : wm().all())
      if (window->parent == nullptr && window->handle != desktop && !window->destroying) topLevel.push_back(window->handle);
  }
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
  placement->showCmd = (window->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : window->visible() ? SW_SHOWNORMAL : SW_HIDE;
  placement->ptMinPosition = POINT{-1, -1};
  placement->ptMaxPosition = POINT{-1, -1};
  placement->rcNormalPosition = window->rect;
  return TRUE;
}

// Builds the window under the lock, then lets others see it without the lock: creation hook, CBT
// hooks, WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE and last ShowWindow. A nonzero CBT answer, 0
// from WM_NCCREATE or -1 from WM_CREATE destroys the window and gives null.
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
    // Kept hidden at first, so that ShowWindow at the end sees a change, invalidates the window
    // and sends WM_SHOWWINDOW.
    window->style = style & ~static_cast<DWORD>(WS_VISIBLE);
    window->exStyle = exStyle;
    window->parent = parent;
    // For a child the menu parameter carries the control id that GetDlgItem looks for.
    window->id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menu) : 0;
    window->instance = instance;
    window->extra.assign(static_cast<size_t>(std::max(0, it->second->windowExtra)), 0);
    window->text = windowName != nullptr ? windowName : "";
    // A default x sets y too, and a default width sets the height too, whatever the caller passed
    // for them: 640 by 480 for a top-level window, an empty size for a child.
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
      width = (style & WS_CHILD) ? 0 : 640;
      height = (style & WS_CHILD) ? 0 : 480;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    window->rect = RECT{x, y, x + width, y + height};
    // Set before the surface is made, since a shown bar takes 17 pixels from the client size.
    window->bars[SB_HORZ].shown = (style & WS_HSCROLL) != 0;
    window->bars[SB_VERT].shown = (style & WS_VSCROLL) != 0;
    window->surface = std::make_shared<platform::CSurface>(window->clientWidth(), window->clientHeight(), 0xFFFFFF);
    client = SIZE{window->clientWidth(), window->clientHeight()};
    window->thread = GetCurrentThreadId();
    handle = wm().add(window);
    // Appended, so the list is in order of creation; GetWindow and the drawing of children follow
    // it.
    if (parentWindow) parentWindow->children.push_back(handle);
  }
  if (creationHook != nullptr) {
    auto hook = creationHook;
    // Cleared before the call, so windows that the hook itself creates do not run it again.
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
  // The text was copied from windowName before the hooks ran, so a name that a hook put in its
  // place is copied now.
  if (create.lpszName != windowName) {
    Lock lock(wm().mutex);
    if (auto window = wm().find(handle)) window->text = create.lpszName != nullptr ? create.lpszName : "";
  }
  if (!SendMessage(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
      SendMessage(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.cx, client.cy));
  SendMessage(handle, WM_MOVE, 0, MAKELPARAM(x, y));
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  // The window's own handlers may have destroyed it during the messages above.
  return IsWindow(handle) ? handle : nullptr;
}

// Works only on the thread that made the window. The window hears WM_DESTROY before its children
// go and WM_NCDESTROY after them, and stays in the table until then, so its handlers can still use
// the handle.
BOOL DestroyWindow(HWND handle) {
  std::vector<HWND> children;
  bool hadCapture;
  {
    Lock lock(wm().mutex);
    auto window = wm().find(handle);
    if (!window || window->destroying || window->thread != GetCurrentThreadId()) return FALSE;
    // A nested DestroyWindow from a handler stops at this flag, so the messages are not sent a
    // second time.
    window->destroying = true;
    window->style &= ~static_cast<DWORD>(WS_VISIBLE);
    children = window->children;
    hadCapture = wm().capture == handle;
  }
  // Done before WM_DESTROY, so the window still hears of the lost capture while it is whole.
  if (hadCapture) ReleaseCapture();
  SendMessage(handle, WM_DESTROY, 0, 0);
  // Goes through the copy taken under the lock, because each child removes itself from the
  // parent's list.
  for (HWND child : children) DestroyWindow(child);
  SendMessage(handle, WM_NCDESTROY, 0, 0);

  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  if (!window) return TRUE;
  auto queue = wm().queueOf(*window);
  // Whatever the queue still holds for this handle goes with the window; a timer left behind would
  // keep firing for a window that is gone.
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

// capacity counts the terminator and the result does not: "hello" with a capacity of 4 copies
// "hel" and returns 3.
LRESULT copyText(const std::string& text, WPARAM capacity, LPARAM buffer) {
  auto* out = reinterpret_cast<char*>(buffer);
  if (out == nullptr || capacity == 0) return 0;
  size_t n = std::min(text.size(), static_cast<size_t>(capacity) - 1);
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

}  // namespace

// What a message does when a procedure leaves it alone. Each case that locks drops the lock before
// it calls something that locks or sends.
LRESULT DefWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(handle);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // Beginning a paint empties the update region. Without that, peekLocked would offer the same
      // WM_PAINT again and again.
      if (BeginPaint(handle, &paint) != nullptr) EndPaint(handle, &paint);
      return 0;
    }
    case WM_ERASEBKGND: {
      HBRUSH background;
      {
        Lock lock(wm().mutex);
        auto window = wm().find(handle);
        if (!window || window->windowClass->background == nullptr) return 0;
        background = window->windowClass->background;
      }
      // Outside the block above, because GetClientRect takes the lock itself.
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
      // A parent that comes here too asks its own parent in turn, so the outermost window has the
      // first say, and a nonzero answer keeps the windows below from setting theirs.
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
      // The wheel climbs from parent to parent until a procedure keeps it; at the top it ends with
      // 0.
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

// ---- Messages ----

LRESULT SendMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  // Calls the procedure directly for a window of this thread and for the desktop, whose thread is
  // 0. For another thread's window it queues the message and sleeps until that thread has
  // answered, so that thread must keep looking for messages.
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  if (!window) return 0;
  DWORD me = GetCurrentThreadId();
  if (window->thread == me || window->thread == 0) {
    lock.unlock();
    return callProcedure(handle, message, wParam, lParam);
  }
  auto target = wm().queueOf(*window);
  auto mine = myQueueLocked();
  // Shared by both threads, so the record lasts until the slower of them has let go of it.
  auto sent = std::make_shared<SentMessage>();
  sent->message = makeMessage(handle, message, wParam, lParam);
  sent->sender = mine;
  target->sent.push_back(sent);
  target->wake.notify_all();
  while (!sent->done) {
    // Messages sent to this thread are answered while it waits; otherwise two threads that send to
    // each other would both wait for ever. Posted messages stay where they are.
    if (!mine->sent.empty()) {
      handleSentLocked(lock, *mine);
      continue;
    }
    mine->wake.wait(lock);
  }
  return sent->result;
}

BOOL PostMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  if (handle == nullptr) return PostThreadMessage(GetCurrentThreadId(), message, wParam, lParam);
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  if (!window) return FALSE;
  postLocked(*wm().queueOf(*window), makeMessage(handle, message, wParam, lParam), false);
  return TRUE;
}

BOOL PostThreadMessage(DWORD thread, UINT message, WPARAM wParam, LPARAM lParam) {
  Lock lock(wm().mutex);
  // The queue is made if the thread has none yet, so TRUE means that the message is queued, not
  // that it will be read.
  postLocked(*wm().queue(thread), makeMessage(nullptr, message, wParam, lParam), false);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  Lock lock(wm().mutex);
  auto queue = myQueueLocked();
  // A flag that peekLocked turns into WM_QUIT. A second call before that replaces the exit code.
  queue->quit = true;
  queue->quitCode = exitCode;
  queue->wake.notify_all();
}

BOOL GetMessage(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
  if (message == nullptr) return -1;
  Lock lock(wm().mutex);
  auto queue = myQueueLocked();
  while (!peekLocked(lock, *queue, message, window, filterMin, filterMax, true))
    waitLocked(lock, *queue, Clock::time_point::max());
  return message->message != WM_QUIT ? TRUE : FALSE;
}

BOOL PeekMessage(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
  if (message == nullptr) return FALSE;
  Lock lock(wm().mutex);
  auto queue = myQueueLocked();
  return peekLocked(lock, *queue, message, window, filterMin, filterMax, (remove & PM_REMOVE) != 0)
             ? TRUE
             : FALSE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessage(const MSG* message) {
  if (message == nullptr) return 0;
  // A timer set with a procedure carries it in lParam, and the window procedure then does not see
  // the tick. Tested before the null check on hwnd, because thread timers have no window.
  if (message->message == WM_TIMER && message->lParam != 0) {
    reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam,
                                                 GetTickCount());
    return 0;
  }
  if (message->hwnd == nullptr) return 0;
  return callProcedure(message->hwnd, message->message, message->wParam, message->lParam);
}

namespace platform {

// Handles what is waiting and returns without sleeping for more; the count leaves WM_QUIT out.
size_t pumpMessages() {
  size_t count = 0;
  MSG message;
  while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Taking the message out cleared the quit flag, so it is set again for the outer loop, which
      // would otherwise not end.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateMessage(&message);
    DispatchMessage(&message);
    ++count;
  }
  return count;
}

// Pumps until the time is up or a quit is pending, and sleeps in between. With 0 milliseconds it
// pumps once.
size_t pumpMessagesFor(DWORD milliseconds) {
  Clock::time_point limit = Clock::now() + std::chrono::milliseconds(milliseconds);
  size_t count = 0;
  for (;;) {
    count += pumpMessages();
    // Lives for one pass, so the lock is free again when pumpMessages takes it.
    Lock lock(wm().mutex);
    auto queue = myQueueLocked();
    if (queue->quit || Clock::now() >= limit) return count;
    waitLocked(lock, *queue, limit);
  }
}

}  // namespace platform

// ---- Timers ----

UINT_PTR SetTimer(HWND handle, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
  // A window's timer can be set only from the window's own thread and keeps the caller's id.
  // Without a window, an id that names no existing thread timer is replaced by a new one, so the
  // caller has to keep the returned id.
  Lock lock(wm().mutex);
  std::shared_ptr<CMessageQueue> queue;
  if (handle != nullptr) {
    auto window = wm().find(handle);
    if (!window || window->thread != GetCurrentThreadId()) return 0;
    queue = wm().queueOf(*window);
  } else {
    queue = myQueueLocked();
    bool known = std::any_of(queue->timers.begin(), queue->timers.end(), [&](const Timer& t) {
      return t.window == nullptr && t.id == id;
    });
    if (!known) id = wm().nextThreadTimer++;
  }
  // Holds the interval between 10 and 0x7FFFFFFF ms: 0 becomes 10, so the timer is not due again
  // at once.
  elapse = std::max(elapse, kMinimumTimer);
  elapse = std::min(elapse, 0x7FFFFFFFu);
  Timer timer{handle, id, elapse, procedure, Clock::now() + std::chrono::milliseconds(elapse)};
  // Window and id together name a timer; setting it again replaces interval and procedure and
  // starts the period anew.
  auto same = std::find_if(queue->timers.begin(), queue->timers.end(), [&](const Timer& t) {
    return t.window == handle && t.id == id;
  });
  if (same != queue->timers.end())
    *same = timer;
  else
    queue->timers.push_back(timer);
  queue->wake.notify_all();
  // 0 means failure to the caller, so a window timer with id 0 reports 1; it is still stored under
  // 0.
  return id != 0 ? id : 1;
}

BOOL KillTimer(HWND handle, UINT_PTR id) {
  Lock lock(wm().mutex);
  std::shared_ptr<CMessageQueue> queue;
  if (handle != nullptr) {
    auto window = wm().find(handle);
    if (!window) return FALSE;
    queue = wm().queueOf(*window);
  } else {
    queue = myQueueLocked();
  }
  auto it = std::find_if(queue->timers.begin(), queue->timers.end(), [&](const Timer& t) {
    return t.window == handle && t.id == id;
  });
  if (it == queue->timers.end()) return FALSE;
  // WM_TIMER is made from this list when a thread looks for messages, so once the entry is gone no
  // more of them are fetched.
  queue->timers.erase(it);
  return TRUE;
}

namespace platform {

std::vector<std::pair<UINT_PTR, UINT>> windowTimers(HWND handle) {
  Lock lock(wm().mutex);
  std::shared_ptr<CMessageQueue> queue;
  if (handle != nullptr) {
    auto window = wm().find(handle);
    if (!window) return {};
    queue = wm().queueOf(*window);
  } else {
    queue = myQueueLocked();
  }
  std::vector<std::pair<UINT_PTR, UINT>> out;
  for (const Timer& t : queue->timers)
    if (t.window == handle) out.emplace_back(t.id, t.interval);
  return out;
}

}  // namespace platform

// ---- Painting ----

namespace {

// A region handle wins over a rectangle; with neither, the area is the whole client area.
CRegion areaOf(const CWindow& window, const RECT* rect, HRGN region) {
  if (region != nullptr) {
    RECT box;
    // The region is reduced to its bounding box, so an L-shaped one also covers the corner it
    // leaves out.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(copy, region, nullptr, RGN_COPY);
    GetRgnBox(copy, &box);
    DeleteObject(copy);
    return CRegion(box);
  }
  if (rect != nullptr) return CRegion(*rect);
  return CRegion(window.clientBounds());
}

// Children are invalidated whole, at every level, whatever the area in the parent. The caller
// holds the lock.
void invalidateTree(CWindow& window, const CRegion& area, bool erase, bool children) {
  wm().invalidate(window, area, erase);
  if (!children) return;
  for (HWND child : window.children)
    if (auto c = wm().find(child)) invalidateTree(*c, CRegion(c->clientBounds()), erase, true);
}

}  // namespace

BOOL InvalidateRect(HWND handle, const RECT* rect, BOOL erase) {
  Lock lock(wm().mutex);
  // A null handle stands for the calling thread's windows, each in full; rect is not used then.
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
    // Validating everything also withdraws the erase request; a partial validation leaves it,
    // since the rest may still wait to be painted.
    window->update.clear();
    window->eraseNeeded = false;
  } else {
    window->update.subtract(*rect);
  }
  return TRUE;
}

// The flags act in a fixed order: invalidate, validate, drop the erase request. So RDW_NOERASE
// also cancels an erase asked for by RDW_ERASE in the same call. RDW_UPDATENOW comes after the
// lock is dropped, because UpdateWindow locks and sends.
BOOL RedrawWindow(HWND handle, const RECT* rect, HRGN region, UINT flags) {
  {
    Lock lock(wm().mutex);
    auto window = wm().find(handle);
    if (!window) return FALSE;
    CRegion area = areaOf(*window, rect, region);
    if (flags & RDW_INVALIDATE)
      invalidateTree(*window, area, (flags & RDW_ERASE) != 0, (flags & RDW_ALLCHILDREN) != 0);
    if (flags & RDW_VALIDATE) window->update.subtract(area);
    if (flags & RDW_NOERASE) window->eraseNeeded = false;
  }
  if (flags & RDW_UPDATENOW) UpdateWindow(handle);
  return TRUE;
}

// Paints at once by sending WM_PAINT past the queue. With an empty region or a hidden parent no
// message goes out, and the call still succeeds.
BOOL UpdateWindow(HWND handle) {
  bool paint;
  {
    Lock lock(wm().mutex);
    auto window = wm().find(handle);
    if (!window) return FALSE;
    paint = !window->update.empty() && wm().reallyVisible(*window);
  }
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

// Takes over the pending update: the region is copied and cleared in one locked step before any
// drawing. What is invalidated during the painting thus lands in a fresh region and brings another
// WM_PAINT.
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
    window->update.clear();
    window->eraseNeeded = false;
    // This reference keeps the surface alive after the lock is dropped, even if the window is
    // destroyed.
    surface = window->surface;
  }
  std::memset(paint, 0, sizeof *paint);
  paint->rcPaint = area.bounds();
  paint->hdc = platform::createDC(surface, handle, area);
  // Sent after the DC exists, because the background is drawn into it. fErase ends up true when an
  // erase was wanted but the procedure answered 0, which leaves the erasing to the painter.
  paint->fErase = erase && !SendMessage(handle, WM_ERASEBKGND,
                                        reinterpret_cast<WPARAM>(paint->hdc), 0);
  return paint->hdc;
}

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
  return platform::createDC(surface, handle, std::nullopt);
}

// Each GetDC makes a DC of its own, so releasing one deletes it.
int ReleaseDC(HWND, HDC dc) { return DeleteDC(dc) ? 1 : 0; }

// ---- Geometry, visibility, text, data ----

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
  // The corner is found from the inside, as the client origin less the window's own insets. That
  // gives screen coordinates for children too, whose rect is relative to the parent.
  POINT origin = wm().clientOrigin(*window);
  RECT in = window->insets();
  origin.x -= in.left;
  origin.y -= in.top;
  *rect = RECT{origin.x, origin.y, origin.x + window->width(), origin.y + window->height()};
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL, DWORD exStyle) {
  if (rect == nullptr) return FALSE;
  // Scroll bars are not counted, since frameInsets covers only frame and caption. A client
  // rectangle of 0, 0, 100, 100 for a captioned WS_THICKFRAME window becomes -4, -27, 104, 104.
  RECT in = platform::frameInsets(style, exStyle);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

namespace {

// Brings the client surface to the client area's size after the window, its
// frame or its scroll bars changed; true when the client size changed (the
// caller sends WM_SIZE with it, outside the lock).
bool syncClientLocked(CWindow& window, bool redraw, SIZE& client) {
  client = SIZE{window.clientWidth(), window.clientHeight()};
  // The surface still has the previous client size, so it serves as the record to compare with.
  const int oldW = window.surface->width(), oldH = window.surface->height();
  if (client.cx == oldW && client.cy == oldH) return false;
  window.surface->resize(static_cast<int>(client.cx), static_cast<int>(client.cy), 0xFFFFFF);
  window.update.intersect(window.clientBounds());
  if (redraw) {
    // Classes that redraw on a size change are painted whole; others only
    // where they grew.
    CRegion exposed(window.clientBounds());
    // Grown from 100 by 50 to 120 by 50, a class without these styles repaints only the strip from
    // x 100 to 120; a window that only shrank has nothing exposed.
    if (!(window.windowClass->style & (CS_HREDRAW | CS_VREDRAW))) exposed.subtract(RECT{0, 0, oldW, oldH});
    wm().invalidate(window, exposed, true);
  }
  return true;
}

}  // namespace

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(handle, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Changes the window under the lock, then sends WM_MOVE and WM_SIZE for what really changed. The
// client size is worked out again in each call, so a frame style set by SetWindowLongPtr takes
// effect here even with SWP_NOMOVE and SWP_NOSIZE.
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
      // Right and bottom go first because they need the old left and top: moving from left 10,
      // right 50 to x 30 makes right 70, and then left 30.
      window->rect.right += x - window->rect.left;
      window->rect.bottom += y - window->rect.top;
      window->rect.left = x;
      window->rect.top = y;
    }
    if (!(flags & SWP_NOSIZE)) {
      window->rect.right = window->rect.left + std::max(width, 0);
      window->rect.bottom = window->rect.top + std::max(height, 0);
    }
    if (!(flags & SWP_NOZORDER)) {
      if (insertAfter == HWND_TOPMOST) window->exStyle |= WS_EX_TOPMOST;
      if (insertAfter == HWND_NOTOPMOST) window->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
    }
    now = window->rect;
    moved = now.left != before.left || now.top != before.top;
    sized = syncClientLocked(*window, (flags & SWP_NOREDRAW) == 0, client);
  }
  if (flags & SWP_SHOWWINDOW) ShowWindow(handle, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindow(handle, SW_HIDE);
  if (moved) SendMessage(handle, WM_MOVE, 0, MAKELPARAM(now.left, now.top));
  if (sized) SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.cx, client.cy));
  return TRUE;
}

// Returns whether the window was visible before, by its own state and not its parents'. Minimizing
// counts as showing: it sets WS_VISIBLE and WS_MINIMIZE together.
BOOL ShowWindow(HWND handle, int command) {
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
    if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED)
      window->style |= WS_MINIMIZE;
    else if (command == SW_RESTORE || command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED)
      window->style &= ~static_cast<DWORD>(WS_MINIMIZE);
    // Children do not become active, and the two commands that show without activating leave the
    // active window as it is.
    if (show && !(window->style & WS_CHILD) && command != SW_SHOWNA &&
        command != SW_SHOWNOACTIVATE)
      wm().active = handle;
    // Painting is held back while a window is hidden, so on the step to shown the window and
    // everything below it are marked for a full repaint.
    if (show && !was)
      invalidateTree(*window, CRegion(window->clientBounds()), true, true);
  }
  if (show != was) SendMessage(handle, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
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
  // Sends only on a real change: disabled before and enabling now, or enabled before and disabling
  // now. The two values are equal in exactly these cases, hence the ==.
  if (wasDisabled == (enable != FALSE)) SendMessage(handle, WM_ENABLE, enable, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND handle) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  return window && !(window->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL SetWindowText(HWND handle, LPCSTR text) {
  // Goes through a message and not straight to the stored text, so that a control's own procedure
  // can react to it.
  return SendMessage(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowText(HWND handle, LPSTR text, int maxCount) {
  if (text == nullptr || maxCount <= 0) return 0;
  // Emptied first, so the caller has a valid string even if the window is gone and nothing
  // answers.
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
  if (!window) return 0;
  // Serves fields of different widths: the old value is widened to LONG_PTR and the new one cut to
  // the field's type. No message is sent and no size is worked out here.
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
  // Indexes from 0 are byte offsets into the extra bytes, and the whole value must fit: with 16
  // extra bytes and a LONG_PTR of 8, index 8 is the last valid one. Others give 0.
  if (index < 0 || static_cast<size_t>(index) + sizeof(LONG_PTR) > window->extra.size()) return 0;
  LONG_PTR old;
  // memcpy, because the offset need not be aligned for a LONG_PTR.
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
  // Looks at direct children only; if two share the id, the one created first is found.
  for (HWND child : window->children)
    if (auto c = wm().find(child); c && c->id == id) return child;
  return nullptr;
}

HWND GetWindow(HWND handle, UINT command) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  if (!window) return nullptr;
  if (command == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
  // The owner is given only while that window exists, so a destroyed owner reads as none.
  if (command == GW_OWNER) return wm().find(window->owner) ? window->owner : nullptr;
  auto parent = wm().find(window->parent);
  // A window without a parent has no list of siblings, so it is its own first and last and has no
  // next or previous.
  if (!parent) return command == GW_HWNDFIRST || command == GW_HWNDLAST ? handle : nullptr;
  const std::vector<HWND>& siblings = parent->children;
  auto self = std::find(siblings.begin(), siblings.end(), handle);
  switch (command) {
    case GW_HWNDFIRST: return siblings.front();
    case GW_HWNDLAST: return siblings.back();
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
  // The name as it was registered, not the lower-case key used for lookups.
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
  // Made at the first call, which takes the lock, so that call must not come from code that holds
  // it. Thread 0 belongs to no real thread: SendMessage runs the desktop's messages on the calling
  // thread, and DestroyWindow refuses it.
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
  if (!IsWindow(handle)) return nullptr;
  return exchangeField(&CWindowManager::active, handle);
}

HWND GetFocus() { return readField(&CWindowManager::focus); }

// The focus is switched before any message goes out, so a handler that asks GetFocus gets the new
// window. The old one hears WM_KILLFOCUS first; each is given the other's handle, and setting the
// same focus again sends nothing.
HWND SetFocus(HWND handle) {
  HWND old;
  {
    Lock lock(wm().mutex);
    if (handle != nullptr && !wm().find(handle)) return nullptr;
    old = wm().focus;
    wm().focus = handle;
  }
  if (old != handle) {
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
  point->x += sign * origin.x;
  point->y += sign * origin.y;
  return TRUE;
}

}  // namespace

BOOL ClientToScreen(HWND handle, LPPOINT point) { return moveByClientOrigin(handle, point, 1); }
BOOL ScreenToClient(HWND handle, LPPOINT point) { return moveByClientOrigin(handle, point, -1); }

// Fixed pixel sizes, apart from the screen's. frameInsets and the drawing of frames both read them
// here, which keeps layout and picture in step. An index not listed gives 0.
int GetSystemMetrics(int index) {
  switch (index) {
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

// ---- Scroll bars ----

namespace {

// Null for any other value, SB_BOTH included; ShowScrollBar and EnableScrollBar split that into
// two calls beforehand.
platform::ScrollBarState* barOf(CWindow& window, int bar) {
  return bar == SB_HORZ || bar == SB_VERT ? &window.bars[bar] : nullptr;
}

// Keeps the position where a full page still fits: for 0 to 99 with a page of 10 the highest is 99
// - 9 = 90, with a page of 0 it is 99. The sums use 64 bits because they can leave the range of
// int.
void clampPosition(platform::ScrollBarState& s) {
  int64_t top = static_cast<int64_t>(s.maximum) - std::max<int64_t>(static_cast<int64_t>(s.page) - 1, 0);
  // A page longer than the range would put top below the minimum, and std::clamp needs its bounds
  // in order.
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
  R result;
  bool resized;
  SIZE client;
  {
    Lock lock(wm().mutex);
    auto window = wm().find(handle);
    if (!window) return failed;
    platform::ScrollBarState* state = barOf(*window, bar);
    if (state == nullptr) return failed;
    // f runs with the lock held, so it must not send messages or call functions that lock. WM_SIZE
    // waits until the block has ended.
    result = f(*window, *state);
    resized = syncClientLocked(*window, true, client);
  }
  if (resized) SendMessage(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.cx, client.cy));
  return result;
}

}  // namespace

int SetScrollPos(HWND handle, int bar, int position, BOOL) {
  return withBar(handle, bar, 0, [&](CWindow&, platform::ScrollBarState& s) {
    int old = s.position;
    s.position = position;
    // The position kept may differ from the one asked for, while the caller gets the old one back.
    clampPosition(s);
    return old;
  });
}

int GetScrollPos(HWND handle, int bar) {
  return withBar(handle, bar, 0, [](CWindow&, platform::ScrollBarState& s) { return s.position; });
}

BOOL SetScrollRange(HWND handle, int bar, int minimum, int maximum, BOOL) {
  // Subtracted in 64 bits, since -2000000000 to 2000000000 would overflow an int; a span above
  // 0x7FFFFFFF is refused.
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
    // Range first, then page, then position, and the clamp last, since each is limited by those
    // before it. Range 0 to 99, page 10 and position 95 end at position 90.
    if (info->fMask & SIF_RANGE) {
      s.minimum = info->nMin;
      s.maximum = std::max(info->nMax, info->nMin);
    }
    // The number of positions with both ends included: 0 to 99 gives 100. A page is cut to this
    // length.
    int64_t span = static_cast<int64_t>(s.maximum) - s.minimum + 1;
    if (info->fMask & SIF_PAGE) s.page = static_cast<UINT>(std::min<int64_t>(info->nPage, span));
    if (info->fMask & SIF_POS) s.position = info->nPos;
    clampPosition(s);
    if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
      // A page that covers the whole range leaves nothing to scroll: for 0 to 99, a page of 99
      // still needs the bar and one of 100 does not. The bar is then hidden, or kept but disabled
      // under SIF_DISABLENOSCROLL.
      bool needed = s.maximum > s.minimum && static_cast<int64_t>(s.page) < span;
      if (needed) {
        showBar(window, bar, true);
        if (info->fMask & SIF_DISABLENOSCROLL) s.disabled = ESB_ENABLE_BOTH;
      } else if (info->fMask & SIF_DISABLENOSCROLL) {
        showBar(window, bar, true);
        s.disabled = ESB_DISABLE_BOTH;
      } else {
        showBar(window, bar, false);
      }
    }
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
    // Both calls run before the results are joined; a && between the calls themselves would skip
    // the vertical bar after a failure.
    BOOL a = ShowScrollBar(handle, SB_HORZ, show);
    BOOL b = ShowScrollBar(handle, SB_VERT, show);
    return a && b;
  }
  return withBar(handle, bar, FALSE, [&](CWindow& window, platform::ScrollBarState& s) {
    // Hiding resets the state, so range, page and position have to be set again once the bar is
    // shown.
    if (!show) s = platform::ScrollBarState{};
    showBar(window, bar, show != FALSE);
    return TRUE;
  });
}

BOOL EnableScrollBar(HWND handle, UINT bar, UINT arrows) {
  if (bar == SB_BOTH) {
    BOOL a = EnableScrollBar(handle, SB_HORZ, arrows);
    BOOL b = EnableScrollBar(handle, SB_VERT, arrows);
    // TRUE if at least one of the bars changed, since a bar already in the wanted state answers
    // FALSE.
    return a || b;
  }
  return withBar(handle, static_cast<int>(bar), FALSE,
                 [&](CWindow&, platform::ScrollBarState& s) {
                   if (s.disabled == (arrows & ESB_DISABLE_BOTH)) return FALSE;
                   s.disabled = arrows & ESB_DISABLE_BOTH;
                   return TRUE;
                 });
}

// ---- Capture, cursors, host input ----

HWND SetCapture(HWND handle) {
  HWND old;
  {
    Lock lock(wm().mutex);
    if (!wm().find(handle)) return nullptr;
    old = wm().capture;
    wm().capture = handle;
  }
  // The window that lost the capture is told after the lock is dropped; taking the capture again
  // for the same window sends nothing.
  if (old != nullptr && old != handle)
    SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(handle));
  return old;
}

BOOL ReleaseCapture() {
  // Cleared before the message goes out, so a handler that asks GetCapture gets null, and one that
  // releases again finds nothing to do.
  HWND old = exchangeField<HWND>(&CWindowManager::capture, nullptr);
  if (old != nullptr) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return readField(&CWindowManager::capture); }

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
  // Only system cursors are known, those named by number and without an instance. The handle is a
  // sum, for example 65536 + 32512 = 98048, and stands for no resource that would need freeing.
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

// Undoes the sum made by LoadCursor: 98048 gives 32512. Null and values outside the range give 0.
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
  // A capture handle whose window no longer exists finds nothing, and the message then goes to the
  // given window.
  if (auto captured = wm().find(wm().capture); captured && followCapture) target = captured;
  POINT at = screenPoint ? POINT{0, 0} : wm().clientOrigin(*target);
  // The point (5, 6) in a window whose client area is at (114, 147) is (119, 153) on the screen,
  // and (19, 53) for a capturing window at (100, 100). A negative coordinate keeps its low 16
  // bits, -3 as 0xFFFD, so the reader must take each word as signed.
  LPARAM point = MAKELPARAM(static_cast<WORD>(screen.x - at.x), static_cast<WORD>(screen.y - at.y));
  postLocked(*wm().queueOf(*target), makeMessage(target->handle, message, wParam, point), true);
  return TRUE;
}

}  // namespace

BOOL postMouseMessage(HWND handle, UINT message, int x, int y, WPARAM keys) {
  return postInput(handle, x, y, true, message, keys, false);
}

// The wheel goes to the given window even while another holds the capture, and its point stays in
// screen coordinates. delta travels in the high word of wParam.
BOOL postMouseWheel(HWND handle, int delta, int x, int y, WPARAM keys) {
  return postInput(handle, x, y, false, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(delta)),
                   true);
}

// The window keeps the ownership, so the pointer is valid only while the window lives and must not
// be deleted. The lock does not cover its use by the caller.
CSurface* windowSurface(HWND handle) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  return window ? window->surface.get() : nullptr;
}

namespace {

// The caption bar: the window's text and the boxes its styles ask for.
void paintCaption(HDC dc, const CWindow& window, const RECT& bar) {
  fillSolid(dc, bar, RGB(255, 255, 255));
  // Moves left as each box is placed, and the title gets what remains. In a bar 23 high that ends
  // at 200, the close box is centred at 200 - 11 - 4 = 185 and the next box is placed from 200 -
  // 31 = 169.
  int right = bar.right;
  const int box = bar.bottom - bar.top;
  const bool topLevel = !(window.style & WS_CHILD);
  if (window.style & WS_SYSMENU) {
    // The close box: a cross.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    int cx = right - box / 2 - 4, cy = bar.top + box / 2;
    MoveToEx(dc, cx - 5, cy - 5, nullptr);
    // LineTo leaves out its end point, so 6 ends the stroke at 5 and makes the cross symmetric.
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
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // DC.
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
void paintNonClient(const CWindow& window, CSurface& out) {
  // With no insets at all the window is client area throughout and nothing is left to draw. The
  // lock is held here, so nothing called below may take it.
  const RECT in = window.insets();
  if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
  HDC dc = createSurfaceDC(out);
  // frame leaves out the scroll bars and is not cut to the window's size, while in has both
  // applied; the difference between them is the room for the bars.
  const RECT frame = frameInsets(window.style, window.exStyle);
  const RECT all{0, 0, window.width(), window.height()};
  const bool captioned = (window.style & WS_CAPTION) == WS_CAPTION;
  int edge = (window.exStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE)
             : (window.exStyle & WS_EX_STATICEDGE) ? GetSystemMetrics(SM_CXBORDER)
                                                    : 0;
  // frameInsets counts the edge in, so it is taken off again: WS_THICKFRAME with WS_EX_CLIENTEDGE
  // gives 6 - 2 = 4.
  const int outer = std::max<int>(frame.left - edge, 0);
  if (outer > 0) {
    // The window's own frame: a dark line outside, the caption's colour
    // within.
    fillSolid(dc, all, captioned || outer > 1 ? RGB(255, 255, 255) : GetSysColor(COLOR_3DFACE));
    frameSolid(dc, all, RGB(100, 100, 100));
  }
  if (captioned) {
    // With that frame and edge the top inset is 6 + 23 = 29, so the caption runs from row 4 to row
    // 27 and the edge takes the 2 rows after it.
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
  // In a window that is too small the insets are cut and may leave no room beyond the frame; the
  // bar is then left out.
  const bool vertical = window.bars[SB_VERT].shown && in.right > frame.right;
  const bool horizontal = window.bars[SB_HORZ].shown && in.bottom > frame.bottom;
  auto bar = [&](const RECT& area, int which) {
    const platform::ScrollBarState& s = window.bars[which];
    // Drawn as disabled when both arrows are off or the window itself is disabled; with a single
    // arrow off the bar still counts as enabled.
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

// The picture of the whole window: its non-client area, its client surface,
// and its shown children drawn over it within the client area.
CSurface composeLocked(const CWindow& window) {
  // Each window is composed into a picture of its own, frame and children included, before its
  // parent cuts it to the client area. The recursion reads the window table, so the lock must be
  // held.
  CSurface out(static_cast<int>(std::max<LONG>(window.width(), 0)), static_cast<int>(std::max<LONG>(window.height(), 0)),
               0xFFFFFF);
  paintNonClient(window, out);
  const RECT in = window.insets();
  const CSurface& client = *window.surface;
  // The smaller of the two sizes, because a style changed since the last SetWindowPos can leave
  // the surface larger or smaller than the client area.
  const int cw = std::min<int>(client.width(), static_cast<int>(window.clientWidth()));
  const int ch = std::min<int>(client.height(), static_cast<int>(window.clientHeight()));
  for (int y = 0; y < ch; ++y)
    for (int x = 0; x < cw; ++x) out.setPixel(static_cast<int>(in.left) + x, static_cast<int>(in.top) + y, client.pixel(x, y));
  const int64_t left = in.left, top = in.top, right = in.left + cw, bottom = in.top + ch;
  // In list order, so a later child covers an earlier one where they overlap.
  for (HWND handle : window.children) {
    auto child = wm().find(handle);
    if (!child || !child->visible()) continue;
    CSurface part = composeLocked(*child);
    for (int y = 0; y < part.height(); ++y)
      for (int x = 0; x < part.width(); ++x) {
        int64_t tx = left + child->rect.left + x, ty = top + child->rect.top + y;
        // Whatever of the child lies outside the client area is dropped, so it cannot cover the
        // frame or the scroll bars.
        if (tx >= left && ty >= top && tx < right && ty < bottom)
          out.setPixel(static_cast<int>(tx), static_cast<int>(ty), part.pixel(x, y));
      }
  }
  return out;
}

// Whether a popup is owned by the window or by a window within it, through
// owners and parents.
bool ownedWithinLocked(const CWindow& popup, HWND window) {
  // Climbs through the parent where there is one, else through the owner, so a list owned by a
  // combo box inside the window counts, and so does a popup owned by such a popup. The limit of 64
  // steps ends the walk if the links form a ring.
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
void overlayOwnedPopupsLocked(const CWindow& window, CSurface& out) {
  const RECT in = window.insets();
  const POINT client = wm().clientOrigin(window);
  // The screen position of the picture's corner: a popup at (130, 180) over a window at (100, 100)
  // is drawn from (30, 80).
  const int64_t originX = client.x - in.left, originY = client.y - in.top;
  for (const auto& popup : wm().all()) {
    // Only windows without a parent are taken, because their rect is in screen coordinates, as the
    // sums below need it.
    if (popup->parent != nullptr || popup.get() == &window || !popup->visible() || popup->destroying ||
        !ownedWithinLocked(*popup, window.handle))
      continue;
    CSurface part = composeLocked(*popup);
    for (int y = 0; y < part.height(); ++y)
      for (int x = 0; x < part.width(); ++x) {
        int64_t tx = popup->rect.left - originX + x, ty = popup->rect.top - originY + y;
        if (tx >= 0 && ty >= 0 && tx < out.width() && ty < out.height())
          out.setPixel(static_cast<int>(tx), static_cast<int>(ty), part.pixel(x, y));
      }
  }
}

}  // namespace

bool composeWindowSurface(HWND handle, CSurface& out) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  if (!window) return false;
  // One lock covers the whole composition, so no window is added, moved or removed halfway. The
  // popups come last and cover the window's children.
  out = composeLocked(*window);
  overlayOwnedPopupsLocked(*window, out);
  return true;
}

bool writeWindowPng(HWND handle, const std::string& path) {
  CSurface composed;
  // The picture is a copy, so the file is written without the lock and other threads are not held
  // up by it.
  if (!composeWindowSurface(handle, composed)) return false;
  return writePng(composed, path);
}

// Only records the link, which GetWindow with GW_OWNER and the popup overlay read; no message is
// sent, and an unknown handle is ignored.
void setWindowOwner(HWND handle, HWND owner) {
  Lock lock(wm().mutex);
  if (auto window = wm().find(handle)) window->owner = owner;
}

}  // namespace platform
