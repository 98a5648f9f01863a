// The memory of the unit trees, the token vectors and the code model: the
// units' token lists and children arrays, their detail records, the class
// records. A large file's analysis makes a few hundred thousand of these
// blocks, and from the general heap every first touch of a fresh 4 KB page is a
// fault of its own, a third of the analysis' time. The unit heap takes them
// from 2 MB blocks; once it holds a few of them, the kernel is asked to back
// the next with huge pages, a fault per 2 MB, while a small heap takes only the
// pages its blocks touch. It keeps the blocks in size classes 16 bytes apart up
// to 256 bytes, then four a doubling up to 64 KB. Each thread allocates from
// and frees to its own lists, without a lock; what a thread holds when it ends,
// or when it hands its blocks back, goes to a shared store the next requests
// of any thread take from. The memory stays with the
// heap for the next analysis; none goes back to the system. Larger blocks (a
// large file's token vector), whose sizes vary from file to file and which size
// classes would hold apart, come from the general heap up to 1 MB and are
// mapped on their own from there, their pages given back when they are freed; a
// unit list in such a block grows by moving its pages. Every block in an
// address-sanitizer build (which must see each block) comes from the general
// heap.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

// A block of at least the given size, aligned to 16 bytes; throws
// std::bad_alloc when the system has no memory left.
void* allocateUnitMemory(size_t bytes);
// Gives back a block of allocateUnitMemory, with the size it was asked for.
void freeUnitMemory(void* block, size_t bytes) noexcept;
// Grows a block of allocateUnitMemory of the given size to a larger size
// without copying what it holds, when the block is mapped on its own: its
// pages move to a larger mapping. Answers the block, which may stand
// elsewhere now, or null, the block unchanged, when it cannot grow so.
void* growUnitMemory(void* block, size_t bytes, size_t larger) noexcept;

// Hands the blocks the calling thread freed and holds to the store the
// other threads take from. For a thread that frees what another made (the
// user-interface thread that drops a closed solution's analysis): kept in
// its own lists, they would wait for its own requests, and the worker that
// analyses the next solution would map fresh memory instead.
void handUnitBlocksBack() noexcept;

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

// A list of objects on the unit heap, read and grown as a vector is: one
// pointer to a block that keeps the size and the room in a header before
// the elements. An empty list is a null pointer, so a unit without children
// pays for its list one word. Elements move, and are never copied; a list
// whose block is mapped on its own grows by moving its pages, its elements
// moving as their bytes, so an element may hold no pointer into its list.
template <class T>
class CUnitArray {
 public:
  using value_type = T;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = T&;
  using const_reference = const T&;
  using iterator = T*;
  using const_iterator = const T*;

