// The detail record a source unit owns: what the parser or the statement
// classifier found out about the unit, its type chosen by the unit's kind.
//
// Every record derives from SDetailRecord, so a unit deletes whatever it holds
// through the virtual destructor: changing a unit's kind, or attaching a new
// record, can neither leak the old one nor delete it as the wrong type. The
// parser's records (class heads, declarations, ...) are defined by the parser
// and derive from this base; the front end needs only the hooks below from
// them, so it never depends on their layout. Records live on the unit heap
// with the units that hold them.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "frontend/token_index_list.h"
#include "frontend/unit_memory.h"

struct SDetailRecord : SUnitHeapObject {
  SDetailRecord() = default;
  SDetailRecord(const SDetailRecord&) = default;
  SDetailRecord& operator=(const SDetailRecord&) = default;
  virtual ~SDetailRecord() = default;

  // The access level of a class member's declaration (variable and function
  // records override these); 0 for every other record.
  virtual int accessLevel() const { return 0; }
  virtual void setAccessLevel(int access) {}
  // The function's own name, without qualifiers (function records override
  // it); empty for every other record.
  virtual std::string functionName() const { return {}; }
};

// A text a detail record keeps (a name, a scope) in four bytes, as a token
// keeps its own: up to three bytes in place, a longer text as its handle in
// the token text pool, where a name read from a token is already. It copies
// as plain bytes and stays valid as long as the process.
class CRecordText {
 public:
  CRecordText() = default;
  CRecordText(std::string_view text) { assign(text); }
  CRecordText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }

  // The text; empty when none was set.
  std::string_view view() const noexcept;
  operator std::string_view() const noexcept { return view(); }
  std::string str() const { return std::string(view()); }
  // A handle may hold a zero byte anywhere but in its fourth.
  bool empty() const noexcept { return storage_[0] == 0 && storage_[3] == 0; }
  void clear() noexcept { std::memset(storage_, 0, sizeof storage_); }

  // The same text is the same four bytes.
  friend bool operator==(const CRecordText& a, const CRecordText& b) noexcept {
    return std::memcmp(a.storage_, b.storage_, sizeof a.storage_) == 0;
  }
  friend bool operator==(const CRecordText& a, std::string_view b) noexcept { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const CRecordText& text);

 private:
  // A text ends at its first NUL, if it holds one.
  void assign(std::string_view text);

  char storage_[4] = {};
};

// The scopes of a qualified name, outermost first (A and B of A::B::x),
// kept as the one text "A::B". A scope is an identifier: never empty and
// never holding "::". Reads as a list of string_views.
class CRecordScopes {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    std::string_view operator*() const noexcept { return rest_.substr(0, length_); }
    const_iterator& operator++() noexcept {
      rest_ = length_ == rest_.size() ? std::string_view() : rest_.substr(length_ + 2);
      length_ = std::min(rest_.find("::"), rest_.size());
      return *this;
    }
    const_iterator operator++(int) noexcept {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    // What is left tells where an iterator of the same scopes stands.
    friend bool operator==(const const_iterator& a, const const_iterator& b) noexcept {
      return a.rest_.size() == b.rest_.size();
    }

   private:
    friend class CRecordScopes;
    explicit const_iterator(std::string_view rest) noexcept
        : rest_(rest), length_(std::min(rest.find("::"), rest.size())) {}
    std::string_view rest_;  // the scopes from this one on
    size_t length_ = 0;      // of this one
  };
  using iterator = const_iterator;
  using value_type = std::string_view;

  const_iterator begin() const noexcept { return const_iterator(joined_.view()); }
  const_iterator end() const noexcept { return const_iterator(); }
  bool empty() const noexcept { return joined_.empty(); }
  size_t size() const noexcept;
  std::vector<std::string> list() const { return {begin(), end()}; }

  CRecordScopes& operator=(const std::vector<std::string>& scopes);
  void append(const std::vector<std::string>& scopes);
  void prepend(const std::vector<std::string>& scopes);

