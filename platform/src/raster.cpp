/*
 * Turns lines, polygons, thick strokes and row shapes into horizontal runs or columns, which
 * CRaster clips to its rectangles and writes to one surface. A wide stroke becomes a set of
 * capsule contours filled together, while ellipses and round rectangles come either as rows for
 * paintRowShape or as point paths for strokeWide. In CRaster the rectangle pointer, the count and
 * the bounds depend on each other, so a change to the rectangles has to end in updateBounds.
 * Coordinates stay 64 bits wide until they are clipped and are narrowed to int only then.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi.h"
#include "region.h"

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Crossings computed in floating point land a hair off an integer; this keeps
// such a crossing on the integer it stands for.
constexpr double kEpsilon = 1e-7;

// R2_* codes: code - 1 is the truth table over pen (2) and destination (1).
inline COLORREF applyRop2(int rop2, COLORREF pen, COLORREF dst) {
  // R2_XORPEN is 7, so the table is 6, binary 0110: the terms ~pen & dst and pen & ~dst are taken,
  // which together are the exclusive or.
  unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
  COLORREF result = 0;
  if (table & 1) result |= ~pen & ~dst;
  if (table & 2) result |= ~pen & dst;
  if (table & 4) result |= pen & ~dst;
  if (table & 8) result |= pen & dst;
  // The complements also set the top byte; the mask leaves the 24 colour bits.
  return result & 0x00FFFFFF;
}

// 5.00000001 gives 5, while 5.1 gives 6. Used for both ends of a run it takes the start in and
// leaves the end out, so two runs that meet at a crossing neither overlap nor leave a gap.
int64_t ceilWithin(double value) { return static_cast<int64_t>(std::ceil(value - kEpsilon)); }

}  // namespace

// many_ is declared before count_, so it already owns the list when its size is read.
CRaster::CRaster(CSurface* surface, std::vector<RECT> clip, int rop2)
    : surface_(surface), many_(std::move(clip)), count_(many_.size()), rop2_(rop2) {
  // Without a surface the count is zero, which empties the bounds too, so span and column return
  // before they touch the null pointer.
  if (surface_ == nullptr) count_ = 0;
  updateBounds();
}

CRaster::CRaster(CSurface* surface, const RECT& clip, int rop2)
    : surface_(surface), one_(clip), count_(surface != nullptr ? 1 : 0), rop2_(rop2) {
  updateBounds();
}

CRaster::CRaster(const CRaster& other)
    : surface_(other.surface_),
      many_(other.many_),
      one_(other.one_),
      count_(other.count_),
      bounds_(other.bounds_),
      rop2_(other.rop2_) {
  // rects_ is not among the copied members, since the other's pointer leads into the other object.
  // It starts at this object's one_ and is moved to many_ here if there is a list.
  pointAtRects();
}

// Resizing many_ can empty it or move its storage, so this has to run again afterwards.
void CRaster::pointAtRects() { rects_ = many_.empty() ? &one_ : many_.data(); }

void CRaster::updateBounds() {
  pointAtRects();
  // The kept rectangles move to the front of whichever storage is in use; only the vector then
  // needs its size cut to match.
  count_ = static_cast<size_t>(std::remove_if(rects_, rects_ + count_, isEmptyRect) - rects_);
  if (!many_.empty()) {
    many_.resize(count_);
    pointAtRects();
  }
  if (count_ == 0) {
    // No coordinate is both at least 0 and below 0, so these bounds turn away every span and
    // column.
    bounds_ = RECT{0, 0, 0, 0};
    return;
  }
  bounds_ = *rects_;
  for (const RECT *r = rects_, *stop = rects_ + count_; r != stop; ++r) {
    bounds_.left = std::min(bounds_.left, r->left);
    bounds_.top = std::min(bounds_.top, r->top);
    bounds_.right = std::max(bounds_.right, r->right);
    bounds_.bottom = std::max(bounds_.bottom, r->bottom);
  }
}

// Disjoint rectangles cut by one rectangle stay disjoint. Those that fall outside become empty and
// updateBounds drops them, so the clip area can only shrink.
void CRaster::restrict(const RECT& rect) {
  for (RECT *r = rects_, *stop = rects_ + count_; r != stop; ++r) *r = intersectRects(*r, rect);
  updateBounds();
}

// Relies on the clip rectangles being disjoint: where two overlapped, a mode such as R2_XORPEN
// would combine a pixel twice and bring back its old value.
void CRaster::span(int64_t y, int64_t x0, int64_t x1, COLORREF color) {
  if (y < bounds_.top || y >= bounds_.bottom || x0 >= x1 || rop2_ == R2_NOP) return;
  color &= 0x00FFFFFF;
  for (const RECT *clip = rects_, *stop = rects_ + count_; clip != stop; ++clip) {
    const RECT& r = *clip;
    if (y < r.top || y >= r.bottom) continue;
    // A run [2, 9) in a clip of [4, 7) leaves a = 4 and b = 7. Both now lie within the rectangle,
    // so they can be narrowed to int.
    int64_t a = std::max<int64_t>(x0, r.left), b = std::min<int64_t>(x1, r.right);
    if (a >= b) continue;
    if (rop2_ == R2_COPYPEN) {
      // The span's pixels are all written: of the row's noted fill, only
      // what its written part grows by is written.
      COLORREF* row = surface_->rowToWrite(static_cast<int>(y), static_cast<int>(a), static_cast<int>(b));
      fillPixels(row + a, static_cast<size_t>(b - a), color);
    } else {
      // The other modes mix the colour with what is there, so each pixel is read before it is
      // written.
      COLORREF* row = surface_->row(static_cast<int>(y));
      for (int64_t x = a; x < b; ++x) row[x] = applyRop2(rop2_, color, row[x]);
    }
  }
}

void CRaster::pixel(int64_t x, int64_t y, COLORREF color) { span(y, x, x + 1, color); }

bool CRaster::fillWhole(int64_t left, int64_t top, int64_t right, int64_t bottom, COLORREF color) {
  // The surface's fill takes only a colour and knows nothing of clip or mode, hence the strict
  // tests. Several rectangles are refused even if together they cover the surface.
  if (rop2_ != R2_COPYPEN || count_ != 1) return false;
  const RECT& r = *rects_;
  if (r.left != 0 || r.top != 0 || r.right != surface_->width() || r.bottom != surface_->height()) return false;
  if (left > 0 || top > 0 || right < r.right || bottom < r.bottom) return false;
  surface_->fill(color);
  return true;
}

void CRaster::column(int64_t x, int64_t y0, int64_t y1, COLORREF color) {
  if (x < bounds_.left || x >= bounds_.right || y0 >= y1 || rop2_ == R2_NOP) return;
  color &= 0x00FFFFFF;
  for (const RECT *clip = rects_, *stop = rects_ + count_; clip != stop; ++clip) {
    const RECT& r = *clip;
    if (x < r.left || x >= r.right) continue;
    const int64_t a = std::max<int64_t>(y0, r.top), b = std::min<int64_t>(y1, r.bottom);
    const int column = static_cast<int>(x);
    for (int64_t y = a; y < b; ++y) {
      if (rop2_ == R2_COPYPEN) {
        // The announced range is one pixel wide, but the returned pointer stands for x = 0, hence
        // the index.
        surface_->rowToWrite(static_cast<int>(y), column, column + 1)[column] = color;
      } else {
        COLORREF& at = surface_->row(static_cast<int>(y))[column];
        at = applyRop2(rop2_, color, at);
      }
    }
  }
}

// Styled cosmetic pens: on and off runs in pixels along the major axis.
bool StylePattern::on(int64_t position) const {
  // A negative remainder is moved up into [0, period): with a period of 24, position -1 becomes
  // 23.
  int64_t at = position % period;
  if (at < 0) at += period;
  // Even entries are on, odd ones off. For {18, 6}, position 20 passes the first run with 2 left
  // over and falls in the second, a gap.
  for (int i = 0; i < count; ++i) {
    if (at < lengths[i]) return (i % 2) == 0;
    at -= lengths[i];
  }
  return true;
}

const StylePattern* patternForStyle(int style) {
  static const int dash[] = {18, 6};
  static const int dot[] = {3, 3};
  static const int dashDot[] = {9, 6, 3, 6};
  static const int dashDotDot[] = {9, 3, 3, 3, 3, 3};
  // The last number must be the sum of the lengths, as on() wraps positions by it, and the number
  // of lengths must be even so that on and off still alternate where the pattern repeats.
  static const StylePattern patterns[] = {
      {dash, 2, 24}, {dot, 2, 6}, {dashDot, 4, 24}, {dashDotDot, 6, 24}};
  switch (style & PS_STYLE_MASK) {
    case PS_DASH: return &patterns[0];
    case PS_DOT: return &patterns[1];
    case PS_DASHDOT: return &patterns[2];
    case PS_DASHDOTDOT: return &patterns[3];
    default: return nullptr;
  }
}

// Takes one step per pixel along the longer axis and rounds the other coordinate. The steps run
// from 0 to n - 1, so lines joined end to start do not write the shared point twice.
void drawThinLine(CRaster& raster, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                  COLORREF color, const StylePattern* pattern, int* stylePosition,
                  const COLORREF* gapColor) {
  int64_t dx = x1 - x0, dy = y1 - y0;
  int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  int64_t n = std::max(adx, ady);
  if (n == 0) return;
  int start = stylePosition != nullptr ? *stylePosition : 0;
  // The position moves by the full length before any clip test, so a hidden part of a path does
  // not shift the dashes after it. From 20, a line of 10 steps with a period of 24 leaves 6.
  if (stylePosition != nullptr && pattern != nullptr)
    *stylePosition = static_cast<int>((start + n) % pattern->period);
  if (raster.empty()) return;
  const RECT& b = raster.bounds();
  // A line wholly beside the clip area draws nothing: the frames of large
  // diagrams pass far outside the view.
  if (std::max(x0, x1) < b.left || std::min(x0, x1) >= b.right || std::max(y0, y1) < b.top ||
      std::min(y0, y1) >= b.bottom)
    return;

  // A diagonal counts as xMajor. From here on the axes are only major and minor, each with its own
  // sign, so one loop serves all directions.
  bool xMajor = adx >= ady;
  int64_t m0 = xMajor ? x0 : y0;
  int64_t step = (xMajor ? dx : dy) < 0 ? -1 : 1;
  int64_t minor0 = xMajor ? y0 : x0;
  int64_t minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
  int64_t aMinor = xMajor ? ady : adx;
  int64_t lo = xMajor ? b.left : b.top, hi = (xMajor ? b.right : b.bottom) - 1;

  // Only the steps whose major coordinate lies in the clip area are visited,
  // so a line far longer than the surface costs no more than the surface.
  int64_t kFirst, kLast;
  // Solves lo <= m0 + step * k <= hi for k. With m0 = -100, n = 200 and a clip of 0 to 49, k runs
  // from 100 to 149. If line and clip do not meet, kFirst exceeds kLast and the loops do nothing.
  if (step > 0) {
    kFirst = std::max<int64_t>(0, lo - m0);
    kLast = std::min<int64_t>(n - 1, hi - m0);
  } else {
    kFirst = std::max<int64_t>(0, m0 - hi);
    kLast = std::min<int64_t>(n - 1, m0 - lo);
  }
  // The minor coordinate of step k, rounded to the nearest pixel, halves away
  // from the start.
  auto minorAt = [&](int64_t k) {
    int64_t offset = 0;
    if (aMinor != 0) {  // an upright or level line needs no rounding
      // This is k * aMinor / n plus one half, rounded down, in whole numbers. With n = 4 and
      // aMinor = 2, steps 0 to 3 give 0, 1, 1, 2. The product of two 64-bit lengths can need more
      // than 64 bits.
      __int128 num = static_cast<__int128>(2) * k * aMinor + n;
      offset = static_cast<int64_t>(num / (static_cast<__int128>(2) * n));
    }
    return minor0 + minorStep * offset;
  };
  if (pattern == nullptr) {
    // A solid line is a few runs of steps that share their minor coordinate:
    // each is written as one span (or one column) rather than pixel by pixel.
    for (int64_t k = kFirst; k <= kLast;) {
      const int64_t minor = minorAt(k);
      int64_t end = k + 1;
      if (aMinor == 0)
        end = kLast + 1;
      else
        while (end <= kLast && minorAt(end) == minor) ++end;
      const int64_t first = m0 + step * k, last = m0 + step * (end - 1);
      // With step -1 the last pixel has the lower coordinate. Starting at 10, four steps reach 7
      // and become the run [7, 11).
      const int64_t low = std::min(first, last), high = std::max(first, last) + 1;
      if (xMajor)
        raster.span(minor, low, high, color);
      else
        raster.column(minor, low, high, color);
      k = end;
    }
    return;
  }
  // start + k counts from the line's true start, so clipping leaves the dashes where they are.
  for (int64_t k = kFirst; k <= kLast; ++k) {
    int64_t major = m0 + step * k, minor = minorAt(k);
    int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
    if (pattern->on(start + k))
      raster.pixel(x, y, color);
    else if (gapColor != nullptr)
      raster.pixel(x, y, *gapColor);
  }
}

// Each side that is not level becomes an edge. For every pixel row the crossings of the active
// edges, sorted by x, bound the runs to fill, so all contours given in one call act together under
// the fill rule.
void fillContours(CRaster& raster, const std::vector<std::vector<PointD>>& contours,
                  int fillMode, COLORREF color) {
  struct Edge {
    double yTop, yBottom, xAtTop, slope;
    // 1 where the contour runs towards larger y, -1 where it runs back; WINDING adds these up.
    int direction;
  };
  std::vector<Edge> edges;
  double minY = 0, maxY = 0;
  bool any = false;
  for (const auto& contour : contours) {
    size_t n = contour.size();
    for (size_t i = 0; i < n; ++i) {
      const PointD& a = contour[i];
      // The last point is joined to the first, so a contour need not repeat its start; if it does,
      // the extra side is level and is skipped.
      const PointD& c = contour[(i + 1) % n];
      // A level side has no single crossing with a row, and its slope would divide by zero.
      if (a.y == c.y) continue;
      const PointD& top = a.y < c.y ? a : c;
      const PointD& bottom = a.y < c.y ? c : a;
      edges.push_back(Edge{top.y, bottom.y, top.x, (bottom.x - top.x) / (bottom.y - top.y),
                           a.y < c.y ? 1 : -1});
      minY = any ? std::min(minY, top.y) : top.y;
      maxY = any ? std::max(maxY, bottom.y) : bottom.y;
      any = true;
    }
  }
  if (!any || raster.empty()) return;
  std::sort(edges.begin(), edges.end(),
            [](const Edge& a, const Edge& b) { return a.yTop < b.yTop; });

  const RECT& bounds = raster.bounds();
  // A shape from y = 1.5 to y = 4 fills rows 2 and 3.
  int64_t yFirst = std::max<int64_t>(ceilWithin(minY), bounds.top);
  int64_t yEnd = std::min<int64_t>(ceilWithin(maxY), bounds.bottom);
  // Points into edges, which must not grow or be sorted again from here on.
  std::vector<const Edge*> active;
  std::vector<std::pair<double, int>> crossings;
  size_t nextEdge = 0;
  for (int64_t y = yFirst; y < yEnd; ++y) {
    double row = static_cast<double>(y);
    // An edge covers the rows from its top (in) to its bottom (out).
    while (nextEdge < edges.size() && ceilWithin(edges[nextEdge].yTop) <= y)
      active.push_back(&edges[nextEdge++]);
    // When the clip starts below the shape's top, the first row visited takes in all edges begun
    // above it, and those already over are dropped here.
    active.erase(std::remove_if(active.begin(), active.end(),
                                [&](const Edge* e) { return ceilWithin(e->yBottom) <= y; }),
                 active.end());
    crossings.clear();
    for (const Edge* e : active) {
      if (ceilWithin(e->yTop) > y) continue;
      // Worked out from the edge's top for each row, so rounding errors do not add up on the way
      // down.
      crossings.emplace_back(e->xAtTop + (row - e->yTop) * e->slope, e->direction);
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); ++i) {
      // Two nested squares wound the same way cross a row at 0, 2, 6 and 8. WINDING sees 1, 2, 1
      // in size and fills 0 to 8; ALTERNATE counts 1, 2, 3 and leaves 2 to 6 open.
      winding += fillMode == WINDING ? crossings[i].second : 1;
      bool inside = fillMode == WINDING ? winding != 0 : (winding % 2) != 0;
      if (inside)
        raster.span(y, ceilWithin(crossings[i].first), ceilWithin(crossings[i + 1].first),
                    color);
    }
  }
}

namespace {

// A segment thickened by a disc of the pen's width: two half circles joined
// by straight sides, always wound the same way so that WINDING unites them.
void appendCapsule(std::vector<std::vector<PointD>>& contours, PointD a, PointD b, double radius) {
  // Steps per half circle: a radius of 10 gives 20, with limits that keep small discs round and
  // large ones cheap.
  int steps = std::clamp(static_cast<int>(std::ceil(radius * 2)), 4, 64);
  double dx = b.x - a.x, dy = b.y - a.y;
  // A segment of no length has no direction; any angle will do, as its two halves form a full
  // disc.
  double angle = (dx == 0 && dy == 0) ? 0.0 : std::atan2(dy, dx);
  std::vector<PointD> contour;
  contour.reserve(2 * (steps + 1));
  for (int i = 0; i <= steps; ++i) {
    // This half circle runs from a quarter turn before the segment's direction to a quarter turn
    // after it. The one around a goes on from there, and the jumps between them are the straight
    // sides.
    double t = angle - kPi / 2 + kPi * i / steps;
    contour.push_back(PointD{b.x + radius * std::cos(t), b.y + radius * std::sin(t)});
  }
  for (int i = 0; i <= steps; ++i) {
    double t = angle + kPi / 2 + kPi * i / steps;
    contour.push_back(PointD{a.x + radius * std::cos(t), a.y + radius * std::sin(t)});
  }
  contours.push_back(std::move(contour));
}

}  // namespace

// All capsules go into one fill, so where they overlap at a join a pixel is still written once,
// which matters in modes that read the destination.
void strokeWide(CRaster& raster, const std::vector<PointD>& path, bool closed, int width,
                COLORREF color) {
  if (path.empty() || raster.empty()) return;
  double radius = width / 2.0;
  std::vector<std::vector<PointD>> contours;
  size_t segments = closed ? path.size() : path.size() - 1;
  // A closed path of one point would otherwise count one segment, from the point to itself.
  if (path.size() == 1) segments = 0;
  // A segment whose capsule lies wholly outside the raster (a band of a
  // larger picture, a clipped paint) colours nothing there: it is not made.
  const RECT& b = raster.bounds();
  // The extra pixel allows for rounding at the raster's edge.
  const double reach = radius + 1;
  for (size_t i = 0; i < segments; ++i) {
    const PointD& from = path[i];
    const PointD& to = path[(i + 1) % path.size()];
    if (std::max(from.x, to.x) + reach < b.left || std::min(from.x, to.x) - reach > b.right ||
        std::max(from.y, to.y) + reach < b.top || std::min(from.y, to.y) - reach > b.bottom)
      continue;
    appendCapsule(contours, from, to, radius);
  }
  if (contours.empty()) return;  // a path of one point draws nothing
  fillContours(raster, contours, WINDING, color);
}

void paintRowShape(CRaster& raster, int64_t top, int64_t bottom, const RowShape& shape,
                   const COLORREF* edge, const COLORREF* inside) {
  if (raster.empty()) return;
  const RECT& b = raster.bounds();
  int64_t first = std::max<int64_t>(top, b.top), end = std::min<int64_t>(bottom, b.bottom);
  // Neighbour rows are tested against the shape's own limits and not the clip, so no outline
  // appears where the clip cuts the shape.
  auto rowOf = [&](int64_t y, int64_t& x0, int64_t& x1) {
    return y >= top && y < bottom && shape(y, x0, x1) && x0 < x1;
  };
  for (int64_t y = first; y < end; ++y) {
    int64_t a, c;
    if (!rowOf(y, a, c)) continue;
    if (edge == nullptr) {
      if (inside != nullptr) raster.span(y, a, c, *inside);
      continue;
    }
    // Inside pixels have both row neighbours and both column neighbours.
    int64_t ua, uc, da, dc;
    int64_t in0 = 0, in1 = 0;
    // In the first and last rows of the shape a neighbour is missing; in0 and in1 stay equal and
    // the whole row is edge.
    if (rowOf(y - 1, ua, uc) && rowOf(y + 1, da, dc)) {
      // For a row [2, 10) with [4, 8) above and [1, 11) below, the inside is [4, 8), and pixels 2,
      // 3, 8 and 9 are edge.
      in0 = std::max({a + 1, ua, da});
      in1 = std::min({c - 1, uc, dc});
    }
    if (in0 >= in1) {
      raster.span(y, a, c, *edge);
      continue;
    }
    raster.span(y, a, in0, *edge);
    if (inside != nullptr) raster.span(y, in0, in1, *inside);
    raster.span(y, in1, c, *edge);
  }
}

bool ellipseRow(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t y,
                int64_t& x0, int64_t& x1) {
  if (right <= left || bottom <= top || y < top || y >= bottom) return false;
  double w = static_cast<double>(right - left), h = static_cast<double>(bottom - top);
  // The centre is measured between pixel centres. In a box of 4 by 4 at 0 it is 1.5, so row 0
  // gives [1, 3) and row 1 gives [0, 4).
  double cx = left + (w - 1) / 2, cy = top + (h - 1) / 2;
  double dy = (y - cy) / (h / 2);
  double t = 1 - dy * dy;
  if (t < 0) return false;
  double half = (w / 2) * std::sqrt(t);
  x0 = static_cast<int64_t>(std::ceil(cx - half - kEpsilon));
  x1 = static_cast<int64_t>(std::floor(cx + half + kEpsilon)) + 1;
  x0 = std::max(x0, left);
  x1 = std::min(x1, right);
  return x0 < x1;
}

bool roundRectRow(int64_t left, int64_t top, int64_t right, int64_t bottom, int64_t cornerWidth,
                  int64_t cornerHeight, int64_t y, int64_t& x0, int64_t& x1) {
  if (right <= left || bottom <= top || y < top || y >= bottom) return false;
  int64_t ew = std::min(cornerWidth, right - left), eh = std::min(cornerHeight, bottom - top);
  x0 = left;
  x1 = right;
  if (ew <= 0 || eh <= 0) return true;
  // Rows in the upper half of the top corners' ellipse, or the lower half of
  // the bottom ones', are narrowed; the rows between are whole.
  double centreTop = top + (eh - 1) / 2.0;
  // With rows 0 to 19 and corners 6 high the centres are 2.5 and 16.5: rows 0 to 2 and 17 to 19
  // are narrowed, 3 to 16 are whole.
  double centreBottom = (bottom - eh) + (eh - 1) / 2.0;
  int64_t ex0, ex1;
  bool corner = false;
  if (y <= centreTop)
    corner = ellipseRow(left, top, left + ew, top + eh, y, ex0, ex1);
  else if (y >= centreBottom)
    corner = ellipseRow(left, bottom - eh, left + ew, bottom, y, ex0, ex1);
  else
    return true;
  if (!corner) return false;
  // Only the left corner is worked out; the right one mirrors it. In [0, 20) an inset of 2 gives
  // [2, 18).
  int64_t inset = ex0 - left;
  x0 = left + inset;
  x1 = right - inset;
  return x0 < x1;
}

namespace {

void appendArc(std::vector<PointD>& path, double cx, double cy, double rx, double ry,
               double from, double to) {
  // A radius of 10 gives 15 steps and so 16 points, as both ends of the arc are added.
  int steps = std::clamp(static_cast<int>(std::ceil(std::max(rx, ry) * 1.5)), 2, 128);
  for (int i = 0; i <= steps; ++i) {
    double t = from + (to - from) * i / steps;
    path.push_back(PointD{cx + rx * std::cos(t), cy + ry * std::sin(t)});
  }
}

}  // namespace

std::vector<PointD> ellipsePath(double left, double top, double right, double bottom) {
  std::vector<PointD> path;
  // A box from 0 to 5 has pixel centres 0 to 4, hence a radius of 2 around 2.
  double rx = (right - left - 1) / 2, ry = (bottom - top - 1) / 2;
  appendArc(path, left + rx, top + ry, rx, ry, 0, 2 * kPi);
  path.pop_back();  // the closing point repeats the first
  return path;
}

std::vector<PointD> roundRectPath(double left, double top, double right, double bottom,
                                  double cornerWidth, double cornerHeight) {
  double r = right - 1, b = bottom - 1;
  double rx = std::min(cornerWidth, right - left) / 2, ry = std::min(cornerHeight, bottom - top) / 2;
  std::vector<PointD> path;
  if (rx <= 0 || ry <= 0) return {{left, top}, {r, top}, {r, b}, {left, b}};
  // The arcs follow one another round the shape from the top right corner. The straight sides
  // arise where one arc's end is joined to the next one's start, the last of them only when the
  // path is taken as closed.
  appendArc(path, r - rx, top + ry, rx, ry, -kPi / 2, 0);
  appendArc(path, r - rx, b - ry, rx, ry, 0, kPi / 2);
  appendArc(path, left + rx, b - ry, rx, ry, kPi / 2, kPi);
  appendArc(path, left + rx, top + ry, rx, ry, kPi, 3 * kPi / 2);
  return path;
}

}  // namespace platform
