// What the tool window shows while the library unloads: each view family
// "closing" until its engine is gone, then "closed".
#pragma once

#include <array>

#include "host/font_spec.h"

class CClosingPage {
 public:
  CClosingPage();
  void paint(HDC dc);

  // Active File, Macro, Function, Dodir Ivarezu.
  std::array<bool, 4> closed{};

 private:
  CFontSpec titleFont_;
  CFontSpec lineFont_;
};
