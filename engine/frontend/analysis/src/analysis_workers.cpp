/*
 * Runs a callback over item numbers from 0 on background threads that keep a bounded distance
 * ahead of the consumer. Workers claim numbers under the mutex, analyse unlocked and mark them
 * done; the consumer calls waitFor for an item, then taken to move the window on.
 */
#include "analysis/analysis_workers.h"

#include <algorithm>
#include <utility>

#include "platform/threads.h"

CAnalysisWorkers::CAnalysisWorkers(size_t count, unsigned threads, std::function<void(size_t)> analyse)
    : analyse_(std::move(analyse)), count_(count), ahead_(kAhead * std::max(threads, 1U)), done_(count, false) {
  for (unsigned n = 0; n < threads; ++n) {
    DWORD id = 0;
    // As the engine's own worker: the analysis gives way to the IDE.
    if (HANDLE thread = CreateThread(nullptr, 0, &CAnalysisWorkers::entry, this, 0, &id); thread != nullptr) {
      SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL);
      threads_.push_back(thread);
    }
  }
  // Without a thread, the items are analysed as they are waited for.
}

CAnalysisWorkers::~CAnalysisWorkers() {
  // Must precede the joins, or a worker waiting for the window to move would never wake. An item
  // already being analysed is finished first.
  stop();
  for (HANDLE thread : threads_) {
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
  }
}

DWORD CAnalysisWorkers::entry(LPVOID workers) {
  static_cast<CAnalysisWorkers*>(workers)->run();
  return 0;
}

void CAnalysisWorkers::run() {
  for (;;) {
    size_t item = 0;
    {
      std::unique_lock<std::mutex> hold(mutex_);
      // With taken_ 2 and ahead_ 8, item 9 may be claimed, but 10 waits until taken(2) raises the
      // limit to 11.
      changed_.wait(hold, [this] { return stopped_ || next_ >= count_ || next_ < taken_ + ahead_; });
      if (stopped_ || next_ >= count_) return;
      item = next_++;
    }
    analyse_(item);
    {
      std::lock_guard<std::mutex> hold(mutex_);
      done_[item] = true;
    }
    changed_.notify_all();
  }
}

void CAnalysisWorkers::waitFor(size_t item) {
  std::unique_lock<std::mutex> hold(mutex_);
  // Without threads, items must be waited for in order from 0; a repeated wait finds done_ already
  // set.
  if (threads_.empty() && next_ == item) {
    // No thread could be started: the pass's thread analyses the item.
    ++next_;
    hold.unlock();
    analyse_(item);
    hold.lock();
    done_[item] = true;
  }
  changed_.wait(hold, [&] { return done_[item]; });
}

void CAnalysisWorkers::taken(size_t item) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    taken_ = item + 1;
  }
  changed_.notify_all();
}

void CAnalysisWorkers::stop() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stopped_ = true;
  }
  changed_.notify_all();
}
