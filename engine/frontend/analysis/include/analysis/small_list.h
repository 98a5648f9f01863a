// A list of pointer-sized values on the unit heap that keeps its first value
// in itself.
//
// Every element of the code model holds four lists (its declarations and
// definitions and their paths), and nearly all of them hold no value or one.
// A vector costs 24 bytes and a block of the heap for its first value; this
// costs 16 and no block until it holds a second value. It reads like the
// vector where the model's readers use it: push_back, size, empty, front,
// back, indexing, iteration, comparison and lists written in braces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

#include "frontend/unit_memory.h"

template <class T>
class CSmallList {
  static_assert(sizeof(T) <= sizeof(void*) && alignof(T) <= alignof(void*), "one value fits in a pointer");
  static_assert(std::is_nothrow_move_constructible_v<T>, "values move without throwing when the list grows");

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  CSmallList() noexcept {}
  CSmallList(std::initializer_list<T> values) {
    reserve(values.size());
    for (const T& value : values) push_back(value);
  }
  CSmallList(const CSmallList& other) {
    reserve(other.size_);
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

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return capacity_ == 1 ? std::launder(reinterpret_cast<T*>(&one_)) : heap_; }
  const T* data() const { return capacity_ == 1 ? std::launder(reinterpret_cast<const T*>(&one_)) : heap_; }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  T& operator[](size_t index) { return data()[index]; }
  const T& operator[](size_t index) const { return data()[index]; }
  T& front() { return data()[0]; }
  const T& front() const { return data()[0]; }
  T& back() { return data()[size_ - 1]; }
  const T& back() const { return data()[size_ - 1]; }

  void push_back(const T& value) {
    if (size_ == capacity_) {
      T copy(value);  // the value may stand in the list itself
      grow(static_cast<size_t>(capacity_) * 2);
      new (data() + size_) T(std::move(copy));
    } else {
      new (data() + size_) T(value);
    }
    ++size_;
  }
  void reserve(size_t count) {
    if (count > capacity_) grow(count);
  }
  void clear() {
    T* values = data();
    for (uint32_t i = 0; i < size_; ++i) values[i].~T();
    size_ = 0;
  }

  friend bool operator==(const CSmallList& a, const CSmallList& b) {
    if (a.size_ != b.size_) return false;
    for (uint32_t i = 0; i < a.size_; ++i)
      if (!(a[i] == b[i])) return false;
    return true;
  }

 private:
  void grow(size_t count) {
    if (count > UINT32_MAX) throw std::bad_array_new_length();
    auto* values = static_cast<T*>(allocateUnitMemory(count * sizeof(T)));
    T* old = data();
    for (uint32_t i = 0; i < size_; ++i) {
      new (values + i) T(std::move(old[i]));
      old[i].~T();
    }
    if (capacity_ != 1) freeUnitMemory(heap_, capacity_ * sizeof(T));
    heap_ = values;
    capacity_ = static_cast<uint32_t>(count);
  }
  void release() noexcept {
    clear();
    if (capacity_ != 1) freeUnitMemory(heap_, capacity_ * sizeof(T));
    capacity_ = 1;
  }
  // Takes the values of another list, which is left empty.
  void take(CSmallList& other) noexcept {
    if (other.capacity_ == 1) {
      if (other.size_ == 1) {
        new (data()) T(std::move(other.front()));
        other.front().~T();
      }
    } else {
      heap_ = other.heap_;
      capacity_ = other.capacity_;
      other.capacity_ = 1;
    }
    size_ = other.size_;
    other.size_ = 0;
  }

  union {
    T* heap_;
    alignas(T) unsigned char one_[sizeof(void*)];
  };
  uint32_t size_ = 0;
  uint32_t capacity_ = 1;  // 1: the value, if any, stands in one_
};
