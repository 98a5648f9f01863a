#include "macroviews/element_tree_patch.h"

#include <algorithm>
#include <utility>

#include "analysis/class_record.h"
#include "frontend/element_kinds.h"
#include "frontend/unit_kind.h"
#include "host/static_objects.h"
#include "macroviews/element_tree_builder.h"

namespace {

// Where the Macro File view's panels show a box of the kind.
EPanelSide sideOf(int kind) { return elementKind(kind).panel; }

// Told by address: the boxes of a list may point to elements a change
// removed.
bool isGroupBox(const SElementBox& box) {
  return box.element == &globalVariablesElement() || box.element == &globalFunctionsElement();
}

// The elements a list shows, in order, each group followed by its members.
std::vector<const void*> shapeOf(const ElementTree& list) {
  std::vector<const void*> shape;
  shape.reserve(list.size());
  for (const SElementBox& box : list) {
    shape.push_back(box.element);
    if (!isGroupBox(box)) continue;
    for (const SElementBox& member : box.children) shape.push_back(member.element);
    shape.push_back(nullptr);
  }
  return shape;
}

int depthOf(const CClassRecord* element) {
  int depth = 0;
  for (; element != nullptr && element->parent != nullptr; element = element->parent) ++depth;
  return depth;
}

// The box of the element in the list, or in one of its group boxes; and
// the list that holds it.
SElementBox* findBox(ElementTree& list, const CClassRecord* element, ElementTree*& holder) {
  for (SElementBox& box : list) {
    if (box.element == element) {
      holder = &list;
      return &box;
    }
  }
  for (SElementBox& box : list) {
    if (!isGroupBox(box)) continue;
    for (SElementBox& member : box.children) {
      if (member.element == element) {
        holder = &box.children;
        return &member;
      }
    }
  }
  return nullptr;
}

// A copy of a box without what it holds: the namespace or group box of a
// panel that shows part of its members. Its roll marker is measured anew.
SElementBox shellOf(const SElementBox& box) {
  SElementBox shell(box.element, false);
  shell.x = box.x;
  shell.y = box.y;
  shell.titleWidth = box.titleWidth;
  shell.titleHeight = box.titleHeight;
  shell.unrolled = box.unrolled;
  shell.attributesUnrolled = box.attributesUnrolled;
  shell.methodsUnrolled = box.methodsUnrolled;
  shell.width = box.width;
  shell.unrolledHeight = box.unrolledHeight;
  shell.layoutDirty = true;
  shell.measured = false;
  return shell;
}

}  // namespace

bool CElementTreePatcher::patch(ElementTree& tree, const std::vector<const CClassRecord*>& scopes) {
  bool changed = false;
  std::vector<const CClassRecord*> ordered(scopes.begin(), scopes.end());
  // Where a filter looks into namespaces, a namespace shows only while it
  // holds something that passes: the lists around a change may gain or
  // lose it.
  if (filter_ != UNIT_ALL)
    for (const CClassRecord* scope : scopes)
      for (const CClassRecord* around = scope != nullptr ? scope->parent : nullptr; around != nullptr;
           around = around->parent)
        ordered.push_back(around);
  std::sort(ordered.begin(), ordered.end());
  ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const CClassRecord* a, const CClassRecord* b) { return depthOf(a) > depthOf(b); });
  const CMacroArranger sorter(tree, settings_, 0);
  for (const CClassRecord* scope : ordered) {
    if (scope == nullptr) continue;
    std::vector<const CClassRecord*> chain;
    for (const CClassRecord* at = scope; at->parent != nullptr; at = at->parent) chain.push_back(at);
    std::reverse(chain.begin(), chain.end());
    ElementTree* list = &tree;
    ElementTree* holder = nullptr;  // the list that holds the scope's box
    bool filterTop = true;
    std::vector<SElementBox*> path;
    for (const CClassRecord* step : chain) {
      SElementBox* box = findBox(*list, step, holder);
      if (box == nullptr) break;
      path.push_back(box);
      filterTop = filterTop && step->kind == UNIT_NAMESPACE && filterLooksIntoScopes(filter_);
      list = &box->children;
    }
    // A scope without a box (new, or filtered out) is made by its parent's.
    if (path.size() != chain.size()) continue;
    const bool heldSome = !list->empty();
    if (!rebuildList(*scope, *list, filterTop)) continue;
    changed = true;
    for (SElementBox* box : path) box->layoutDirty = true;
    if (path.empty()) continue;
    if (heldSome == list->empty()) path.back()->measured = false;
    // Sorted by size, the box stands elsewhere among its siblings now.
    if (settings_.sortType == 0 && holder != nullptr) sorter.sortList(*holder);
  }
  return changed;
}

