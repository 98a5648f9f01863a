/*
 * Fills a theme and its fonts from a table of defaults, and looks up the colours for a kind. A
 * kind with no entry in KindColors gets DefaultColor, so a lookup always has a result.
 */
#include "macroviews/macro_theme.h"

#include <iterator>
#include <utility>

#include "frontend/element_kinds.h"
#include "host/font_set.h"

// Returns a reference into the theme: writing through it for a kind without an entry changes
// DefaultColor, and so the colours of all such kinds.
SColorSet& CMacroTheme::getColor(int kind) {
  auto found = KindColors.find(drawnKindOf(kind));
  return found == KindColors.end() ? DefaultColor : found->second;
}

const SMacroThemeDefaults kBuiltInMacroTheme = {
    .unknownColors = {0x000000, 0xFFFFFF, 0xFFFFFF}, .background = 0xFFFFFF,
    .marks = {{MARK_BORDER, 0x000000}, {MARK_FONT, 0x006400}, {MARK_FONT, 0xC80000}, {MARK_FONT, 0x0000C8}},
    .shading = 1, .unitSpace = 4, .grouping = GROUPING_NONE, .look = &SElementKind::builtIn};

void setMacroThemeDefaults(const SMacroThemeDefaults& defaults, CMacroTheme& theme, CFontSet& fonts) {
  theme.DefaultColor = defaults.unknownColors;
  theme.BackGroundColor = defaults.background;
  const std::pair<int*, COLORREF*> marks[] = {{&theme.ContentType, &theme.ContentColor},
                                               {&theme.PublicType, &theme.PublicColor},
                                               {&theme.ProtectedType, &theme.ProtectedColor},
                                               {&theme.PrivateType, &theme.PrivateColor}};
  // Matched by position: content, public, protected, private. With the built-in table, marks[2]
  // makes ProtectedColor 0xC80000, a blue, as COLORREF keeps red in the low byte.
  for (size_t m = 0; m < std::size(marks); ++m) {
    *marks[m].first = defaults.marks[m].type;
    *marks[m].second = defaults.marks[m].color;
  }
  theme.HighColorShading = defaults.shading;
  theme.UnitSpace = defaults.unitSpace;
  theme.Grouping = defaults.grouping;
  theme.KindColors.clear();
  // The section headers' font and the font of a kind without its own.
  fonts.secondFont.create("Arial", 11, true);
  fonts.defaultFont.create("Arial", 10, false);
  for (const SElementKind* row : kThemeEntries) {
    // look is a pointer to member, so the defaults table chooses which of a row's looks is used.
    const SKindLook& look = row->*defaults.look;
    theme.setColor(row->kind, {look.text, look.border, look.background});
    CFontSpec font;
    font.create(look.face, look.points, look.bold);
    fonts.setFont(row->kind, font);
  }
}
