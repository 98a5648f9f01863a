/*
 * Maps the Win32 thread calls onto detached pthreads, and adds sleeping, a millisecond tick and a
 * lock that remembers its owner. A thread handle is a raw pointer to an object kept alive by two
 * references, the handle's own and the running thread's; CloseHandle drops the first, the end of
 * the thread the second. The object's mutex guards its state, and since no thread is joined,
 * waiters learn of the end through its done flag and condition variable. Thread ids come from one
 * counter that starts at 1, which leaves 0 to mean a thread without an id or a free slot lock.
 */
#include "platform/threads.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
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
  // CloseHandle zeroes this, so asThread turns the closed handle down while a running thread still
  // keeps the object in memory.
  uint32_t magic = kMagic;
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  DWORD exitCode = 0;
  DWORD id = 0;
  // 0 until the thread has started and stored its kernel id; until then SetThreadPriority only
  // records the priority.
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

// Priorities above normal share nice 0 with normal, since going below 0 usually needs privileges
// on Linux.
int niceFor(int priority) {
  if (priority <= THREAD_PRIORITY_LOWEST) return 10;
  if (priority == THREAD_PRIORITY_BELOW_NORMAL) return 5;
  return 0;
}

void applyPriority(pid_t systemId, int priority) {
  // On Linux, PRIO_PROCESS with a kernel thread id changes that one thread.
  if (systemId != 0) setpriority(PRIO_PROCESS, static_cast<id_t>(systemId), niceFor(priority));
}

}  // namespace

DWORD GetCurrentThreadId() {
  // Threads not made by CreateThread get their id at their first call; runThread sets it
  // beforehand for the others, so it equals the id their creator was given.
  if (tlsThreadId == 0) tlsThreadId = nextThreadId.fetch_add(1);
  return tlsThreadId;
}

namespace {

// A thread's stack: what the caller asks, but never less than the 8 MiB the
// engine's workers are written for (the declaration parser alone may use up
// to 1 MiB), whatever the process's own limit says.
constexpr size_t kMinimumStack = size_t{8} << 20;

struct StartArguments {
  std::shared_ptr<ThreadObject> object;
  LPTHREAD_START_ROUTINE start;
  LPVOID parameter;
};

void* runThread(void* raw) {
  std::unique_ptr<StartArguments> arguments(static_cast<StartArguments*>(raw));
  const std::shared_ptr<ThreadObject>& running = arguments->object;
  tlsThreadId = running->id;
  {
    // The same mutex as in SetThreadPriority: a priority set before this point is applied here,
    // and a later call finds systemId filled in and applies its own.
    std::lock_guard<std::mutex> lock(running->mutex);
    running->systemId = static_cast<pid_t>(::syscall(SYS_gettid));
    applyPriority(running->systemId, running->priority);
  }
  DWORD code = arguments->start(arguments->parameter);
  // Declared after arguments, so destroyed before it: the mutex is unlocked before arguments drops
  // what may be the last reference to the object that holds it.
  std::lock_guard<std::mutex> lock(running->mutex);
  running->exitCode = code;
  running->done = true;
  running->ended.notify_all();
  return nullptr;
}

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, size_t stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD, LPDWORD threadId) {
  if (start == nullptr) return nullptr;
  auto object = std::make_shared<ThreadObject>();
  object->self = object;
  object->id = nextThreadId.fetch_add(1);
  auto arguments = std::make_unique<StartArguments>(StartArguments{object, start, parameter});
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // A request of 1 MiB becomes 8 MiB, one of 16 MiB stays.
  pthread_attr_setstacksize(&attributes, std::max(stackSize, kMinimumStack));
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  int failed = pthread_create(&thread, &attributes, runThread, arguments.get());
  pthread_attr_destroy(&attributes);
  if (failed != 0) return nullptr;
  // The new thread may already have freed the arguments, so they must not be touched here; object
  // is a separate reference that serves the lines below.
  arguments.release();  // the thread owns them now
  if (threadId) *threadId = object->id;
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
  // With 0 milliseconds this only polls the done flag.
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
  // Filled under the lock but released after it, at the end of the function: freeing the object
  // inside the block would destroy a mutex that is still locked.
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
  // GetThreadPriority returns this value and not the nice level, so priorities that share a nice
  // level stay distinct.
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
  // The cast keeps the low 32 bits, so the count wraps after 2^32 ms, about 49.7 days; differences
  // should be taken in unsigned arithmetic.
  return static_cast<DWORD>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

namespace platform {

// Takes the lock if the owner is 0 and does not wait otherwise. It is not recursive: a second
// tryLock by the holder returns false too.
bool CSlotLock::tryLock() {
  DWORD expected = 0;
  return owner_.compare_exchange_strong(expected, GetCurrentThreadId(), std::memory_order_acq_rel);
}

// Succeeds only for the holder. A failed exchange writes the real owner into me, which is a local
// copy.
bool CSlotLock::release() {
  DWORD me = GetCurrentThreadId();
  return owner_.compare_exchange_strong(me, 0, std::memory_order_acq_rel);
}

bool CSlotLock::isHeldByMe() const {
  return owner_.load(std::memory_order_acquire) == GetCurrentThreadId();
}

}  // namespace platform
