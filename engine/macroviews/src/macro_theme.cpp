#include "macroviews/macro_theme.h"

SColorSet& CMacroTheme::getColor(int kind) {
  if (kind == 58) kind = 18;
  if (kind == 57) kind = 12;
  auto found = KindColors.find(kind);
  return found == KindColors.end() ? DefaultColor : found->second;
}
