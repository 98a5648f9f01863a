// One element of the code model: a namespace, class, struct, union, enum,
// variable or function, with every unit that declares or defines it.
//
// Elements of one scope sit in an ordered set: by name, then (for functions)
// by parameter types, so that the declarations and definitions of the same
// element from any number of files and units meet in one element. The kind
// takes no part in the order. The set holds its elements through owning
// pointers, so an element never moves while the model lives and the views
// and the relation sets can keep plain pointers to it.
#pragma once

#include <algorithm>
#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/small_list.h"
#include "analysis/sorted_set.h"
#include "frontend/token.h"
#include "frontend/unit_memory.h"

class CClassRecord;
class CSourceUnit;

// The units of an element, in the order met.
using UnitPointerList = CSmallList<const CSourceUnit*>;
// The path of a declaration's file as an element keeps it. The elements of
// one file share one text, counted by the paths that hold it: a model holds
// a path per declaration and definition, close to a million over a large
// code base.
class CModelPath {
 public:
  CModelPath() noexcept = default;
  CModelPath(std::string path);
  CModelPath(const char* path) : CModelPath(std::string(path)) {}
  CModelPath(const CModelPath& other) noexcept : text_(other.text_) {
    if (text_ != nullptr) text_->holders.fetch_add(1, std::memory_order_relaxed);
  }
  CModelPath(CModelPath&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }
  CModelPath& operator=(CModelPath other) noexcept {
    std::swap(text_, other.text_);
    return *this;
  }
  ~CModelPath() { release(); }

  const std::string& str() const { return text_ != nullptr ? text_->text : emptyText(); }
  operator const std::string&() const { return str(); }
  friend bool operator==(const CModelPath& a, const CModelPath& b) { return a.str() == b.str(); }

 private:
  struct SText {
    std::atomic<uint32_t> holders;
    std::string text;
  };
  static const std::string& emptyText();
  void release() noexcept;
  SText* text_ = nullptr;
};
std::ostream& operator<<(std::ostream& out, const CModelPath& path);

using PathList = CSmallList<CModelPath>;

// An element's name: a text of the token text pool, where the names the
// code wrote stand already, and its length. It takes a quarter of a string's
// room in every element, and the elements of one name share its text.
class CElementName {
 public:
  CElementName() noexcept = default;
  CElementName(std::string_view text) { assign(text); }
  CElementName(const std::string& text) { assign(text); }
  CElementName(const char* text) { assign(text); }
  CElementName& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  CElementName& operator=(const std::string& text) { return *this = std::string_view(text); }
  CElementName& operator=(const char* text) { return *this = std::string_view(text); }

  std::string_view view() const { return {c_str(), length_}; }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  // NUL-terminated.
  const char* c_str() const { return length_ == 0 ? "" : token_text_pool::at(handle_); }
  size_t size() const { return length_; }
  size_t length() const { return length_; }
  bool empty() const { return length_ == 0; }
  int compare(std::string_view other) const { return view().compare(other); }

  // One text, one handle.
  friend bool operator==(const CElementName& a, const CElementName& b) {
    return a.length_ == b.length_ && (a.length_ == 0 || a.handle_ == b.handle_);
  }
  friend bool operator==(const CElementName& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const CElementName& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const CElementName& a, const char* b) { return a.view() == b; }
  friend std::strong_ordering operator<=>(const CElementName& a, const CElementName& b) { return a.view() <=> b.view(); }
  friend std::strong_ordering operator<=>(const CElementName& a, std::string_view b) { return a.view() <=> b; }
  friend std::string operator+(const std::string& a, const CElementName& b) { return a + b.str(); }
  friend std::string operator+(const CElementName& a, const std::string& b) { return a.str() + b; }
  friend std::string operator+(const char* a, const CElementName& b) { return a + b.str(); }
  friend std::string operator+(const CElementName& a, const char* b) { return a.str() + b; }

