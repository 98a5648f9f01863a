#include "frontend/unit_memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <mutex>

#include "frontend/large_block.h"

#if defined(__SANITIZE_ADDRESS__)
#define PLOTRA_UNIT_HEAP_IS_GENERAL 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLOTRA_UNIT_HEAP_IS_GENERAL 1
#endif
#endif

#ifdef PLOTRA_UNIT_HEAP_IS_GENERAL

void* allocateUnitMemory(size_t bytes) { return ::operator new(bytes); }
void freeUnitMemory(void* block, size_t) noexcept { ::operator delete(block); }
void* growUnitMemory(void*, size_t, size_t) noexcept { return nullptr; }
void handUnitBlocksBack() noexcept {}

#else

namespace {

constexpr size_t kFineLimit = 256;  // classes 16 bytes apart up to here
constexpr int kFineClasses = static_cast<int>(kFineLimit / 16);
constexpr int kDoublingShift = 8;  // log2 of kFineLimit
constexpr int kDoublings = 8;      // then four classes a doubling, up to
constexpr size_t kLargest = kFineLimit << kDoublings;  // 64 KB
constexpr int kClasses = kFineClasses + 4 * kDoublings;
constexpr size_t kChunkBytes = size_t{2} << 20;  // a huge page
constexpr size_t kSpanBytes = size_t{256} << 10;  // what a thread takes at a time
// The heap starts small: its first chunks take pages as their blocks touch
// them. A huge page is backed whole at its first touch, and a span mapped
// ahead is resident whole, so a small analysis (or a process that only
// makes a few elements) would pay 2 MB or 256 KB for the few blocks it
// uses. The chunks after these, once the heap holds a few megabytes, are
// asked for huge pages and their spans mapped ahead: a fault per 2 MB
// instead of per 4 KB, and fewer TLB misses over a large model.
constexpr size_t kSmallHeapChunks = 4;
// How many classes up a request may take a free block from.
constexpr int kNeighbourClasses = 2;

// The class of a size up to kLargest: 16, 32, ... 256, then 320, 384, 448,
// 512, 640, ... 64 KB, at most a quarter more than asked.
constexpr int sizeClass(size_t bytes) {
  if (bytes <= kFineLimit) return bytes == 0 ? 0 : static_cast<int>((bytes + 15) / 16) - 1;
  const int shift = std::bit_width(bytes - 1) - 1;  // 2^shift < bytes <= 2^(shift + 1)
  const size_t step = size_t{1} << (shift - 2);
  const int quarter = static_cast<int>((bytes - (size_t{1} << shift) + step - 1) / step) - 1;
  return kFineClasses + 4 * (shift - kDoublingShift) + quarter;
}

constexpr size_t classBytes(int sizeClass) {
  if (sizeClass < kFineClasses) return static_cast<size_t>(sizeClass + 1) * 16;
  const int shift = kDoublingShift + (sizeClass - kFineClasses) / 4;
  const int quarter = (sizeClass - kFineClasses) % 4;
  return (size_t{1} << shift) + static_cast<size_t>(quarter + 1) * (size_t{1} << (shift - 2));
}

// A block of a class a request took from one of the next classes up leaves
// a rest that is a whole block of a class of its own.
constexpr bool restsAreClassBlocks() {
  for (int smaller = 0; smaller < kClasses; ++smaller) {
    for (int larger = smaller + 1; larger <= smaller + kNeighbourClasses && larger < kClasses; ++larger) {
      const size_t rest = classBytes(larger) - classBytes(smaller);
      if (classBytes(sizeClass(rest)) != rest) return false;
    }
  }
  return true;
}
static_assert(restsAreClassBlocks());

// A free block. The free lists of ended threads wait in a list of lists:
// the first block of each list points to the next list.
struct SFreeBlock {
  SFreeBlock* next;
  SFreeBlock* nextList;
};

struct SSpan {
  char* next = nullptr;
  char* end = nullptr;
  bool mapped = false;  // its pages mapped ahead

