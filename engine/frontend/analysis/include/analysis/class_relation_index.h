// Which classes hold member variables of which class types.
//
// Every class, struct and union of the model is indexed by name (the first
// of a name wins); each member variable whose declared type ends in a name
// of that index makes the class that holds the member a user of the indexed
// class: a pointer user when a pointer, reference or qualifier follows the
// type name, else a value user.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <unordered_map>

#include "frontend/source_unit.h"

class CClassRecord;

struct SDeclaration;

// The text key (SToken::textKey) of the name that the declared type may be
// a class of: its type name's last token; 0 when the type cannot name one.
uint32_t typeNameKey(const CSourceUnit& unit, const SDeclaration& declaration);

// The token notes of each file, by the address of its token vector (as a
// unit holds it): a member's type name is read from them.
using FileTokenNotes = std::unordered_map<const TokenVector*, const CTokenNotes*>;

class CClassRelationIndex {
 public:
  explicit CClassRelationIndex(CClassRecord& root, const FileTokenNotes* notes = nullptr)
      : root_(root), notes_(notes) {}

  // Empties every element's user sets and links the members again. The
  // elements' parents must be linked.
  void rebuild();

 private:
  void clearAndIndex(CClassRecord& element);
  // Links the member variables of the classes it passes into.
  void link(CClassRecord& element, bool inClass);
  void linkMember(CClassRecord& variable);

  CClassRecord& root_;
  // Not owned; a file it has no taken notes of is read from its tokens.
  const FileTokenNotes* notes_;
  // The names are the elements' own, which outlive the index.
  std::map<std::string_view, CClassRecord*> classes_;
};
