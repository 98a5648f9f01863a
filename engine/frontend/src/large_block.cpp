#include "frontend/large_block.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {

// Gives the advice for the whole units (a power of two of bytes) within
// the block, when the block spans at least the given number of units.
void adviseWholeUnits(const void* data, size_t bytes, uintptr_t unit, size_t least, int advice) {
  if (data == nullptr || bytes < least * unit) return;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(data) + unit - 1) & ~(unit - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(unit - 1);
  if (begin < end) madvise(reinterpret_cast<void*>(begin), end - begin, advice);
}

uintptr_t pageSize() {
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  return page;
}

}  // namespace

void adviseHugePages(const void* data, size_t bytes) {
  adviseWholeUnits(data, bytes, uintptr_t{2} << 20, 2, MADV_HUGEPAGE);
}

void populatePages(const void* data, size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  adviseWholeUnits(data, bytes, pageSize(), 4, MADV_POPULATE_WRITE);
#else
  (void)data;
  (void)bytes;
#endif
}

void giveBackPages(const void* data, size_t bytes) { adviseWholeUnits(data, bytes, pageSize(), 4, MADV_DONTNEED); }

void giveBackFreeHeap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}
