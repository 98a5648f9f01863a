// The fonts of one diagram family: a default font, a second font whose use
// its owner decides, and one font per element kind.
#pragma once

#include <map>

#include "host/font_spec.h"

class CFontSet {
 public:
  CFontSet() = default;
  CFontSet(const CFontSet& other);
  CFontSet& operator=(const CFontSet& other);
  ~CFontSet();

  // Gives the DC to every font of the set and remembers it.
  void setDC(HDC dc);
  HDC dc() const { return dc_; }

  // The font of an element kind: the font of the kind it is drawn as (a
  // global function's is the function's, see frontend/element_kinds.h); a kind
  // without a font of its own gets the default font. Owners fill fonts through the result.
  CFontSpec& fontFor(int kind);
  // Inserts or replaces the font of a kind.
  void setFont(int kind, const CFontSpec& font);

  CFontSpec defaultFont;
  CFontSpec secondFont;

 private:
  std::map<int, CFontSpec> fonts_;
  HDC dc_ = nullptr;
};
