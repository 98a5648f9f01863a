// The Macro View theme: the colours of each element kind, the background,
// how functions with content and public, protected and private methods are
// marked, the shading, the layout spacing and the grouping. The fonts of a
// theme live beside it in a CFontSet.
#pragma once

#include <map>

#include "frontend/element_kinds.h"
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

  // The colours of an element kind: the entry of the kind it is drawn as
  // (a global function's is the function's, see frontend/element_kinds.h); a
  // kind without an entry reads, and writes, DefaultColor.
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

// What a theme and its fonts start with: the theme's global features, and
// which look of the element kinds' table each kind's colours and font take.
struct SMacroThemeDefaults {
  struct SMark {
    int type;  // MarkType
    COLORREF color;
  };
  SColorSet unknownColors;
  COLORREF background;
  SMark marks[4];  // functions with content, public, protected and private methods
  int shading;
  int unitSpace;
  int grouping;
  SKindLook SElementKind::*look;
};

// The theme the engine starts with, before it reads the Color folder's
// "defaultMacro" over it.
extern const SMacroThemeDefaults kBuiltInMacroTheme;

// Fills the theme and the fonts with the defaults: every field, an entry and
// a font for each kind with an entry of its own, and the default and second
// fonts.
void setMacroThemeDefaults(const SMacroThemeDefaults& defaults, CMacroTheme& theme, CFontSet& fonts);
