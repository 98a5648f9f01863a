// What the two double-buffering device contexts share: an off-screen buffer
// compatible with a target DC, filled with a background colour, whose window
// origin makes drawing in the target's logical coordinates land in it, and
// which is copied to the target in one step at the end.
//
// Over a printing DC nothing is buffered: the buffer's handle is the target's
// own, and drawing goes straight to it.
#pragma once

#include "platform/gdi.h"

class COffscreenDC {
 public:
  COffscreenDC(const COffscreenDC&) = delete;
  COffscreenDC& operator=(const COffscreenDC&) = delete;

  // The DC to draw into: the buffer, or the target itself when printing.
  HDC hdc() const { return dc_; }
  operator HDC() const { return dc_; }
  HDC target() const { return target_; }
  bool buffering() const { return buffering_; }

 protected:
  explicit COffscreenDC(HDC target);
  ~COffscreenDC();

  // Makes a width x height buffer filled with the background colour and sets
  // its window origin to (originX, originY).
  void startBuffer(int width, int height, COLORREF background, int originX, int originY);
  // Copies width x height from the buffer's logical (sourceX, sourceY) to the
  // target's (x, y) and puts the buffer's first bitmap back.
  void finishBuffer(int x, int y, int width, int height, int sourceX, int sourceY);

 private:
  HDC target_;
  HDC dc_ = nullptr;
  bool buffering_ = false;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
};
