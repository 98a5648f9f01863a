#include "platform/threads.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// What a thread handle points at. The running thread keeps its own reference,
// so CloseHandle on a thread that still runs leaves it running safely.
struct ThreadObject {
  static constexpr uint32_t kMagic = 0x54485244;  // "THRD"
  uint32_t magic = kMagic;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  DWORD exitCode = 0;
  DWORD id = 0;
  pid_t systemId = 0;
  int priority = THREAD_PRIORITY_NORMAL;
  bool suspended = false;
  std::shared_ptr<ThreadObject> self;  // the handle's reference
};

thread_local DWORD tlsThreadId = 0;
std::atomic<DWORD> nextThreadId{1};

ThreadObject* asThread(HANDLE handle) {
  auto* object = static_cast<ThreadObject*>(handle);
  if (object == nullptr || handle == INVALID_HANDLE_VALUE || object->magic != ThreadObject::kMagic)
    return nullptr;
  return object;
}

int niceFor(int priority) {
  if (priority <= THREAD_PRIORITY_LOWEST) return 10;
  if (priority == THREAD_PRIORITY_BELOW_NORMAL) return 5;
  return 0;
}

void applyPriority(pid_t systemId, int priority) {
  if (systemId != 0) setpriority(PRIO_PROCESS, static_cast<id_t>(systemId), niceFor(priority));
}

}  // namespace

DWORD GetCurrentThreadId() {
  if (tlsThreadId == 0) tlsThreadId = nextThreadId.fetch_add(1);
  return tlsThreadId;
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
  if (start == nullptr) return nullptr;
  auto object = std::make_shared<ThreadObject>();
  object->self = object;
  object->id = nextThreadId.fetch_add(1);
  if (threadId) *threadId = object->id;
  std::shared_ptr<ThreadObject> running = object;
  std::thread([running, start, parameter]() {
    tlsThreadId = running->id;
    {
      std::lock_guard<std::mutex> lock(running->mutex);
      running->systemId = static_cast<pid_t>(::syscall(SYS_gettid));
      applyPriority(running->systemId, running->priority);
    }
    DWORD code = start(parameter);
    std::lock_guard<std::mutex> lock(running->mutex);
    running->exitCode = code;
    running->done = true;
    running->ended.notify_all();
  }).detach();
  (void)creationFlags;
  return object.get();
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  ThreadObject* object = asThread(handle);
  if (object == nullptr) return WAIT_FAILED;
  std::unique_lock<std::mutex> lock(object->mutex);
  if (milliseconds == INFINITE) {
    object->ended.wait(lock, [object] { return object->done; });
    return WAIT_OBJECT_0;
  }
  bool done = object->ended.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                     [object] { return object->done; });
  return done ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  ThreadObject* object = asThread(thread);
  if (object == nullptr || exitCode == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(object->mutex);
  *exitCode = object->done ? object->exitCode : 259 /* STILL_ACTIVE */;
  return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
  ThreadObject* object = asThread(handle);
  if (object == nullptr) return FALSE;
  std::shared_ptr<ThreadObject> keep;
  {
    std::lock_guard<std::mutex> lock(object->mutex);
    object->magic = 0;
    keep = std::move(object->self);
  }
  return TRUE;  // keep's release frees the object once the thread has ended too
}

BOOL SetThreadPriority(HANDLE thread, int priority) {
  ThreadObject* object = asThread(thread);
  if (object == nullptr) return FALSE;
  std::lock_guard<std::mutex> lock(object->mutex);
  object->priority = priority;
  if (!object->done) applyPriority(object->systemId, priority);
  return TRUE;
}

int GetThreadPriority(HANDLE thread) {
  ThreadObject* object = asThread(thread);
  if (object == nullptr) return THREAD_PRIORITY_ERROR_RETURN;
  std::lock_guard<std::mutex> lock(object->mutex);
  return object->priority;
}

BOOL TerminateThread(HANDLE, DWORD) { return FALSE; }

void Sleep(DWORD milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD GetTickCount() {
  using namespace std::chrono;
  return static_cast<DWORD>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace platform {

bool CSlotLock::tryLock() {
  DWORD expected = 0;
  return owner_.compare_exchange_strong(expected, GetCurrentThreadId(), std::memory_order_acq_rel);
}

bool CSlotLock::release() {
  DWORD me = GetCurrentThreadId();
  return owner_.compare_exchange_strong(me, 0, std::memory_order_acq_rel);
}

bool CSlotLock::isHeldByMe() const {
  return owner_.load(std::memory_order_acquire) == GetCurrentThreadId();
}

}  // namespace platform
