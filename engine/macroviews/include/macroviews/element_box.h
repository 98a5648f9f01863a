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

#include <memory>
#include <vector>

class CClassRecord;

// What only a box with members has: the lines between its member groups, its
// section header rows and the roll square in its title. Nearly every box of a
// large file is a leaf and has none of it.
struct SBoxSections {
  // Offsets of the horizontal lines, from the content origin (box top +
  // titleHeight + inset); the first, 0, is the line under the title.
  std::vector<int> separators;
  // The row of the first attribute (its relY + this box's titleHeight); it
  // carries the attributes section header. 0: no attributes section.
  int attributesHeaderY = 0;
  int methodsHeaderY = 0;
  int attributesHeaderHeight = 0;
  int methodsHeaderHeight = 0;
  int titleMarkerSize = 0;  // the roll square in the title; boxes with children only
};

// A box's sections, made when first written; a copy copies them.
class CBoxSections {
 public:
  CBoxSections() noexcept = default;
  CBoxSections(const CBoxSections& other)
      : sections_(other.sections_ != nullptr ? std::make_unique<SBoxSections>(*other.sections_) : nullptr) {}
  CBoxSections(CBoxSections&& other) noexcept = default;
  CBoxSections& operator=(const CBoxSections& other) {
    if (this != &other)
      sections_ = other.sections_ != nullptr ? std::make_unique<SBoxSections>(*other.sections_) : nullptr;
    return *this;
  }
  CBoxSections& operator=(CBoxSections&& other) noexcept = default;

  // The box's sections; all empty for a box that has none.
  const SBoxSections& get() const { return sections_ != nullptr ? *sections_ : none(); }
  SBoxSections& edit() {
    if (sections_ == nullptr) sections_ = std::make_unique<SBoxSections>();
    return *sections_;
  }
  bool made() const { return sections_ != nullptr; }

 private:
  static const SBoxSections& none();
  std::unique_ptr<SBoxSections> sections_;
};

struct SElementBox {
  SElementBox() = default;
  // A box of the element, open unless new boxes are drawn rolled.
  SElementBox(const CClassRecord* shown, bool defaultRoll) : unrolled(!defaultRoll), element(shown) {}

  int relX = 0;  // position in the parent's content, or in the tree
  int relY = 0;
  int x = 0;  // absolute position in diagram coordinates
  int y = 0;
  int titleWidth = 0;
  int titleHeight = 0;  // also the height of a rolled box
  int width = 0;
  int unrolledHeight = 0;
  int sequence = 0;  // pre-order number in its tree: the paint and hit order
  bool unrolled : 1 = true;
  bool attributesUnrolled : 1 = true;
  bool methodsUnrolled : 1 = true;
  bool classBox : 1 = false;  // laid out as a member column; it gets a shadow
  bool joined : 1 = false;    // joined to its neighbour by the theme's grouping
  const CClassRecord* element = nullptr;  // not owned; may be a group record
  // A box of a large file's tree is one of hundreds of thousands: what only
  // boxes with members use stands apart.
  CBoxSections sections;
  std::vector<SElementBox> children;

  int kind() const;
  int currentHeight() const { return unrolled ? unrolledHeight : titleHeight; }
  bool contains(int px, int py) const {
    return px >= x && px <= x + width && py >= y && py <= y + currentHeight();
  }
};

static_assert(sizeof(SElementBox) <= 80, "a file's tree holds a box for every element it shows");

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
