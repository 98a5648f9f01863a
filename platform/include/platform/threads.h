// Threads, waits and the one-slot lock.
//
// A thread cannot be killed safely here: TerminateThread refuses, and a caller
// whose wait runs out leaves the thread detached and must not free what it uses.
#pragma once

#include <atomic>
#include <functional>

#include "platform/win32.h"

typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID parameter);

// Starts a thread with a stack of the given size but at least 8 MiB. The
// handle stays valid until CloseHandle, which lets a still running thread go
// on, detached. Suspended creation is not offered: the thread starts at once.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, size_t stackSize,
                    LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD creationFlags,
                    LPDWORD threadId);
// WAIT_OBJECT_0 once the thread has ended, WAIT_TIMEOUT when it still runs
// after the given milliseconds (INFINITE waits for ever), WAIT_FAILED for a
// handle that is not a thread.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
BOOL CloseHandle(HANDLE handle);
// Best effort: the priority is kept and mapped to a nice value where the
// system allows; never an error for a valid thread.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// Always FALSE: threads are never killed. The caller leaves the thread running.
BOOL TerminateThread(HANDLE thread, DWORD exitCode);
void Sleep(DWORD milliseconds);
DWORD GetCurrentThreadId();
// Milliseconds since an arbitrary start, wrapping as on the platform.
DWORD GetTickCount();

namespace platform {

// A lock with one slot, taken only by trying once without waiting.
//  - tryLock takes the free slot for the calling thread; a failed try changes
//    nothing, in particular not the holder's hold (also when the holder itself
//    tries again: the slot is not recursive);
//  - release gives the slot back only when the calling thread holds it;
//  - destruction while held is allowed.
class CSlotLock {
 public:
  CSlotLock() = default;
  CSlotLock(const CSlotLock&) = delete;
  CSlotLock& operator=(const CSlotLock&) = delete;

  bool tryLock();
  // True when the calling thread held the slot and gave it back.
  bool release();
  bool isHeld() const { return owner_.load(std::memory_order_acquire) != 0; }
  bool isHeldByMe() const;

 private:
  std::atomic<DWORD> owner_{0};
};

// A hold of a slot for the time of a scope: held() says whether it was taken,
// and only a slot this guard took is given back when the scope ends. A slot
// already held, by another thread or by this one, is left to its holder.
// The one-argument form tries once; the waiting form tries again every
// retryMs milliseconds until the slot is taken or giveUp, asked before each
// wait, says to stop.
class CTryLock {
 public:
  explicit CTryLock(CSlotLock& lock) : lock_(lock), held_(!lock.isHeld() && lock.tryLock()) {}
  CTryLock(CSlotLock& lock, const std::function<bool()>& giveUp, DWORD retryMs) : lock_(lock), held_(false) {
    while (!(held_ = !lock.isHeld() && lock.tryLock()) && !giveUp()) Sleep(retryMs);
  }
  ~CTryLock() {
    if (held_) lock_.release();
  }
  CTryLock(const CTryLock&) = delete;
  CTryLock& operator=(const CTryLock&) = delete;

  bool held() const { return held_; }

 private:
  CSlotLock& lock_;
  bool held_;
};

}  // namespace platform
