// Which classes hold member variables of which class types.
//
// Every class, struct and union of the model is indexed by name (the first
// of a name wins); each member variable whose declared type ends in a name
// of that index makes the class that holds the member a user of the indexed
// class: a pointer user when a pointer, reference or qualifier follows the
// type name, else a value user.
#pragma once

#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frontend/source_unit.h"

class CClassRecord;

// The token that names the class a variable declaration's type may be (its
// type name's last token, with no text when the type cannot name a class),
// by unit: taken while the unit's file is unpacked, so that linking its
// members needs no second unpacking.
using TypeNameTokens = std::unordered_map<const CSourceUnit*, SToken>;
// Notes the variable declarations among the units, at any depth.
void noteTypeNames(const UnitList& units, TypeNameTokens& out);

class CClassRelationIndex {
 public:
  explicit CClassRelationIndex(CClassRecord& root, const TypeNameTokens* typeNames = nullptr)
      : root_(root), typeNames_(typeNames) {}

  // Empties every element's user sets and links the members again. The
  // elements' parents must be linked.
  void rebuild();

 private:
  void clearAndIndex(CClassRecord& element);
  // Gathers the member variables to link.
  void link(CClassRecord& element, bool inClass);
  void linkMember(CClassRecord& variable);

  CClassRecord& root_;
  const TypeNameTokens* typeNames_;  // not owned; null: read from the tokens
  std::vector<CClassRecord*> members_;
  // The names are the elements' own, which outlive the index.
  std::map<std::string_view, CClassRecord*> classes_;
};
