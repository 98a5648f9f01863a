#include "analysis/class_relation_index.h"

#include <algorithm>
#include <functional>

#include "analysis/class_record.h"
#include "frontend/source_unit.h"
#include "frontend/token_type.h"
#include "frontend/unit_kind.h"
#include "parser/detail_records.h"

namespace {

bool isClassKind(int kind) { return kind == UNIT_CLASS || kind == UNIT_STRUCT || kind == UNIT_UNION; }

// The token that names the class the declared type may be; one without text
// when the type cannot name one.
SToken typeNameToken(const CSourceUnit& unit, const SDeclaration& declaration) {
  const TokenVector& tokens = *unit.tokenVector;
  const int first = declaration.typeNameTokens.front();
  const int last = declaration.typeNameTokens.back();
  if (first < 0 || last < 0 || static_cast<size_t>(first) >= tokens.size() || static_cast<size_t>(last) >= tokens.size())
    return SToken();
  if (tokens[last].type != IDENTIFIER || tokens[first].type == WORD_ENUM) return SToken();
  return tokens[last];
}

const SDeclaration* typedDeclaration(const CSourceUnit& unit) {
  const auto* declaration = unit.detailAs<SDeclaration>();
  return declaration != nullptr && !declaration->typeNameTokens.empty() ? declaration : nullptr;
}

}  // namespace

void noteTypeNames(const UnitList& units, TypeNameTokens& out) {
  std::vector<const UnitList*> pending{&units};
  while (!pending.empty()) {
    const UnitList& list = *pending.back();
    pending.pop_back();
    for (const CSourceUnit& unit : list) {
      if (const SDeclaration* declaration = typedDeclaration(unit)) out.emplace(&unit, typeNameToken(unit, *declaration));
      if (!unit.children.empty()) pending.push_back(&unit.children);
    }
  }
}

void CClassRelationIndex::rebuild() {
  classes_.clear();
  members_.clear();
  clearAndIndex(root_);
  link(root_, false);
  // The members are linked a file at a time (the user sets keep their values
  // sorted, so the order makes no difference): a file whose tokens were
  // packed is unpacked for its members and packed again after them.
  auto fileOf = [](const CClassRecord* variable) {
    const CSourceUnit* unit = variable->firstUnit();
    return unit != nullptr ? unit->tokenVector.held() : nullptr;
  };
  std::stable_sort(members_.begin(), members_.end(),
                   [&](const CClassRecord* a, const CClassRecord* b) { return std::less<>()(fileOf(a), fileOf(b)); });
  for (size_t i = 0; i < members_.size();) {
    const TokenVector* file = fileOf(members_[i]);
    const bool packed = file != nullptr && file->data() == nullptr;
    for (; i < members_.size() && fileOf(members_[i]) == file; ++i) linkMember(*members_[i]);
    if (packed) packTokensAt(file);
  }
  members_.clear();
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
    else if (child->kind == UNIT_VARIABLE && inClass) members_.push_back(&*child);
  }
}

void CClassRelationIndex::linkMember(CClassRecord& variable) {
  const CSourceUnit* unit = variable.firstUnit();
  if (unit == nullptr || variable.parent == nullptr) return;
  const SDeclaration* declaration = typedDeclaration(*unit);
  if (declaration == nullptr) return;
  SToken name;
  const auto noted = typeNames_ != nullptr ? typeNames_->find(unit) : TypeNameTokens::const_iterator();
  if (typeNames_ != nullptr && noted != typeNames_->end()) name = noted->second;
  else name = typeNameToken(*unit, *declaration);
  if (name.text() == nullptr) return;
  auto found = classes_.find(std::string_view(name.text()));
  if (found == classes_.end()) return;
  CClassRecord* user = variable.parent;
  CClassUsers& users = found->second->users;
  (declaration->hasDeclaratorPrefix ? users.editByPointer() : users.editByValue()).insert(user);
}
