/*
 * Keeps boxes in a tree of lists and provides the operations a view runs on it. A list allocates
 * nothing until it gets a box or is asked for room, which keeps the many childless boxes small.
 * Each box owns its children through such a list, so copying a box copies its whole subtree. Hit
 * testing works on a separate list of pointers into the tree, which adding or erasing boxes can
 * leave stale. The toggles and tree walks change flags and positions only; they don't lay anything
 * out again.
 */
#include "macroviews/element_box.h"

#include "analysis/class_record.h"

// One empty set of sections shared by its callers, handed out as const so that none of them can
// change it for the others.
const SBoxSections& CBoxList::none() noexcept {
  static const SBoxSections empty;
  return empty;
}

CBoxList::CBoxList(std::initializer_list<SElementBox> boxes)
    : members_(boxes.size() == 0 ? nullptr : std::make_unique<SMembers>(SMembers{boxes, {}})) {}

CBoxList::CBoxList(const CBoxList& other)
    : members_(other.members_ == nullptr ? nullptr : std::make_unique<SMembers>(*other.members_)) {}

// The copy is finished before the old boxes go. A failed allocation leaves this list as it was,
// and a list can be assigned from one of its own descendants' children.
CBoxList& CBoxList::operator=(const CBoxList& other) {
  if (this != &other) {
    CBoxList copy(other);
    swap(copy);
  }
  return *this;
}

CBoxList::~CBoxList() = default;

size_t CBoxList::size() const noexcept { return members_ != nullptr ? members_->boxes.size() : 0; }
size_t CBoxList::capacity() const noexcept { return members_ != nullptr ? members_->boxes.capacity() : 0; }
SElementBox* CBoxList::data() noexcept { return members_ != nullptr ? members_->boxes.data() : nullptr; }
const SElementBox* CBoxList::data() const noexcept { return members_ != nullptr ? members_->boxes.data() : nullptr; }

CBoxList::SMembers& CBoxList::made() {
  if (members_ == nullptr) members_ = std::make_unique<SMembers>();
  return *members_;
}

void CBoxList::reserve(size_t room) {
  if (room > capacity()) made().boxes.reserve(room);
}

void CBoxList::push_back(const SElementBox& box) { made().boxes.push_back(box); }
void CBoxList::push_back(SElementBox&& box) { made().boxes.push_back(std::move(box)); }

SElementBox* CBoxList::erase(const SElementBox* at) { return erase(at, at + 1); }

SElementBox* CBoxList::erase(const SElementBox* from, const SElementBox* to) {
  // An empty range returns before members_ is touched, as it may be null here.
  if (from == to) return begin() + (from - begin());
  std::vector<SElementBox>& boxes = members_->boxes;
  const auto first = boxes.begin() + (from - begin());
  // Turns the iterator back into a pointer to the box after the erased ones: erasing boxes 1 and 2
  // of five gives data() + 1.
  return boxes.data() + (boxes.erase(first, first + (to - from)) - boxes.begin());
}

void CBoxList::clear() noexcept {
  // Swapping with an empty vector gives the memory back, which vector::clear needn't do. The rest
  // of members_ stays.
  if (members_ != nullptr) std::vector<SElementBox>().swap(members_->boxes);
}

int SElementBox::kind() const { return element ? element->kind : 0; }

// The first match in list order wins, so where boxes overlap the order of hits decides.
SElementBox* findElementAt(const HitList& hits, int px, int py) {
  for (SElementBox* box : hits)
    if (box->contains(px, py)) return box;
  return nullptr;
}

bool toggleRollAt(SElementBox& box, int px, int py) {
  const SBoxSections& sections = box.sections();
  // Tests only the right and bottom edges of the marker in the top left corner, so the point has
  // to lie inside the box already, as one matched by findElementAt does.
  if (!box.children.empty() && px < box.x + sections.titleMarkerSize && py < box.y + sections.titleMarkerSize) {
    box.unrolled = !box.unrolled;
    return true;
  }
  const int top = box.y + sections.attributesHeaderY;
  // A header offset of 0 means there is no such header. With box.y 100, offset 20 and height 12,
  // the rows 121 to 131 count as hits; the edges don't.
  if (sections.attributesHeaderY != 0 && py > top && py < top + sections.attributesHeaderHeight) {
    box.attributesUnrolled = !box.attributesUnrolled;
    return true;
  }
  return toggleMethodRollAt(box, px, py);
}

bool toggleMethodRollAt(SElementBox& box, int px, int py) {
  const SBoxSections& sections = box.sections();
  const int top = box.y + sections.methodsHeaderY;
  if (sections.methodsHeaderY != 0 && py > top && py < top + sections.methodsHeaderHeight) {
    box.methodsUnrolled = !box.methodsUnrolled;
    return true;
  }
  return false;
}

namespace {

// Visits a box before its children, at any depth.
template <class Visit>
void forEachBox(ElementTree& tree, const Visit& visit) {
  for (SElementBox& box : tree) {
    visit(box);
    forEachBox(box.children, visit);
  }
}

}  // namespace

void setUnrolledTree(ElementTree& tree, bool value) {
  forEachBox(tree, [value](SElementBox& box) { box.unrolled = value; });
}

void setAttributesUnrolledTree(ElementTree& tree, bool value) {
  forEachBox(tree, [value](SElementBox& box) { box.attributesUnrolled = value; });
}

void setMethodsUnrolledTree(ElementTree& tree, bool value) {
  forEachBox(tree, [value](SElementBox& box) { box.methodsUnrolled = value; });
}

void moveTree(ElementTree& tree, int dx, int dy) {
  forEachBox(tree, [dx, dy](SElementBox& box) {
    box.x += dx;
    box.y += dy;
  });
}

void markTreeDirty(ElementTree& tree) {
  forEachBox(tree, [](SElementBox& box) { box.layoutDirty = true; });
}

int countBoxes(const ElementTree& tree) {
  int count = 0;
  for (const SElementBox& box : tree) count += 1 + countBoxes(box.children);
  return count;
}
