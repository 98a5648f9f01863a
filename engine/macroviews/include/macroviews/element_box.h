// One code element drawn as a box by the Macro views and the Active File
// view's element panels, with the boxes of its members inside it.
//
// A tree of boxes is a vector of boxes held by value; each box holds its
// children the same way, so copying a box copies its whole subtree. The
// layout gives boxes their sizes (element_measurer.h) and positions
// (macro_arranger.h); the box
// painter (box_painter.h) draws them and fills the hit list that the views
// hit-test with the functions at the end of this header.
#pragma once

#include <list>
#include <vector>

class CClassRecord;

struct SElementBox {
  SElementBox() = default;
  // A box of the element, open unless new boxes are drawn rolled.
  SElementBox(const CClassRecord* shown, bool defaultRoll) : unrolled(!defaultRoll), element(shown) {}

  // Offsets of the horizontal lines, from the content origin (box top +
  // titleHeight + inset); the first, 0, is the line under the title.
  std::list<int> separators;
  int relX = 0;  // position in the parent's content, or in the tree
  int relY = 0;
  int x = 0;  // absolute position in diagram coordinates
  int y = 0;
  // The row of the first attribute (its relY + this box's titleHeight); it
  // carries the attributes section header. 0: no attributes section.
  int attributesHeaderY = 0;
  int methodsHeaderY = 0;
  int titleMarkerSize = 0;  // the roll square in the title; boxes with children only
  int attributesHeaderHeight = 0;
  int methodsHeaderHeight = 0;
  int titleWidth = 0;
  int titleHeight = 0;  // also the height of a rolled box
  int width = 0;
  int unrolledHeight = 0;
  bool unrolled = true;
  bool attributesUnrolled = true;
  bool methodsUnrolled = true;
  bool classBox = false;  // laid out as a member column; it gets a shadow
  int sequence = 0;       // pre-order number in its tree: the paint and hit order
  bool joined = false;    // joined to its neighbour by the theme's grouping
  const CClassRecord* element = nullptr;  // not owned; may be a group record
  std::vector<SElementBox> children;

  int kind() const;
  int currentHeight() const { return unrolled ? unrolledHeight : titleHeight; }
  bool contains(int px, int py) const {
    return px >= x && px <= x + width && py >= y && py <= y + currentHeight();
  }
};

using ElementTree = std::vector<SElementBox>;
// The boxes a paint found hittable, innermost (highest sequence) first.
using HitList = std::vector<SElementBox*>;

// The first box of the hit list that contains the point (bounds included);
// null when none does.
SElementBox* findElementAt(const HitList& hits, int px, int py);
// A click on a box's roll zones: the title marker square toggles the whole
// box, the attributes or methods section row its section. True when a flag
// was toggled.
bool toggleRollAt(SElementBox& box, int px, int py);
bool toggleMethodRollAt(SElementBox& box, int px, int py);
// Set one roll flag on every box of a tree, children included.
void setUnrolledTree(ElementTree& tree, bool value);
void setAttributesUnrolledTree(ElementTree& tree, bool value);
void setMethodsUnrolledTree(ElementTree& tree, bool value);
// Moves every box of the tree, rolled or not, by the offset.
void moveTree(ElementTree& tree, int dx, int dy);
// The number of boxes in the tree, children included.
int countBoxes(const ElementTree& tree);
