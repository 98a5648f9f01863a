// One code element drawn as a box by the Macro views and the Active File
// view's element panels, with the boxes of its members inside it.
//
// A tree of boxes is a list of boxes held by value; each box holds its
// children the same way, so copying a box copies its whole subtree. The
// layout gives boxes their sizes (element_measurer.h) and positions
// (macro_arranger.h); the box
// painter (box_painter.h) draws them and fills the hit list that the views
// hit-test with the functions at the end of this header.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class CClassRecord;
struct SElementBox;

// What only a box with members has: the lines between its member groups, its
// section header rows and the roll square in its title. Nearly every box of a
// large file is a leaf and has none of it.
struct SBoxSections {
  // Offsets of the horizontal lines, from the content origin (box top +
  // titleHeight + inset); the first, 0, is the line under the title.
  std::vector<int> separators;
  // The row of the first attribute (its offset in the content + this box's
  // titleHeight); it carries the attributes section header. 0: no attributes
  // section.
  int attributesHeaderY = 0;
  int methodsHeaderY = 0;
  int attributesHeaderHeight = 0;
  int methodsHeaderHeight = 0;
  int titleMarkerSize = 0;  // the roll square in the title; boxes with children only
};

// A list of boxes held by value, read and grown as a vector is, in one word:
// a large file's tree holds hundreds of thousands of boxes, nearly all of
// them leaves, and a vector's three words would be most of such a box's
// room. The same word carries the sections of the box whose children the
// list is: only a box with members has either. A list that has held
// neither holds nothing; otherwise its boxes and sections lie in a block of
// their own. Copying a list copies its boxes and sections, moving it moves
// them.
class CBoxList {
 public:
  using value_type = SElementBox;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using reference = SElementBox&;
  using const_reference = const SElementBox&;
  using iterator = SElementBox*;
  using const_iterator = const SElementBox*;

  CBoxList() noexcept = default;
  CBoxList(std::initializer_list<SElementBox> boxes);
  CBoxList(const CBoxList& other);
  CBoxList(CBoxList&& other) noexcept = default;
  CBoxList& operator=(const CBoxList& other);
  CBoxList& operator=(CBoxList&& other) noexcept = default;
  ~CBoxList();

  size_t size() const noexcept;
  size_t capacity() const noexcept;
  bool empty() const noexcept { return size() == 0; }
  SElementBox* data() noexcept;
  const SElementBox* data() const noexcept;
  SElementBox* begin() noexcept { return data(); }
  SElementBox* end() noexcept;
  const SElementBox* begin() const noexcept { return data(); }
  const SElementBox* end() const noexcept;
  SElementBox& operator[](size_t position) noexcept;
  const SElementBox& operator[](size_t position) const noexcept;
  SElementBox& front() noexcept { return *begin(); }
  SElementBox& back() noexcept;
  const SElementBox& front() const noexcept { return *begin(); }
  const SElementBox& back() const noexcept;

  void reserve(size_t room);
  void push_back(const SElementBox& box);
  void push_back(SElementBox&& box);
  template <class... Args>
  SElementBox& emplace_back(Args&&... args);
  SElementBox* erase(const SElementBox* at);
  SElementBox* erase(const SElementBox* from, const SElementBox* to);
  // Removes the boxes and gives back their room; the sections stay.
  void clear() noexcept;
  void swap(CBoxList& other) noexcept { members_.swap(other.members_); }

  // The sections of the box that holds the list; all empty when none were
  // written.
  const SBoxSections& sections() const noexcept { return members_ != nullptr ? members_->sections : none(); }
  SBoxSections& editSections() { return made().sections; }
  bool sectionsMade() const noexcept { return members_ != nullptr; }

 private:
  struct SMembers {
    std::vector<SElementBox> boxes;
    SBoxSections sections;
  };
  static const SBoxSections& none() noexcept;
  SMembers& made();
  std::unique_ptr<SMembers> members_;
};

struct SElementBox {
  SElementBox() = default;
  // A box of the element, open unless new boxes are drawn rolled.
  SElementBox(const CClassRecord* shown, bool defaultRoll) : unrolled(!defaultRoll), element(shown) {}

  // The position in diagram coordinates. While the arranger lays a tree out
  // it is the position in the parent's content (or in the tree), to which
  // its placing pass adds the parent's content origin.
  int x = 0;
  int y = 0;
  int titleWidth = 0;
  // Also the height of a rolled box. A title is one line of text: its
  // height shares a word with the flags, so that a box takes 40 bytes.
  int titleHeight : 24 = 0;
  bool unrolled : 1 = true;
  bool attributesUnrolled : 1 = true;
  bool methodsUnrolled : 1 = true;
  bool classBox : 1 = false;  // laid out as a member column; it gets a shadow
  bool joined : 1 = false;    // joined to its neighbour by the theme's grouping
  // Another panel shows it: the layout, the painter and the hit test pass
  // over it and what it holds, which keep their places for when it shows.
  bool hidden : 1 = false;
  // What it holds changed since it was placed: the next arrangement lays it
  // out again. A box that is not dirty keeps its size and its members their
  // places, and moves whole with it.
  bool layoutDirty : 1 = true;
  bool measured : 1 = false;  // its title has its size
  int width = 0;
  int unrolledHeight = 0;
  const CClassRecord* element = nullptr;  // not owned; may be a group record
  // A box of a large file's tree is one of hundreds of thousands: what only
  // boxes with members use stands apart, behind this one word.
  CBoxList children;

  int kind() const;
  // The box's sections, made when first written; a copy of the box copies
  // them.
  const SBoxSections& sections() const noexcept { return children.sections(); }
  SBoxSections& editSections() { return children.editSections(); }
  bool sectionsMade() const noexcept { return children.sectionsMade(); }
  int currentHeight() const { return unrolled ? unrolledHeight : titleHeight; }
  bool contains(int px, int py) const {
    return px >= x && px <= x + width && py >= y && py <= y + currentHeight();
  }
};

// A large file's view holds a box for every element the file has, and their
// size is much of the view's memory: six numbers (one with the flags), the
// element and one word for the members.
static_assert(sizeof(SElementBox) <= 40, "a file's tree holds a box for every element it shows");

inline SElementBox* CBoxList::end() noexcept { return data() + size(); }
inline const SElementBox* CBoxList::end() const noexcept { return data() + size(); }
inline SElementBox& CBoxList::back() noexcept { return end()[-1]; }
inline const SElementBox& CBoxList::back() const noexcept { return end()[-1]; }
inline SElementBox& CBoxList::operator[](size_t position) noexcept { return data()[position]; }
inline const SElementBox& CBoxList::operator[](size_t position) const noexcept { return data()[position]; }

template <class... Args>
SElementBox& CBoxList::emplace_back(Args&&... args) {
  return made().boxes.emplace_back(std::forward<Args>(args)...);
}

using ElementTree = CBoxList;
// The boxes a paint found hittable, each panel's innermost first.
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
// Marks every box of the tree to be laid out again.
void markTreeDirty(ElementTree& tree);
// The number of boxes in the tree, children included.
int countBoxes(const ElementTree& tree);
