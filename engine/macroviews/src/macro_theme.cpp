#include "macroviews/macro_theme.h"

#include "host/font_set.h"

SColorSet& CMacroTheme::getColor(int kind) {
  if (kind == 58) kind = 18;
  if (kind == 57) kind = 12;
  auto found = KindColors.find(kind);
  return found == KindColors.end() ? DefaultColor : found->second;
}

void setBuiltInMacroTheme(CMacroTheme& theme) {
  theme.DefaultColor = {0x000000, 0xFFFFFF, 0xFFFFFF};
  theme.BackGroundColor = 0xFFFFFF;
  theme.ContentType = MARK_BORDER;
  theme.ContentColor = 0;
  theme.PublicType = MARK_FONT;
  theme.PublicColor = 0x006400;
  theme.PrivateType = MARK_FONT;
  theme.PrivateColor = 0x0000C8;
  theme.ProtectedType = MARK_FONT;
  theme.ProtectedColor = 0xC80000;
  theme.HighColorShading = 1;
  theme.UnitSpace = 4;
  theme.Grouping = GROUPING_NONE;
  theme.setColor(4, {0x000000, 0x969696, 0x66FFCC});
  theme.setColor(5, {0x000000, 0x969696, 0xFFD2D2});
  theme.setColor(6, {0x000000, 0x969696, 0xFFFFFF});
  theme.setColor(7, {0x000000, 0xFFFFFF, 0xFFFFFF});
  theme.setColor(8, {0x000000, 0xDAF5F6, 0xDAF5F6});
  theme.setColor(12, {0x000000, 0xF3FAFF, 0xF3FAFF});
  theme.setColor(18, {0x000000, 0xD2D2FF, 0xF8F0E8});
}

void setBuiltInMacroFonts(CFontSet& fonts) {
  fonts.secondFont.create("Arial", 11, true);
  fonts.defaultFont.create("Arial", 10, false);
  // Classes, structs, unions and namespaces in bold.
  for (int kind : {4, 5, 6, 7, 8, 12, 18}) {
    CFontSpec font = fonts.defaultFont;
    font.create("Arial", 10, kind == 4 || kind == 5 || kind == 6 || kind == 8);
    fonts.setFont(kind, font);
  }
}
