#include "analysis/class_relation_index.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "analysis/class_record.h"
#include "analysis/tree_builder.h"
#include "frontend/source_unit.h"
#include "frontend/token_type.h"
#include "frontend/unit_kind.h"
#include "parser/detail_records.h"

namespace {

bool isClassKind(int kind) { return kind == UNIT_CLASS || kind == UNIT_STRUCT || kind == UNIT_UNION; }

const SDeclaration* typedDeclaration(const CSourceUnit& unit) {
  const auto* declaration = unit.detailAs<SDeclaration>();
  return declaration != nullptr && !declaration->typeNameTokens.empty() ? declaration : nullptr;
}

}  // namespace

uint32_t typeNameKey(const CSourceUnit& unit, const SDeclaration& declaration) {
  if (declaration.typeNameTokens.empty()) return 0;
  const TokenVector& tokens = *unit.tokenVector;
  const int first = declaration.typeNameTokens.front();
  const int last = declaration.typeNameTokens.back();
  if (first < 0 || last < 0 || static_cast<size_t>(first) >= tokens.size() || static_cast<size_t>(last) >= tokens.size())
    return 0;
  if (tokens[last].type != IDENTIFIER || tokens[first].type == WORD_ENUM) return 0;
  // The name as written, its scopes with it (net::Node, ::Node); template
  // arguments are not part of it.
  std::string name;
  int angles = 0;
  int previous = -1;
  for (const int index : declaration.typeNameTokens) {
    if (index < 0 || static_cast<size_t>(index) >= tokens.size()) return 0;
    // Some forms record their name once more at the end.
    if (index <= previous) continue;
    previous = index;
    const SToken& token = tokens[static_cast<size_t>(index)];
    if (token.type == LT_) ++angles;
    if (token.type == GT && angles > 0) --angles;
    if (angles > 0) continue;
    if (token.type == CLCL)
      name += "::";
    else if (token.type == IDENTIFIER && token.text() != nullptr)
      name += token.text();
  }
  if (name.empty()) return 0;
  return SToken(0, IDENTIFIER, name.data(), name.size()).textKey();
}

const CClassRecord* CClassRelationIndex::classOf(const CClassRecord* element) {
  return element != nullptr && isClassKind(element->kind) ? element : nullptr;
}

bool CClassRelationIndex::rebuild(const std::atomic<bool>* stop, std::atomic<int>* progress) {
  usings_.clear();
  lookups_.clear();
  names_.clear();
  clearUsers(root_);
  std::vector<CClassRecord*> members;
  collect(root_, false, members);
  const int from = progress != nullptr ? std::clamp(progress->load(), 0, 100) : 0;
  // Progress and the stop flag are looked at every few members: a member's
  // lookups cost little once the names around it are remembered.
  constexpr size_t kWatchEvery = 64;
  for (size_t n = 0; n < members.size(); ++n) {
    if (n % kWatchEvery == 0) {
      if (stop != nullptr && stop->load()) return false;
      if (progress != nullptr) *progress = from + static_cast<int>((100 - from) * n / members.size());
    }
    linkMember(*members[n]);
  }
  if (progress != nullptr) *progress = 100;
  return true;
}

void CClassRelationIndex::clearUsers(CClassRecord& element) {
  element.clearUsers();
  if (element.children != nullptr)
    for (const auto& child : *element.children) clearUsers(*child);
}

void CClassRelationIndex::collect(CClassRecord& element, bool inClass, std::vector<CClassRecord*>& members) {
  // The root and namespaces pass into everything they hold; classes only into
  // their nested classes, and they link their member variables. A scope the
  // analysis never saw declared (class Outer::Pimpl with Outer in a header not
  // read) passes into what it holds as the scope around it does.
  if (element.children == nullptr) return;
  for (const auto& child : *element.children) {
    if (child->kind == UNIT_NAMESPACE && !inClass) collect(*child, false, members);
    else if (child->kind == UNIT_PLACEHOLDER_SCOPE) collect(*child, inClass, members);
    else if (isClassKind(child->kind)) collect(*child, true, members);
    else if (child->kind == UNIT_VARIABLE && inClass) members.push_back(child.get());
  }
}

