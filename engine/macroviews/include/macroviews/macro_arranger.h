// The place stage of the element layout: sorts a measured tree, lays out
// rows of boxes for the global scope, namespaces and groups and a column of
// members for classes, structs and unions, and gives every box outside rolled
// ones its absolute position from the tree's origin (0, 0).
#pragma once

#include "macroviews/element_box.h"
#include "platform/win32.h"

class CEngineOptions;
class CMacroTheme;

// The options and theme values the place stage reads.
struct SArrangeSettings {
  int sortType = 1;          // "Macro View Sort": 0 size, 1 name, else none
  bool fixedSize = false;    // "Fixed Size Arrange"
  int unitSpace = 4;         // the theme's UnitSpace
  int grouping = 0;          // the theme's Grouping (GroupingMode)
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

  // Sorts, lays out and places the tree; its size.
  SIZE arrangeTree();

  // The size order (a before b).
  static bool compareBySize(const SElementBox& a, const SElementBox& b);
  // Public 3, protected 2, private 1, none 0, from the element's first
  // declaration (else definition) unit.
  static int accessRank(const SElementBox& box);

 private:
  void sortTree(ElementTree& tree);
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

  ElementTree& tree_;
  int insideClass_ = 0;
  int inset_;
  int unitSpace_;
  int width_;
  int grouping_;
  int sortType_;
  bool fixedSize_;
};
