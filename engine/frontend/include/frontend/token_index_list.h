// A list of file token indices, as a unit's own tokens and its detail
// records hold them. Most of such a list is runs of consecutive indices (the
// tokens of a unit on one line), so it keeps runs: the first index of each
// and the position where it starts. A one-line unit costs no block at all,
// a unit over several lines a run per line, where a plain list costs four
// bytes a token. It reads as a list of ints: an index is computed, never
// stored, so elements are read by value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>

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

  CTokenIndexList() noexcept : first_(0) {}
  CTokenIndexList(std::initializer_list<int> indices) : CTokenIndexList() { append(indices.begin(), indices.end()); }
  template <class Iterator>
  CTokenIndexList(Iterator from, Iterator to) : CTokenIndexList() {
    append(from, to);
  }
  CTokenIndexList(const CTokenIndexList& other);
  CTokenIndexList& operator=(const CTokenIndexList& other);
  CTokenIndexList(CTokenIndexList&& other) noexcept : size_(other.size_), runCount_(other.runCount_) {
    if (runCount_ > 1) runs_ = other.runs_;
    else first_ = other.first_;
    other.size_ = other.runCount_ = 0;
  }
  CTokenIndexList& operator=(CTokenIndexList&& other) noexcept {
    swap(other);
    other.clear();
    return *this;
  }
  ~CTokenIndexList() { release(); }

  size_t size() const noexcept { return static_cast<size_t>(size_); }
  bool empty() const noexcept { return size_ == 0; }
  // The index at a position below size().
  int operator[](size_t position) const noexcept {
    if (runCount_ <= 1) return first_ + static_cast<int>(position);
    return indexInRuns(static_cast<int32_t>(position));
  }
  int front() const noexcept { return (*this)[0]; }
  int back() const noexcept { return (*this)[size() - 1]; }
  const_iterator begin() const noexcept { return {this, 0}; }
  const_iterator end() const noexcept { return {this, size_}; }

  void push_back(int index) {
    // Most indices continue the last run.
    if (runCount_ != 0 && index == nextInRun()) ++size_;
    else startRun(index);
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
    size_ = runCount_ = 0;
    first_ = 0;
  }
  void swap(CTokenIndexList& other) noexcept;

  // Equal lists hold the same indices; runs are always kept as long as they
  // can be, so the same indices make the same runs.
  bool operator==(const CTokenIndexList& other) const noexcept;

 private:
  struct SRun {
    int32_t position;  // the position of the run's first index
    int32_t first;     // that index
  };
  // A block of runs keeps its room in a header run before the runs, and
  // the run a position was last found in.
  static SRun* allocateRuns(int32_t room);
  static void freeRuns(SRun* runs) noexcept;
  static int32_t roomOf(const SRun* runs) noexcept { return runs[-1].position; }

  int indexInRuns(int32_t position) const noexcept;
  // The run that holds a position below size(), when there are runs_.
  int32_t runHolding(int32_t position) const noexcept;
  // Moves the runs to a block of the given room.
  void growRuns(int32_t room);
  // The index that would extend the last run; the list is not empty.
  int32_t nextInRun() const noexcept {
    if (runCount_ == 1) return first_ + size_;
    const SRun& last = runs_[runCount_ - 1];
    return last.first + (size_ - last.position);
  }
  // Appends an index that starts a run.
  void startRun(int index);
  // Appends count consecutive indices from first on.
  void appendRun(int first, int32_t count) {
    push_back(first);
    size_ += count - 1;
  }
  // Appends a plain list of indices, the block of runs grown once.
  void appendIndices(const int* from, const int* to);
  void release() noexcept {
    if (runCount_ > 1) freeRuns(runs_);
  }
  template <class Iterator>
  void insertElsewhere(const_iterator at, Iterator from, Iterator to) {
    CTokenIndexList merged(begin(), at);
    merged.append(from, to);
    merged.appendRange(*this, static_cast<size_t>(at - begin()), size());
    swap(merged);
  }

  int32_t size_ = 0;
  int32_t runCount_ = 0;  // one run is kept in first_, more in runs_
  union {
    int32_t first_;
    SRun* runs_;
  };
};

using UnitTokenList = CTokenIndexList;