void CClassRelationIndex::linkMember(CClassRecord& variable) {
  const CSourceUnit* unit = variable.firstUnit();
  if (unit == nullptr || variable.parent == nullptr) return;
  const SDeclaration* declaration = typedDeclaration(*unit);
  if (declaration == nullptr) return;
  const CTokenNotes* notes = nullptr;
  if (notes_ != nullptr)
    if (const auto file = notes_->find(unit->tokenVector.held()); file != notes_->end() && file->second->taken())
      notes = file->second;
  const uint32_t key = notes != nullptr ? notes->find(unit, CTreeBuilder::kTypeNameNote) : typeNameKey(*unit, *declaration);
  if (key == 0) return;
  // A short name is kept in the token itself.
  const SToken token = SToken::withTextKey(0, IDENTIFIER, key);
  if (token.text() == nullptr) return;
  CClassRecord* found = const_cast<CClassRecord*>(classOf(resolveTypeName(*variable.parent, token.text())));
  if (found == nullptr) return;
  CClassRecord* user = variable.parent;
  SClassUsers& users = found->editUsers();
  (declaration->hasDeclaratorPrefix ? users.byPointer : users.byValue).insert(user);
}

namespace {

// The scopes of a qualified name, outermost first; global: written with a
// leading "::".
std::vector<std::string_view> nameParts(std::string_view name, bool& global) {
  std::vector<std::string_view> parts;
  global = name.substr(0, 2) == "::";
  if (global) name.remove_prefix(2);
  while (!name.empty()) {
    const size_t at = name.find("::");
    parts.push_back(name.substr(0, at));
    if (at == std::string_view::npos) break;
    name.remove_prefix(at + 2);
  }
  return parts;
}

bool namesAType(int kind) {
  return isClassKind(kind) || kind == UNIT_NAMESPACE || kind == UNIT_PLACEHOLDER_SCOPE || kind == UNIT_ENUM;
}

}  // namespace

const CClassRecord* CClassRelationIndex::resolveTypeName(const CClassRecord& scope, std::string_view name) {
  bool global = false;
  const std::vector<std::string_view> parts = nameParts(name, global);
  if (parts.empty()) return nullptr;
  stepsLeft_ = kLookupSteps;
  partial_ = false;
  const CClassRecord* found = nullptr;
  if (global) {
    found = resolveParts(root_, parts);
  } else {
    // Out from the scope the name is written in, as a compiler looks it up:
    // the class and its bases, the scopes around it, each with what its
    // using-declarations and using-directives bring in.
    for (const CClassRecord* at = &scope; at != nullptr && found == nullptr; at = at->parent)
      found = resolveParts(*at, parts);
  }
  // A lookup that ran out of steps gives up, whatever it found on the way.
  return stepsLeft_ > 0 ? found : nullptr;
}

const CClassRecord* CClassRelationIndex::resolveParts(const CClassRecord& scope,
                                                      const std::vector<std::string_view>& parts) {
  const CClassRecord* at = findIn(scope, parts.front());
  for (size_t i = 1; at != nullptr && i < parts.size(); ++i) at = findIn(*at, parts[i]);
  return at;
}

size_t CClassRelationIndex::SLookupHash::operator()(const SLookupKey& key) const {
  return std::hash<std::string_view>()(key.name) * 31 + std::hash<const void*>()(key.scope);
}

const CClassRecord* CClassRelationIndex::findIn(const CClassRecord& scope, std::string_view name) {
  if (stepsLeft_ <= 0) {
    partial_ = true;
    return nullptr;
  }
  --stepsLeft_;
  if (const auto known = lookups_.find(SLookupKey{&scope, name}); known != lookups_.end()) {
    // A lookup that comes back to itself goes no further that way.
    if (known->second.busy) partial_ = true;
    return known->second.found;
  }
  const std::string_view kept = *names_.emplace(name).first;
  SLookup& lookup = lookups_.emplace(SLookupKey{&scope, kept}, SLookup{}).first->second;
  const bool partialBefore = partial_;
  partial_ = false;
  const CClassRecord* found = searchIn(scope, kept);
  if (partial_) {
    lookups_.erase(SLookupKey{&scope, kept});
  } else {
    lookup.found = found;
    lookup.busy = false;
  }
  partial_ = partial_ || partialBefore;
  return found;
}

