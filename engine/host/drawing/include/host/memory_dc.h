// A double buffer over a device context's clip box (the flow chart's drawing,
// the Macro View preview): drawing in the target's logical coordinates lands
// in the buffer, and destruction copies the buffer to the target, moved by
// the output offset.
#pragma once

#include "host/offscreen_dc.h"

class CMemoryDC : public COffscreenDC {
 public:
  CMemoryDC(HDC target, COLORREF background);
  // Buffers a part of the target's clip box only, so that a large window
  // can be painted a band at a time through a buffer of the band's size.
  CMemoryDC(HDC target, const RECT& part, COLORREF background);
  ~CMemoryDC();

  // The target's clip box at construction, or the part given.
  const RECT& rect() const { return rect_; }

  // Moves the copy on the target; 0 from construction.
  int offsetX = 0;
  int offsetY = 0;

 private:
  RECT rect_{0, 0, 0, 0};
};
