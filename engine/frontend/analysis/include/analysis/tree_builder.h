// Puts the elements of one analysed file into the code model.
//
// The builder walks the file's unit tree: every declaration unit at file or
// namespace scope and in class, struct and union bodies becomes an element
// (or meets the element of the same name and parameter types that is already
// there) in the scope it stands in; function bodies, enum bodies and the
// other statement units hold no elements and are not walked. Nameless scopes
// are named by a typedef that follows them or numbered per rebuild; a
// function, variable or class written with its scopes (A::B::f,
// int A::count, class A::B) finds or makes those scopes.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analysis/class_record.h"
#include "frontend/element_kinds.h"
#include "frontend/unit_memory.h"

class CIncludeRegistry;
class CSourceObject;
class CTokenNotes;
struct SDeclaration;
class CRecordScopes;

// How many nameless scopes of each kind a rebuild has numbered.
struct SNamelessCounts {
  // The nameless elements of a kind numbered so far (a row of kElementKinds).
  int& of(const SElementKind& kind) { return counts[static_cast<size_t>(&kind - kElementKinds)]; }
  std::array<int, std::size(kElementKinds)> counts{};
};

// What the builders of one model rebuild share.
struct SModelBuildState {
  SNamelessCounts nameless;
  // (path, first token) of the nameless declarations that have an element.
  std::set<std::pair<std::string, int>> namelessSeen;
  // The registered included files a partial rebuild has walked (by number).
  std::vector<bool> includesBuilt;
};

// One unit a file's walk put into the model: the element it went into and
// how. Two walks of a file whose entries are alike but for their units
// leave the model alike but for the units it holds.
struct SModelEntry {
  CClassRecord* element = nullptr;
  const CSourceUnit* unit = nullptr;
  int kind = 0;  // the kind the unit went in as
  size_t parameters = 0;  // a function's
  bool isScope = false;
  bool isTemplate = false;
  bool hasBody = false;
  bool sameEntry(const SModelEntry& other) const {
    return element == other.element && kind == other.kind && parameters == other.parameters &&
           isScope == other.isScope && isTemplate == other.isTemplate && hasBody == other.hasBody;
  }
};

// What a file's walk into a model that stands (buildFileInto) did to it,
// for the manager to bring the rest of the model in line with a full build.
struct SModelPatch {
  // What an element stood as before the change first touched it.
  struct SBefore {
    int kind = 0;
    bool isTemplate = false;
    bool shown = false;
    int indexedParameters = -1;
    const CSourceUnit* firstUnit = nullptr;
  };
  std::vector<SModelEntry> entries;  // each unit put in, in the walk's order
  std::vector<CClassRecord*> made;   // the elements made, each with its parent
  std::vector<CClassRecord*> passed;  // elements that stood, that a qualified name led through
  // By element: the first state seen (entries already here are kept).
  std::unordered_map<const CClassRecord*, SBefore> before;
  SNamelessCounts nameless;  // the counts after the walk
  static SBefore stateOf(const CClassRecord& element) {
    return {element.kind, element.isTemplate, element.shown, element.indexedParameters, element.firstUnit()};
  }
};

class CTreeBuilder {
 public:
  // A qualified name with more scopes than this is not entered:
  // no written code comes near it, and the model's depth stays bounded.
  static constexpr size_t kMaxScopes = 64;

  // What the build reads of a file's tokens, under these topics of the
  // file's token notes (CTokenStore::notes): a function's parameter types as
  // its signature key, the name a variable's type is written with, and the
  // name a typedef after a nameless scope gives it; for the class relations
  // (STypeNames) the class a standard wrapper of a declaration's type holds,
  // the name an alias stands for, and whether a pointer follows it.
  enum NoteTopic : uint32_t {
    kSignatureNote = 0,
    kTypeNameNote = 1,
    kTypedefNameNote = 2,
    kWrappedTypeNote = 3,
    kAliasTargetNote = 4,
    kAliasPointerNote = 5,
  };
  // Notes them for the file's units; at the end of the file's analysis,
  // while its tokens are unpacked. A file the build meets without notes is
  // noted then (its tokens unpacked for it and packed again after).
  static void noteTokens(CSourceObject& file);
  // The notes of the top-level units from..to of a list and everything
  // inside them, into notes; successor is the top-level unit after `to`
  // (null for none).
  static void noteUnits(CTokenNotes& notes, const UnitList& units, size_t from, size_t to, const CSourceUnit* successor);

