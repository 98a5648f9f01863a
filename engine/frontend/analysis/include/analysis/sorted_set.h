// A small set of plain values kept sorted in one array.
//
// Every element of the code model holds three sets (its file numbers and its
// two kinds of users), and nearly all of them hold no value or one. A tree set
// costs 48 bytes when empty and a node per value; this costs 16 bytes, keeps
// as many values as fit in a pointer in itself and the rest in one buffer, and
// it reads like the tree set where the views use it: insert, count, size,
// empty, clear and iteration in ascending order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

template <class T>
class CSortedSet {
  static_assert(std::is_trivially_copyable_v<T>, "the values are copied as bytes");

 public:
  using value_type = T;
  using const_iterator = const T*;
  using iterator = const_iterator;

  CSortedSet() : inline_{} {}
  CSortedSet(std::initializer_list<T> values) : CSortedSet() {
    for (const T& value : values) insert(value);
  }
  CSortedSet(const CSortedSet& other) : CSortedSet() { assign(other); }
  CSortedSet& operator=(const CSortedSet& other) {
    if (this != &other) {
      size_ = 0;
      assign(other);
    }
    return *this;
  }
  CSortedSet(CSortedSet&& other) noexcept : CSortedSet() { take(other); }
  CSortedSet& operator=(CSortedSet&& other) noexcept {
    if (this != &other) {
      release();
      take(other);
    }
    return *this;
  }
  ~CSortedSet() { release(); }

  // Adds the value unless it is there; answers where it stands and whether
  // it was added.
  std::pair<const_iterator, bool> insert(const T& value) {
    const T* at = std::lower_bound(begin(), end(), value, std::less<T>());
    size_t index = static_cast<size_t>(at - begin());
    if (at != end() && !std::less<T>()(value, *at)) return {at, false};
    if (size_ == capacity_) grow(capacity_ * 2);
    T* values = data();
    std::memmove(values + index + 1, values + index, (size_ - index) * sizeof(T));
    values[index] = value;
    ++size_;
    return {values + index, true};
  }
  size_t count(const T& value) const {
    return std::binary_search(begin(), end(), value, std::less<T>()) ? 1 : 0;
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }

  bool operator==(const CSortedSet& other) const { return std::equal(begin(), end(), other.begin(), other.end()); }

 private:
  static constexpr uint32_t kInline = sizeof(T*) / sizeof(T) > 0 ? sizeof(T*) / sizeof(T) : 1;

  bool onHeap() const { return capacity_ > kInline; }
  T* data() { return onHeap() ? heap_ : inline_; }
  const T* data() const { return onHeap() ? heap_ : inline_; }
  void grow(uint32_t capacity) {
    T* bigger = static_cast<T*>(::operator new(capacity * sizeof(T)));
    std::memcpy(bigger, data(), size_ * sizeof(T));
    release();
    heap_ = bigger;
    capacity_ = capacity;
  }
  // Frees the buffer; the values are then in no defined state.
  void release() {
    if (onHeap()) ::operator delete(heap_);
    capacity_ = kInline;
  }
  void assign(const CSortedSet& other) {
    if (other.size_ > capacity_) grow(other.size_);
    std::memcpy(data(), other.data(), other.size_ * sizeof(T));
    size_ = other.size_;
  }
  void take(CSortedSet& other) {
    if (other.onHeap()) {
      heap_ = other.heap_;
    } else {
      std::memcpy(inline_, other.inline_, sizeof inline_);
    }
    size_ = other.size_;
    capacity_ = other.capacity_;
    other.capacity_ = kInline;
    other.size_ = 0;
  }

  union {
    T* heap_;
    T inline_[kInline];
  };
  uint32_t size_ = 0;
  uint32_t capacity_ = kInline;
};