  friend bool operator==(const CRecordScopes& a, const CRecordScopes& b) noexcept { return a.joined_ == b.joined_; }
  friend bool operator==(const CRecordScopes& a, const std::vector<std::string>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  CRecordText joined_;
};

// A list of a record's parts (a function's parameters) in twelve bytes with
// an alignment of four, so that the record's small fields fit beside it: the
// address of a block of the unit heap and the count. The block has room for
// exactly the count up to eight elements, and for the next power of two
// beyond, so that the room follows from the count and a long list still
// grows in amortised constant time. Reads as a vector does; copies deeply.
template <class T>
class CRecordArray {
 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  CRecordArray() noexcept = default;
  CRecordArray(const CRecordArray& other) { copyFrom(other); }
  CRecordArray(CRecordArray&& other) noexcept { swap(other); }
  CRecordArray& operator=(const CRecordArray& other) {
    if (this != &other) {
      CRecordArray copy(other);
      swap(copy);
    }
    return *this;
  }
  CRecordArray& operator=(CRecordArray&& other) noexcept {
    CRecordArray taken(std::move(other));
    swap(taken);
    return *this;
  }
  ~CRecordArray() { clear(); }

  size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  T* begin() noexcept { return data(); }
  T* end() noexcept { return data() + size_; }
  const T* begin() const noexcept { return data(); }
  const T* end() const noexcept { return data() + size_; }
  T& operator[](size_t position) noexcept { return data()[position]; }
  const T& operator[](size_t position) const noexcept { return data()[position]; }
  T& front() noexcept { return data()[0]; }
  const T& front() const noexcept { return data()[0]; }
  T& back() noexcept { return data()[size_ - 1]; }
  const T& back() const noexcept { return data()[size_ - 1]; }

  // Taken by value: the element may be a copy of one of the list's own.
  void push_back(T element) {
    if (size_ == roomFor(size_)) grow();
    new (data() + size_) T(std::move(element));
    ++size_;
  }
  void clear() noexcept {
    T* elements = data();
    if (elements == nullptr) return;
    for (uint32_t i = 0; i < size_; ++i) elements[i].~T();
    freeUnitMemory(elements, roomFor(size_) * sizeof(T));
    setData(nullptr);
    size_ = 0;
  }
  void swap(CRecordArray& other) noexcept {
    std::swap(address_, other.address_);
    std::swap(size_, other.size_);
  }

 private:
  static_assert(std::is_nothrow_move_constructible_v<T>);
  static constexpr size_t kExactRoom = 8;
  static size_t roomFor(size_t count) noexcept { return count <= kExactRoom ? count : std::bit_ceil(count); }

  T* data() const noexcept {
    uintptr_t address;
    std::memcpy(&address, address_, sizeof address);
    return reinterpret_cast<T*>(address);
  }
  void setData(T* elements) noexcept {
    const auto address = reinterpret_cast<uintptr_t>(elements);
    std::memcpy(address_, &address, sizeof address);
  }
  // Moves the elements into a block with room for one more.
  void grow() {
    if (size_ == UINT32_MAX) throw std::length_error("record list too long");
    T* grown = static_cast<T*>(allocateUnitMemory(roomFor(size_ + size_t{1}) * sizeof(T)));
    T* old = data();
    for (uint32_t i = 0; i < size_; ++i) {
      new (grown + i) T(std::move(old[i]));
      old[i].~T();
    }
    if (old != nullptr) freeUnitMemory(old, roomFor(size_) * sizeof(T));
    setData(grown);
  }
  void copyFrom(const CRecordArray& other) {
    if (other.empty()) return;
    T* copy = static_cast<T*>(allocateUnitMemory(roomFor(other.size_) * sizeof(T)));
    uint32_t made = 0;
    try {
      for (; made < other.size_; ++made) new (copy + made) T(other.data()[made]);
    } catch (...) {
      while (made > 0) copy[--made].~T();
      freeUnitMemory(copy, roomFor(other.size_) * sizeof(T));
      throw;
    }
    setData(copy);
    size_ = other.size_;
  }

  uint32_t address_[2] = {};
  uint32_t size_ = 0;
};

// The text detail of an enum, namespace, asm or linkage unit, of a goto and
// of a label.
struct STextDetail : SDetailRecord {
  STextDetail() = default;
  explicit STextDetail(std::string text) : text(std::move(text)) {}
  std::string text;
};

// The token-list detail of the statement kinds (if, else if, else, while,
// return, switch, case, catch, throw): file token indices.
struct STokenListDetail : SDetailRecord {
  STokenListDetail() = default;
  explicit STokenListDetail(const UnitTokenList& tokens) : tokens(tokens) {}
  UnitTokenList tokens;
};
