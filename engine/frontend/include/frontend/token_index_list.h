// A list of file token indices, as a unit's own tokens and its detail
// records hold them. Most of such a list is runs of consecutive indices (the
// tokens of a unit on one line), so it keeps runs: the first index of each
// and the position where it starts. A one-line unit costs one word and no
// block at all, a unit over several lines a run per line, where a plain
// list costs four bytes a token. It reads as a list of ints: an index is computed, never
// stored, so elements are read by value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

class CTokenIndexList {
 public:
  using value_type = int;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = int;
  using const_reference = int;

  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = int;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = int;

    const_iterator() = default;
    int operator*() const { return (*list_)[static_cast<size_t>(position_)]; }
    int operator[](difference_type offset) const { return (*list_)[static_cast<size_t>(position_ + offset)]; }
    const_iterator& operator++() { ++position_; return *this; }
    const_iterator operator++(int) { const_iterator before = *this; ++position_; return before; }
    const_iterator& operator--() { --position_; return *this; }
    const_iterator operator--(int) { const_iterator before = *this; --position_; return before; }
    const_iterator& operator+=(difference_type offset) { position_ += offset; return *this; }
    const_iterator& operator-=(difference_type offset) { position_ -= offset; return *this; }
    friend const_iterator operator+(const_iterator it, difference_type offset) { return it += offset; }
    friend const_iterator operator+(difference_type offset, const_iterator it) { return it += offset; }
    friend const_iterator operator-(const_iterator it, difference_type offset) { return it -= offset; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
      return a.position_ - b.position_;
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.position_ == b.position_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.position_ <=> b.position_; }

