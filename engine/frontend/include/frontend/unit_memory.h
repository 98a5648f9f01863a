// The memory of the unit trees, the token vectors and the code model: the
// units' token lists and children arrays, their detail records, the class
// records. A large file's analysis makes a few hundred thousand of these
// blocks, and from the general heap every first touch of a fresh 4 KB page
// is a fault of its own, a third of the analysis' time. The unit heap takes
// them from 2 MB blocks the kernel is asked to back with huge pages, a fault
// per 2 MB, and keeps them in size classes 16 bytes apart up to 256 bytes,
// then four a doubling up to 64 KB. Each thread allocates from and frees to
// its own lists, without a lock; what a thread holds when it ends goes to a
// shared store the next threads take from. The memory stays with the heap
// for the next analysis; none goes back to the system. Larger blocks (a
// large file's token vector), whose sizes vary from file to file and which
// size classes would hold apart, and every block in an address-sanitizer
// build (which must see each block), come from the general heap.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

// A block of at least the given size, aligned to 16 bytes; throws
// std::bad_alloc when the system has no memory left.
void* allocateUnitMemory(size_t bytes);
// Gives back a block of allocateUnitMemory, with the size it was asked for.
void freeUnitMemory(void* block, size_t bytes) noexcept;

// The allocator of the unit trees' containers. It has no state: every
// instance frees what any other allocated.
template <class T>
struct CUnitAllocator {
  using value_type = T;

  CUnitAllocator() noexcept = default;
  template <class U>
  CUnitAllocator(const CUnitAllocator<U>&) noexcept {}

  T* allocate(size_t count) {
    static_assert(alignof(T) <= 16, "the unit heap aligns to 16 bytes");
    if (count > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(allocateUnitMemory(count * sizeof(T)));
  }
  void deallocate(T* block, size_t count) noexcept { freeUnitMemory(block, count * sizeof(T)); }

  template <class U>
  bool operator==(const CUnitAllocator<U>&) const noexcept {
    return true;
  }
};

// A list of units, such as a unit's children or a file's units.
class CSourceUnit;
using UnitList = std::vector<CSourceUnit, CUnitAllocator<CSourceUnit>>;

// The base of an object that lives on the unit heap: new and delete of the
// class and of every class derived from it go there (delete through a virtual
// destructor passes the size of the object's own class).
struct SUnitHeapObject {
  static void* operator new(size_t bytes) { return allocateUnitMemory(bytes); }
  static void operator delete(void* block, size_t bytes) noexcept { freeUnitMemory(block, bytes); }
};
