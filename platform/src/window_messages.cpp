// Sending, posting and taking messages: the queue of each thread.
#include <algorithm>

#include "platform/threads.h"
#include "platform/window.h"
#include "window_manager.h"

using platform::Clock;
using platform::CMessageQueue;
using platform::SentMessage;
using platform::Timer;
using namespace platform::window_detail;

namespace platform::window_detail {

// Carries messages between threads through one queue per thread, guarded by the window manager's
// mutex. Posting appends to the target's queue and wakes it, while sending to another thread's
// window leaves a shared record there and waits until that thread has answered. GetMessage and
// PeekMessage go through peekLocked, which first answers sent messages, then looks at posted ones,
// the quit flag, windows to paint and due timers. Functions ending in Locked expect the mutex to
// be held; it is released around window procedures, so queue state may have changed after one ran.
bool isAncestor(HWND ancestor, HWND handle) {
  for (auto w = wm().find(handle); w; w = wm().find(w->parent))
    if (w->parent == ancestor) return true;
  return false;
}

// Time and cursor position are those of this call: the moment of posting for posted messages, but
// the moment of taking for quit, paint and timer messages, which peekLocked builds on demand.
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

void postLocked(CMessageQueue& queue, const MSG& message, bool input) {
  queue.posted.push_back(platform::PostedMessage{message, input});
  queue.wake.notify_all();
}

std::shared_ptr<CMessageQueue> myQueueLocked() { return wm().queue(GetCurrentThreadId()); }

}  // namespace platform::window_detail

namespace {

// Reads the procedure under the lock and calls it once the block has released it, since procedures
// call back into functions that take the same mutex. Callers must not hold the lock. A window that
// is gone answers 0.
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
  while (!queue.sent.empty()) {
    auto sent = queue.sent.front();
    // The entry leaves the queue before the lock is released, so a nested call cannot handle it
    // twice; the local shared pointer keeps it alive.
    queue.sent.pop_front();
    lock.unlock();
    LRESULT result = callProcedure(sent->message.hwnd, sent->message.message,
                                   sent->message.wParam, sent->message.lParam);
    lock.lock();
    // Result and done are written with the lock held again, so the sender's loop in SendMessage
    // cannot see done without its result.
    sent->result = result;
    sent->done = true;
    sent->sender->wake.notify_all();
  }
}

// Bounds of 0 and 0 let any message number through; otherwise both ends are included. A window
// filter also takes messages of its descendants.
bool matches(const MSG& m, HWND filter, UINT minimum, UINT maximum) {
  if (filter != nullptr && m.hwnd != filter && !isAncestor(filter, m.hwnd)) return false;
  if (minimum == 0 && maximum == 0) return true;
  return m.message >= minimum && m.message <= maximum;
}

// The window of this thread that wants a WM_PAINT, if any.
HWND paintPendingLocked(const CMessageQueue& queue, HWND filter) {
  for (const auto& window : wm().windowsOf(queue.thread))
    if (!window->update.empty() && wm().reallyVisible(*window) &&
        (filter == nullptr || window->handle == filter || isAncestor(filter, window->handle)))
      return window->handle;
  return nullptr;
}

// Picks the timer that has been due longest, so a short interval cannot starve a longer one. The
// pointer leads into the queue's own list and holds only while the lock is kept and the list
// unchanged.
Timer* dueTimerLocked(CMessageQueue& queue, HWND filter, Clock::time_point now) {
  Timer* due = nullptr;
  for (Timer& t : queue.timers)
    if (t.due <= now && (filter == nullptr || t.window == filter) && (!due || t.due < due->due))
      due = &t;
  return due;
}

