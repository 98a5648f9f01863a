// Lines, rectangles, round shapes and pixels, drawn with the DC's pen and
// brush.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "gdi_support.h"
#include "platform/gdi.h"
#include "raster.h"

using platform::CBrushObject;
using platform::CDCObject;
using platform::CPenObject;
using platform::CRaster;
using platform::CRegion;
using platform::GdiKind;
using platform::PointD;
using namespace platform::gdi_support;

namespace {

// Strokes a path in device units with the DC's pen: one-pixel pens leave out
// each segment's end point (so a closed path draws every vertex once), wide
// pens are centred with round ends.
void strokePath(const CDCObject& dc, CRaster& raster, const std::vector<PointD>& path,
                bool closed, int* stylePosition) {
  // The pen is used without a check, so callers test hasPen first.
  const CPenObject& pen = *dc.state.pen;
  if (path.size() < 2) return;
  // Wide pens are stroked solid in one go: the style, the gap colour and stylePosition play no
  // part in them.
  if (pen.width > 1) {
    platform::strokeWide(raster, path, closed, pen.width, pen.color);
    return;
  }
  const platform::StylePattern* pattern = platform::patternForStyle(pen.style);
  COLORREF gap = dc.state.bkColor;
  // Gaps of a styled line get the background colour only in OPAQUE mode; otherwise no gap colour
  // is passed.
  const COLORREF* gapColor = dc.state.bkMode == OPAQUE ? &gap : nullptr;
  int localStyle = 0;
  // All segments advance one pattern position, so dashes run on around corners. LineTo passes the
  // DC's own position, which carries the pattern over to the next call; the other shapes pass null
  // and start from zero.
  int* style = stylePosition != nullptr ? stylePosition : &localStyle;
  // A closed path has one segment more, from the last point back to the first, which the modulo
  // below provides: four points give four segments when closed and three when open.
  size_t segments = closed ? path.size() : path.size() - 1;
  for (size_t i = 0; i < segments; ++i) {
    const PointD& a = path[i];
    const PointD& b = path[(i + 1) % path.size()];
    platform::drawThinLine(raster, static_cast<int64_t>(a.x), static_cast<int64_t>(a.y),
                           static_cast<int64_t>(b.x), static_cast<int64_t>(b.y), pen.color, pattern,
                           style, gapColor);
  }
}

// The points become doubles because the wide strokes and fills take such paths. Whole pixel
// coordinates survive this exactly, so the thin lines can turn them back into integers.
std::vector<PointD> devicePath(const POINT* points, int count, Offset o) {
  std::vector<PointD> path;
  path.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    path.push_back(PointD{static_cast<double>(points[i].x + o.x),
                          static_cast<double>(points[i].y + o.y)});
  return path;
}

// Rectangle, RoundRect and Ellipse share their bounds: right and bottom edges
// out; without a pen the fill is one pixel smaller on those sides.
struct Box {
  int64_t left, top, right, bottom;
};
// Orders the edges, then shifts them by the offset. A box without width or height returns false
// and leaves the output unset, which callers treat as nothing to draw, not as a failure.
bool deviceBox(int left, int top, int right, int bottom, Offset o, Box& box) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left == right || top == bottom) return false;
  box = Box{left + o.x, top + o.y, right + o.x, bottom + o.y};
  return true;
}

void fillDeviceRect(CRaster& raster, int64_t left, int64_t top, int64_t right, int64_t bottom,
                    COLORREF color) {
  // fillWhole returns true when it has done the whole job; otherwise the rectangle goes row by
  // row. Limiting the rows to the raster's bounds keeps a huge rectangle from looping over rows
  // that cannot show.
  if (raster.fillWhole(left, top, right, bottom, color)) return;
  const RECT& b = raster.bounds();
  for (int64_t y = std::max<int64_t>(top, b.top); y < std::min<int64_t>(bottom, b.bottom); ++y)
    raster.span(y, left, right, color);
}