 private:
  void assign(std::string_view text);
  uint32_t handle_ = 0;
  uint32_t length_ = 0;
};
std::ostream& operator<<(std::ostream& out, const CElementName& name);

// A function's parameter types written as one byte string whose byte order
// is the element order of the types: the number of parameters, then per
// parameter the number of its tokens and its tokens, each by its code and,
// for a name, its text. An element without parameters (every element that is
// not a function, and f(void)) has the empty key. Keys are compared far more
// often than they are made, and a key is one small string where the tokens
// would be a vector per parameter.
void appendSignatureCount(std::string& key, size_t count);
void appendSignatureToken(std::string& key, const SToken& token);
// The key of whole parameter lists (tests and hand-made models).
std::string signatureKey(const std::vector<std::vector<SToken>>& parameters);

// A signature key as an element keeps it: the key is empty for every element
// but a function with parameters, so it takes a pointer's room, with its
// bytes (after their count) in a block of the unit heap when there are any.
class CSignatureText {
 public:
  CSignatureText() noexcept = default;
  CSignatureText(std::string_view text) { assign(text); }
  CSignatureText(const CSignatureText& other) { assign(other); }
  CSignatureText(CSignatureText&& other) noexcept : block_(other.block_) { other.block_ = nullptr; }
  CSignatureText& operator=(std::string_view text) {
    CSignatureText copy(text);
    std::swap(block_, copy.block_);
    return *this;
  }
  CSignatureText& operator=(const CSignatureText& other) { return *this = std::string_view(other); }
  CSignatureText& operator=(CSignatureText&& other) noexcept {
    std::swap(block_, other.block_);
    return *this;
  }
  ~CSignatureText() { release(); }

  size_t size() const;
  bool empty() const { return block_ == nullptr; }
  const char* begin() const { return block_ != nullptr ? block_ + sizeof(uint32_t) : nullptr; }
  const char* end() const { return begin() + size(); }
  operator std::string_view() const { return {begin(), size()}; }
  friend bool operator==(const CSignatureText& a, const CSignatureText& b) {
    return std::string_view(a) == std::string_view(b);
  }

 private:
  void assign(std::string_view text);
  void release() noexcept;
  char* block_ = nullptr;
};

// What orders an element: its name and its signature key.
struct SElementKey {
  std::string_view name;
  std::string_view signature;

  bool operator<(const SElementKey& other) const {
    if (const int order = name.compare(other.name); order != 0) return order < 0;
    return signature < other.signature;
  }
};

// The elements of one scope, owned, in the element order.
//
// One array of owning pointers: the global scope of a large C file holds
// hundreds of thousands of functions, and a tree set's node per element
// would cost more than the element's pointer. While a model is built the
// elements come in any order: they are appended and found through a hash
// index of their keys, and the array is put in order (the index dropped)
// when it is first read in order. The elements themselves never move.
class CElementSet {
 public:
  using value_type = std::unique_ptr<CClassRecord>;
  using const_iterator = const value_type*;
  using iterator = const_iterator;

  CElementSet() = default;
  ~CElementSet();
  CElementSet(const CElementSet&) = delete;
  CElementSet& operator=(const CElementSet&) = delete;

  // In the element order.
  const_iterator begin() const {
    order();
    return elements_.data();
  }
  const_iterator end() const {
    order();
    return elements_.data() + elements_.size();
  }
  size_t size() const { return elements_.size(); }
  bool empty() const { return elements_.empty(); }
  // The element of the key, or end().
  const_iterator find(const SElementKey& key) const;
  const_iterator find(const CClassRecord& key) const;

  // The element of the key, or null; keeps the order as it is, so that a
  // model being built pays no sort per lookup.
  CClassRecord* lookup(const SElementKey& key);
  // Adds the element unless one of its key is there; answers the element
  // of the key and whether it was added.
  std::pair<CClassRecord*, bool> insert(std::unique_ptr<CClassRecord> element);