  void* take(size_t bytes) {
    if (static_cast<size_t>(end - next) < bytes) return nullptr;
    void* block = next;
    next += bytes;
    return block;
  }
  // A block from the span; when it does not fit, what is left is dropped
  // for a span from renew(), as often as needed (a span an ended thread
  // left may be small).
  template <class Renew>
  void* takeRenewing(size_t bytes, Renew renew) {
    void* block = take(bytes);
    while (block == nullptr) {
      *this = renew();
      block = take(bytes);
    }
    return block;
  }
};

// The rest of a span an ended thread left, kept in the span itself.
struct SLeftSpan {
  char* end;
  SLeftSpan* next;
};

// A 2 MB block aligned to 2 MB, which the kernel may back with one huge page
// when asked.
char* mapChunk(bool hugePage) {
  const size_t mapped = 2 * kChunkBytes;
  void* area = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) throw std::bad_alloc();
  const uintptr_t begin = reinterpret_cast<uintptr_t>(area);
  const uintptr_t aligned = (begin + kChunkBytes - 1) & ~(kChunkBytes - 1);
  if (aligned > begin) munmap(area, aligned - begin);
  const uintptr_t end = begin + mapped;
  if (end > aligned + kChunkBytes) munmap(reinterpret_cast<void*>(aligned + kChunkBytes), end - aligned - kChunkBytes);
  if (hugePage) madvise(reinterpret_cast<void*>(aligned), kChunkBytes, MADV_HUGEPAGE);  // only advice: may fail
  return reinterpret_cast<char*>(aligned);
}

// What the threads share: the chunk being handed out in spans, the free
// lists and spans of the threads that have ended, and the blocks of threads
// whose own lists are gone. Nothing in it allocates, so a block can be
// given back while a thread or the process ends.
class CSharedStore {
 public:
  // A fresh span for a thread, its pages mapped once the heap is large.
  SSpan takeSpan() {
    SSpan span;
    bool large;
    {
      std::lock_guard<std::mutex> hold(lock_);
      span = carveSpan();
      large = chunksMapped_ > kSmallHeapChunks;
    }
    if (large) populatePages(span.next, static_cast<size_t>(span.end - span.next));
    span.mapped = large;
    return span;
  }

  // Takes the lists and the span of an ending thread.
  void takeOver(SFreeBlock* (&lists)[kClasses], SSpan& span) noexcept {
    std::lock_guard<std::mutex> hold(lock_);
    for (int c = 0; c < kClasses; ++c) {
      if (lists[c] != nullptr) pushList(c, lists[c]);
      lists[c] = nullptr;
    }
    keepLeft(span);
    span = {};
  }

  // Takes a living thread's free lists; it keeps its span.
  void takeLists(SFreeBlock* (&lists)[kClasses]) noexcept {
    std::lock_guard<std::mutex> hold(lock_);
    for (int c = 0; c < kClasses; ++c) {
      if (lists[c] != nullptr) pushList(c, lists[c]);
      lists[c] = nullptr;
    }
  }

  // Whether lists of ended threads wait for the class; only a hint.
  bool hasList(int sizeClass) const { return waiting_[sizeClass].load(std::memory_order_relaxed) > 0; }

  // A whole waiting list of the class, or null.
  SFreeBlock* takeList(int sizeClass) noexcept {
    std::lock_guard<std::mutex> hold(lock_);
    return popList(sizeClass);
  }

  // One block, for a thread whose own lists are gone.
  void* allocate(int sizeClass) {
    std::lock_guard<std::mutex> hold(lock_);
    if (SFreeBlock* list = popList(sizeClass)) {
      if (list->next != nullptr) pushList(sizeClass, list->next);
      return list;
    }
    return closedSpan_.takeRenewing(classBytes(sizeClass), [this] { return carveSpan(); });
  }

