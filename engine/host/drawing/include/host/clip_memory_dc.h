// The buffer of the whole tool window for one paint: it covers (x, y, x +
// width, y + height) of the diagram, x and y being the scroll positions, and
// destruction copies it to the target's client origin, so that a caller draws
// in diagram coordinates and the visible part lands in the window.
#pragma once

#include "host/offscreen_dc.h"

class CClipMemoryDC : public COffscreenDC {
 public:
  CClipMemoryDC(HDC target, int x, int y, int width, int height, COLORREF background);
  // Buffers only the rows [bandTop, bandTop + bandHeight) of the window, so
  // that a large window can be painted a band at a time through a buffer of
  // the band's size; the band is copied to the same rows of the target.
  CClipMemoryDC(HDC target, int x, int y, int width, int height, int bandTop, int bandHeight,
                COLORREF background);
  ~CClipMemoryDC();

  const RECT& rect() const { return rect_; }

 private:
  RECT rect_;
  int bandTop_ = 0;
  int bandHeight_ = 0;
};
