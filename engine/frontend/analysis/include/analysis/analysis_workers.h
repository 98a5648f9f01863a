// The analysis workers of one pass: threads, one per core and at most one a
// file, that analyse the pass's files side by side, while the pass's own
// thread takes each analysis in (commits it) in the order of the project's
// files. Files are handed out in that order, at most kAhead files a
// thread ahead of the last one taken in, so that analyses waiting for
// their turn hold little memory. The window grows with the threads: a file
// that takes long (one that reads a library's headers first, which the
// files after it wait for and take over) holds the walk's turn, and the
// threads that are done with the files after it go on past it rather
// than wait.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/win32.h"

class CAnalysisWorkers {
 public:
  static constexpr size_t kAhead = 64;

  // Starts the threads; analyse(item) runs on one of them for every item
  // from 0 to count - 1.
  CAnalysisWorkers(size_t count, unsigned threads, std::function<void(size_t item)> analyse);
  // Stops handing out items and waits for the threads (each ends the
  // analysis it runs, which gives way to the pass's stop flag).
  ~CAnalysisWorkers();
  CAnalysisWorkers(const CAnalysisWorkers&) = delete;
  CAnalysisWorkers& operator=(const CAnalysisWorkers&) = delete;

  // The pass's thread: waits until the item's analysis has ended.
  void waitFor(size_t item);
  // The pass's thread: the item's analysis is taken in (or dropped); the
  // next item is the one it waits for next.
  void taken(size_t item);
  // No more items are handed out, and no worker waits for an earlier one.
  void stop();

 private:
  static DWORD entry(LPVOID workers);
  void run();

  std::function<void(size_t)> analyse_;
  std::vector<HANDLE> threads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  size_t count_;
  size_t ahead_;  // the files handed out past the last one taken in, at most
  size_t next_ = 0;      // the next item to hand out
  size_t taken_ = 0;     // the items before it are taken in
  bool stopped_ = false;
  std::vector<bool> done_;
};
