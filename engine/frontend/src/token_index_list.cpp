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
  if (k < runCount_ && runs_[k].position <= position) {
    if (k + 1 == runCount_ || position < runs_[k + 1].position) return runs_[k].first + (position - runs_[k].position);
    if (k + 2 == runCount_ || position < runs_[k + 2].position) {
      ++k;
      hint.store(k, std::memory_order_relaxed);
      return runs_[k].first + (position - runs_[k].position);
    }
  }
  k = runHolding(position);
  hint.store(k, std::memory_order_relaxed);
  return runs_[k].first + (position - runs_[k].position);
}

int32_t CTokenIndexList::runHolding(int32_t position) const noexcept {
  // The last run that starts at or before the position.
  return static_cast<int32_t>(std::upper_bound(runs_, runs_ + runCount_, position,
                                               [](int32_t p, const SRun& r) { return p < r.position; }) -
                              runs_) -
         1;
}

void CTokenIndexList::startRun(int index) {
  if (runCount_ == 0) {
    first_ = index;
    runCount_ = 1;
  } else {
    if (runCount_ == 1) {
      SRun* runs = allocateRuns(4);
      runs[0] = {0, first_};
      runs_ = runs;
    } else if (runCount_ == roomOf(runs_)) {
      growRuns(runCount_ * 2);
    }
    runs_[runCount_++] = {size_, index};
  }
  ++size_;
}

void CTokenIndexList::growRuns(int32_t room) {
  SRun* runs = allocateRuns(room);
  std::memcpy(runs, runs_, static_cast<size_t>(runCount_) * sizeof(SRun));
  freeRuns(runs_);
  runs_ = runs;
}

void CTokenIndexList::appendIndices(const int* from, const int* to) {
  // The runs after the append, counted first so that a block is made once.
  int32_t runs = runCount_;
  bool continues = runCount_ != 0;
  int expected = continues ? nextInRun() : 0;
  for (const int* p = from; p != to; ++p) {
    if (!continues || *p != expected) ++runs;
    continues = true;
    expected = *p + 1;
  }
  if (runs <= 1) {
    // One run: the first index may start it, the rest continue it.
    if (runCount_ == 0) {
      first_ = *from;
      runCount_ = 1;
    }
    size_ += static_cast<int32_t>(to - from);
    return;
  }
  SRun* block = runs_;
  if (runCount_ <= 1 || roomOf(runs_) < runs) {
    block = allocateRuns(runs);
    if (runCount_ == 1) block[0] = {0, first_};
    if (runCount_ > 1) {
      std::memcpy(block, runs_, static_cast<size_t>(runCount_) * sizeof(SRun));
      freeRuns(runs_);
    }
  }
  int32_t count = runCount_;
  int32_t size = size_;
  for (; from != to; ++from, ++size)
    if (count == 0 || *from != block[count - 1].first + (size - block[count - 1].position)) block[count++] = {size, *from};
  runs_ = block;
  runCount_ = count;
  size_ = size;
}

void CTokenIndexList::appendRange(const CTokenIndexList& source, size_t from, size_t to) {
  if (from >= to) return;
  if (&source == this) {
    const CTokenIndexList copy(source);
    appendRange(copy, from, to);
    return;
  }
  if (source.runCount_ <= 1) {
    appendRun(source.first_ + static_cast<int>(from), static_cast<int32_t>(to - from));
    return;
  }
  const auto end = static_cast<int32_t>(to);
  auto position = static_cast<int32_t>(from);
  for (int32_t k = source.runHolding(position); position < end; ++k) {
    const int32_t runEnd = k + 1 < source.runCount_ ? source.runs_[k + 1].position : source.size_;
    const int32_t stop = runEnd < end ? runEnd : end;
    appendRun(source.runs_[k].first + (position - source.runs_[k].position), stop - position);
    position = stop;
  }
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