// The lock is held on entry and on return but may be released in between. out is written only when
// the result is true.
bool peekLocked(Lock& lock, CMessageQueue& queue, MSG* out, HWND filter, UINT minimum,
                UINT maximum, bool remove) {
  handleSentLocked(lock, queue);
  for (size_t i = 0; i < queue.posted.size(); ++i) {
    if (!matches(queue.posted[i].message, filter, minimum, maximum)) continue;
    *out = queue.posted[i].message;
    bool input = queue.posted[i].input;
    if (remove) {
      queue.posted.erase(queue.posted.begin() + static_cast<long>(i));
      bool mouse = out->message >= WM_MOUSEFIRST && out->message <= WM_MOUSELAST &&
                   out->message != WM_MOUSEWHEEL;
      // Removing a mouse input message while no window has the capture first sends WM_SETCURSOR to
      // its window. Messages from PostMessage carry a false input flag and skip this.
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
  // Quit is a flag rather than a queued message, so it shows only after no posted message matched,
  // and never to a call filtered by window.
  if (queue.quit && filter == nullptr && (wantsAll || (WM_QUIT >= minimum && WM_QUIT <= maximum))) {
    *out = makeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0);
    if (remove) queue.quit = false;
    return true;
  }
  // WM_PAINT is made from the update region and remove changes nothing here: it comes back until
  // the region is emptied, as BeginPaint or ValidateRect do.
  if (wantsAll || (WM_PAINT >= minimum && WM_PAINT <= maximum))
    if (HWND window = paintPendingLocked(queue, filter)) {
      *out = makeMessage(window, WM_PAINT, 0, 0);
      return true;
    }
  if (wantsAll || (WM_TIMER >= minimum && WM_TIMER <= maximum)) {
    Clock::time_point now = Clock::now();
    if (Timer* t = dueTimerLocked(queue, filter, now)) {
      *out = makeMessage(t->window, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->procedure));
      // Counts from now, not from the old due time, so missed ticks merge: with interval 100, a
      // timer due at 1000 but taken at 1350 gives one message and is next due at 1450.
      if (remove) t->due = now + std::chrono::milliseconds(t->interval);
      return true;
    }
  }
  return false;
}

// Must name the same sources peekLocked reads; a source added only there would leave a waiting
// thread asleep.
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
  // A timer's time only ends one sleep; the loop ends on work or on the limit, which also covers
  // spurious wakes.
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

}  // namespace

LRESULT SendMessage(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  Lock lock(wm().mutex);
  auto window = wm().find(handle);
  if (!window) return 0;
  DWORD me = GetCurrentThreadId();
  // Called directly on this thread, ahead of anything still queued. The lock goes first because
  // callProcedure takes it again.
  if (window->thread == me || window->thread == 0) {
    lock.unlock();
    return callProcedure(handle, message, wParam, lParam);
  }
  auto target = wm().queueOf(*window);
  auto mine = myQueueLocked();
  auto sent = std::make_shared<SentMessage>();
  sent->message = makeMessage(handle, message, wParam, lParam);
  sent->sender = mine;
  target->sent.push_back(sent);
  target->wake.notify_all();
  while (!sent->done) {
    // While waiting, this thread still answers what others send it; without this, two threads
    // sending to each other would wait forever.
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
  postLocked(*wm().queue(thread), makeMessage(nullptr, message, wParam, lParam), false);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  Lock lock(wm().mutex);
  auto queue = myQueueLocked();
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
  // Comes before the check for a null window, because a timer set without a window has a null hwnd
  // and is reached only through its procedure, which peekLocked put into lParam.
  if (message->message == WM_TIMER && message->lParam != 0) {
    reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam,
                                                 GetTickCount());
    return 0;
  }
  if (message->hwnd == nullptr) return 0;
  return callProcedure(message->hwnd, message->message, message->wParam, message->lParam);
}

namespace platform {

size_t pumpMessages() {
  size_t count = 0;
  MSG message;
  while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Taking WM_QUIT lowered the flag, so it is raised again with the same exit code for an
      // outer loop, or for the test in pumpMessagesFor. WM_QUIT is not counted.
      PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    TranslateMessage(&message);
    DispatchMessage(&message);
    ++count;
  }
  return count;
}

size_t pumpMessagesFor(DWORD milliseconds) {
  Clock::time_point limit = Clock::now() + std::chrono::milliseconds(milliseconds);
  size_t count = 0;
  for (;;) {
    // Pumps before looking at the limit, so even 0 milliseconds handles what is waiting. The lock
    // is taken only afterwards, as pumpMessages locks for itself.
    count += pumpMessages();
    Lock lock(wm().mutex);
    auto queue = myQueueLocked();
    if (queue->quit || Clock::now() >= limit) return count;
    waitLocked(lock, *queue, limit);
  }
}

}  // namespace platform
