/*
 * Checks forEachSideBySide from inside the work it runs: counters show that each item runs once,
 * and that an exception arrives only after running items end.
 */
#include "frontend/side_by_side.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(SideBySide, EveryItemIsDoneOnceWhateverTheThreads) {
  // Includes no items at all and more threads than items (3 on 8).
  const struct {
    size_t count;
    unsigned threads;  // 0: one per core
  } cases[] = {{0, 0}, {1, 0}, {3, 8}, {1000, 0}, {1000, 1}, {1000, 4}};
  for (const auto& c : cases) {
    // Atomic, since an item run twice at once could lose a plain increment.
    std::vector<std::atomic<int>> done(c.count);
    forEachSideBySide(c.count, [&done](size_t item) { ++done[item]; }, c.threads);
    for (size_t item = 0; item < c.count; ++item)
      EXPECT_EQ(done[item].load(), 1) << "item " << item << " of " << c.count << ", threads " << c.threads;
  }
}

TEST(SideBySide, AnItemsExceptionComesOutOnceNoItemRuns) {
  std::atomic<int> running{0};
  const auto work = [&running](size_t item) {
    ++running;
    // Keeps other items in flight when item 5 throws, so an early return would likely show in the
    // count.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    --running;
    // Thrown after the decrement, or running would end at 1.
    if (item == 5) throw std::runtime_error("item 5");
  };
  EXPECT_THROW(forEachSideBySide(64, work, 4), std::runtime_error);
  EXPECT_EQ(running.load(), 0);
}

}  // namespace
