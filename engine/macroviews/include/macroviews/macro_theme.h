// The Macro View theme: the colours of each element kind, the background,
// how functions with content and public, protected and private methods are
// marked, the shading, the layout spacing and the grouping. The fonts of a
// theme live beside it in a CFontSet.
#pragma once

#include <map>

#include "host/color_set.h"

class CFontSet;

// How a marking colour is applied to a box.
enum MarkType { MARK_NOTHING = 0, MARK_FONT = 1, MARK_BORDER = 2, MARK_BACKGROUND = 3, MARK_SYMBOL = 4 };
enum GroupingMode { GROUPING_NONE = 0, GROUPING_GROUPING = 1, GROUPING_BORDER = 2 };

class CMacroTheme {
 public:
  CMacroTheme() = default;
  CMacroTheme(const CMacroTheme&) = default;
  CMacroTheme& operator=(const CMacroTheme&) = default;

  // The colours of an element kind: a global function (58) reads as a
  // function (18), a global variable (57) as a variable (12); a kind
  // without an entry reads, and writes, DefaultColor.
  SColorSet& getColor(int kind);
  // Inserts or replaces the entry of exactly this kind.
  void setColor(int kind, const SColorSet& colors) { KindColors[kind] = colors; }

  bool operator==(const CMacroTheme&) const = default;

  SColorSet DefaultColor;
  COLORREF BackGroundColor = 0;
  int ContentType = 0;
  COLORREF ContentColor = 0;
  int PublicType = 0;
  COLORREF PublicColor = 0;
  int PrivateType = 0;
  COLORREF PrivateColor = 0;
  int ProtectedType = 0;
  COLORREF ProtectedColor = 0;
  int HighColorShading = 0;
  int UnitSpace = 0;
  int Grouping = 0;
  std::map<int, SColorSet> KindColors;
};

// The theme and fonts the engine starts with, before it reads the Color
// folder's "defaultMacro" (written over what the objects held).
void setBuiltInMacroTheme(CMacroTheme& theme);
void setBuiltInMacroFonts(CFontSet& fonts);