  // One block, from a thread whose own lists are gone.
  void free(void* block, int sizeClass) noexcept {
    auto* freed = static_cast<SFreeBlock*>(block);
    freed->next = nullptr;
    std::lock_guard<std::mutex> hold(lock_);
    pushList(sizeClass, freed);
  }

 private:
  SSpan carveSpan() {
    if (leftSpans_ != nullptr) {
      SLeftSpan* left = leftSpans_;
      leftSpans_ = left->next;
      return {reinterpret_cast<char*>(left), left->end};
    }
    if (chunk_.next == chunk_.end) {
      char* chunk = mapChunk(chunksMapped_++ >= kSmallHeapChunks);
      chunk_ = {chunk, chunk + kChunkBytes};
    }
    const SSpan span{chunk_.next, chunk_.next + kSpanBytes};
    chunk_.next = span.end;
    return span;
  }

  // Keeps what is left of a span for the next thread that needs one. Blocks
  // are carved in multiples of 16 bytes, which the note needs.
  void keepLeft(const SSpan& span) noexcept {
    if (span.next == span.end) return;
    auto* left = reinterpret_cast<SLeftSpan*>(span.next);
    *left = {span.end, leftSpans_};
    leftSpans_ = left;
  }

  SFreeBlock* popList(int sizeClass) noexcept {
    SFreeBlock* list = lists_[sizeClass];
    if (list == nullptr) return nullptr;
    lists_[sizeClass] = list->nextList;
    waiting_[sizeClass].fetch_sub(1, std::memory_order_relaxed);
    return list;
  }

  void pushList(int sizeClass, SFreeBlock* list) noexcept {
    list->nextList = lists_[sizeClass];
    lists_[sizeClass] = list;
    waiting_[sizeClass].fetch_add(1, std::memory_order_relaxed);
  }

  std::mutex lock_;
  SFreeBlock* lists_[kClasses] = {};
  std::atomic<int> waiting_[kClasses] = {};
  SLeftSpan* leftSpans_ = nullptr;
  SSpan chunk_;
  SSpan closedSpan_;
  size_t chunksMapped_ = 0;
};

// Never destroyed: blocks may be freed while the process ends.
CSharedStore& sharedStore() {
  static CSharedStore* store = new CSharedStore;
  return *store;
}

// A thread's own lists and span. Trivially destructible, so it stays usable
// after the closer below has handed its contents over at the thread's end.
struct SThreadHeap {
  SFreeBlock* lists[kClasses] = {};
  SSpan span;
  bool started = false;
  bool closed = false;
};

thread_local SThreadHeap threadHeap;

// Hands the thread's lists and span to the shared store when the thread ends.
struct SThreadHeapCloser {
  ~SThreadHeapCloser() {
    sharedStore().takeOver(threadHeap.lists, threadHeap.span);
    threadHeap.closed = true;
  }
  void arm() {}
};

thread_local SThreadHeapCloser threadHeapCloser;

// Registers the closer with the thread at the thread's first block, taken
// or given back: a thread that only frees what others made keeps lists too.
[[gnu::noinline]] void startThreadHeap(SThreadHeap& heap) {
  threadHeapCloser.arm();
  heap.started = true;
}

// What is left of the thread's span when a block does not fit goes to the
// free lists, as blocks of the largest classes that fit, before a fresh
// span is taken, when the span's pages were mapped ahead: dropped, the rest
// would stay resident and unused (1.5 % of a large heap). The rest of a
// span of a small heap is dropped, its pages never touched.
void keepSpanRest(SThreadHeap& heap) noexcept {
  SSpan& span = heap.span;
  while (static_cast<size_t>(span.end - span.next) >= 16) {
    const size_t left = std::min(static_cast<size_t>(span.end - span.next), kLargest);
    int restClass = ::sizeClass(left);
    if (classBytes(restClass) > left) --restClass;
    auto* rest = reinterpret_cast<SFreeBlock*>(span.next);
    rest->next = heap.lists[restClass];
    heap.lists[restClass] = rest;
    span.next += classBytes(restClass);
  }
}

