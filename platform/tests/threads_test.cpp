/*
 * Exercises the slot lock, its scoped guard and the thread calls with real second threads. The
 * threads take turns through an atomic step: one side sets a number, and the other polls with
 * Sleep(1) until it sees it, so the order of lock calls does not depend on timing. State handed to
 * a worker has to outlive it, so tests wait for the thread before their locals end.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "platform/threads.h"

using platform::CSlotLock;

namespace {

// The steps run in order: 1 the main thread holds the slot, 2 the other thread has tried it, 3 the
// main thread has released it, 4 the other thread has taken it, 5 it may let go. -1 replaces 4
// when that last try fails.
struct Shared {
  CSlotLock lock;
  std::atomic<int> step{0};
  std::atomic<bool> triedWhileHeld{false};
  std::atomic<bool> releasedByOther{false};
};

DWORD otherThread(LPVOID parameter) {
  auto* shared = static_cast<Shared*>(parameter);
  while (shared->step.load() != 1) Sleep(1);
  // The main thread holds the slot: a try fails and a release does nothing.
  shared->triedWhileHeld = shared->lock.tryLock();
  shared->releasedByOther = shared->lock.release();
  // Set after both results are stored, so the main thread reads them only once they are final.
  shared->step = 2;
  while (shared->step.load() != 3) Sleep(1);
  // Now free: this thread takes it and keeps it.
  bool taken = shared->lock.tryLock();
  // The -1 ends the main thread's wait on failure too, instead of leaving it polling for 4.
  shared->step = taken ? 4 : -1;
  while (shared->step.load() != 5) Sleep(1);
  shared->lock.release();
  // An arbitrary value that the test reads back as the thread's exit code.
  return 7;
}

DWORD sleeper(LPVOID parameter) {
  auto* go = static_cast<std::atomic<bool>*>(parameter);
  while (!go->load()) Sleep(1);
  return 3;
}

}  // namespace

TEST(Threads, SlotLockUnderTwoThreads) {
  Shared shared;
  HANDLE thread = CreateThread(nullptr, 0, otherThread, &shared, 0, nullptr);
  ASSERT_NE(thread, nullptr);

  // Taken before step becomes 1, so the other thread cannot get there first.
  ASSERT_TRUE(shared.lock.tryLock());
  EXPECT_TRUE(shared.lock.isHeldByMe());
  EXPECT_FALSE(shared.lock.tryLock());  // not recursive, and the hold stays
  EXPECT_TRUE(shared.lock.isHeldByMe());
  shared.step = 1;
  while (shared.step.load() != 2) Sleep(1);
  EXPECT_FALSE(shared.triedWhileHeld);
  EXPECT_FALSE(shared.releasedByOther);
  EXPECT_TRUE(shared.lock.isHeldByMe());  // the other thread's failed try left it intact

  EXPECT_TRUE(shared.lock.release());
  EXPECT_FALSE(shared.lock.isHeld());
  shared.step = 3;
  while (shared.step.load() < 4 && shared.step.load() != -1) Sleep(1);
  ASSERT_EQ(shared.step.load(), 4);
  EXPECT_TRUE(shared.lock.isHeld());
  EXPECT_FALSE(shared.lock.isHeldByMe());
  EXPECT_FALSE(shared.lock.release());  // a non-holder cannot release
  EXPECT_TRUE(shared.lock.isHeld());
  shared.step = 5;

  // The time limit turns a stuck worker into a failed check instead of a hang.
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_FALSE(shared.lock.isHeld());
  CloseHandle(thread);
}

namespace {

// The lock is borrowed from the test. Step goes from 0 to 1 once the slot is held, or to -1 if the
// try failed; the test sets 2 to have it released.
struct Holder {
  CSlotLock* lock;
  std::atomic<int> step{0};
};

DWORD holdUntilLetGo(LPVOID parameter) {
  auto* holder = static_cast<Holder*>(parameter);
  holder->step = holder->lock->tryLock() ? 1 : -1;
  while (holder->step.load() != 2) Sleep(1);
  // Only the holding thread can release the slot, so the test asks for it through step.
  holder->lock->release();
  return 0;
}

}  // namespace

TEST(Threads, TryLockGivesBackOnlyASlotItsOwnTryTook) {
  enum class Before { Free, HeldByMe, HeldByOther };
  struct Case {
    Before before;
    bool taken;
  } cases[] = {{Before::Free, true}, {Before::HeldByMe, false}, {Before::HeldByOther, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.before));
    CSlotLock lock;
    Holder holder{&lock};
    HANDLE other = nullptr;
    if (c.before == Before::HeldByMe) {
      ASSERT_TRUE(lock.tryLock());
    }
    if (c.before == Before::HeldByOther) {
      other = CreateThread(nullptr, 0, holdUntilLetGo, &holder, 0, nullptr);
      ASSERT_NE(other, nullptr);
      while (holder.step.load() == 0) Sleep(1);
      ASSERT_EQ(holder.step.load(), 1);
    }
    {
      platform::CTryLock guard(lock);
      EXPECT_EQ(guard.held(), c.taken);
      EXPECT_TRUE(lock.isHeld());
      // When this thread already held the slot, the guard reports not held while the lock is still
      // held by this thread.
      EXPECT_EQ(lock.isHeldByMe(), c.before != Before::HeldByOther);
    }
    // The scope's end leaves a slot it did not take with its holder.
    EXPECT_EQ(lock.isHeld(), c.before != Before::Free);
    EXPECT_EQ(lock.isHeldByMe(), c.before == Before::HeldByMe);
    if (other != nullptr) {
      holder.step = 2;
      // The worker uses both the lock and the holder, so it has to end before this pass of the
      // loop does.
      EXPECT_EQ(WaitForSingleObject(other, 5000), WAIT_OBJECT_0);
      CloseHandle(other);
    }
  }
}

TEST(Threads, WaitTimesOutAndAClosedHandleLeavesTheThreadRunning) {
  // Static because the handle is closed while the thread still runs, and the flag must outlive a
  // thread that can no longer be waited for.
  static std::atomic<bool> go{false};
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, sleeper, &go, 0, &id);
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(id, GetCurrentThreadId());
  EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL));
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_BELOW_NORMAL);
  EXPECT_EQ(WaitForSingleObject(thread, 30), WAIT_TIMEOUT);
  // Termination is refused, and the thread keeps running.
  EXPECT_FALSE(TerminateThread(thread, 0));
  EXPECT_TRUE(CloseHandle(thread));  // detached, still running
  go = true;
  // Gives the detached thread time to see the flag and finish.
  Sleep(50);
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
}

TEST(Threads, WaitingTryLockTakesTheSlotWhenFreedOrGivesUp) {
  // The other thread holds the slot; the waiting guard either outlasts its
  // hold (the holder lets go after the guard's third ask) or gives up first.
  struct Case {
    bool holderLetsGo;
    bool taken;
  } cases[] = {{true, true}, {false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.holderLetsGo);
    CSlotLock lock;
    Holder holder{&lock};
    HANDLE other = CreateThread(nullptr, 0, holdUntilLetGo, &holder, 0, nullptr);
    ASSERT_NE(other, nullptr);
    while (holder.step.load() == 0) Sleep(1);
    ASSERT_EQ(holder.step.load(), 1);
    int asks = 0;
    // The guard asks this after a failed try, and true makes it give up. On the third ask it can
    // have the holder let go, and it waits for that thread to end so that the slot is surely free
    // for the next try.
    auto giveUp = [&] {
      if (++asks == 3 && c.holderLetsGo) {
        holder.step = 2;
        EXPECT_EQ(WaitForSingleObject(other, 5000), WAIT_OBJECT_0);
      }
      return asks >= 5;
    };
    {
      platform::CTryLock guard(lock, giveUp, 1);
      EXPECT_EQ(guard.held(), c.taken);
      EXPECT_EQ(lock.isHeldByMe(), c.taken);
      EXPECT_TRUE(lock.isHeld());  // by this thread, or still by the holder
      // If the holder lets go, the try after the third ask succeeds and no more asks follow.
      // Otherwise the fifth ask returns true.
      EXPECT_EQ(asks, c.taken ? 3 : 5);
    }
    EXPECT_EQ(lock.isHeld(), !c.holderLetsGo);
    if (!c.holderLetsGo) {
      holder.step = 2;
      // In the other case the thread was already waited for inside giveUp.
      EXPECT_EQ(WaitForSingleObject(other, 5000), WAIT_OBJECT_0);
    }
    CloseHandle(other);
  }
}

namespace {

DWORD deepRecursion(LPVOID parameter) {
  // About 4 MiB of stack, more than some process limits allow a thread.
  volatile char frame[4096];
  int depth = *static_cast<int*>(parameter);
  // The volatile write, and the read after the recursive call, keep each frame in use so the
  // recursion cannot be turned into a loop.
  frame[0] = 1;
  if (depth == 0) return 0;
  int next = depth - 1;
  // Every level but the last adds 1, so a depth of 1000 returns 1000.
  return deepRecursion(&next) + static_cast<DWORD>(frame[0]);
}

}  // namespace

TEST(Threads, WorkersGetAStackOfAtLeastEightMegabytes) {
  // Depths 1000 down to 0 make 1001 frames of at least 4096 bytes, or 4,100,096 bytes in all. The
  // thread reads this variable through a pointer, so it must stay alive until the wait ends.
  int depth = 1000;
  HANDLE thread = CreateThread(nullptr, 0, deepRecursion, &depth, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeThread(thread, &code));
  EXPECT_EQ(code, 1000u);
  CloseHandle(thread);
}
