#include "analysis/class_relation_index.h"

#include <algorithm>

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
  return tokens[last].textKey();
}

void CClassRelationIndex::rebuild() {
  classes_.clear();
  clearAndIndex(root_);
  link(root_, false);
}

// Every element in the model's order (an element before its members, the
// members in their set's order), so that the first class of a name wins.
void CClassRelationIndex::clearAndIndex(CClassRecord& element) {
  element.clearUsers();
  if (isClassKind(element.kind)) classes_.emplace(element.name, &element);
  if (element.children != nullptr)
    for (const auto& child : *element.children) clearAndIndex(*child);
}

void CClassRelationIndex::link(CClassRecord& element, bool inClass) {
  // The root and namespaces pass into everything they hold; classes only into
  // their nested classes, and they link their member variables.
  if (element.children == nullptr) return;
  for (const auto& child : *element.children) {
    if (child->kind == UNIT_NAMESPACE && !inClass) link(*child, false);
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
  auto found = classes_.find(std::string_view(token.text()));
  if (found == classes_.end()) return;
  CClassRecord* user = variable.parent;
  SClassUsers& users = found->second->editUsers();
  (declaration->hasDeclaratorPrefix ? users.byPointer : users.byValue).insert(user);
}
