// Test support: a memory DC over a white bitmap, and its pixels as text.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/surface.h"

namespace plotra_test {

// Thin windows across and down a picture of the given size, a pixel apart,
// so that a window's edge meets every edge of what the picture holds: a paint
// of each window must give the whole picture's pixels.
inline std::vector<RECT> thinWindows(int width, int height, int thin = 5) {
  std::vector<RECT> windows;
  for (int y = -thin; y < height; ++y) windows.push_back({0, y, width, y + thin});
  for (int x = -thin; x < width; ++x) windows.push_back({x, 0, x + thin, height});
  return windows;
}

class Canvas {
 public:
  Canvas(int width, int height, COLORREF background = 0xFFFFFF) : width_(width), height_(height) {
    dc_ = CreateCompatibleDC(nullptr);
    bitmap_ = CreateCompatibleBitmap(dc_, width, height);
    old_ = SelectObject(dc_, bitmap_);
    HBRUSH brush = CreateSolidBrush(background);
    RECT all{0, 0, width, height};
    FillRect(dc_, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // Device pixels (the window origin left aside).
  COLORREF at(int x, int y) const { return platform::surfaceOf(bitmap_)->pixel(x, y); }

  // One string per row, one character per pixel: '.' white, '#' black, and
  // the given letters for other colours ('?' for anything else).
  std::vector<std::string> picture(const std::map<COLORREF, char>& legend = {}) const {
    std::vector<std::string> rows;
    for (int y = 0; y < height_; ++y) {
      std::string row;
      for (int x = 0; x < width_; ++x) {
        COLORREF c = at(x, y);
        auto it = legend.find(c);
        row += it != legend.end() ? it->second : c == 0xFFFFFF ? '.' : c == 0 ? '#' : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }

  // The box around every pixel that is not the background; all -1 when none.
  RECT inked(COLORREF background = 0xFFFFFF) const {
    RECT box{-1, -1, -1, -1};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        if (at(x, y) == background) continue;
        if (box.left < 0) box = RECT{x, y, x, y};
        box.left = std::min<LONG>(box.left, x);
        box.right = std::max<LONG>(box.right, x);
        box.top = std::min<LONG>(box.top, y);
        box.bottom = std::max<LONG>(box.bottom, y);
      }
    return box;
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

}  // namespace plotra_test
