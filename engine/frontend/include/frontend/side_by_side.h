// Work of many independent items shared out over the cores for the length
// of one call: the steps between a pass's analysis and the first paint of
// its model (the model's parent links, the Macro views' sorts) each walk
// hundreds of thousands of elements, one subtree apart from the next.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

// Calls work(item) once for every item from 0 to count - 1, in no set
// order, on this thread and up to threads - 1 threads of the call's own (0:
// one per core), and returns when every item is done. Fewer threads start
// when the items are few or the system gives no more; this thread alone
// works through them when none starts. The first exception an item threw
// is thrown again here, once every thread has ended; the items not begun by
// then are left undone.
template <class Work>
void forEachSideBySide(size_t count, const Work& work, unsigned threads = 0) {
  if (count == 0) return;
  // The system is asked for its cores once: the answer is read from a file.
  static const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const size_t helpers = std::min<size_t>(threads == 0 ? cores : threads, count) - 1;
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr failure;
  std::mutex failureMutex;
  auto run = [&] {
    for (size_t item = next++; item < count && !failed.load(); item = next++) {
      try {
        work(item);
      } catch (...) {
        std::lock_guard<std::mutex> lock(failureMutex);
        if (failure == nullptr) failure = std::current_exception();
        failed = true;
      }
    }
  };
  std::vector<std::thread> started;
  started.reserve(helpers);
  for (size_t n = 0; n < helpers; ++n) {
    try {
      started.emplace_back(run);
    } catch (const std::system_error&) {
      break;  // the threads started so far and this one do the rest
    }
  }
  run();
  for (std::thread& thread : started) thread.join();
  if (failure != nullptr) std::rethrow_exception(failure);
}
