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

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/sorted_set.h"
#include "frontend/token.h"
#include "frontend/unit_memory.h"

class CClassRecord;
class CSourceUnit;

// The units of an element, in the order met.
using UnitPointerList = std::vector<const CSourceUnit*, CUnitAllocator<const CSourceUnit*>>;
// The paths of an element's units.
// The path of a declaration's file as an element keeps it. The elements of
// one file share one text: a model holds a path per declaration and
// definition, close to a million over a large code base.
class CModelPath {
 public:
  CModelPath() = default;
  CModelPath(std::string path) : text_(std::make_shared<const std::string>(std::move(path))) {}
  CModelPath(const char* path) : CModelPath(std::string(path)) {}
  explicit CModelPath(std::shared_ptr<const std::string> shared) : text_(std::move(shared)) {}

  const std::string& str() const { return text_ != nullptr ? *text_ : emptyText(); }
  operator const std::string&() const { return str(); }
  friend bool operator==(const CModelPath& a, const CModelPath& b) { return a.str() == b.str(); }

 private:
  static const std::string& emptyText();
  std::shared_ptr<const std::string> text_;
};
std::ostream& operator<<(std::ostream& out, const CModelPath& path);

using PathList = std::vector<CModelPath, CUnitAllocator<CModelPath>>;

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

// What orders an element: its name and its signature key.
struct SElementKey {
  std::string_view name;
  std::string_view signature;

  bool operator<(const SElementKey& other) const {
    if (const int order = name.compare(other.name); order != 0) return order < 0;
    return signature < other.signature;
  }
};

// Orders owned elements by the element order; lookups can use an element or
// a bare key without owning either.
struct SClassRecordOrder {
  using is_transparent = void;
  bool operator()(const std::unique_ptr<CClassRecord>& a, const std::unique_ptr<CClassRecord>& b) const;
  bool operator()(const std::unique_ptr<CClassRecord>& a, const CClassRecord& b) const;
  bool operator()(const CClassRecord& a, const std::unique_ptr<CClassRecord>& b) const;
  bool operator()(const std::unique_ptr<CClassRecord>& a, const SElementKey& b) const;
  bool operator()(const SElementKey& a, const std::unique_ptr<CClassRecord>& b) const;
};

using ClassRecordSet =
    std::set<std::unique_ptr<CClassRecord>, SClassRecordOrder, CUnitAllocator<std::unique_ptr<CClassRecord>>>;

class CClassRecord : public SUnitHeapObject {
 public:
  CClassRecord() = default;
  // The Macro views' two group elements ("Global Variable(s)" and "Global
  // Function(s)") are made with this among the library's static objects.
  CClassRecord(std::string name, int kind);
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

  std::string name;
  int kind = 0;  // a UnitKind
  bool isTemplate = false;  // the latest unit merged in followed a template head
  // Some unit merged in came from a file the rebuild showed. Kept for every
  // kind alike, not only for functions: the Active File view sorts classes,
  // namespaces and globals by whether they have shown members, and the
  // function views list the shown functions.
  bool shown = false;
  UnitPointerList declarations;  // units without a body, in the order met
  UnitPointerList definitions;   // units with a body
  PathList declarationFiles;     // the path of each declaration
  PathList definitionFiles;      // the path of each definition
  // The context's numbers of every file that declares or defines it: the
  // Macro File view puts a class into the active file's section when one of
  // its members is declared or defined there, so a file that only declares
  // a member counts as well as one that defines it.
  CSortedSet<int> fileNumbers;
  CSortedSet<CClassRecord*> valueUsers;    // classes with a member of this type, held by value
  CSortedSet<CClassRecord*> pointerUsers;  // ... held with a pointer, reference or qualifier
  CClassRecord* parent = nullptr;        // null for the root
  std::unique_ptr<ClassRecordSet> children;  // the elements of a scope; null for leaves
  // A function's parameter types (per parameter, its type tokens, then its
  // array bounds) as a signature key. Empty for every other element and for
  // f(void).
  std::string signature;
  // The parameter count of the unit the function index files the element
  // under (its first declaration, else its first definition), noted by the
  // tree builder as the units come in, so that the index need not go back
  // to the units; -1 when not noted (an element made by hand).
  int indexedParameters = -1;

 private:
  void copyFrom(const CClassRecord& other);
};

// Inline: a set lookup compares a dozen times or more.
inline bool SClassRecordOrder::operator()(const std::unique_ptr<CClassRecord>& a,
                                          const std::unique_ptr<CClassRecord>& b) const {
  return a->key() < b->key();
}
inline bool SClassRecordOrder::operator()(const std::unique_ptr<CClassRecord>& a, const CClassRecord& b) const {
  return a->key() < b.key();
}
inline bool SClassRecordOrder::operator()(const CClassRecord& a, const std::unique_ptr<CClassRecord>& b) const {
  return a.key() < b->key();
}
inline bool SClassRecordOrder::operator()(const std::unique_ptr<CClassRecord>& a, const SElementKey& b) const {
  return a->key() < b;
}
inline bool SClassRecordOrder::operator()(const SElementKey& a, const std::unique_ptr<CClassRecord>& b) const {
  return a < b->key();
}
