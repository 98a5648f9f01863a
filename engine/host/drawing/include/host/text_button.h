// A button that shows its caption, or a small pixel image in its text colour
// in place of the caption when the pixel-image flag is set.
#pragma once

#include <vector>

#include "host/widget.h"

class CTextButton : public CWidget {
 public:
  void create(HWND owner, const std::string& caption, int x, int y, int width, int height,
              COLORREF textColor, COLORREF borderColor, COLORREF fillColor);
  // Cells row by row, columns x rows of them; a cell equal to 1 is lit. The
  // image is centred in the box as it is now.
  void setPixelImage(int columns, int rows, const std::vector<int>& cells);
  void paint(HDC dc, int originX, int originY);

  // Set by the owner: draw the pixel image instead of the caption.
  bool pixelImage = false;
  int offsetX() const { return offsetX_; }
  int offsetY() const { return offsetY_; }

 private:
  int offsetX_ = 0;
  int offsetY_ = 0;
  int columns_ = 0;
  int rows_ = 0;
  std::vector<int> cells_;
};