[[gnu::noinline]] void* allocateSlowly(SThreadHeap& heap, int sizeClass) {
  CSharedStore& store = sharedStore();
  if (heap.closed) return store.allocate(sizeClass);
  if (!heap.started) startThreadHeap(heap);
  if (store.hasList(sizeClass)) {
    if (SFreeBlock* list = store.takeList(sizeClass)) {
      heap.lists[sizeClass] = list->next;
      return list;
    }
  }
  // A free block of one of the next classes up serves before fresh memory:
  // blocks a pass gave back (a function body's units once it is classified)
  // would otherwise wait for a request of their own size only. The block
  // is cut to the smaller class, and its rest goes to the list of its own
  // class: kept with the block, it would be lost for good, as the block is
  // given back with the smaller size (up to a tenth of a heap).
  for (int larger = sizeClass + 1; larger <= sizeClass + kNeighbourClasses && larger < kClasses; ++larger) {
    if (SFreeBlock* block = heap.lists[larger]) {
      heap.lists[larger] = block->next;
      const size_t kept = classBytes(sizeClass);
      const int restClass = ::sizeClass(classBytes(larger) - kept);
      auto* rest = reinterpret_cast<SFreeBlock*>(reinterpret_cast<char*>(block) + kept);
      rest->next = heap.lists[restClass];
      heap.lists[restClass] = rest;
      return block;
    }
  }
  const size_t bytes = classBytes(sizeClass);
  if (heap.span.mapped && static_cast<size_t>(heap.span.end - heap.span.next) < bytes) keepSpanRest(heap);
  return heap.span.takeRenewing(bytes, [&store] { return store.takeSpan(); });
}

// Blocks from this size on (a large file's token vectors and unit lists)
// are mapped on their own and unmapped when freed. From the general heap,
// the allocator would keep the pages of such a block once it is freed and
// serve smaller blocks from them: a vector that grows by copying leaves its
// old block's pages behind, resident until the process ends.
constexpr size_t kMappedLeast = size_t{1} << 20;

size_t mappedBytes(size_t bytes) {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) & ~(page - 1);
}

}  // namespace

void handUnitBlocksBack() noexcept {
  SThreadHeap& heap = threadHeap;
  if (heap.closed || !heap.started) return;
  sharedStore().takeLists(heap.lists);
}

void* allocateUnitMemory(size_t bytes) {
  if (bytes >= kMappedLeast) {
    void* block = mmap(nullptr, mappedBytes(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) throw std::bad_alloc();
    return block;
  }
  if (bytes > kLargest) return ::operator new(bytes);
  const int sizeClass = ::sizeClass(bytes);
  SThreadHeap& heap = threadHeap;
  if (SFreeBlock* block = heap.lists[sizeClass]) {
    heap.lists[sizeClass] = block->next;
    return block;
  }
  return allocateSlowly(heap, sizeClass);
}

void* growUnitMemory(void* block, size_t bytes, size_t larger) noexcept {
  if (block == nullptr || bytes < kMappedLeast || larger <= bytes) return nullptr;
  void* grown = mremap(block, mappedBytes(bytes), mappedBytes(larger), MREMAP_MAYMOVE);
  return grown == MAP_FAILED ? nullptr : grown;
}

void freeUnitMemory(void* block, size_t bytes) noexcept {
  if (block == nullptr) return;
  if (bytes >= kMappedLeast) {
    munmap(block, mappedBytes(bytes));
    return;
  }
  if (bytes > kLargest) {
    ::operator delete(block);
    return;
  }
  const int sizeClass = ::sizeClass(bytes);
  SThreadHeap& heap = threadHeap;
  if (heap.closed) {
    sharedStore().free(block, sizeClass);
    return;
  }
  if (!heap.started) startThreadHeap(heap);
  auto* freed = static_cast<SFreeBlock*>(block);
  freed->next = heap.lists[sizeClass];
  heap.lists[sizeClass] = freed;
}

#endif