  CUnitArray() noexcept = default;
  CUnitArray(CUnitArray&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  CUnitArray& operator=(CUnitArray&& other) noexcept {
    CUnitArray taken(std::move(other));
    swap(taken);
    return *this;
  }
  CUnitArray(const CUnitArray&) = delete;
  CUnitArray& operator=(const CUnitArray&) = delete;
  ~CUnitArray() {
    clear();
    if (block_ != nullptr) freeUnitMemory(block_, bytesFor(block_->room));
  }

  size_t size() const noexcept { return block_ != nullptr ? block_->size : 0; }
  size_t capacity() const noexcept { return block_ != nullptr ? block_->room : 0; }
  bool empty() const noexcept { return size() == 0; }
  T* data() noexcept { return block_ != nullptr ? elements() : nullptr; }
  const T* data() const noexcept { return block_ != nullptr ? elements() : nullptr; }
  T* begin() noexcept { return data(); }
  T* end() noexcept { return data() + size(); }
  const T* begin() const noexcept { return data(); }
  const T* end() const noexcept { return data() + size(); }
  T& operator[](size_t position) noexcept { return elements()[position]; }
  const T& operator[](size_t position) const noexcept { return elements()[position]; }
  T& at(size_t position) {
    if (position >= size()) throw std::out_of_range("unit list position out of range");
    return elements()[position];
  }
  const T& at(size_t position) const {
    if (position >= size()) throw std::out_of_range("unit list position out of range");
    return elements()[position];
  }
  T& front() noexcept { return elements()[0]; }
  T& back() noexcept { return elements()[size() - 1]; }
  const T& front() const noexcept { return elements()[0]; }
  const T& back() const noexcept { return elements()[size() - 1]; }

  // Room for at least the given count; the elements move to a new block.
  void reserve(size_t room) {
    if (room > capacity() && !growMapped(room)) moveTo(allocate(room));
  }
  // Room for the given count when the list's block is mapped on its own:
  // its pages move to a larger mapping, and the old block and the new do
  // not stand side by side. False, and nothing changed, otherwise.
  bool growMapped(size_t room) noexcept {
    if (block_ == nullptr || room <= capacity() || room > kMostRoom) return false;
    void* grown = growUnitMemory(block_, bytesFor(block_->room), bytesFor(static_cast<uint32_t>(room)));
    if (grown == nullptr) return false;
    block_ = static_cast<SHeader*>(grown);
    block_->room = static_cast<uint32_t>(room);
    return true;
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size() < capacity()) {
      T* made = new (elements() + block_->size) T(std::forward<Args>(args)...);
      ++block_->size;
      return *made;
    }
    // The new element is made before the others move: the arguments may
    // refer to one of them.
    SHeader* grown = allocate(size() < 4 ? 4 : 2 * size());
    T* made;
    try {
      made = new (reinterpret_cast<T*>(grown + 1) + size()) T(std::forward<Args>(args)...);
    } catch (...) {
      freeUnitMemory(grown, bytesFor(grown->room));
      throw;
    }
    moveTo(grown);
    ++block_->size;
    return *made;
  }
  void push_back(T&& element) { emplace_back(std::move(element)); }
  // Moves the elements of from..to in before at.
  template <class Iterator>
  T* insert(const T* at, Iterator from, Iterator to) {
    const size_t offset = static_cast<size_t>(at - begin());
    const size_t before = size();
    reserve(before + static_cast<size_t>(std::distance(from, to)));
    for (; from != to; ++from) emplace_back(*from);
    std::rotate(begin() + offset, begin() + before, end());
    return begin() + offset;
  }
  T* erase(const T* from, const T* to) {
    T* first = begin() + (from - begin());
    T* kept = std::move(begin() + (to - begin()), end(), first);
    for (T* gone = kept; gone != end(); ++gone) gone->~T();
    block_->size -= static_cast<uint32_t>(end() - kept);
    return first;
  }
  // Destroys the elements and keeps the room.
  void clear() noexcept {
    if (block_ == nullptr) return;
    for (T& element : *this) element.~T();
    block_->size = 0;
  }
  void swap(CUnitArray& other) noexcept { std::swap(block_, other.block_); }

 private:
  struct alignas(8) SHeader {
    uint32_t size;
    uint32_t room;
  };
  static constexpr size_t kMostRoom = 0xffffffffu;
  static SHeader* allocate(size_t room) {
    if (room > kMostRoom) throw std::length_error("unit list too long");
    auto* block = static_cast<SHeader*>(allocateUnitMemory(bytesFor(static_cast<uint32_t>(room))));
    block->size = 0;
    block->room = static_cast<uint32_t>(room);
    return block;
  }
  // Moves the elements to the front of a larger block, which the list takes.
  void moveTo(SHeader* grown) noexcept {
    static_assert(std::is_nothrow_move_constructible_v<T>);
    if (block_ != nullptr) {
      T* to = reinterpret_cast<T*>(grown + 1);
      for (T& element : *this) {
        new (to++) T(std::move(element));
        element.~T();
      }
      grown->size = block_->size;
      freeUnitMemory(block_, bytesFor(block_->room));
    }
    block_ = grown;
  }
  static size_t bytesFor(uint32_t room) noexcept {
    static_assert(alignof(T) <= alignof(SHeader), "elements follow the header");
    return sizeof(SHeader) + static_cast<size_t>(room) * sizeof(T);
  }
  T* elements() const noexcept { return reinterpret_cast<T*>(block_ + 1); }

  SHeader* block_ = nullptr;
};

// A list of units, such as a unit's children or a file's units.
class CSourceUnit;
using UnitList = CUnitArray<CSourceUnit>;

// The base of an object that lives on the unit heap: new and delete of the
// class and of every class derived from it go there (delete through a virtual
// destructor passes the size of the object's own class).
struct SUnitHeapObject {
  static void* operator new(size_t bytes) { return allocateUnitMemory(bytes); }
  static void operator delete(void* block, size_t bytes) noexcept { freeUnitMemory(block, bytes); }
};
