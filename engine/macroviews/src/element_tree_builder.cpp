#include "macroviews/element_tree_builder.h"

#include <algorithm>

#include "analysis/class_record.h"
#include "frontend/unit_kind.h"
#include "host/static_objects.h"

namespace {

bool isClassLike(int kind) {
  return kind == UNIT_CLASS || kind == UNIT_STRUCT || kind == UNIT_UNION || kind == UNIT_PLACEHOLDER_SCOPE;
}

bool inFile(const CClassRecord* element, int fileNumber) {
  return element->fileNumbers.count(fileNumber) != 0;
}

// The one walk of the four split filters: keepClass says whether a class
// box stays, filterFunctions filters the functions group and says whether
// any are left.
template <class KeepClass, class FilterFunctions>
void splitTree(ElementTree& tree, bool keepVariables, const KeepClass& keepClass,
               const FilterFunctions& filterFunctions) {
  for (size_t i = 0; i < tree.size();) {
    SElementBox& box = tree[i];
    bool keep = true;
    switch (box.kind()) {
      case UNIT_CLASS:
      case UNIT_STRUCT:
      case UNIT_UNION:
      case UNIT_PLACEHOLDER_SCOPE:
        keep = keepClass(box.children);
        break;
      case UNIT_NAMESPACE:
        splitTree(box.children, keepVariables, keepClass, filterFunctions);
        keep = !box.children.empty();
        break;
      case UNIT_GLOBAL_VARIABLE:
        keep = keepVariables;
        break;
      case UNIT_GLOBAL_FUNCTION:
        keep = filterFunctions(box.children);
        break;
      default:
        break;
    }
    if (keep)
      ++i;
    else
      tree.erase(tree.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace

bool CElementTreeBuilder::matchesFilter(const CClassRecord& element) const {
  return matchesElementFilter(filter_, element.kind);
}

void CElementTreeBuilder::buildTree(const CClassRecord* element, ElementTree& out, bool filterTop) {
  if (element == nullptr || element->children == nullptr || element->children->empty()) return;
  out.reserve(out.size() + element->children->size());
  const bool grouped = !isClassLike(element->kind);
  SElementBox variables(&globalVariablesElement(), defaultRoll_);
  SElementBox functions(&globalFunctionsElement(), defaultRoll_);
  for (const auto& child : *element->children) {
    if (filterTop && !matchesFilter(*child)) continue;
    SElementBox box(child.get(), defaultRoll_);
    buildTree(child.get(), box.children, false);
    const int group = unitKindGroup(child->kind);
    if (grouped && (group == UNIT_VARIABLE || child->kind == UNIT_ENUM))
      variables.children.push_back(std::move(box));
    else if (grouped && group == UNIT_FUNCTION)
      functions.children.push_back(std::move(box));
    else
      out.push_back(std::move(box));
  }
  if (!variables.children.empty()) out.push_back(std::move(variables));
  if (!functions.children.empty()) out.push_back(std::move(functions));
}

void CElementTreeBuilder::numberBoxes(ElementTree& tree) {
  for (SElementBox& box : tree) numberBox(box);
}

void CElementTreeBuilder::numberBox(SElementBox& box) {
  box.sequence = counter_++;
  numberBoxes(box.children);
}

bool hasMemberInFile(const ElementTree& children, int fileNumber) {
  return std::any_of(children.begin(), children.end(),
                     [fileNumber](const SElementBox& child) { return inFile(child.element, fileNumber); });
}

bool hasShownMember(const ElementTree& children) {
  return std::any_of(children.begin(), children.end(),
                     [](const SElementBox& child) { return child.element->shown; });
}

bool filterFileFunctions(ElementTree& children, int fileNumber, bool keep) {
  std::erase_if(children, [&](const SElementBox& child) { return inFile(child.element, fileNumber) != keep; });
  return !children.empty();
}

bool filterShownFunctions(ElementTree& children, bool keep) {
  std::erase_if(children, [keep](const SElementBox& child) { return child.element->shown != keep; });
  return !children.empty();
}

void keepActiveFile(ElementTree& tree, int fileNumber) {
  splitTree(
      tree, false, [fileNumber](const ElementTree& members) { return hasMemberInFile(members, fileNumber); },
      [fileNumber](ElementTree& functions) { return filterFileFunctions(functions, fileNumber, true); });
}

void dropActiveFile(ElementTree& tree, int fileNumber) {
  splitTree(
      tree, true, [fileNumber](const ElementTree& members) { return !hasMemberInFile(members, fileNumber); },
      [fileNumber](ElementTree& functions) { return filterFileFunctions(functions, fileNumber, false); });
}

void keepShownElements(ElementTree& tree) {
  splitTree(
      tree, false, [](const ElementTree& members) { return hasShownMember(members); },
      [](ElementTree& functions) { return filterShownFunctions(functions, true); });
}

void dropShownElements(ElementTree& tree) {
  splitTree(
      tree, true, [](const ElementTree& members) { return !hasShownMember(members); },
      [](ElementTree& functions) { return filterShownFunctions(functions, false); });
}
