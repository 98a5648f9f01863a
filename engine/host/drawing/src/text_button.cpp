/*
 * A button whose face is either its caption or a small grid of cells drawn pixel by pixel. The
 * frame and fill come from the widget's CPaint in both cases; pixelImage picks the face, and
 * create sets it back to the caption.
 */
#include "host/text_button.h"

#include <algorithm>

void CTextButton::create(HWND owner, const std::string& caption, int x, int y, int width,
                         int height, COLORREF textColor, COLORREF borderColor,
                         COLORREF fillColor) {
  createWidget(owner, caption, x, y, width, height, textColor, borderColor, fillColor);
  pixelImage = false;
}

void CTextButton::setPixelImage(int columns, int rows, const std::vector<int>& cells) {
  columns = std::max(columns, 0);
  rows = std::max(rows, 0);
  if (columns != columns_ || rows != rows_) {
    cells_.assign(static_cast<size_t>(columns) * rows, 0);
    columns_ = columns;
    rows_ = rows;
  }
  // A short table lights only what it gives.
  std::copy_n(cells.begin(), std::min(cells.size(), cells_.size()), cells_.begin());
  // Centres the grid using the size set by create, so create has to come first: 10 columns in a
  // width of 22 start at offset 6.
  offsetX_ = (width - columns) / 2;
  offsetY_ = (height - rows) / 2;
}

void CTextButton::paint(HDC dc, int originX, int originY) {
  if (!visible) return;
  CPaint paint(*this, dc, originX, originY);
  if (!pixelImage) {
    paint.drawCaption();
    return;
  }
  // Cells are stored row by row; only those equal to 1 are drawn, the others leave the fill
  // showing.
  for (int i = 0; i < rows_; ++i)
    for (int j = 0; j < columns_; ++j)
      if (cells_[static_cast<size_t>(i) * columns_ + j] == 1)
        SetPixel(dc, paint.left() + offsetX_ + j, paint.top() + offsetY_ + i, paint.textColor());
}
