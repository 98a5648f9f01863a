// One source unit: a declaration, a statement, a preprocessing line or a
// brace block, with the units of its brace block as children.
//
// Units are moved, never copied: a unit owns its children and its detail
// record, and a record belongs to exactly one unit. Views and the code model
// keep plain pointers into the children vectors, which is safe because the
// tree is restructured only while the file is split and analysed, before any
// of them exists.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "frontend/detail_record.h"
#include "frontend/token.h"
#include "frontend/token_index_list.h"
#include "frontend/token_store.h"
#include "frontend/unit_kind.h"
#include "frontend/unit_memory.h"

// The pointer to a file's token vector that every unit holds, kept in six
// bytes: an address of user space has 48 bits at most. It reads as the plain
// pointer, to the tokens unpacked when their store was packed: every reader
// of a unit's tokens comes through here.
class CTokenVectorPointer {
 public:
  CTokenVectorPointer(const TokenVector* vector) { set(vector); }
  CTokenVectorPointer& operator=(const TokenVector* vector) {
    set(vector);
    return *this;
  }
  operator const TokenVector*() const { return get(); }
  const TokenVector* operator->() const { return get(); }
  const TokenVector& operator*() const { return *get(); }
  // The pointer as it is held, for comparisons: nothing is unpacked.
  const TokenVector* held() const noexcept {
    const uint64_t bits = parts_[0] | static_cast<uint64_t>(parts_[1]) << 16 | static_cast<uint64_t>(parts_[2]) << 32;
    return reinterpret_cast<const TokenVector*>(static_cast<uintptr_t>(bits));
  }

 private:
  const TokenVector* get() const { return tokensOf(held()); }
  void set(const TokenVector* vector) {
    const auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(vector));
    if ((bits >> 48) != 0) throw std::length_error("token vector outside the 48-bit address space");
    parts_[0] = static_cast<uint16_t>(bits);
    parts_[1] = static_cast<uint16_t>(bits >> 16);
    parts_[2] = static_cast<uint16_t>(bits >> 32);
  }

  uint16_t parts_[3];  // the low 48 bits of the address, lowest first
};

class CSourceUnit {
 public:
  // An empty, undecided unit bound to the file's token vector.
  explicit CSourceUnit(const TokenVector* tokenVector);
  CSourceUnit(CSourceUnit&&) noexcept = default;
  CSourceUnit& operator=(CSourceUnit&&) noexcept = default;
  CSourceUnit(const CSourceUnit&) = delete;
  CSourceUnit& operator=(const CSourceUnit&) = delete;
  ~CSourceUnit() = default;

  // The kind and the flags share two bytes with each other.
  bool kindDecided : 1 = false;  // the kind is final; the unit is not parsed again
  bool hasBody : 1 = false;      // the unit ended at an opening brace
  int kind : 14 = UNIT_UNKNOWN;  // a UnitKind
  CTokenVectorPointer tokenVector;  // not owned; outlives the unit tree
  int firstToken = 0;  // file index of the first token of the unit's extent
  int lastToken = 0;   // file index of the last token of the unit's extent
  UnitTokenList tokens;  // file indices of the unit's own tokens
  std::unique_ptr<SDetailRecord> detail;
  UnitList children;

  // The token at a position of the token list; throws std::out_of_range for a
  // position outside the list or a file index outside the file's vector.
  // Inline: the parser's input checks every token of every unit through it.
  const SToken& tokenAt(int position) const {
    if (position >= 0 && static_cast<size_t>(position) < tokens.size()) {
      const TokenVector* vector = tokenVector;
      const int index = tokens[static_cast<size_t>(position)];
      if (vector != nullptr && index >= 0 && static_cast<size_t>(index) < vector->size())
        return (*vector)[static_cast<size_t>(index)];
    }
    throwOutside(position);
  }
  // From the position after an LP: the position of the RP that closes it, or
  // 0 when the list ends first.
  int matchingParen(int position) const;
  // The first SEMI (COLON) at or after the position, at any depth; 0 if none.
  int findSemi(int position) const;
  int findColon(int position) const;
  // Appends the file indices at positions from..to (both included) to out;
  // nothing when from > to. A position outside the list throws
  // std::out_of_range.
  void copySpan(int from, int to, UnitTokenList& out) const;
  void copySpanToEnd(int from, UnitTokenList& out) const;
  // Makes a new undecided unit of the positions from..to the only child; the
  // current children become its children. The token list stays.
  void wrapSpanAsChild(int from, int to);
  // Splits the positions from the given one on into the only child, which
  // also takes over the body; the unit keeps the positions before it.
  void splitOffChild(int position);
  // Drops the children and takes every token of the extent (firstToken to
  // lastToken) that is not a line end as the unit's own.
  void foldBodyIntoTokens();
  CSourceUnit* lastChild();
  const CSourceUnit* lastChild() const;

  // The path of the file the unit's tokens are of; empty when no file's
  // store holds them.
  std::string filePath() const { return storePathOf(tokenVector.held()); }
  int kindGroup() const { return unitKindGroup(kind); }
  bool isFunction() const { return kindGroup() == UNIT_FUNCTION; }
  bool isPreprocessing() const { return kindGroup() == UNIT_PREPROCESSING; }

  // The detail record as the given type, or null when the unit holds none or
  // one of another type. Most asks name the record's own type, which a type
  // comparison settles without the search of a cast.
  template <class Record>
  Record* detailAs() {
    SDetailRecord* held = detail.get();
    if (held == nullptr) return nullptr;
    if (typeid(*held) == typeid(Record)) return static_cast<Record*>(held);
    return dynamic_cast<Record*>(held);
  }
  template <class Record>
  const Record* detailAs() const {
    const SDetailRecord* held = detail.get();
    if (held == nullptr) return nullptr;
    if (typeid(*held) == typeid(Record)) return static_cast<const Record*>(held);
    return dynamic_cast<const Record*>(held);
  }
  // Attaches a new record, freeing the one held before; answers it.
  template <class Record, class... Args>
  Record& makeDetail(Args&&... args) {
    static_assert(std::is_base_of_v<SDetailRecord, Record>);
    auto record = std::make_unique<Record>(std::forward<Args>(args)...);
    Record& held = *record;
    detail = std::move(record);
    return held;
  }

  // The text of a text detail, or null.
  const std::string* detailText() const;
  // The file indices of a token-list detail, or null.
  const UnitTokenList* detailTokens() const;

 private:
  int lastPosition() const { return static_cast<int>(tokens.size()) - 1; }
  [[noreturn]] void throwOutside(int position) const;
  int findType(int position, int type) const;
};

// The access level of a variable (12) or function (18) unit's record; 0
// (ACCESS_NONE) for every other unit.
int memberAccess(const CSourceUnit& unit);
// The function's own name for a function unit; empty for every other unit.
std::string functionName(const CSourceUnit& unit);
// The line of a unit: that of its first token; 0 when it has none.
int unitLine(const CSourceUnit& unit);

static_assert(sizeof(CSourceUnit) <= 40, "a file holds a unit for every statement and declaration");
