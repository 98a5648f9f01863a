// A 32-bit pixel surface: what bitmaps and windows hold and DCs draw on.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"

namespace platform {

// Pixels are COLORREF values (0x00BBGGRR), rows top to bottom. The high byte
// of every pixel stays 0.
//
// The pixel stores of large surfaces are kept for a while when a surface
// goes and handed to the next one made: paints make and drop buffers the size
// of a window many times a second, and fresh memory from the system costs a
// page fault per page.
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

  COLORREF* row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  const COLORREF* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  COLORREF pixel(int x, int y) const { return row(y)[x]; }
  void setPixel(int x, int y, COLORREF color) { row(y)[x] = color & 0x00FFFFFF; }
  void fill(COLORREF color);

  // Keeps the pixels that stay inside; new ones get the fill colour.
  void resize(int width, int height, COLORREF fill = 0);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<COLORREF> pixels_;
};

// The surface as an 8-bit RGB PNG.
std::string encodePng(const CSurface& surface);
// Written through replaceFile to a Windows-form path.
bool writePng(const CSurface& surface, const std::string& path);

}  // namespace platform