 private:
  void order() const;
  void indexKeys();
  void indexAt(uint32_t position);
  static size_t hashOf(const SElementKey& key);

  mutable std::vector<value_type, CUnitAllocator<value_type>> elements_;
  // While out of order: a hash table of positions + 1 (0: free), its size a
  // power of two at least twice the elements'; made at the first lookup.
  mutable std::vector<uint32_t, CUnitAllocator<uint32_t>> slots_;
  mutable bool ordered_ = true;
};

using ClassRecordSet = CElementSet;

// The context's numbers of the files of an element, in ascending order, in
// one word: nearly every element comes from one file. The word holds 0 and 0
// for no number, 1 and the number for one, and the address of a block (a
// count, its room and the numbers) for more.
class CFileNumberSet {
 public:
  using value_type = int;
  using const_iterator = const int*;
  using iterator = const_iterator;

  CFileNumberSet() noexcept = default;
  CFileNumberSet(std::initializer_list<int> numbers) {
    for (int number : numbers) insert(number);
  }
  CFileNumberSet(const CFileNumberSet& other) { *this = other; }
  CFileNumberSet(CFileNumberSet&& other) noexcept {
    std::copy(other.slots_, other.slots_ + 2, slots_);
    other.slots_[0] = other.slots_[1] = 0;
  }
  CFileNumberSet& operator=(const CFileNumberSet& other);
  CFileNumberSet& operator=(CFileNumberSet&& other) noexcept {
    if (this != &other) {
      release();
      std::copy(other.slots_, other.slots_ + 2, slots_);
      other.slots_[0] = other.slots_[1] = 0;
    }
    return *this;
  }
  ~CFileNumberSet() { release(); }

  // Adds the number unless it is there; true when it was added.
  bool insert(int number);
  size_t count(int number) const { return std::binary_search(begin(), end(), number) ? 1 : 0; }
  size_t size() const {
    if (slots_[0] == kOne) return 1;
    const SBlock* held = block();
    return held != nullptr ? held->size : 0;
  }
  bool empty() const { return size() == 0; }
  const int* begin() const {
    if (slots_[0] == kOne) return &slots_[1];
    SBlock* held = block();
    return held != nullptr ? numbers(held) : nullptr;
  }
  const int* end() const { return begin() + size(); }

  friend bool operator==(const CFileNumberSet& a, const CFileNumberSet& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  struct SBlock {  // followed by room numbers
    uint32_t size;
    uint32_t room;
  };
  static int* numbers(SBlock* held) { return reinterpret_cast<int*>(held + 1); }
  static constexpr int kOne = 1;  // a block's address is even

  SBlock* block() const {
    if (slots_[0] == kOne) return nullptr;
    SBlock* held;
    std::memcpy(&held, slots_, sizeof held);
    return held;
  }
  void setBlock(SBlock* held) { std::memcpy(slots_, &held, sizeof held); }
  static size_t bytesFor(uint32_t room) { return sizeof(SBlock) + room * sizeof(int); }
  void release() noexcept;

  alignas(void*) int slots_[2] = {0, 0};
};
static_assert(sizeof(CFileNumberSet) == sizeof(void*));

// The classes that hold members of an element's type. Only classes, structs
// and unions have users, and few of them: the set takes a pointer's room in
// every element and a block of its own once it holds a user.
class CUserSet {
 public:
  using Set = CSortedSet<CClassRecord*>;
  using value_type = CClassRecord*;
  using const_iterator = Set::const_iterator;
  using iterator = const_iterator;

  CUserSet() noexcept = default;
  CUserSet(const CUserSet& other) : users_(other.empty() ? nullptr : new SUsers{{}, other.users_->set}) {}
  CUserSet(CUserSet&& other) noexcept = default;
  CUserSet& operator=(const CUserSet& other) {
    CUserSet copy(other);
    users_.swap(copy.users_);
    return *this;
  }
  CUserSet& operator=(CUserSet&& other) noexcept = default;