bool CElementTreePatcher::rebuildList(const CClassRecord& element, ElementTree& list, bool filterTop) {
  const std::vector<const void*> before = shapeOf(list);
  CElementTreeBuilder::ReusedBoxes reused;
  reused.reserve(before.size());
  for (SElementBox& box : list) {
    if (isGroupBox(box)) {
      for (SElementBox& member : box.children) reused.emplace(member.element, std::move(member));
      box.children.clear();
    }
    const CClassRecord* shown = box.element;
    reused.emplace(shown, std::move(box));
  }
  list.clear();
  CElementTreeBuilder(filter_, defaultRoll_).buildTree(&element, list, filterTop, reused);
  const CMacroArranger sorter(list, settings_, 0);
  sorter.sortList(list);
  for (SElementBox& box : list)
    if (isGroupBox(box)) sorter.sortList(box.children);
  if (shapeOf(list) == before) return false;
  for (SElementBox& box : list)
    if (isGroupBox(box)) box.layoutDirty = true;
  return true;
}

// --- The Macro File view's split ---------------------------------------------

std::unordered_set<const CClassRecord*> splitReach(const std::vector<const CClassRecord*>& fileElements) {
  std::unordered_set<const CClassRecord*> reach;
  for (const CClassRecord* element : fileElements) {
    const CClassRecord* owner = element->parent;
    // A class shows in the file's panel when one of its members is the
    // file's; the file's functions show in their scope's group.
    if (owner != nullptr && (sideOf(owner->kind) == EPanelSide::kByMembers || unitKindGroup(element->kind) == UNIT_FUNCTION))
      reach.insert(owner);
  }
  return reach;
}

void CFileSplit::split(ElementTree& whole, ElementTree& contents, const CClassRecord* root,
                       const std::function<bool(const CClassRecord&)>& inFile,
                       const std::unordered_set<const CClassRecord*>* reach) {
  inFile_ = inFile;
  reach_ = reach;
  path_.clear();
  splitList(whole, root, contents);
  inFile_ = nullptr;
  reach_ = nullptr;
}

void CFileSplit::splitList(ElementTree& list, const CClassRecord* owner, ElementTree& contents) {
  // As splitByActiveFile: a class goes whole to the file's panel when one
  // of its members is the file's, the global variables stay, the file's
  // functions go, and a namespace shows in each panel that gets some of
  // its members (an empty one in neither). The model makes no other kinds
  // at these levels. Every namespace is looked into, the members of a
  // class or a group only when the reach names it or its owner.
  const auto reached = [this](const CClassRecord* element) {
    return reach_ == nullptr || (element != nullptr && reach_->count(element) != 0);
  };
  const auto allHidden = [](const ElementTree& members) {
    return std::all_of(members.begin(), members.end(), [](const SElementBox& member) { return member.hidden; });
  };
  for (SElementBox& box : list) {
    if (box.hidden) continue;
    const EPanelSide side = sideOf(box.kind());
    if (side == EPanelSide::kByMembers) {
      if (!reached(box.element)) continue;
      if (std::any_of(box.children.begin(), box.children.end(),
                      [this](const SElementBox& member) { return inFile_(*member.element); })) {
        contents.push_back(box);
        hide(box);
      }
    } else if (side == EPanelSide::kSplitMembers) {
      if (!reached(owner)) continue;
      SElementBox shell = shellOf(box);
      path_.push_back(&box);
      for (SElementBox& member : box.children) {
        if (member.hidden || !inFile_(*member.element)) continue;
        shell.children.push_back(member);
        hide(member);
      }
      path_.pop_back();
      if (!shell.children.empty()) contents.push_back(std::move(shell));
      if (allHidden(box.children)) hide(box);
    } else if (side == EPanelSide::kSplitScope) {
      SElementBox shell = shellOf(box);
      path_.push_back(&box);
      splitList(box.children, box.element, shell.children);
      path_.pop_back();
      if (!shell.children.empty()) contents.push_back(std::move(shell));
      if (allHidden(box.children)) hide(box);
    }
  }
}

void CFileSplit::hide(SElementBox& box) {
  box.hidden = true;
  for (SElementBox* around : path_) around->layoutDirty = true;
  anyHidden_ = true;
}

void CFileSplit::showAll(ElementTree& whole) {
  if (anyHidden_) showList(whole);
  anyHidden_ = false;
}

bool CFileSplit::showList(ElementTree& list) {
  bool shown = false;
  for (SElementBox& box : list) {
    if (box.hidden) {
      box.hidden = false;
      shown = true;
    }
    // A split hides classes and namespaces whole, and the members of
    // groups: class members are never hidden alone.
    const EPanelSide side = sideOf(box.kind());
    if ((side == EPanelSide::kSplitScope || side == EPanelSide::kSplitMembers) && showList(box.children)) {
      box.layoutDirty = true;
      shown = true;
    }
  }
  return shown;
}
