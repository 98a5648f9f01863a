#include "analysis/class_relation_index.h"

#include "analysis/class_record.h"
#include "frontend/source_unit.h"
#include "frontend/token_type.h"
#include "frontend/unit_kind.h"
#include "parser/detail_records.h"

namespace {

bool isClassKind(int kind) { return kind == UNIT_CLASS || kind == UNIT_STRUCT || kind == UNIT_UNION; }

}  // namespace

void CClassRelationIndex::rebuild() {
  classes_.clear();
  clearAndIndex(root_);
  link(root_, false);
}

// Every element in the model's order (an element before its members, the
// members in their set's order), so that the first class of a name wins.
void CClassRelationIndex::clearAndIndex(CClassRecord& element) {
  element.users.clear();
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
  const auto* declaration = unit->detailAs<SDeclaration>();
  if (declaration == nullptr || declaration->typeNameTokens.empty()) return;
  const TokenVector& tokens = *unit->tokenVector;
  const int first = declaration->typeNameTokens.front();
  const int last = declaration->typeNameTokens.back();
  if (first < 0 || last < 0 || static_cast<size_t>(first) >= tokens.size() || static_cast<size_t>(last) >= tokens.size())
    return;
  if (tokens[last].type != IDENTIFIER || tokens[first].type == WORD_ENUM || tokens[last].text() == nullptr) return;
  auto found = classes_.find(std::string_view(tokens[last].text()));
  if (found == classes_.end()) return;
  CClassRecord* user = variable.parent;
  CClassUsers& users = found->second->users;
  (declaration->hasDeclaratorPrefix ? users.editByPointer() : users.editByValue()).insert(user);
}
