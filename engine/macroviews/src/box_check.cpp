/*
 * Looks for layout faults in a tree of element boxes and returns each as a readable sentence, so
 * an empty result means that none was found. checkElementBoxes starts checkList on the top level
 * without a parent; checkList tests each box by itself and against its parent, goes down into
 * unrolled boxes, then compares the boxes of its list with each other. Every level appends to the
 * same list of faults.
 */
#include "macroviews/box_check.h"

#include <algorithm>

#include "analysis/class_record.h"

namespace {

std::string nameOf(const SElementBox& box) { return box.element != nullptr ? box.element->name.str() : std::string("?"); }

std::string placeOf(const SElementBox& box) {
  return "(" + std::to_string(box.x) + "," + std::to_string(box.y) + " " + std::to_string(box.width) + "x" +
         std::to_string(box.currentHeight()) + ")";
}

// Boxes that only touch do not overlap: with one at x 0, 10 wide, and the next at x 10, the test
// 10 < 10 fails.
bool overlap(const SElementBox& a, const SElementBox& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.currentHeight() && b.y < a.y + a.currentHeight();
}

void checkList(const CBoxList& list, const SElementBox* parent, std::vector<std::string>& faults) {
  // Pointers are sorted further down, so the list itself keeps its order.
  std::vector<const SElementBox*> boxes;
  for (const SElementBox& box : list) {
    boxes.push_back(&box);
    if (box.titleWidth > box.width)
      faults.push_back("the title of " + nameOf(box) + " is " + std::to_string(box.titleWidth) + " px wide in a box " +
                       std::to_string(box.width) + " px wide");
    if (parent != nullptr && (box.x < parent->x || box.y < parent->y || box.x + box.width > parent->x + parent->width ||
                              box.y + box.currentHeight() > parent->y + parent->currentHeight()))
      faults.push_back("the box " + nameOf(box) + " " + placeOf(box) + " runs out of " + nameOf(*parent) + " " +
                       placeOf(*parent));
    if (box.unrolled && !box.children.empty()) checkList(box.children, &box, faults);
  }
  // Across the list by rows: each box against those that start above its
  // bottom.
  std::sort(boxes.begin(), boxes.end(), [](const SElementBox* a, const SElementBox* b) { return a->y < b->y; });
  // The order by y lets the inner loop stop early: a box from 0 to 20 is compared with one
  // starting at 15, but one starting at 20 ends the search.
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size() && boxes[j]->y < boxes[i]->y + boxes[i]->currentHeight(); ++j)
      if (overlap(*boxes[i], *boxes[j]))
        faults.push_back("the boxes " + nameOf(*boxes[i]) + " " + placeOf(*boxes[i]) + " and " + nameOf(*boxes[j]) + " " +
                         placeOf(*boxes[j]) + " overlap");
}

}  // namespace

std::vector<std::string> checkElementBoxes(const ElementTree& tree) {
  std::vector<std::string> faults;
  checkList(tree, nullptr, faults);
  return faults;
}