// A brush handle, or a system colour index + 1 in its place.
bool brushColor(HBRUSH brush, COLORREF& color) {
  auto value = reinterpret_cast<uintptr_t>(brush);
  // Small values cannot clash with real handles, because the table numbers its objects from
  // 0x1000. The value 1 stands for colour index 0, which leaves 0 free to mean no brush.
  if (value >= 1 && value <= COLOR_INFOBK + 1) {
    color = GetSysColor(static_cast<int>(value - 1));
    return true;
  }
  bool solid = false;
  // The colour is read under the table's lock without sharing ownership. An unknown handle never
  // runs the callback, so it ends up false just like a BS_NULL brush, and color is left unset.
  table().read<CBrushObject>(brush, GdiKind::Brush, [&](const CBrushObject& object) {
    solid = object.style != BS_NULL;
    if (solid) color = object.color;
  });
  return solid;
}

}  // namespace

// ---- Lines and shapes ----

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
  auto dc = dcOf(handle);
  if (!dc) return FALSE;
  if (previous != nullptr) *previous = dc->state.position;
  dc->state.position = POINT{x, y};
  // A new starting point also restarts the dash pattern, while consecutive LineTo calls continue
  // it.
  dc->state.stylePosition = 0;
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC handle, LPPOINT position) {
  auto dc = dcOf(handle);
  if (!dc || position == nullptr) return FALSE;
  *position = dc->state.position;
  return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
  auto dc = dcOf(handle);
  if (!dc) return FALSE;
  POINT points[2] = {dc->state.position, POINT{x, y}};
  // The position moves before the pen is tested, so a LineTo with no pen still advances it. It is
  // kept in logical units and converted only for drawing.
  dc->state.position = points[1];
  if (!hasPen(dc->state)) return TRUE;
  CRaster raster = platform::rasterOf(*dc, dc->state.rop2);
  strokePath(*dc, raster, devicePath(points, 2, offsetOf(*dc)), false, &dc->state.stylePosition);
  return TRUE;
}

// The current position is neither used nor changed here.
BOOL Polyline(HDC handle, const POINT* points, int count) {
  auto dc = dcOf(handle);
  if (!dc || points == nullptr || count < 2) return FALSE;
  if (!hasPen(dc->state)) return TRUE;
  CRaster raster = platform::rasterOf(*dc, dc->state.rop2);
  strokePath(*dc, raster, devicePath(points, count, offsetOf(*dc)), false, nullptr);
  return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
  auto dc = dcOf(handle);
  if (!dc || points == nullptr || count < 2) return FALSE;
  CRaster raster = platform::rasterOf(*dc, dc->state.rop2);
  std::vector<PointD> path = devicePath(points, count, offsetOf(*dc));
  if (hasBrush(dc->state))
    platform::fillContours(raster, {path}, dc->state.polyFillMode, dc->state.brush->color);
  // The outline goes on after the fill, so the pen's pixels lie on top of the interior.
  if (hasPen(dc->state)) strokePath(*dc, raster, path, true, nullptr);
  return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  auto dc = dcOf(handle);
  if (!dc) return FALSE;
  Box b;
  if (!deviceBox(left, top, right, bottom, offsetOf(*dc), b)) return TRUE;
  CRaster raster = platform::rasterOf(*dc, dc->state.rop2);
  bool pen = hasPen(dc->state);
  if (hasBrush(dc->state)) {
    // With a one-pixel pen the fill stays inside the outline, so no pixel is combined twice under
    // a raster operation such as XOR. For left 10 and right 20 the outline takes columns 10 and 19
    // and the fill 11 to 18; without a pen the fill takes 10 to 18.
    int64_t inset = pen ? 1 : 0;
    fillDeviceRect(raster, b.left + inset, b.top + inset, b.right - 1, b.bottom - 1,
                   dc->state.brush->color);
  }
  if (pen) {
    double l = static_cast<double>(b.left), t = static_cast<double>(b.top);
    double r = static_cast<double>(b.right - 1), btm = static_cast<double>(b.bottom - 1);
    strokePath(*dc, raster, {{l, t}, {r, t}, {r, btm}, {l, btm}}, true, nullptr);
  }
  return TRUE;
}

