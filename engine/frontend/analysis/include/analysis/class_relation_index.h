// Which classes hold member variables of which class types.
//
// Each member variable whose declared type names a class makes the class
// that holds the member a user of that class: a pointer user when a
// pointer, reference or qualifier follows the type name, else a value user.
// A member held through a standard smart pointer or container
// (std::unique_ptr<Node>, std::vector<Node>, the values of a std::map)
// names the class it holds and makes a pointer user, and a type named
// through an alias (using NodePtr = std::shared_ptr<Node>; typedef Node
// Leaf;) names the class the alias names. The type's name is looked up as a
// compiler looks it up from the class that holds the member: in the class
// and its bases, then out through the scopes around it, each with what its
// using-declarations and using-directives bring in; a qualified name
// (net::Node, ::Node) from the scope its first part names. A name that
// names no class of the model links nothing; an alias is no member and
// links nothing of its own.
//
// Each lookup of a name in a scope is made once a rebuild and remembered:
// a template library's classes reach their names through long chains of
// bases and using-declarations that thousands of members walk alike. A
// lookup that comes back to itself (bases or using-directives that lead
// round in circles in broken code) finds nothing that way, and one that
// takes more than a fixed number of steps gives up: its name links
// nothing. What such a lookup found on the way depends on where it began,
// so it is not remembered.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "frontend/source_unit.h"

class CClassRecord;

struct SDeclaration;
struct SQualifiedName;

// What a declaration's type names, as text keys (SToken::textKey; 0 for
// none).
struct STypeNames {
  // The name the type is written with, its scopes with it ("net::Node",
  // "std::unique_ptr"), template arguments left out.
  uint32_t typeName = 0;
  // The class a standard smart pointer or container holds, through any
  // number of them (Node of std::vector<std::unique_ptr<Node>>).
  uint32_t wrapped = 0;
  // The declaration is an alias (a typedef, using Name = ...): typeName is
  // what it stands for.
  bool alias = false;
  // An alias's type goes on with a pointer, reference or qualifier.
  bool pointer = false;
};
STypeNames typeNamesOf(const CSourceUnit& unit, const SDeclaration& declaration);

// The token notes of each file, by the address of its token vector (as a
// unit holds it): a member's type name is read from them.
using FileTokenNotes = std::unordered_map<const TokenVector*, const CTokenNotes*>;
// The top-level units of each file (their using-declarations and
// -directives stand at file scope), in the order of the files.
using FileUnits = std::vector<const UnitList*>;

// Finds what a type's name names in the model, as a compiler looks it up.
class CTypeNameResolver {
 public:
  // notes: where the declarations' type names are read, else from their
  // tokens; files: the file-scope units (null: no file-scope using).
  explicit CTypeNameResolver(const CClassRecord& root, const FileTokenNotes* notes = nullptr,
                             const FileUnits* files = nullptr)
      : root_(root), notes_(notes), files_(files) {}

  // Forgets every lookup made, for a model changed since.
  void clear();
  // The element a type name written in the scope names, or null: a class,
  // struct, union, enum, namespace, scope placeholder or alias.
  const CClassRecord* resolveTypeName(const CClassRecord& scope, std::string_view name);
  // The class the names of a type written in the scope name: the type's
  // own, else the one a wrapper holds, each through aliases; null for
  // none. pointer is set when it is reached through a wrapper or an alias
  // of a pointer.
  const CClassRecord* classOfType(const CClassRecord& scope, const STypeNames& names, bool& pointer);
  // The class a found element stands for: itself, or the class an alias
  // names; null for anything else.
  const CClassRecord* classFor(const CClassRecord* found, bool& pointer);
  // The names of a variable unit's type, from the notes when its file has
  // them.
  STypeNames namesOf(const CSourceUnit& unit);

  // The steps a lookup may take, each a look for a name in a scope, before
  // it gives up. The bases and using-declarations of real code take a few
  // hundred at most.
  static constexpr int kLookupSteps = 1 << 14;
  // How many looks for a name in a scope the resolver made (remembered
  // ones not counted).
  size_t searches() const { return searches_; }

 private:
  struct SScopeUsings {
    std::vector<const CClassRecord*> bases;
    std::vector<const SQualifiedName*> declarations;
    std::vector<const CClassRecord*> namespaces;
    bool filling = true;  // being made: read meanwhile, it is not yet whole
  };
  // A lookup of a name in a scope, remembered while it runs (busy) and
  // after.
  struct SLookupKey {
    const CClassRecord* scope;
    std::string_view name;
    bool operator==(const SLookupKey&) const = default;
  };
  struct SLookupHash {
    size_t operator()(const SLookupKey& key) const;
  };
  struct SLookup {
    const CClassRecord* found = nullptr;
    bool busy = true;
  };
  // How many aliases a type may be named through: more lead round in
  // circles in broken code.
  static constexpr int kMostAliases = 16;
  const CClassRecord* classOfType(const CClassRecord& scope, const STypeNames& names, bool& pointer, int depth);
  const CClassRecord* classFor(const CClassRecord* found, bool& pointer, int depth);
  bool isAlias(const CClassRecord& element);
  const CClassRecord* resolveParts(const CClassRecord& scope, const std::vector<std::string_view>& parts);
  const CClassRecord* findIn(const CClassRecord& scope, std::string_view name);
  const CClassRecord* searchIn(const CClassRecord& scope, std::string_view name);
  const CClassRecord* resolveWritten(const CClassRecord& scope, const SQualifiedName& written);
  const SScopeUsings& usingsOf(const CClassRecord& scope);
  void readUsings(const CClassRecord& scope, SScopeUsings& found);

  const CClassRecord& root_;
  // Not owned; a file it has no taken notes of is read from its tokens.
  const FileTokenNotes* notes_;
  const FileUnits* files_;  // not owned; may be null
  std::unordered_map<const CClassRecord*, SScopeUsings> usings_;
  // The keys' names are views of the texts kept here.
  std::unordered_set<std::string> names_;
  std::unordered_map<SLookupKey, SLookup, SLookupHash> lookups_;
  int stepsLeft_ = 0;  // of the lookup under way
  // The lookup under way met one of its own, a scope's usings not yet
  // whole or the end of its steps: what it finds is not remembered.
  bool partial_ = false;
  size_t searches_ = 0;
};

class CClassRelationIndex {
 public:
  explicit CClassRelationIndex(CClassRecord& root, const FileTokenNotes* notes = nullptr,
                               const FileUnits* files = nullptr)
      : root_(root), resolver_(root, notes, files) {}

  // Empties every element's user sets and links the members again. The
  // elements' parents must be linked. With a stop flag, the linking ends
  // at the next member once it is set, and the answer is false (the links
  // made so far stay); with a progress, that goes from its value up to 100
  // as the members are linked.
  bool rebuild(const std::atomic<bool>* stop = nullptr, std::atomic<int>* progress = nullptr);
  // The element a type name written in the scope names, or null.
  const CClassRecord* resolveTypeName(const CClassRecord& scope, std::string_view name) {
    return resolver_.resolveTypeName(scope, name);
  }
  static constexpr int kLookupSteps = CTypeNameResolver::kLookupSteps;
  size_t searches() const { return resolver_.searches(); }

 private:
  void clearUsers(CClassRecord& element);
  // Collects the member variables of the classes it passes into.
  void collect(CClassRecord& element, bool inClass, std::vector<CClassRecord*>& members);
  void linkMember(CClassRecord& variable);

  CClassRecord& root_;
  CTypeNameResolver resolver_;
};
