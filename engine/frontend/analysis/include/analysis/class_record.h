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

class CAnalysisContext;
class CClassRecord;
class CSourceUnit;

// The units of an element, in the order met.
using UnitPointerList = CSmallList<const CSourceUnit*>;
// An element's name: a text of the token text pool, where the names the
// code wrote stand already, by its handle. It takes an eighth of a string's
// room in every element, and the elements of one name share its text. The
// pool's texts end with a NUL and hold none, so the length is read there.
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

  std::string_view view() const { return c_str(); }
  operator std::string_view() const { return view(); }
  std::string str() const { return std::string(view()); }
  // NUL-terminated.
  const char* c_str() const { return handle_ == 0 ? "" : token_text_pool::at(handle_); }
  size_t size() const { return view().size(); }
  size_t length() const { return size(); }
  bool empty() const { return handle_ == 0; }
  // The text's handle in the pool: names of one text have one handle.
  uint32_t handle() const { return handle_; }
  int compare(std::string_view other) const { return view().compare(other); }
  // The same text as other, read no further than it takes to tell.
  bool equals(std::string_view other) const {
    if (other.empty()) return handle_ == 0;
    const char* text = c_str();
    return std::strncmp(text, other.data(), other.size()) == 0 && text[other.size()] == '\0';
  }

  // One text, one handle.
  friend bool operator==(const CElementName& a, const CElementName& b) { return a.handle_ == b.handle_; }
  friend bool operator==(const CElementName& a, std::string_view b) { return a.equals(b); }
  friend bool operator==(const CElementName& a, const std::string& b) { return a.equals(b); }
  friend bool operator==(const CElementName& a, const char* b) { return std::strcmp(a.c_str(), b) == 0; }
  // Byte order, as the texts' byte-wise comparison gives it.
  friend std::strong_ordering operator<=>(const CElementName& a, const CElementName& b) {
    return std::strcmp(a.c_str(), b.c_str()) <=> 0;
  }
  friend std::strong_ordering operator<=>(const CElementName& a, std::string_view b) { return a.view() <=> b; }
  friend std::string operator+(const std::string& a, const CElementName& b) { return a + b.str(); }
  friend std::string operator+(const CElementName& a, const std::string& b) { return a.str() + b; }
  friend std::string operator+(const char* a, const CElementName& b) { return a + b.str(); }
  friend std::string operator+(const CElementName& a, const char* b) { return a.str() + b; }

 private:
  void assign(std::string_view text);
  uint32_t handle_ = 0;  // 0: the empty name
};
std::ostream& operator<<(std::ostream& out, const CElementName& name);

// A function's parameter types written as one byte string whose byte order
// is the element order of the types: the number of parameters, then per
// parameter the number of its tokens and its tokens, each by its code and,
// for a name, its text. An element without parameters (every element that is
// not a function, and f(void)) has the empty key. Keys are compared far more
// often than they are made, and a key is one small string where the tokens
// would be a vector per parameter. The bytes are written with the bytes 0
// and 1 escaped (as 1 1 and 1 2), which keeps their order and leaves no NUL,
// so that a key is a text of the token text pool.
void appendSignatureCount(std::string& key, size_t count);
void appendSignatureToken(std::string& key, const SToken& token);
// The key of whole parameter lists (tests and hand-made models).
std::string signatureKey(const std::vector<std::vector<SToken>>& parameters);
// The bytes of a key before their escaping.
std::string signatureBytes(std::string_view key);

// A signature key as an element keeps it: the handle of its text in the
// token text pool, 0 for the empty key. Most functions of a code base share
// their parameter types with others (a large C file's functions take a few
// dozen kinds of parameter lists between them), and the elements of one key
// share its text.
class CSignatureText {
 public:
  CSignatureText() noexcept = default;
  CSignatureText(std::string_view text) { assign(text); }
  CSignatureText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }

  size_t size() const { return std::strlen(c_str()); }
  bool empty() const { return handle_ == 0; }
  // NUL-terminated.
  const char* c_str() const { return handle_ == 0 ? "" : token_text_pool::at(handle_); }
  const char* begin() const { return c_str(); }
  const char* end() const { return begin() + size(); }
  operator std::string_view() const { return c_str(); }
  // The same key as other, read no further than it takes to tell.
  bool equals(std::string_view other) const {
    if (other.empty()) return handle_ == 0;
    const char* text = c_str();
    return std::strncmp(text, other.data(), other.size()) == 0 && text[other.size()] == '\0';
  }
  friend bool operator==(const CSignatureText& a, const CSignatureText& b) { return a.handle_ == b.handle_; }

 private:
  // Throws std::invalid_argument for a text with a NUL (not a key).
  void assign(std::string_view text);
  uint32_t handle_ = 0;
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
  // Adds an element whose key lookup() has just not found, without asking
  // again; answers the element.
  CClassRecord* addMissing(std::unique_ptr<CClassRecord> element);
  // The same, put in its place when the set is in order (the array moves
  // up by one rather than be sorted again when next read).
  CClassRecord* addInOrder(std::unique_ptr<CClassRecord> element);
  // Takes the elements the predicate names out of the set, in one sweep,
  // and appends them to taken (the caller decides when they go).
  template <class Predicate>
  void takeWhere(const Predicate& take, std::vector<std::unique_ptr<CClassRecord>>& taken) {
    order();
    auto kept = elements_.begin();
    for (auto at = elements_.begin(); at != elements_.end(); ++at) {
      if (take(static_cast<const CClassRecord&>(**at))) {
        taken.push_back(std::move(*at));
        continue;
      }
      if (kept != at) *kept = std::move(*at);
      ++kept;
    }
    elements_.erase(kept, elements_.end());
  }

 private:
  void order() const;
  void indexKeys();
  void indexAt(uint32_t position);
  static size_t hashOf(const SElementKey& key);
  // The table is rebuilt larger past three quarters: the global scope of a
  // large C file holds hundreds of thousands of elements, and a table kept
  // at most half full would take 8 MB beside them while the model is built.
  static bool crowded(size_t elements, size_t slots) { return 4 * elements > 3 * slots; }

  mutable std::vector<value_type, CUnitAllocator<value_type>> elements_;
  // While out of order: a hash table of positions + 1 (0: free), its size a
  // power of two at most three quarters full; made at the first lookup.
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

