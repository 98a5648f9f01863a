// The buffer of the whole tool window for one paint: it covers (x, y, x +
// width, y + height) of the diagram, x and y being the scroll positions, and
// destruction copies it to the target's client origin, so that a caller draws
// in diagram coordinates and the visible part lands in the window.
#pragma once

#include "host/offscreen_dc.h"

class CClipMemoryDC : public COffscreenDC {
 public:
  CClipMemoryDC(HDC target, int x, int y, int width, int height, COLORREF background);
  ~CClipMemoryDC();

  const RECT& rect() const { return rect_; }

 private:
  RECT rect_;
};
