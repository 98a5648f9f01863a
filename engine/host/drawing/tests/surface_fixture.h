// Pixel tests: a small surface with counts of its colours, and GDI object
// counts to check that a drawing step deletes what it made.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/gdi.h"
#include "plotra_test/canvas.h"

namespace host_drawing_test {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGrey = 0xC0C0C0;
// The buttons' and lists' border grey (also the disabled text colour).
constexpr COLORREF kBorder = 0x808080;

inline void fillRect(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  RECT rect{left, top, right, bottom};
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

class CTestSurface : public plotra_test::Canvas {
 public:
  CTestSurface(int width, int height, COLORREF fill = kWhite) : Canvas(width, height, fill) {}

  void fillWith(COLORREF color) { fillRect(dc(), 0, 0, width(), height(), color); }
  // Every pixel of the rectangle [left, right) x [top, bottom) (device
  // pixels) that is not the colour, as text for a failure message; empty when
  // all are.
  std::string notColor(int left, int top, int right, int bottom, COLORREF color) const {
    std::string wrong;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (at(x, y) != color && wrong.size() < 200)
          wrong += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    return wrong;
  }
  // How many pixels of the rectangle have the colour.
  int count(int left, int top, int right, int bottom, COLORREF color) const {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) n += at(x, y) == color ? 1 : 0;
    return n;
  }
};

// Checks that the scope deletes every GDI object and DC it makes.
class CLeakCheck {
 public:
  CLeakCheck() : objects_(platform::liveGdiObjects()), dcs_(platform::liveDCs()) {}
  ~CLeakCheck() {
    EXPECT_EQ(platform::liveGdiObjects(), objects_) << "GDI objects left behind";
    EXPECT_EQ(platform::liveDCs(), dcs_) << "DCs left behind";
  }

 private:
  size_t objects_;
  size_t dcs_;
};

}  // namespace host_drawing_test
