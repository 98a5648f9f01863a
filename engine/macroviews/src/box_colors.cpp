/*
 * Picks the colours of an element's box from the theme, where the element's content and access can
 * override the colours of its kind. prepare has to run for an element before its colours are asked
 * for, since color reads the content and access stored there and takes only the kind from its
 * argument.
 */
#include "macroviews/box_colors.h"

#include "analysis/class_record.h"
#include "frontend/source_unit.h"
#include "macroviews/macro_theme.h"

CBoxColors::CBoxColors(HDC dc, CMacroTheme& theme)
    : theme_(theme),
      pen_(host_drawing::scopedPen(dc, PS_SOLID, 1, RGB(128, 128, 128))),
      brush_(host_drawing::scopedBrush(dc, RGB(255, 255, 255))) {}

void CBoxColors::prepare(const CClassRecord& element) {
  content_ = !element.definitions.empty() && element.definitions.front()->isFunction();
  const CSourceUnit* unit = element.firstUnit();
  access_ = unit ? memberAccess(*unit) : 0;
}

// The first match wins: when the content and the public access both mark the font, the text gets
// ContentColor. Without a match the kind's own set decides.
COLORREF CBoxColors::color(const CClassRecord& element, int which) const {
  if (content_ && theme_.ContentType == which) return theme_.ContentColor;
  if (access_ == ACCESS_PUBLIC && theme_.PublicType == which) return theme_.PublicColor;
  if (access_ == ACCESS_PROTECTED && theme_.ProtectedType == which) return theme_.ProtectedColor;
  if (access_ == ACCESS_PRIVATE && theme_.PrivateType == which) return theme_.PrivateColor;
  const SColorSet& set = theme_.getColor(unitKindGroup(element.kind));
  return which == MARK_FONT ? set.Text : which == MARK_BORDER ? set.Border : set.Background;
}

// With grouping by border, a joined box gets its background as border, so its frame does not stand
// out.
COLORREF CBoxColors::border(const CClassRecord& element, bool joined) const {
  if (theme_.Grouping == GROUPING_BORDER && joined) return background(element);
  return color(element, MARK_BORDER);
}
