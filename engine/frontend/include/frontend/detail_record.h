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

#include <string>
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
  explicit STokenListDetail(UnitTokenList tokens) : tokens(std::move(tokens)) {}
  UnitTokenList tokens;
};
