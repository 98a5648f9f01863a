/*
 * Paints a button with either a bitmap from the engine's resources or its caption, which also
 * stands in when no bitmap is loaded. The bitmap is copied from a memory DC that is made at the
 * first paint needing it and kept until the bitmap is replaced or the button destroyed.
 */
#include "host/image_button.h"

#include "host/drawing_resources.h"

CImageButton::~CImageButton() { releaseBitmap(); }

void CImageButton::releaseBitmap() {
  if (memoryDC_ != nullptr) {
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back
    // first.
    SelectObject(memoryDC_, memoryOldBitmap_);
    DeleteDC(memoryDC_);
    memoryDC_ = nullptr;
  }
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  bitmap_ = nullptr;
  bitmapWidth_ = bitmapHeight_ = 0;
}

void CImageButton::create(HWND owner, const std::string& caption, int x, int y, int width,
                          int height, COLORREF textColor, COLORREF borderColor,
                          COLORREF fillColor) {
  createWidget(owner, caption, x, y, width, height, textColor, borderColor, fillColor);
  bitmapShown = false;
}

void CImageButton::loadBitmap(int resourceNumber) {
  releaseBitmap();
  HBITMAP loaded = LoadBitmap(engineResourceModule(), MAKEINTRESOURCE(resourceNumber));
  if (loaded == nullptr) return;
  BITMAP info{};
  if (GetObject(loaded, sizeof(info), &info) == 0) {
    DeleteObject(loaded);
    return;
  }
  bitmap_ = loaded;
  bitmapWidth_ = info.bmWidth;
  bitmapHeight_ = info.bmHeight;
  // Centred in the size at load time, so the button needs its size beforehand: width 25 and an
  // 11-pixel bitmap give 7.
  offsetX_ = (width - bitmapWidth_) / 2;
  offsetY_ = (height - bitmapHeight_) / 2;
}

void CImageButton::paint(HDC dc, int originX, int originY) {
  if (!visible) return;
  CPaint paint(*this, dc, originX, originY);
  if (!bitmapShown || bitmap_ == nullptr || bitmapWidth_ <= 0 || bitmapHeight_ <= 0) {
    paint.drawCaption();
    return;
  }
  if (memoryDC_ == nullptr) {
    memoryDC_ = CreateCompatibleDC(dc);
    memoryOldBitmap_ = SelectObject(memoryDC_, bitmap_);
  }
  BitBlt(dc, paint.left() + offsetX_, paint.top() + offsetY_, bitmapWidth_, bitmapHeight_,
         memoryDC_, 0, 0, SRCCOPY);
}
