// A 32-bit pixel surface: what bitmaps and windows hold and DCs draw on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace platform {

// Sets count pixels from pixels on to the colour: a long run as fast as the
// C library's widest stores allow, a short one (a glyph's) in place.
void fillLongPixelRun(COLORREF* pixels, size_t count, COLORREF color);
inline void fillPixels(COLORREF* pixels, size_t count, COLORREF color) {
  if (count >= 16) {
    fillLongPixelRun(pixels, count, color);
    return;
  }
  for (size_t i = 0; i < count; ++i) pixels[i] = color;
}

// Pixels are COLORREF values (0x00BBGGRR), rows top to bottom. The high byte
// of every pixel stays 0.
//
// Paints make buffers the size of a window many times a second, each filled
// at once and often filled again with a background before anything else is
// drawn. So a fill of the whole surface is only noted, and each row written
// the first time it is asked for, when its memory is about to be drawn on
// anyway; and the pixel stores of large surfaces are kept for a while when a
// surface goes and handed to the next one made, as fresh memory from the
// system costs a page fault per page.
class CSurface {
 public:
  CSurface() = default;
  CSurface(int width, int height, COLORREF fill = 0) { resize(width, height, fill); }
  CSurface(const CSurface& other);
  CSurface(CSurface&& other) noexcept;
  CSurface& operator=(const CSurface& other);
  CSurface& operator=(CSurface&& other) noexcept;
  ~CSurface();

  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  COLORREF* row(int y) {
    settleRow(y);
    return pixels_.data() + static_cast<size_t>(y) * width_;
  }
  const COLORREF* row(int y) const {
    settleRow(y);
    return pixels_.data() + static_cast<size_t>(y) * width_;
  }
  // Row y for a caller that writes every pixel of it: a noted fill is not
  // written first.
  COLORREF* rowToReplace(int y) {
    if (rowFilled(y)) {
      filled_[static_cast<size_t>(y)] = 0;
      --filledRows_;
    }
    return pixels_.data() + static_cast<size_t>(y) * width_;
  }
  // Row y for a caller that writes every pixel of [x0, x1) of it: a noted
  // fill is written only around them.
  COLORREF* rowToWrite(int y, int x0, int x1) {
    if (rowFilled(y)) writeRowAround(y, x0, x1);
    return pixels_.data() + static_cast<size_t>(y) * width_;
  }
  COLORREF pixel(int x, int y) const {
    return rowFilled(y) ? fillColor_ : pixels_[static_cast<size_t>(y) * width_ + x];
  }
  void setPixel(int x, int y, COLORREF color) { row(y)[x] = color & 0x00FFFFFF; }
  void fill(COLORREF color);
  // Whether every pixel of row y is in the colour of the last whole fill,
  // not yet written: a copy of the row can then be a fill of that colour.
  bool rowFilled(int y) const { return filledRows_ > 0 && filled_[static_cast<size_t>(y)] != 0; }
  COLORREF fillColor() const { return fillColor_; }

  // Keeps the pixels that stay inside; new ones get the fill colour.
  void resize(int width, int height, COLORREF fill = 0);

 private:
  // Writes a noted fill into the row's store.
  void settleRow(int y) const {
    if (rowFilled(y)) writeRow(y);
  }
  void writeRow(int y) const;
  void writeRowAround(int y, int x0, int x1);
  void settleAll() const;

  int width_ = 0;
  int height_ = 0;
  mutable std::vector<COLORREF> pixels_;
  // Rows whose pixels are all fillColor_, whatever the store holds.
  mutable std::vector<unsigned char> filled_;
  mutable int filledRows_ = 0;
  COLORREF fillColor_ = 0;
};

// The surface as an 8-bit RGB PNG.
std::string encodePng(const CSurface& surface);
// Written through replaceFile to a Windows-form path.
bool writePng(const CSurface& surface, const std::string& path);

}  // namespace platform