   private:
    friend class CTokenIndexList;
    const_iterator(const CTokenIndexList* list, difference_type position) : list_(list), position_(position) {}
    const CTokenIndexList* list_ = nullptr;
    difference_type position_ = 0;
  };
  using iterator = const_iterator;

  CTokenIndexList() noexcept = default;
  CTokenIndexList(std::initializer_list<int> indices) : CTokenIndexList() { append(indices.begin(), indices.end()); }
  template <class Iterator>
  CTokenIndexList(Iterator from, Iterator to) : CTokenIndexList() {
    append(from, to);
  }
  CTokenIndexList(const CTokenIndexList& other);
  CTokenIndexList& operator=(const CTokenIndexList& other);
  CTokenIndexList(CTokenIndexList&& other) noexcept : word_(other.word_) { other.word_ = 0; }
  CTokenIndexList& operator=(CTokenIndexList&& other) noexcept {
    swap(other);
    other.clear();
    return *this;
  }
  ~CTokenIndexList() { release(); }

  size_t size() const noexcept { return static_cast<size_t>(inBlock() ? block()->size : inlineSize()); }
  bool empty() const noexcept { return word_ == 0; }
  // The index at a position below size().
  int operator[](size_t position) const noexcept {
    if (!inBlock()) return inlineFirst() + static_cast<int>(position);
    return indexInRuns(static_cast<int32_t>(position));
  }
  int front() const noexcept { return (*this)[0]; }
  int back() const noexcept { return (*this)[size() - 1]; }
  const_iterator begin() const noexcept { return {this, 0}; }
  const_iterator end() const noexcept { return {this, static_cast<difference_type>(size())}; }

  void push_back(int index) {
    // Most indices continue the one run of a list held inline.
    if (!inBlock() && word_ != 0 && index == inlineFirst() + inlineSize()) word_ += kOneMore;
    else pushElsewhere(index);
  }
  void pop_back() { resize(size() - 1); }
  // Appends the indices of another list's positions from..to (to excluded),
  // a run at a time.
  void appendRange(const CTokenIndexList& source, size_t from, size_t to);
  template <class Iterator>
  void append(Iterator from, Iterator to) {
    if constexpr (std::contiguous_iterator<Iterator> &&
                  std::is_same_v<std::remove_cv_t<std::iter_value_t<Iterator>>, int>) {
      if (from != to) appendIndices(std::to_address(from), std::to_address(from) + (to - from));
    } else {
      for (; from != to; ++from) push_back(*from);
    }
  }
  template <class Iterator>
  void assign(Iterator from, Iterator to) {
    clear();
    append(from, to);
  }
  template <class Iterator>
  void insert(const_iterator at, Iterator from, Iterator to) {
    // Only appending is asked for.
    if (at == end()) append(from, to);
    else insertElsewhere(at, from, to);
  }
  void insert(const_iterator at, std::initializer_list<int> indices) { insert(at, indices.begin(), indices.end()); }
  // Keeps the first count positions; a longer count appends zeros.
  void resize(size_t count);
  void reserve(size_t) noexcept {}
  void clear() noexcept {
    release();
    word_ = 0;
  }
  void swap(CTokenIndexList& other) noexcept { std::swap(word_, other.word_); }

  // Equal lists hold the same indices; runs are always kept as long as they
  // can be, so the same indices make the same runs.
  bool operator==(const CTokenIndexList& other) const noexcept;

 private:
  // A list of one run (or none) is held in the word itself: the run's first
  // index in the high half, the size shifted left by one in the low half.
  // A list of more runs points at a block (tagged by the low bit) of a
  // header and the runs: the first index of each and the position where it
  // starts.
  struct SRun {
    int32_t position;  // the position of the run's first index
    int32_t first;     // that index
  };
  struct SBlock {
    int32_t size;
    int32_t runCount;  // at least two
    int32_t room;      // runs the block has room for
    int32_t hint;      // the run a position was last found in
    SRun* runs() noexcept { return reinterpret_cast<SRun*>(this + 1); }
    const SRun* runs() const noexcept { return reinterpret_cast<const SRun*>(this + 1); }
  };
  static constexpr uint64_t kBlockTag = 1;
  static constexpr uint64_t kOneMore = 2;  // one more index in the inline run

  bool inBlock() const noexcept { return (word_ & kBlockTag) != 0; }
  SBlock* block() const noexcept { return reinterpret_cast<SBlock*>(static_cast<uintptr_t>(word_ & ~kBlockTag)); }
  int32_t inlineSize() const noexcept { return static_cast<int32_t>(static_cast<uint32_t>(word_) >> 1); }
  int inlineFirst() const noexcept { return static_cast<int32_t>(static_cast<uint32_t>(word_ >> 32)); }
  void setInline(int first, int32_t size) noexcept {
    word_ = size == 0 ? 0
                      : (static_cast<uint64_t>(static_cast<uint32_t>(first)) << 32) |
                            (static_cast<uint64_t>(static_cast<uint32_t>(size)) << 1);
  }
  void setBlock(SBlock* block) noexcept { word_ = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(block)) | kBlockTag; }
  // A block with room for the given runs, its size and run count zero.
  static SBlock* allocateBlock(int32_t room);
  static void freeBlock(SBlock* block) noexcept;

  int indexInRuns(int32_t position) const noexcept;
  // The run that holds a position below size(), when there is a block.
  static int32_t runHolding(const SBlock& block, int32_t position) noexcept;
  // Moves the list into a block of at least the given room for runs.
  void moveToBlock(int32_t room);
  // Appends an index that does not continue an inline run.
  void pushElsewhere(int index);
  // Appends count consecutive indices from first on.
  void appendRun(int first, int32_t count);
  // Appends a plain list of indices, the block of runs grown once.
  void appendIndices(const int* from, const int* to);
  void release() noexcept {
    if (inBlock()) freeBlock(block());
  }
  template <class Iterator>
  void insertElsewhere(const_iterator at, Iterator from, Iterator to) {
    CTokenIndexList merged(begin(), at);
    merged.append(from, to);
    merged.appendRange(*this, static_cast<size_t>(at - begin()), size());
    swap(merged);
  }

  uint64_t word_ = 0;
};

static_assert(sizeof(CTokenIndexList) == 8);

using UnitTokenList = CTokenIndexList;