namespace {

// Ellipses and round rectangles: with a one-pixel pen the outline is the
// shape's boundary pixels; a wide pen is centred on it; without a pen the
// fill alone is one pixel smaller on the right and bottom.
BOOL roundShape(HDC handle, int left, int top, int right, int bottom, bool ellipse,
                int64_t cornerWidth, int64_t cornerHeight) {
  auto dc = dcOf(handle);
  if (!dc) return FALSE;
  Box b;
  if (!deviceBox(left, top, right, bottom, offsetOf(*dc), b)) return TRUE;
  CRaster raster = platform::rasterOf(*dc, dc->state.rop2);
  bool pen = hasPen(dc->state);
  COLORREF fill = hasBrush(dc->state) ? dc->state.brush->color : 0;
  const COLORREF* inside = hasBrush(dc->state) ? &fill : nullptr;
  int64_t shrink = pen ? 0 : 1;
  Box s{b.left, b.top, b.right - shrink, b.bottom - shrink};
  // Gives the horizontal extent of the shape on one row, so ellipses and round rectangles share
  // the painting below. It captures locals by reference and must not outlive this call.
  platform::RowShape rows = [&](int64_t y, int64_t& x0, int64_t& x1) {
    return ellipse ? platform::ellipseRow(s.left, s.top, s.right, s.bottom, y, x0, x1)
                   : platform::roundRectRow(s.left, s.top, s.right, s.bottom, cornerWidth,
                                            cornerHeight, y, x0, x1);
  };
  COLORREF penColor = pen ? dc->state.pen->color : 0;
  bool thin = pen && dc->state.pen->width <= 1;
  // A null colour leaves out that part: a wide pen passes no outline here and is stroked
  // afterwards over the fill, and a missing brush passes no inside colour.
  platform::paintRowShape(raster, s.top, s.bottom, rows, thin ? &penColor : nullptr, inside);
  if (pen && !thin) {
    double l = static_cast<double>(b.left), t = static_cast<double>(b.top);
    double r = static_cast<double>(b.right), btm = static_cast<double>(b.bottom);
    auto path = ellipse ? platform::ellipsePath(l, t, r, btm)
                        : platform::roundRectPath(l, t, r, btm, static_cast<double>(cornerWidth),
                                                  static_cast<double>(cornerHeight));
    platform::strokeWide(raster, path, true, dc->state.pen->width, penColor);
  }
  return TRUE;
}

}  // namespace

