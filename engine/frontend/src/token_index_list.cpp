#include "frontend/token_index_list.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "frontend/unit_memory.h"

CTokenIndexList::SRun* CTokenIndexList::allocateRuns(int32_t room) {
  auto* block = static_cast<SRun*>(allocateUnitMemory((static_cast<size_t>(room) + 1) * sizeof(SRun)));
  block[0] = {room, 0};
  return block + 1;
}

void CTokenIndexList::freeRuns(SRun* runs) noexcept {
  freeUnitMemory(runs - 1, (static_cast<size_t>(roomOf(runs)) + 1) * sizeof(SRun));
}

CTokenIndexList::CTokenIndexList(const CTokenIndexList& other)
    : size_(other.size_), runCount_(other.runCount_), first_(0) {
  if (runCount_ <= 1) {
    first_ = other.first_;
    return;
  }
  runs_ = allocateRuns(runCount_);
  std::memcpy(runs_, other.runs_, static_cast<size_t>(runCount_) * sizeof(SRun));
}

CTokenIndexList& CTokenIndexList::operator=(const CTokenIndexList& other) {
  if (this != &other) {
    CTokenIndexList copy(other);
    swap(copy);
  }
  return *this;
}

void CTokenIndexList::swap(CTokenIndexList& other) noexcept {
  // The union is swapped as its widest member.
  SRun* runs;
  std::memcpy(&runs, &runs_, sizeof runs);
  std::memcpy(&runs_, &other.runs_, sizeof runs);
  std::memcpy(&other.runs_, &runs, sizeof runs);
  std::swap(size_, other.size_);
  std::swap(runCount_, other.runCount_);
}

int CTokenIndexList::indexInRuns(int32_t position) const noexcept {
  // Readers mostly walk a list in order, so the run found last (kept in the
  // block's header, beside its room) is tried first, then the one after it,
  // before a search. The header is shared by readers on several threads:
  // it is only a hint, read and written whole.
  std::atomic_ref<int32_t> hint(runs_[-1].first);
  int32_t k = hint.load(std::memory_order_relaxed);
  auto holds = [&](int32_t r) {
    return r < runCount_ && runs_[r].position <= position && (r + 1 == runCount_ || position < runs_[r + 1].position);
  };
  if (!holds(k)) {
    if (holds(k + 1)) {
      ++k;
    } else {
      // The last run that starts at or before the position.
      k = static_cast<int32_t>(std::upper_bound(runs_, runs_ + runCount_, position,
                                                [](int32_t p, const SRun& r) { return p < r.position; }) -
                               runs_) -
          1;
    }
    hint.store(k, std::memory_order_relaxed);
  }
  return runs_[k].first + (position - runs_[k].position);
}

void CTokenIndexList::push_back(int index) {
  if (runCount_ == 0) {
    first_ = index;
    runCount_ = 1;
  } else if (index != lastRunFirst() + (size_ - lastRunPosition())) {
    // A new run.
    if (runCount_ == 1) {
      SRun* runs = allocateRuns(4);
      runs[0] = {0, first_};
      runs_ = runs;
    } else if (runCount_ == roomOf(runs_)) {
      SRun* runs = allocateRuns(runCount_ * 2);
      std::memcpy(runs, runs_, static_cast<size_t>(runCount_) * sizeof(SRun));
      freeRuns(runs_);
      runs_ = runs;
    }
    runs_[runCount_++] = {size_, index};
  }
  ++size_;
}

void CTokenIndexList::appendRange(const CTokenIndexList& source, size_t from, size_t to) {
  for (size_t position = from; position < to; ++position) push_back(source[position]);
}

void CTokenIndexList::resize(size_t count) {
  if (count >= size()) {
    while (size() < count) push_back(0);
    return;
  }
  if (count == 0) {
    clear();
    return;
  }
  if (runCount_ > 1) {
    // Drop the runs that start at or past the new end.
    int32_t kept = runCount_;
    while (kept > 1 && runs_[kept - 1].position >= static_cast<int32_t>(count)) --kept;
    if (kept == 1) {
      const int32_t first = runs_[0].first;
      freeRuns(runs_);
      first_ = first;
    }
    runCount_ = kept;
  }
  size_ = static_cast<int32_t>(count);
}

bool CTokenIndexList::operator==(const CTokenIndexList& other) const noexcept {
  if (size_ != other.size_ || runCount_ != other.runCount_) return false;
  if (runCount_ <= 1) return runCount_ == 0 || first_ == other.first_;
  for (int32_t k = 0; k < runCount_; ++k)
    if (runs_[k].position != other.runs_[k].position || runs_[k].first != other.runs_[k].first) return false;
  return true;
}
