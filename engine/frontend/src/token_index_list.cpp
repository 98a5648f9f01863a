/*
 * Keeps a list of token indices as runs of consecutive numbers, where a run records the list
 * position it starts at and the index that stands there. An empty list is a zero word and a single
 * run fits in the word itself; from two runs on, the word leads to a block on the unit heap.
 * Appending extends the last run while the indices go up by one and otherwise starts a new run,
 * growing a full block. Reading finds the run that holds a position and adds the distance from its
 * start.
 */
#include "frontend/token_index_list.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <utility>

#include "frontend/unit_memory.h"

CTokenIndexList::SBlock* CTokenIndexList::allocateBlock(int32_t room) {
  static_assert(sizeof(SBlock) == 2 * sizeof(SRun));
  auto* block = static_cast<SBlock*>(
      allocateUnitMemory(sizeof(SBlock) + static_cast<size_t>(room) * sizeof(SRun)));
  *block = {0, 0, room, 0};
  return block;
}

// The size given back is computed from room, so room has to keep the value allocateBlock stored.
void CTokenIndexList::freeBlock(SBlock* block) noexcept {
  freeUnitMemory(block, sizeof(SBlock) + static_cast<size_t>(block->room) * sizeof(SRun));
}

CTokenIndexList::CTokenIndexList(const CTokenIndexList& other) : word_(other.word_) {
  if (!other.inBlock()) return;
  const SBlock& source = *other.block();
  // The copy has room for exactly its runs, so the next new run makes it grow.
  SBlock* copy = allocateBlock(source.runCount);
  copy->size = source.size;
  copy->runCount = source.runCount;
  std::memcpy(copy->runs(), source.runs(), static_cast<size_t>(source.runCount) * sizeof(SRun));
  setBlock(copy);
}

CTokenIndexList& CTokenIndexList::operator=(const CTokenIndexList& other) {
  if (this != &other) {
    CTokenIndexList copy(other);
    swap(copy);
  }
  return *this;
}

int CTokenIndexList::indexInRuns(int32_t position) const noexcept {
  // Readers mostly walk a list in order, so the run found last (kept in the
  // block's header) is tried first, then the one after it, before a search.
  // The header is shared by readers on several threads: the hint is only a
  // hint, read and written whole.
  SBlock& b = *block();
  const SRun* runs = b.runs();
  std::atomic_ref<int32_t> hint(b.hint);
  int32_t k = hint.load(std::memory_order_relaxed);
  // resize can cut runs and leave the hint past the last one, so it is checked against runCount
  // before a run is read through it.
  if (k < b.runCount && runs[k].position <= position) {
    if (k + 1 == b.runCount || position < runs[k + 1].position) return runs[k].first + (position - runs[k].position);
    if (k + 2 == b.runCount || position < runs[k + 2].position) {
      ++k;
      hint.store(k, std::memory_order_relaxed);
      return runs[k].first + (position - runs[k].position);
    }
  }
  k = runHolding(b, position);
  hint.store(k, std::memory_order_relaxed);
  // With runs {0, 10} and {3, 50}, position 4 lies in the second and gives 50 + (4 - 3) = 51.
  return runs[k].first + (position - runs[k].position);
}

int32_t CTokenIndexList::runHolding(const SBlock& block, int32_t position) noexcept {
  // The last run that starts at or before the position.
  const SRun* runs = block.runs();
  // The first run starts at position 0, so a position of 0 or more never gives -1. Starts 0, 3, 7
  // and position 5 give bound 2, hence run 1.
  return static_cast<int32_t>(std::upper_bound(runs, runs + block.runCount, position,
                                               [](int32_t p, const SRun& r) { return p < r.position; }) -
                              runs) -
         1;
}

// Growing frees the old block, so references into it must be fetched again afterwards. An empty
// list gets a block without runs, which the caller has to fill.
void CTokenIndexList::moveToBlock(int32_t room) {
  if (inBlock()) {
    SBlock* old = block();
    if (old->room >= room) return;
    SBlock* grown = allocateBlock(room);
    grown->size = old->size;
    grown->runCount = old->runCount;
    std::memcpy(grown->runs(), old->runs(), static_cast<size_t>(old->runCount) * sizeof(SRun));
    freeBlock(old);
    setBlock(grown);
    return;
  }
  SBlock* made = allocateBlock(room);
  if (word_ != 0) {
    made->size = inlineSize();
    made->runCount = 1;
    made->runs()[0] = {0, inlineFirst()};
  }
  setBlock(made);
}

