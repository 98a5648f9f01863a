// The rasterizer: pixel, span, line, polygon and row-shape writers in device
// units over one surface, clipped to a set of disjoint rectangles.
//
// Pixel centres sit on integer coordinates. Filled shapes take a pixel when
// its centre is inside, with the top and left boundaries in and the bottom
// and right ones out, so shapes that share an edge never overlap.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/surface.h"

namespace platform {

class CRaster {
 public:
  // clip: disjoint rectangles within the surface.
  CRaster(CSurface* surface, std::vector<RECT> clip, int rop2);
  // One clip rectangle within the surface, the common case: kept in place.
  CRaster(CSurface* surface, const RECT& clip, int rop2);
  // A copy points at its own rectangles.
  CRaster(const CRaster& other);
  CRaster& operator=(const CRaster& other) = delete;

  bool empty() const { return count_ == 0; }
  const RECT& bounds() const { return bounds_; }
  // Narrows the clip area to a rectangle.
  void restrict(const RECT& rect);

  // Pixels [x0, x1) of row y.
  void span(int64_t y, int64_t x0, int64_t x1, COLORREF color);
  void pixel(int64_t x, int64_t y, COLORREF color);
  // Fills [left, right) x [top, bottom) when it covers the whole surface,
  // nothing is clipped away and the pixels are simply replaced, in one step
  // the surface takes as a note; false, having done nothing, otherwise.
  bool fillWhole(int64_t left, int64_t top, int64_t right, int64_t bottom, COLORREF color);
  // Pixels [y0, y1) of column x.
  void column(int64_t x, int64_t y0, int64_t y1, COLORREF color);

 private:
  void updateBounds();
  void pointAtRects();

  CSurface* surface_;
  // The clip rectangles: in many_ when there are several, else in one_;
  // rects_ points at the first.
  std::vector<RECT> many_;
  RECT one_{0, 0, 0, 0};
  RECT* rects_ = &one_;
  size_t count_ = 0;
  RECT bounds_{0, 0, 0, 0};
  int rop2_;
};

// The on and off lengths of a styled cosmetic pen, in pixels.
struct StylePattern {
  const int* lengths = nullptr;
  int count = 0;
  int period = 0;
  bool on(int64_t position) const;
};
// The pattern of a pen style; null for solid and null pens.
const StylePattern* patternForStyle(int style);

// A one-pixel line from (x0, y0) up to, not including, (x1, y1). A styled pen
// takes its pattern from *stylePosition on and moves it along; its gaps are
// painted in *gapColor when given and left alone otherwise.
void drawThinLine(CRaster& raster, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                  COLORREF color, const StylePattern* pattern, int* stylePosition,
                  const COLORREF* gapColor);

struct PointD {
  double x;
  double y;
};

// Fills one or more closed contours (ALTERNATE or WINDING).
void fillContours(CRaster& raster, const std::vector<std::vector<PointD>>& contours,
                  int fillMode, COLORREF color);

// A wide pen along a path: centred on it, round ends and joins, end points in.
void strokeWide(CRaster& raster, const std::vector<PointD>& path, bool closed, int width,
                COLORREF color);

// A shape given row by row: for row y, a single run [x0, x1), or false when the
// row is empty. Rows outside [top, bottom) are empty.
using RowShape = std::function<bool(int64_t y, int64_t& x0, int64_t& x1)>;

// Paints the shape: pixels on its boundary (those with a 4-neighbour outside)
// in *edge, the others in *inside; a null colour leaves those pixels alone.
void paintRowShape(CRaster& raster, int64_t top, int64_t bottom, const RowShape& shape,
                   const COLORREF* edge, const COLORREF* inside);

// The rows of the ellipse inscribed in [left, right) x [top, bottom).
bool ellipseRow(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t y,
                int64_t& x0, int64_t& x1);
// The rows of a rectangle with corners rounded by an ellipse of cornerWidth by
// cornerHeight (clamped to the rectangle).
bool roundRectRow(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t cornerWidth,
                  int64_t cornerHeight, int64_t y, int64_t& x0, int64_t& x1);

// The path through the centres of an ellipse's or a round rectangle's
// boundary pixels, for wide pens.
std::vector<PointD> ellipsePath(double left, double top, double right, double bottom);
std::vector<PointD> roundRectPath(double left, double top, double right, double bottom,
                                  double cornerWidth, double cornerHeight);

}  // namespace platform
