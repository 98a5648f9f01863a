// A list of pointer-sized values on the unit heap that takes one word and
// keeps its first value in that word.
//
// Every element of the code model holds two lists (its declarations and
// definitions), and nearly all of them hold no value or one.
// A vector costs 24 bytes and a block of the heap for its first value; this
// costs 8 and no block until it holds a second value. The word is zero for
// an empty list, the value itself for a list of one (a pointer the values
// hold, whose lowest bit is clear), and the address of a block with the
// count, the room and the values, its lowest bit set, for the rest (a value
// that is zero or odd goes to a block from the first). It reads like the
// vector where the model's readers use it: push_back, size, empty, front,
// back, indexing, iteration, comparison and lists written in braces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

#include "frontend/unit_memory.h"

template <class T>
class CSmallList {
  static_assert(sizeof(T) == sizeof(uintptr_t) && alignof(T) <= alignof(uintptr_t), "a value is one word");
  static_assert(std::is_nothrow_move_constructible_v<T>, "values move without throwing when the list grows");

 public:
  using value_type = T;
  using iterator = const T*;
  using const_iterator = const T*;

  CSmallList() noexcept = default;
  CSmallList(std::initializer_list<T> values) {
    reserve(values.size());
    for (const T& value : values) push_back(value);
  }
  CSmallList(const CSmallList& other) {
    reserve(other.size());
    for (const T& value : other) push_back(value);
  }
  CSmallList(CSmallList&& other) noexcept { take(other); }
  CSmallList& operator=(const CSmallList& other) {
    if (this != &other) {
      CSmallList copy(other);
      *this = std::move(copy);
    }
    return *this;
  }
  CSmallList& operator=(CSmallList&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ~CSmallList() { release(); }

  size_t size() const {
    if (word_ == 0) return 0;
    return inBlock() ? block()->size : 1;
  }
  bool empty() const { return size() == 0; }
  // Read only: a value written in place could no longer tell a list of one
  // from a block.
  const T* data() const { return inBlock() ? values(block()) : one(); }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }
  const T& operator[](size_t index) const { return data()[index]; }
  const T& front() const { return data()[0]; }
  const T& back() const { return data()[size() - 1]; }

  void push_back(const T& value) {
    if (word_ == 0 && fitsInWord(value)) {
      new (one()) T(value);
      return;
    }
    const size_t count = size();
    if (!inBlock() || count == block()->room) {
      T copy(value);  // the value may stand in the list itself
      grow(count < 2 ? 2 : count * 2);
      new (values(block()) + count) T(std::move(copy));
    } else {
      new (values(block()) + count) T(value);
    }
    ++block()->size;
  }
  // Puts the value in place of the one at the index.
  void replace(size_t index, const T& value) {
    if (inBlock()) {
      values(block())[index] = value;
      return;
    }
    clear();  // a list of one
    push_back(value);
  }
  void reserve(size_t count) {
    if (count > 1 && (!inBlock() || count > block()->room)) grow(count);
  }
  void clear() {
    if (!inBlock()) {
      if (word_ != 0) one()->~T();
      word_ = 0;
      return;
    }
    SBlock* held = block();
    for (uint32_t i = 0; i < held->size; ++i) values(held)[i].~T();
    held->size = 0;
  }

  friend bool operator==(const CSmallList& a, const CSmallList& b) {
    const size_t count = a.size();
    if (count != b.size()) return false;
    for (size_t i = 0; i < count; ++i)
      if (!(a[i] == b[i])) return false;
    return true;
  }

 private:
  struct SBlock {
    uint32_t size;
    uint32_t room;
  };
  static_assert(sizeof(SBlock) % alignof(T) == 0, "the values follow the header");

  static bool fitsInWord(const T& value) {
    uintptr_t bits;
    std::memcpy(&bits, static_cast<const void*>(&value), sizeof bits);
    return bits != 0 && (bits & 1) == 0;
  }
  static size_t bytesFor(size_t room) { return sizeof(SBlock) + room * sizeof(T); }
  static T* values(SBlock* held) { return reinterpret_cast<T*>(held + 1); }
  bool inBlock() const { return (word_ & 1) != 0; }
  SBlock* block() const { return reinterpret_cast<SBlock*>(word_ & ~uintptr_t{1}); }
  T* one() { return std::launder(reinterpret_cast<T*>(&word_)); }
  const T* one() const { return std::launder(reinterpret_cast<const T*>(&word_)); }

  void grow(size_t room) {
    if (room > UINT32_MAX) throw std::bad_array_new_length();
    auto* grown = static_cast<SBlock*>(allocateUnitMemory(bytesFor(room)));
    const size_t count = size();
    T* old = inBlock() ? values(block()) : one();
    for (size_t i = 0; i < count; ++i) {
      new (values(grown) + i) T(std::move(old[i]));
      old[i].~T();
    }
    if (inBlock()) freeUnitMemory(block(), bytesFor(block()->room));
    grown->size = static_cast<uint32_t>(count);
    grown->room = static_cast<uint32_t>(room);
    word_ = reinterpret_cast<uintptr_t>(grown) | 1;
  }
  void release() noexcept {
    clear();
    if (inBlock()) freeUnitMemory(block(), bytesFor(block()->room));
    word_ = 0;
  }
  // Takes the values of another list, which is left empty.
  void take(CSmallList& other) noexcept {
    if (!other.inBlock() && other.word_ != 0) {
      new (one()) T(std::move(*other.one()));
      other.one()->~T();
    } else {
      word_ = other.word_;
    }
    other.word_ = 0;
  }

  // Zero, the one value, or the block's address with its lowest bit set.
  uintptr_t word_ = 0;
};
