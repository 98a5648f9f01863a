#include "macroviews/element_tree_builder.h"

#include <algorithm>
#include <utility>

#include "analysis/class_record.h"
#include "frontend/element_kinds.h"
#include "frontend/side_by_side.h"
#include "frontend/unit_kind.h"
#include "host/static_objects.h"

namespace {

// Splits a built tree into the boxes of the first panel and those of the
// second in one walk, moving each box to the side its kind's row names
// (frontend/element_kinds.h). A class box goes whole to the side classFirst
// names for its members; the global variables go to the second; the global
// functions are shared out one by one, the group box going to each side that
// gets some; a namespace's boxes are split the same way, the namespace shown
// on each side that gets some; any other box shows on both.
template <class ClassFirst, class FunctionFirst>
void splitTree(ElementTree&& whole, ElementTree& first, ElementTree& second, const ClassFirst& classFirst,
               const FunctionFirst& functionFirst) {
  for (SElementBox& box : whole) {
    const EPanelSide side = elementKind(box.kind()).panel;
    switch (side) {
      case EPanelSide::kByMembers:
        (classFirst(box.children) ? first : second).push_back(std::move(box));
        break;
      case EPanelSide::kSecond:
        second.push_back(std::move(box));
        break;
      case EPanelSide::kSplitScope:
      case EPanelSide::kSplitMembers: {
        const bool functions = side == EPanelSide::kSplitMembers;
        ElementTree children = std::move(box.children);
        SElementBox firstBox = box;
        SElementBox& secondBox = box;
        if (functions) {
          // Sized once: a file's global functions may be hundreds of
          // thousands of boxes, and growing two vectors beside the whole
          // one would hold several copies of them at once.
          const auto firstCount = static_cast<size_t>(std::count_if(children.begin(), children.end(), functionFirst));
          if (firstCount == children.size()) {
            firstBox.children = std::move(children);
          } else if (firstCount == 0) {
            secondBox.children = std::move(children);
          } else {
            firstBox.children.reserve(firstCount);
            secondBox.children.reserve(children.size() - firstCount);
            for (SElementBox& child : children)
              (functionFirst(child) ? firstBox : secondBox).children.push_back(std::move(child));
          }
        } else {
          splitTree(std::move(children), firstBox.children, secondBox.children, classFirst, functionFirst);
        }
        if (!firstBox.children.empty()) first.push_back(std::move(firstBox));
        if (!secondBox.children.empty()) second.push_back(std::move(secondBox));
        break;
      }
      case EPanelSide::kBoth:
        first.push_back(box);
        second.push_back(std::move(box));
        break;
    }
  }
}

}  // namespace

bool CElementTreeBuilder::matchesFilter(const CClassRecord& element) const {
  return matchesElementFilter(filter_, element.kind);
}

void CElementTreeBuilder::buildTree(const CClassRecord* element, ElementTree& out, bool filterTop,
                                    ReusedBoxes& reused) {
  reused_ = &reused;
  buildTree(element, out, filterTop);
  reused_ = nullptr;
}

void CElementTreeBuilder::buildTree(const CClassRecord* element, ElementTree& out, bool filterTop) {
  if (element == nullptr || element->children == nullptr || element->children->empty()) return;
  // Only the list being built again takes boxes that stand; the lists of
  // new boxes are new.
  ReusedBoxes* const reused = reused_;
  reused_ = nullptr;
  // A box that stands for the element, taken out of reused; null when none.
  const auto take = [reused](const CClassRecord* shown, SElementBox& into) {
    if (reused == nullptr) return false;
    const auto found = reused->find(shown);
    if (found == reused->end()) return false;
    into = std::move(found->second);
    reused->erase(found);
    return true;
  };
  const bool grouped = elementKind(element->kind).groupsMembers;
  SElementBox variables(&globalVariablesElement(), defaultRoll_);
  SElementBox functions(&globalFunctionsElement(), defaultRoll_);
  take(&globalVariablesElement(), variables);
  take(&globalFunctionsElement(), functions);
  // A class filter looks into namespaces: one shows with the boxes that
  // pass inside it, and not at all when none does.
  const auto looksInto = [&](const CClassRecord& child) {
    return filterTop && child.kind == UNIT_NAMESPACE && filterLooksIntoScopes(filter_);
  };
  const auto passes = [&](const CClassRecord& child) { return !filterTop || looksInto(child) || matchesFilter(child); };
  // Where a child's box goes: into out, or under one of the group boxes.
  ElementTree* const lists[] = {&out, &variables.children, &functions.children};
  const auto listOf = [&](const CClassRecord& child) {
    const int group = grouped ? elementKind(child.kind).group : 0;
    if (group != 0 && group == variables.kind()) return 1;
    if (group != 0 && group == functions.kind()) return 2;
    return 0;
  };
  // Each list sized once for the boxes it may get: doubling a list of a
  // few hundred thousand boxes would hold twice their memory and more.
  size_t counts[3] = {};
  for (const auto& child : *element->children)
    if (passes(*child)) ++counts[listOf(*child)];
  out.reserve(out.size() + counts[0] + (counts[1] != 0) + (counts[2] != 0));
  variables.children.reserve(counts[1]);
  functions.children.reserve(counts[2]);
  // At the tree's top the children's subtrees are built side by side (a
  // project's tree holds a few hundred thousand boxes, under a few thousand
  // top elements); below it, one after another. The lists were sized for
  // every box they get: a box stays where it was put while it is filled.
  const bool sideBySide = sideBySide_;
  std::vector<std::pair<const CClassRecord*, SElementBox*>> pending;
  for (const auto& child : *element->children) {
    if (!passes(*child)) continue;
    ElementTree& list = *lists[listOf(*child)];
    list.push_back(SElementBox(child.get(), defaultRoll_));
    if (take(child.get(), list.back())) continue;
    if (sideBySide) {
      pending.emplace_back(child.get(), &list.back());
    } else {
      buildTree(child.get(), list.back().children, looksInto(*child));
    }
  }
  forEachSideBySide(pending.size(), [&](size_t n) {
    CElementTreeBuilder below(filter_, defaultRoll_);
    below.sideBySide_ = false;
    below.buildTree(pending[n].first, pending[n].second->children, looksInto(*pending[n].first));
  });
  // A namespace the filter looks into shows with the boxes that pass in it.
  if (filterTop && filterLooksIntoScopes(filter_))
    for (ElementTree* list : lists)
      list->erase(std::remove_if(list->begin(), list->end(),
                                 [&](const SElementBox& box) { return looksInto(*box.element) && box.children.empty(); }),
                  list->end());
  if (!variables.children.empty()) out.push_back(std::move(variables));
  if (!functions.children.empty()) out.push_back(std::move(functions));
}

void splitByActiveFile(ElementTree&& whole, const std::vector<const TokenVector*>& fileTokens, ElementTree& contents,
                       ElementTree& references) {
  const auto inFile = [&fileTokens](const SElementBox& box) { return box.element->hasUnitIn(fileTokens); };
  splitTree(
      std::move(whole), contents, references,
      [&inFile](const ElementTree& members) { return std::any_of(members.begin(), members.end(), inFile); },
      inFile);
}

void splitByShownFiles(ElementTree&& whole, ElementTree& contents, ElementTree& references) {
  splitTree(
      std::move(whole), contents, references,
      [](const ElementTree& members) {
        return std::any_of(members.begin(), members.end(),
                           [](const SElementBox& member) { return member.element->shown; });
      },
      [](const SElementBox& function) { return function.element->shown; });
}
