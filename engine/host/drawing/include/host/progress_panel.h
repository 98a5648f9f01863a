// The "Processing..." panel an analysing view engine paints instead of its
// diagram while a pass holds the analysis lock: a progress bar and the status
// text (or a request to wait when there is none).
#pragma once

#include <string>

#include "host/font_spec.h"

class CProgressPanel {
 public:
  CProgressPanel() = default;
  CProgressPanel(const CProgressPanel&) = delete;
  CProgressPanel& operator=(const CProgressPanel&) = delete;
  ~CProgressPanel();

  // Makes the font, the pen and the brushes.
  void init();
  // In the DC's logical coordinates; percent runs from 0 to 100. After
  // markFirstPaint() the next paint first clears the DC's visible area to
  // white, so that a pass starting over a diagram does not draw over it.
  void paint(HDC dc, int windowWidth, int percent, const std::string& statusText);
  void markFirstPaint() { firstPaint_ = true; }

 private:
  void release();

  HPEN borderPen_ = nullptr;
  HBRUSH barBrush_ = nullptr;
  HBRUSH backgroundBrush_ = nullptr;
  CFontSpec font_;
  bool firstPaint_ = false;
};