// The classes that hold members of an element's type, by value and through
// a pointer, reference or qualifier. Only classes, structs and unions have
// users, and few of them: the sets of an element live in a table beside the
// model, keyed by the element, which only notes that it has an entry.
struct SClassUsers {
  using Set = CSortedSet<CClassRecord*>;
  Set byValue;
  Set byPointer;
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
  ~CClassRecord() {
    if (hasUsers) clearUsers();
  }

  // By name (byte-wise); then by the number of parameters; then parameter by
  // parameter by the number of tokens, then token by token by code and, for
  // two names, by their text (the signature keys' byte order).
  bool operator<(const CClassRecord& other) const { return keyBefore(*this, other); }
  SElementKey key() const { return {name, signature}; }
  // The key order of two elements, read from the pooled texts.
  static bool keyBefore(const CClassRecord& a, const CClassRecord& b) {
    if (const int order = std::strcmp(a.name.c_str(), b.name.c_str()); order != 0) return order < 0;
    return std::strcmp(a.signature.c_str(), b.signature.c_str()) < 0;
  }
  // The element's key is the given one.
  bool hasKey(const SElementKey& other) const { return name.equals(other.name) && signature.equals(other.signature); }
  // The unit that speaks for the element (its texts, its access, its
  // parameters): its first declaration, else its first definition; null
  // for an element without units.
  const CSourceUnit* firstUnit() const {
    if (!declarations.empty()) return declarations.front();
    return definitions.empty() ? nullptr : definitions.front();
  }

  CElementName name;
  int kind : 8 = 0;  // a UnitKind
  // The parameter count of the unit the function index files the element
  // under (its first declaration, else its first definition), noted by the
  // tree builder as the units come in, so that the index need not go back
  // to the units; -1 when not noted (an element made by hand, a count too
  // large for the field). It shares a word with the kind and the flags.
  int indexedParameters : 21 = -1;
  static constexpr size_t kMostIndexedParameters = (size_t{1} << 20) - 1;
  bool isTemplate : 1 = false;  // the latest unit merged in followed a template head
  // Some unit merged in came from a file the rebuild showed. Kept for every
  // kind alike, not only for functions: the Active File view sorts classes,
  // namespaces and globals by whether they have shown members, and the
  // function views list the shown functions.
  bool shown : 1 = false;
  bool hasUsers : 1 = false;  // the users table holds sets for it
  // A function's parameter types (per parameter, its type tokens, then its
  // array bounds) as a signature key. Empty for every other element and for
  // f(void).
  CSignatureText signature;
  UnitPointerList declarations;  // units without a body, in the order met
  UnitPointerList definitions;   // units with a body
  // The path of the file of a declaration or definition, read from its
  // unit: the model keeps no paths of its own.
  std::string declarationFile(size_t i) const;
  std::string definitionFile(size_t i) const;
  // The context's numbers of every file that declares or defines it, read
  // from its units, in ascending order.
  CFileNumberSet fileNumbers(const CAnalysisContext& context) const;
  // Some unit of it comes from one of the token vectors: the Macro File view
  // puts a class into the active file's section when one of its members is
  // declared or defined there, so a file that only declares a member counts
  // as well as one that defines it.
  bool hasUnitIn(const std::vector<const TokenVector*>& vectors) const;
  // Classes with a member of this type: held by value, and with a pointer,
  // reference or qualifier.
  const SClassUsers::Set& valueUsers() const { return users().byValue; }
  const SClassUsers::Set& pointerUsers() const { return users().byPointer; }
  // The sets to add to, made when first asked for.
  SClassUsers& editUsers();
  void clearUsers();
  CClassRecord* parent = nullptr;        // null for the root
  std::unique_ptr<ClassRecordSet> children;  // the elements of a scope; null for leaves

 private:
  const SClassUsers& users() const;
  void copyFrom(const CClassRecord& other);
};
// A model holds an element for every function, variable and type of the
// code it shows, hundreds of thousands for a large file.
static_assert(sizeof(CClassRecord) <= 48, "an element fits the unit heap's 48-byte blocks");