// Negative corner sizes count by their magnitude, so -8 rounds like 8.
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height) {
  return roundShape(dc, left, top, right, bottom, false, std::abs(width), std::abs(height));
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  return roundShape(dc, left, top, right, bottom, true, 0, 0);
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
  auto dc = dcOf(handle);
  COLORREF color;
  if (!dc || rect == nullptr || !brushColor(brush, color)) return 0;
  RECT r = deviceRect(*dc, static_cast<int>(rect->left), static_cast<int>(rect->top),
                      static_cast<int>(rect->right), static_cast<int>(rect->bottom));
  // The test must use the caller's rectangle, because deviceRect puts reversed edges in order:
  // left 30 and right 10 would otherwise fill 20 columns. An empty rectangle still counts as
  // success.
  if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
  // The copy mode is fixed, so the DC's own rop2 does not affect this fill.
  CRaster raster = platform::rasterOf(*dc, R2_COPYPEN);
  fillDeviceRect(raster, r.left, r.top, r.right, r.bottom, color);
  return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
  auto dc = dcOf(handle);
  COLORREF color;
  if (!dc || rect == nullptr || !brushColor(brush, color)) return 0;
  if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
  RECT r = deviceRect(*dc, static_cast<int>(rect->left), static_cast<int>(rect->top),
                      static_cast<int>(rect->right), static_cast<int>(rect->bottom));
  CRaster raster = platform::rasterOf(*dc, R2_COPYPEN);
  CRegion frame(r);
  // Taking the interior out leaves a one-pixel border in parts that do not overlap. A 10 by 6
  // rectangle loses an 8 by 4 interior, leaving 60 - 32 = 28 pixels.
  frame.subtract(RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
  for (const RECT& part : frame.rects())
    fillDeviceRect(raster, part.left, part.top, part.right, part.bottom, color);
  return 1;
}

BOOL InvertRect(HDC handle, const RECT* rect) {
  auto dc = dcOf(handle);
  if (!dc || rect == nullptr) return FALSE;
  RECT r = deviceRect(*dc, static_cast<int>(rect->left), static_cast<int>(rect->top),
                      static_cast<int>(rect->right), static_cast<int>(rect->bottom));
  CRaster raster = platform::rasterOf(*dc, R2_NOT);
  // R2_NOT depends on the destination alone, so the colour passed here has no effect, and
  // inverting the same area again restores it.
  fillDeviceRect(raster, r.left, r.top, r.right, r.bottom, 0);
  return TRUE;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect) {
  auto dc = dcOf(handle);
  if (!dc || rect == nullptr) return FALSE;
  RECT r = deviceRect(*dc, static_cast<int>(rect->left), static_cast<int>(rect->top),
                      static_cast<int>(rect->right), static_cast<int>(rect->bottom));
  if (platform::isEmptyRect(r)) return TRUE;
  // Every other pixel of the frame inverted, so a second call takes it away.
  CRaster raster = platform::rasterOf(*dc, R2_NOT);
  auto dot = [&](int64_t x, int64_t y) {
    // The choice depends on the surface position, not on the distance from the corner, so a
    // repeated call with the same rectangle hits exactly the same pixels. On row 0, columns 0, 2
    // and 4 are inverted and 1 and 3 are skipped.
    if (((x + y) & 1) == 0) raster.pixel(x, y, 0);
  };
  for (int64_t x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    // In a frame one pixel high the top and bottom rows are the same, and a second pass would undo
    // the first.
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
  // The corners belong to the rows above, so the sides start one row in and end one row early;
  // visiting a corner twice would invert it back.
  for (int64_t y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.right - 1 > r.left) dot(r.right - 1, y);
  }
  return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
  auto dc = dcOf(handle);
  if (!dc) return CLR_INVALID;
  Offset o = offsetOf(*dc);
  CRegion area = platform::drawableArea(*dc);
  // The drawable area is empty when the DC has no surface, so passing this test also guarantees
  // that target() is not null below.
  if (!area.contains(static_cast<LONG>(x + o.x), static_cast<LONG>(y + o.y))) return CLR_INVALID;
  dc->target()->setPixel(static_cast<int>(x + o.x), static_cast<int>(y + o.y), color);
  // The top byte is cleared, so a successful result can never equal CLR_INVALID, which is what
  // SetPixelV relies on.
  return color & 0x00FFFFFF;
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) {
  return SetPixel(dc, x, y, color) != CLR_INVALID ? TRUE : FALSE;
}

COLORREF GetPixel(HDC handle, int x, int y) {
  auto dc = dcOf(handle);
  if (!dc) return CLR_INVALID;
  Offset o = offsetOf(*dc);
  // Pixels outside the clip region or a paint's visible area cannot be read, even if the surface
  // holds them.
  if (!platform::drawableArea(*dc).contains(static_cast<LONG>(x + o.x), static_cast<LONG>(y + o.y)))
    return CLR_INVALID;
  return dc->target()->pixel(static_cast<int>(x + o.x), static_cast<int>(y + o.y));
}
