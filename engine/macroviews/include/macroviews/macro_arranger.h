// The place stage of the element layout: sorts a measured tree, lays out
// rows of boxes for the global scope, namespaces and groups and a column of
// members for classes, structs and unions, and gives every box its absolute
// position from the tree's origin (the boxes inside rolled ones too, as if
// they were open, so that a box always moves whole with what it holds).
//
// A tree arranged once can be arranged again in part: only the boxes marked
// dirty (layoutDirty, with every box around them) are laid out again; the
// others keep their sizes and the places of what they hold, and move whole
// to where their row puts them. Hidden boxes (shown by another panel) take
// no room.
#pragma once

#include <unordered_map>

#include "macroviews/element_box.h"
#include "platform/win32.h"

class CEngineOptions;
class CMacroTheme;
class CTieLines;

// The options and theme values the place stage reads.
struct SArrangeSettings {
  int sortType = 1;          // "Macro View Sort": 0 size, 1 name, else none
  bool fixedSize = false;    // "Fixed Size Arrange"
  int unitSpace = 4;         // the theme's UnitSpace
  int grouping = 0;          // the theme's Grouping (GroupingMode)
  bool operator==(const SArrangeSettings&) const = default;
};

// The settings of the options and the theme in use.
SArrangeSettings arrangeSettings(const CEngineOptions& options, const CMacroTheme& theme);

// The width rows may use in a view of that client width: 16 less for the
// scroll bar from 18 pixels on.
int arrangeWidth(int clientWidth);

class CMacroArranger {
 public:
  // The largest unit space the layout takes (the settings dialog's last).
  static constexpr int kMaxUnitSpace = 32;

  CMacroArranger(ElementTree& tree, const SArrangeSettings& settings, int width, int inset = 1);

  // Sorts, lays out and places the whole tree from the origin; its size.
  SIZE arrangeTree(int originX = 0, int originY = 0);
  // As arrangeTree for a tree sorted with these settings before (placed at
  // another width, say), whose order stands: it is not sorted again.
  SIZE arrangeSortedTree(int originX, int originY);
  // Lays out again the dirty boxes of a tree arranged before and places the
  // tree from the origin; its size. Sorts nothing: whoever changed a list
  // sorted it (sortList).
  SIZE rearrangeTree(int originX, int originY);
  // Sorts one list of boxes, not what they hold; or a whole tree.
  void sortList(ElementTree& list) const;
  void sortTree(ElementTree& tree);

  // Public 3, protected 2, private 1, none 0, from the element's first
  // declaration (else definition) unit.
  static int accessRank(const SElementBox& box);

 private:
  // Sorts the list (and, whole, every list in it) with the lines its ties
  // were read at.
  void sortWith(ElementTree& list, const CTieLines& lines, bool whole) const;
  // The list and every list in it, on this thread.
  void sortAll(ElementTree& list, const CTieLines& lines) const;
  SIZE measureContent(SElementBox& box, int depth);
  // Lay the children out: each one's x and y become its position in the
  // parent's content, which place() then makes absolute.
  SIZE layoutRows(SElementBox* parent, ElementTree& children, int depth);
  SIZE layoutMembers(SElementBox& parent, ElementTree& children, int depth);
  void place(ElementTree& tree, int originX, int originY);
  // The gap of the level being laid out.
  int gap() const { return insideClass_ ? unitSpace_ : 3 * unitSpace_; }
  // Grows the box to its content.
  void fitBox(SElementBox& box, SIZE content) const;
  // The box is laid out now: the whole tree, or a dirty box.
  bool laysOut(const SElementBox& box) const { return full_ || box.layoutDirty; }
  // Gives a box its place in its parent's content; a box kept whole first
  // notes where it stood, so that placing moves what it holds along.
  void setPosition(SElementBox& box, int x, int y);

  ElementTree& tree_;
  int insideClass_ = 0;
  int inset_;
  int unitSpace_;
  int width_;
  int grouping_;
  int sortType_;
  bool fixedSize_;
  bool full_ = true;  // every box is laid out, dirty or not
  // Where the boxes kept whole stood before this arrangement.
  std::unordered_map<const SElementBox*, POINT> before_;
};
