// The three colours of a drawn element: its text, its border and its fill.
// Colours are COLORREF values (0x00BBGGRR).
#pragma once

#include "platform/win32.h"

struct SColorSet {
  COLORREF Text = 0;
  COLORREF Border = 0;
  COLORREF Background = 0;

  bool operator==(const SColorSet&) const = default;
};
