// The named-colour table that the colour choosers offer. Each name is a base
// colour word, followed for variants by a qualifier in parentheses.
#pragma once

#include "platform/win32.h"

struct SNamedColor {
  COLORREF color;
  // A NUL-terminated name of at most 23 characters, NUL-filled behind it.
  char name[24];
};

constexpr int kNamedColorCount = 140;
// The last entry, "custom", holds the colour the user chose last; the colour
// combo box sets it at run time (black at start).
constexpr int kCustomColorIndex = 139;

extern SNamedColor namedColorTable[kNamedColorCount];
