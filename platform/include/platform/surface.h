// A 32-bit pixel surface: what bitmaps and windows hold and DCs draw on.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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

// Allocates without setting what it makes: a pixel store's pixels are all
// written before any is read (a fill is noted first), so that the pages of a
// fresh store are touched only where something is drawn.
template <class T>
struct SUnsetAllocator : std::allocator<T> {
  using std::allocator<T>::allocator;
  template <class U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
  template <class U, class... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }
};
using PixelStore = std::vector<COLORREF, SUnsetAllocator<COLORREF>>;

// Pixels are COLORREF values (0x00BBGGRR), rows top to bottom. The high byte
// of every pixel stays 0.
//
// Paints make buffers the size of a window many times a second, each filled
// at once and often filled again with a background before anything else is
// drawn, and most diagrams are narrower than the window. So a fill of the
// whole surface is only noted, and of each row only the part drawn on is
// written (and copied), the rest reading as the fill; and the pixel stores
// of large surfaces are kept for a while when a surface goes and handed to
// the next one made, as fresh memory from the system costs a page fault per
// page.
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
    return rowStore(y);
  }
  const COLORREF* row(int y) const {
    settleRow(y);
    return rowStore(y);
  }
  // Row y for a caller that writes every pixel of [x0, x1) of it (x0 < x1):
  // a noted fill is written only where the row's written part grows to hold
  // them.
  COLORREF* rowToWrite(int y, int x0, int x1) {
    if (partRows_ > 0) {
      const SRowPart& part = written_[static_cast<size_t>(y)];
      if (x0 < part.left || x1 > part.right) widenRow(y, x0, x1);
    }
    return rowStore(y);
  }
  COLORREF pixel(int x, int y) const {
    if (partRows_ > 0) {
      const SRowPart& part = written_[static_cast<size_t>(y)];
      if (x < part.left || x >= part.right) return fillColor_;
    }
    return pixels_[static_cast<size_t>(y) * width_ + x];
  }
  void setPixel(int x, int y, COLORREF color) { rowToWrite(y, x, x + 1)[x] = color & 0x00FFFFFF; }
  void fill(COLORREF color);
  // Copies the source's pixels [left + sourceDX, right + sourceDX) of row
  // sourceY to [left, right) of row y. Where the source holds its noted fill
  // and this surface's fill is the same colour, this row's unwritten pixels
  // stay unwritten.
  void copyRowPart(int y, int left, int right, const CSurface& source, int sourceY, int sourceDX);

  // Keeps the pixels that stay inside; new ones get the fill colour.
  void resize(int width, int height, COLORREF fill = 0);

 private:
  // The pixels [left, right) of a row that the store holds; the others are
  // in fillColor_. A row of the last whole fill, not yet written, has an
  // empty part.
  struct SRowPart {
    int left = 0;
    int right = 0;
  };
  bool whole(const SRowPart& part) const { return part.left == 0 && part.right == width_; }
  // Whether no pixel of row y has been written since the last whole fill.
  bool rowFilled(int y) const {
    return partRows_ > 0 && written_[static_cast<size_t>(y)].left == written_[static_cast<size_t>(y)].right;
  }
  COLORREF* rowStore(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  // Writes the noted fill around the row's written part.
  void settleRow(int y) const {
    if (partRows_ > 0 && !whole(written_[static_cast<size_t>(y)])) writeRow(y);
  }
  void writeRow(int y) const;
  void widenRow(int y, int x0, int x1);
  void settleAll() const;

  int width_ = 0;
  int height_ = 0;
  mutable PixelStore pixels_;
  // Each row's written part, while any row is not written whole.
  mutable std::vector<SRowPart> written_;
  mutable int partRows_ = 0;  // rows not written whole
  COLORREF fillColor_ = 0;
};

// Gives back the pixel stores kept for the next surfaces: when a large
// window's picture is written in bands, the window-size stores its paints
// kept fit none of the bands and would only stay beside them.
void releaseKeptPixelStores();

// The surface as an 8-bit RGB PNG.
std::string encodePng(const CSurface& surface);
// A width x height picture as an 8-bit RGB PNG, the same bytes as of one
// surface, made a band of rows at a time: band(top, rows) gives a surface
// of the rows [top, top + rows), each band no more than bandRows high.
std::string encodePng(int width, int height, int bandRows, const std::function<CSurface(int top, int rows)>& band);
// Written through replaceFile to a Windows-form path.
bool writePng(const CSurface& surface, const std::string& path);

}  // namespace platform
