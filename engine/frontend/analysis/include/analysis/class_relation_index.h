// Which classes hold member variables of which class types.
//
// Each member variable whose declared type names a class makes the class
// that holds the member a user of that class: a pointer user when a
// pointer, reference or qualifier follows the type name, else a value user.
// The type's name is looked up as a compiler looks it up from the class
// that holds the member: in the class and its bases, then out through the
// scopes around it, each with what its using-declarations and
// using-directives bring in; a qualified name (net::Node, ::Node) from the
// scope its first part names. A name that names no class of the model
// links nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "frontend/source_unit.h"

class CClassRecord;

struct SDeclaration;
struct SQualifiedName;

// The text key (SToken::textKey) of the name that the declared type may be
// a class of, as written with its scopes ("net::Node"); 0 when the type
// cannot name one.
uint32_t typeNameKey(const CSourceUnit& unit, const SDeclaration& declaration);

// The token notes of each file, by the address of its token vector (as a
// unit holds it): a member's type name is read from them.
using FileTokenNotes = std::unordered_map<const TokenVector*, const CTokenNotes*>;
// The top-level units of each file (their using-declarations and
// -directives stand at file scope).
using FileUnits = std::unordered_map<const TokenVector*, const UnitList*>;

class CClassRelationIndex {
 public:
  explicit CClassRelationIndex(CClassRecord& root, const FileTokenNotes* notes = nullptr,
                               const FileUnits* files = nullptr)
      : root_(root), notes_(notes), files_(files) {}

  // Empties every element's user sets and links the members again. The
  // elements' parents must be linked.
  void rebuild();
  // The element a type name written in the scope names, or null.
  const CClassRecord* resolveTypeName(const CClassRecord& scope, std::string_view name);

 private:
  struct SScopeUsings {
    std::vector<const CClassRecord*> bases;
    std::vector<const SQualifiedName*> declarations;
    std::vector<const CClassRecord*> namespaces;
  };
  static const CClassRecord* classOf(const CClassRecord* element);
  void clearUsers(CClassRecord& element);
  // Links the member variables of the classes it passes into.
  void link(CClassRecord& element, bool inClass);
  void linkMember(CClassRecord& variable);
  const CClassRecord* resolveParts(const CClassRecord& scope, const std::vector<std::string_view>& parts, int depth);
  const CClassRecord* findIn(const CClassRecord& scope, std::string_view name, int depth);
  const CClassRecord* resolveWritten(const CClassRecord& scope, const SQualifiedName& written, int depth);
  const SScopeUsings& usingsOf(const CClassRecord& scope);

  CClassRecord& root_;
  // Not owned; a file it has no taken notes of is read from its tokens.
  const FileTokenNotes* notes_;
  const FileUnits* files_;  // not owned; may be null
  std::unordered_map<const CClassRecord*, SScopeUsings> usings_;
};