void CTokenIndexList::pushElsewhere(int index) {
  if (word_ == 0) {
    setInline(index, 1);
    return;
  }
  if (inBlock()) {
    SBlock& b = *block();
    const SRun& last = b.runs()[b.runCount - 1];
    if (index == last.first + (b.size - last.position)) {
      ++b.size;
      return;
    }
    if (b.runCount == b.room) moveToBlock(b.runCount * 2);
  } else {
    moveToBlock(4);
  }
  SBlock& b = *block();
  b.runs()[b.runCount++] = {b.size, index};
  ++b.size;
}

// count must be at least 1: push_back adds the first index and settles the list's form, then the
// other count - 1 lengthen the run that now ends it.
void CTokenIndexList::appendRun(int first, int32_t count) {
  push_back(first);
  if (inBlock()) block()->size += count - 1;
  else word_ += static_cast<uint64_t>(count - 1) * kOneMore;
}

void CTokenIndexList::appendIndices(const int* from, const int* to) {
  // The runs after the append, counted first so that a block is made once.
  const auto added = static_cast<int32_t>(to - from);
  int32_t runCount = 0;
  int expected = 0;
  if (inBlock()) {
    const SBlock& b = *block();
    const SRun& last = b.runs()[b.runCount - 1];
    runCount = b.runCount;
    expected = last.first + (b.size - last.position);
  } else if (word_ != 0) {
    runCount = 1;
    expected = inlineFirst() + inlineSize();
  }
  int32_t runs = runCount;
  bool continues = runCount != 0;
  for (const int* p = from; p != to; ++p) {
    if (!continues || *p != expected) ++runs;
    continues = true;
    expected = *p + 1;
  }
  // A block holds two runs or more, so it never gets here, where adding to word_ would spoil its
  // pointer. Appending 7, 8, 20 to the inline 5, 6 counts two runs and goes on to a block with {0,
  // 5} and {4, 20}.
  if (runs <= 1) {
    // One run: the first index may start it, the rest continue it.
    if (word_ == 0) setInline(*from, added);
    else word_ += static_cast<uint64_t>(added) * kOneMore;
    return;
  }
  moveToBlock(runs);
  SBlock& b = *block();
  SRun* block = b.runs();
  int32_t count = b.runCount;
  int32_t size = b.size;
  for (; from != to; ++from, ++size)
    if (count == 0 || *from != block[count - 1].first + (size - block[count - 1].position)) block[count++] = {size, *from};
  b.runCount = count;
  b.size = size;
}

void CTokenIndexList::appendRange(const CTokenIndexList& source, size_t from, size_t to) {
  if (from >= to) return;
  // Appending may free the very block being read, so a list is appended to itself from a copy.
  if (&source == this) {
    const CTokenIndexList copy(source);
    appendRange(copy, from, to);
    return;
  }
  if (!source.inBlock()) {
    appendRun(source.inlineFirst() + static_cast<int>(from), static_cast<int32_t>(to - from));
    return;
  }
  const SBlock& b = *source.block();
  const SRun* runs = b.runs();
  const auto end = static_cast<int32_t>(to);
  auto position = static_cast<int32_t>(from);
  // With runs {0, 10} and {3, 50} and size 6, the range 2 to 5 appends 12 alone, then 50 and 51.
  for (int32_t k = runHolding(b, position); position < end; ++k) {
    const int32_t runEnd = k + 1 < b.runCount ? runs[k + 1].position : b.size;
    const int32_t stop = runEnd < end ? runEnd : end;
    appendRun(runs[k].first + (position - runs[k].position), stop - position);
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
  if (!inBlock()) {
    setInline(inlineFirst(), static_cast<int32_t>(count));
    return;
  }
  // Drop the runs that start at or past the new end.
  SBlock& b = *block();
  int32_t kept = b.runCount;
  while (kept > 1 && b.runs()[kept - 1].position >= static_cast<int32_t>(count)) --kept;
  // A single run goes back into the word, the form operator== relies on; its first index is read
  // before the block is freed.
  if (kept == 1) {
    const int first = b.runs()[0].first;
    freeBlock(&b);
    setInline(first, static_cast<int32_t>(count));
    return;
  }
  b.runCount = kept;
  b.size = static_cast<int32_t>(count);
}

bool CTokenIndexList::operator==(const CTokenIndexList& other) const noexcept {
  // A list in a block has at least two runs and an inline one at most one, so lists of different
  // forms differ, and so do their words.
  if (!inBlock() || !other.inBlock()) return word_ == other.word_;
  const SBlock& a = *block();
  const SBlock& b = *other.block();
  if (a.size != b.size || a.runCount != b.runCount) return false;
  for (int32_t k = 0; k < a.runCount; ++k)
    if (a.runs()[k].position != b.runs()[k].position || a.runs()[k].first != b.runs()[k].first) return false;
  return true;
}
