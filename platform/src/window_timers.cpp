// Timers: WM_TIMER messages and timer procedures.
#include <algorithm>
#include <vector>

#include "platform/threads.h"
#include "platform/window.h"
#include "window_manager.h"

using platform::Clock;
using platform::CMessageQueue;
using platform::Timer;
using namespace platform::window_detail;

namespace {

// Keeps each thread's timers in its message queue, where a timer is known by its window and id
// together. No thread runs for them: the message loop compares due times and makes WM_TIMER when a
// message is taken. Setting, killing and listing a timer therefore only edit or read that list
// under the manager's mutex.
constexpr UINT kMinimumTimer = 10;

}  // namespace

UINT_PTR SetTimer(HWND handle, UINT_PTR id, UINT elapse, TIMERPROC procedure) {
  Lock lock(wm().mutex);
  std::shared_ptr<CMessageQueue> queue;
  if (handle != nullptr) {
    auto window = wm().find(handle);
    // A window's timer can be set only from the window's own thread; KillTimer has no such check.
    if (!window || window->thread != GetCurrentThreadId()) return 0;
    queue = wm().queueOf(*window);
  } else {
    queue = myQueueLocked();
    bool known = std::any_of(queue->timers.begin(), queue->timers.end(), [&](const Timer& t) {
      return t.window == nullptr && t.id == id;
    });
    // Without a window, an unknown id is replaced by a fresh number. Asking for 42 when no such
    // timer exists returns another id, and that one must be kept for KillTimer.
    if (!known) id = wm().nextThreadTimer++;
  }
  // The interval is held between 10 and 0x7FFFFFFF milliseconds, so 0 becomes 10.
  elapse = std::max(elapse, kMinimumTimer);
  elapse = std::min(elapse, 0x7FFFFFFFu);
  Timer timer{handle, id, elapse, procedure, Clock::now() + std::chrono::milliseconds(elapse)};
  auto same = std::find_if(queue->timers.begin(), queue->timers.end(), [&](const Timer& t) {
    return t.window == handle && t.id == id;
  });
  // Setting a timer again replaces interval and procedure in place and starts the wait anew.
  if (same != queue->timers.end())
    *same = timer;
  else
    queue->timers.push_back(timer);
  queue->wake.notify_all();
  // 0 stands for failure, so a window timer with id 0 reports 1, though it is stored and killed
  // under 0.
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
  // No WM_TIMER made from this list needs sweeping out of the posted messages, as it is built only
  // when taken.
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
  // Intervals are those kept after the limits in SetTimer: one set to 1 reads back as 10.
  for (const Timer& t : queue->timers)
    if (t.window == handle) out.emplace_back(t.id, t.interval);
  return out;
}

}  // namespace platform
