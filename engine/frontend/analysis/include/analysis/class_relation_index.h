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

class CClassRecord;

class CClassRelationIndex {
 public:
  explicit CClassRelationIndex(CClassRecord& root) : root_(root) {}

  // Empties every element's user sets and links the members again. The
  // elements' parents must be linked.
  void rebuild();

 private:
  void clearAndIndex(CClassRecord& element);
  void link(CClassRecord& element, bool inClass);
  void linkMember(CClassRecord& variable);

  CClassRecord& root_;
  // The names are the elements' own, which outlive the index.
  std::map<std::string_view, CClassRecord*> classes_;
};
