// A button that shows a bitmap from the engine library's resources, centred,
// in place of its caption when the bitmap flag is set.
#pragma once

#include "host/widget.h"

class CImageButton : public CWidget {
 public:
  CImageButton() = default;
  ~CImageButton() override;

  void create(HWND owner, const std::string& caption, int x, int y, int width, int height,
              COLORREF textColor, COLORREF borderColor, COLORREF fillColor);
  // Loads the bitmap of that resource number and centres it in the box; when
  // it does not load, the button keeps no bitmap.
  void loadBitmap(int resourceNumber);
  void paint(HDC dc, int originX, int originY);

  // Set by the owner: draw the bitmap instead of the caption.
  bool bitmapShown = false;
  HBITMAP bitmap() const { return bitmap_; }
  int bitmapWidth() const { return bitmapWidth_; }
  int bitmapHeight() const { return bitmapHeight_; }
  int offsetX() const { return offsetX_; }
  int offsetY() const { return offsetY_; }

 private:
  void releaseBitmap();

  HBITMAP bitmap_ = nullptr;
  int bitmapWidth_ = 0;
  int bitmapHeight_ = 0;
  int offsetX_ = 0;
  int offsetY_ = 0;
  // Made at the first paint that shows the bitmap, with it selected, and kept.
  HDC memoryDC_ = nullptr;
  HGDIOBJ memoryOldBitmap_ = nullptr;
};