  // filter: a UnitKind; UNIT_ALL lets every element in, others choose which
  // top-level units enter (with everything inside them).
  CTreeBuilder(const CIncludeRegistry& registry, CSourceObject& file, int filter);

  // The file's elements, then those of the files it includes (each
  // registered file once per rebuild), the includes not shown.
  void buildFromFile(CClassRecord& root, SModelBuildState& shared, bool shown);
  // Only this file's elements.
  void buildFileOnly(CClassRecord& root, SModelBuildState& shared, bool shown);
  // Walks the file as buildFileOnly would, in a model built with it (or
  // with an earlier analysis of it), and changes nothing in the model:
  // appends to entries each unit the build would put in and where; the
  // nameless scopes are numbered on from the counts given. False when the
  // build would add an element or scope the model does not hold. The counts
  // the walk ends with go to namelessAfter when given.
  bool matchFileOnly(CClassRecord& root, const SNamelessCounts& nameless, std::vector<SModelEntry>& entries,
                     SNamelessCounts* namelessAfter = nullptr);
  // Walks the file, shown, into a model built without it, as buildFileOnly
  // would with the nameless scopes numbered on from the counts given: new
  // elements go in their place in their scope's order, with their parents;
  // patch notes what the walk did (elements that stood keep the kind and
  // flags the walk gives them, which the caller sets right).
  void buildFileInto(CClassRecord& root, const SNamelessCounts& nameless, SModelPatch& patch);

 private:
  void walk(UnitList& units, ClassRecordSet& scope, int contextToken, bool topLevel);
  bool matchesFilter(int kind) const;
  // Adds the unit's elements; answers the scope its members go into.
  ClassRecordSet& add(CSourceUnit& unit, CSourceUnit* successor, ClassRecordSet& scope);
  // The name of a class, struct, union, namespace or enum unit; false when
  // the unit is a nameless one that already has its element.
  bool nameScope(CSourceUnit& unit, CSourceUnit* successor);
  void addVariables(const CSourceUnit& unit, const SDeclaration& declaration, ClassRecordSet& scope);
  void addFunction(const CSourceUnit& unit, ClassRecordSet& scope);
  // The member set of the scopes a qualified name is written with (A::B
  // of A::B::f), found or made as placeholders from the given scope on;
  // the scope itself when there are none, null past kMaxScopes.
  ClassRecordSet* scopeOf(ClassRecordSet& scope, const CRecordScopes& scopes);
  // Finds or inserts the prepared element and records the unit in it; for a
  // scope element answers its member set, else the enclosing scope.
  ClassRecordSet& enter(ClassRecordSet& scope, const CSourceUnit& unit, bool isScope);
  int fileNumber();

  const CIncludeRegistry& registry_;
  CSourceObject& file_;
  int filter_;
  SModelBuildState* shared_ = nullptr;
  // Each element's key is prepared here; the buffers keep their room from
  // unit to unit, so that a lookup that meets an element costs no allocation.
  std::string name_;
  std::string signature_;
  int kind_ = 0;
  bool pendingTemplate_ = false;
  bool shown_ = false;
  int fileNumber_ = -1;  // the context's number of the file, given on first use
  // While matching: where the entries go (null while building), and
  // whether the model lacked something the build would have added.
  std::vector<SModelEntry>* entries_ = nullptr;
  bool missing_ = false;
  // While walking into a standing model: what the walk did, and the owner
  // of each member set the walk went into.
  SModelPatch* patch_ = nullptr;
  std::unordered_map<const ClassRecordSet*, CClassRecord*> owners_;
  // A new element in the scope: in its place while patching, else added.
  CClassRecord* addNew(ClassRecordSet& scope, std::unique_ptr<CClassRecord> element);
  void noteBefore(const CClassRecord& element) {
    if (patch_ != nullptr) patch_->before.try_emplace(&element, SModelPatch::stateOf(element));
  }
};
