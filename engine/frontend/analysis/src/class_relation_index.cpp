#include "analysis/class_relation_index.h"

#include <algorithm>
#include <string>
#include <string_view>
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

void CClassRelationIndex::rebuild() {
  usings_.clear();
  clearUsers(root_);
  link(root_, false);
}

void CClassRelationIndex::clearUsers(CClassRecord& element) {
  element.clearUsers();
  if (element.children != nullptr)
    for (const auto& child : *element.children) clearUsers(*child);
}

void CClassRelationIndex::link(CClassRecord& element, bool inClass) {
  // The root and namespaces pass into everything they hold; classes only into
  // their nested classes, and they link their member variables. A scope the
  // analysis never saw declared (class Outer::Pimpl with Outer in a header not
  // read) passes into what it holds as the scope around it does.
  if (element.children == nullptr) return;
  for (const auto& child : *element.children) {
    if (child->kind == UNIT_NAMESPACE && !inClass) link(*child, false);
    else if (child->kind == UNIT_PLACEHOLDER_SCOPE) link(*child, inClass);
    else if (isClassKind(child->kind)) link(*child, true);
    else if (child->kind == UNIT_VARIABLE && inClass) linkMember(*child);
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
  if (global) return resolveParts(root_, parts, 0);
  // Out from the scope the name is written in, as a compiler looks it up:
  // the class and its bases, the scopes around it, each with what its
  // using-declarations and using-directives bring in.
  for (const CClassRecord* at = &scope; at != nullptr; at = at->parent)
    if (const CClassRecord* found = resolveParts(*at, parts, 0)) return found;
  return nullptr;
}

const CClassRecord* CClassRelationIndex::resolveParts(const CClassRecord& scope, const std::vector<std::string_view>& parts,
                                                      int depth) {
  const CClassRecord* at = findIn(scope, parts.front(), depth);
  for (size_t i = 1; at != nullptr && i < parts.size(); ++i) at = findIn(*at, parts[i], depth);
  return at;
}

const CClassRecord* CClassRelationIndex::findIn(const CClassRecord& scope, std::string_view name, int depth) {
  // Bases and using-directives can lead round in circles in broken code.
  constexpr int kMostDepth = 16;
  if (depth > kMostDepth) return nullptr;
  if (scope.children != nullptr) {
    const auto found = scope.children->find(SElementKey{name, {}});
    if (found != scope.children->end() && namesAType((*found)->kind)) return found->get();
  }
  const SScopeUsings& usings = usingsOf(scope);
  for (const CClassRecord* base : usings.bases)
    if (const CClassRecord* found = findIn(*base, name, depth + 1)) return found;
  for (const SQualifiedName* declaration : usings.declarations)
    if (declaration->name.view() == name)
      if (const CClassRecord* found = resolveWritten(scope, *declaration, depth + 1)) return found;
  for (const CClassRecord* used : usings.namespaces)
    if (const CClassRecord* found = findIn(*used, name, depth + 1)) return found;
  return nullptr;
}

const CClassRecord* CClassRelationIndex::resolveWritten(const CClassRecord& scope, const SQualifiedName& written, int depth) {
  std::vector<std::string_view> parts(written.scopes.begin(), written.scopes.end());
  parts.push_back(written.name.view());
  if (!written.isRelative) return resolveParts(root_, parts, depth);
  for (const CClassRecord* at = &scope; at != nullptr; at = at->parent)
    if (const CClassRecord* found = resolveParts(*at, parts, depth)) return found;
  return nullptr;
}

const CClassRelationIndex::SScopeUsings& CClassRelationIndex::usingsOf(const CClassRecord& scope) {
  auto [kept, added] = usings_.try_emplace(&scope);
  if (!added) return kept->second;
  // Made before it is filled: a lookup that comes back to this scope
  // meanwhile finds it empty.
  std::vector<const SQualifiedName*> bases;
  std::vector<const SQualifiedName*> declarations;
  std::vector<const SQualifiedName*> directives;
  auto read = [&](const UnitList& units) {
    for (const CSourceUnit& unit : units) {
      if (unit.kind == UNIT_USING) {
        if (const auto* record = unit.detailAs<SUsingDeclaration>()) declarations.push_back(&record->name);
      } else if (unit.kind == UNIT_USING_NAMESPACE) {
        if (const auto* record = unit.detailAs<SUsingDirective>()) directives.push_back(&record->name);
      }
    }
  };
  if (&scope == &root_) {
    // The file scope: what the files themselves hold at their top.
    if (files_ != nullptr)
      for (const auto& [vector, units] : *files_) read(*units);
  } else {
    for (const CSourceUnit* unit : scope.definitions) {
      if (const auto* head = unit->detailAs<SClassHead>())
        for (const SBaseSpecifier& base : head->bases) bases.push_back(&base.name);
      read(unit->children);
    }
  }
  const CClassRecord* around = scope.parent != nullptr ? scope.parent : &root_;
  SScopeUsings found;
  for (const SQualifiedName* base : bases) {
    // A base is named in the scope around its class (TBase<int> names TBase).
    SQualifiedName name = *base;
    name.name = name.name.view().substr(0, name.name.view().find('<'));
    if (const CClassRecord* resolved = classOf(resolveWritten(*around, name, 1)))
      if (resolved != &scope) found.bases.push_back(resolved);
  }
  found.declarations = std::move(declarations);
  for (const SQualifiedName* directive : directives)
    if (const CClassRecord* resolved = resolveWritten(scope, *directive, 1))
      if (resolved->kind == UNIT_NAMESPACE || resolved->kind == UNIT_PLACEHOLDER_SCOPE) found.namespaces.push_back(resolved);
  SScopeUsings& stored = usings_[&scope];
  stored = std::move(found);
  return stored;
}