const CClassRecord* CClassRelationIndex::searchIn(const CClassRecord& scope, std::string_view name) {
  ++searches_;
  if (scope.children != nullptr) {
    const auto found = scope.children->find(SElementKey{name, {}});
    if (found != scope.children->end() && namesAType((*found)->kind)) return found->get();
  }
  const SScopeUsings& usings = usingsOf(scope);
  if (usings.filling) partial_ = true;
  for (const CClassRecord* base : usings.bases)
    if (const CClassRecord* found = findIn(*base, name)) return found;
  for (const SQualifiedName* declaration : usings.declarations)
    if (declaration->name.view() == name)
      if (const CClassRecord* found = resolveWritten(scope, *declaration)) return found;
  for (const CClassRecord* used : usings.namespaces)
    if (const CClassRecord* found = findIn(*used, name)) return found;
  return nullptr;
}

const CClassRecord* CClassRelationIndex::resolveWritten(const CClassRecord& scope, const SQualifiedName& written) {
  std::vector<std::string_view> parts(written.scopes.begin(), written.scopes.end());
  parts.push_back(written.name.view());
  if (!written.isRelative) return resolveParts(root_, parts);
  for (const CClassRecord* at = &scope; at != nullptr; at = at->parent)
    if (const CClassRecord* found = resolveParts(*at, parts)) return found;
  return nullptr;
}

namespace {

// A using-declaration's or -directive's name as one text, to keep each once.
std::string writtenText(const SQualifiedName& written) {
  std::string text(written.isRelative ? "" : "::");
  for (std::string_view scope : written.scopes) text.append(scope).append("::");
  return text.append(written.name.view());
}

}  // namespace

const CClassRelationIndex::SScopeUsings& CClassRelationIndex::usingsOf(const CClassRecord& scope) {
  auto [kept, added] = usings_.try_emplace(&scope);
  // Made before it is filled: a lookup that comes back to this scope
  // meanwhile finds it empty, and knows it.
  if (added) {
    // The lookups that make it have steps of their own: what a scope brings
    // in is the same whichever lookup first asked for it.
    const int stepsLeft = stepsLeft_;
    const bool partial = partial_;
    SScopeUsings found;
    readUsings(scope, found);
    stepsLeft_ = stepsLeft;
    partial_ = partial;
    found.filling = false;
    SScopeUsings& stored = usings_[&scope];
    stored = std::move(found);
    return stored;
  }
  return kept->second;
}

void CClassRelationIndex::readUsings(const CClassRecord& scope, SScopeUsings& found) {
  std::vector<const SQualifiedName*> bases;
  std::vector<const SQualifiedName*> directives;
  // Each using-declaration and -directive once, where it comes first: the
  // files of a project say "using namespace std;" each at their top.
  std::unordered_set<std::string> seen;
  auto read = [&](const UnitList& units) {
    for (const CSourceUnit& unit : units) {
      if (unit.kind == UNIT_USING) {
        if (const auto* record = unit.detailAs<SUsingDeclaration>())
          if (seen.insert("d" + writtenText(record->name)).second) found.declarations.push_back(&record->name);
      } else if (unit.kind == UNIT_USING_NAMESPACE) {
        if (const auto* record = unit.detailAs<SUsingDirective>())
          if (seen.insert("n" + writtenText(record->name)).second) directives.push_back(&record->name);
      }
    }
  };
  if (&scope == &root_) {
    // The file scope: what the files themselves hold at their top.
    if (files_ != nullptr)
      for (const UnitList* units : *files_) read(*units);
  } else {
    for (const CSourceUnit* unit : scope.definitions) {
      if (const auto* head = unit->detailAs<SClassHead>())
        for (const SBaseSpecifier& base : head->bases) bases.push_back(&base.name);
      read(unit->children);
    }
  }
  const CClassRecord* around = scope.parent != nullptr ? scope.parent : &root_;
  for (const SQualifiedName* base : bases) {
    // A base is named in the scope around its class (TBase<int> names TBase).
    SQualifiedName name = *base;
    name.name = name.name.view().substr(0, name.name.view().find('<'));
    stepsLeft_ = kLookupSteps;
    if (const CClassRecord* resolved = classOf(resolveWritten(*around, name)))
      if (resolved != &scope && std::find(found.bases.begin(), found.bases.end(), resolved) == found.bases.end())
        found.bases.push_back(resolved);
  }
  for (const SQualifiedName* directive : directives) {
    stepsLeft_ = kLookupSteps;
    if (const CClassRecord* resolved = resolveWritten(scope, *directive))
      if ((resolved->kind == UNIT_NAMESPACE || resolved->kind == UNIT_PLACEHOLDER_SCOPE) &&
          std::find(found.namespaces.begin(), found.namespaces.end(), resolved) == found.namespaces.end())
        found.namespaces.push_back(resolved);
  }
}