  std::pair<const_iterator, bool> insert(CClassRecord* user) {
    if (users_ == nullptr) users_.reset(new SUsers);
    return users_->set.insert(user);
  }
  void clear() { users_.reset(); }
  size_t size() const { return users_ != nullptr ? users_->set.size() : 0; }
  bool empty() const { return size() == 0; }
  size_t count(CClassRecord* user) const { return users_ != nullptr ? users_->set.count(user) : 0; }
  const_iterator begin() const { return users_ != nullptr ? users_->set.begin() : nullptr; }
  const_iterator end() const { return users_ != nullptr ? users_->set.end() : nullptr; }

  friend bool operator==(const CUserSet& a, const Set& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }
  friend bool operator==(const CUserSet& a, const CUserSet& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }

 private:
  struct SUsers : SUnitHeapObject {
    Set set;
  };
  std::unique_ptr<SUsers> users_;
};

class CClassRecord : public SUnitHeapObject {
 public:
  CClassRecord() = default;
  // The Macro views' two group elements ("Global Variable(s)" and "Global
  // Function(s)") are made with this among the library's static objects.
  CClassRecord(std::string_view name, int kind);
  // Copies every field, the child set deeply; the user sets start empty.
  CClassRecord(const CClassRecord& other);
  CClassRecord& operator=(const CClassRecord& other);
  ~CClassRecord() = default;

  // By name (byte-wise); then by the number of parameters; then parameter by
  // parameter by the number of tokens, then token by token by code and, for
  // two names, by their text (the signature keys' byte order).
  bool operator<(const CClassRecord& other) const { return key() < other.key(); }
  SElementKey key() const { return {name, signature}; }
  // The unit that speaks for the element (its texts, its access, its
  // parameters): its first declaration, else its first definition; null
  // for an element without units.
  const CSourceUnit* firstUnit() const {
    if (!declarations.empty()) return declarations.front();
    return definitions.empty() ? nullptr : definitions.front();
  }

  CElementName name;
  int kind = 0;  // a UnitKind
  // The parameter count of the unit the function index files the element
  // under (its first declaration, else its first definition), noted by the
  // tree builder as the units come in, so that the index need not go back
  // to the units; -1 when not noted (an element made by hand). It shares a
  // word with the two flags below.
  int indexedParameters : 30 = -1;
  bool isTemplate : 1 = false;  // the latest unit merged in followed a template head
  // Some unit merged in came from a file the rebuild showed. Kept for every
  // kind alike, not only for functions: the Active File view sorts classes,
  // namespaces and globals by whether they have shown members, and the
  // function views list the shown functions.
  bool shown : 1 = false;
  UnitPointerList declarations;  // units without a body, in the order met
  UnitPointerList definitions;   // units with a body
  PathList declarationFiles;     // the path of each declaration
  PathList definitionFiles;      // the path of each definition
  // The context's numbers of every file that declares or defines it: the
  // Macro File view puts a class into the active file's section when one of
  // its members is declared or defined there, so a file that only declares
  // a member counts as well as one that defines it.
  CFileNumberSet fileNumbers;
  CUserSet valueUsers;    // classes with a member of this type, held by value
  CUserSet pointerUsers;  // ... held with a pointer, reference or qualifier
  CClassRecord* parent = nullptr;        // null for the root
  std::unique_ptr<ClassRecordSet> children;  // the elements of a scope; null for leaves
  // A function's parameter types (per parameter, its type tokens, then its
  // array bounds) as a signature key. Empty for every other element and for
  // f(void).
  CSignatureText signature;

 private:
  void copyFrom(const CClassRecord& other);
};
// A model holds an element for every function, variable and type of the
// code it shows, hundreds of thousands for a large file.
static_assert(sizeof(CClassRecord) <= 96, "an element fits the unit heap's 96-byte blocks");
