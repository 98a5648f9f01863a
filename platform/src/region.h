// A region: a set of pixels kept as disjoint rectangles (right and bottom
// edges excluded). Used for clip regions and windows' update regions.
#pragma once

#include <utility>
#include <vector>

#include "platform/win32.h"

namespace platform {

inline bool isEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

class CRegion {
 public:
  CRegion() = default;
  explicit CRegion(const RECT& rect) {
    if (!isEmptyRect(rect)) rects_.push_back(rect);
  }

  bool empty() const { return rects_.empty(); }
  const std::vector<RECT>& rects() const& { return rects_; }
  std::vector<RECT> rects() && { return std::move(rects_); }
  // The bounding box; all zero when empty.
  RECT bounds() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION.
  int complexity() const;
  bool contains(LONG x, LONG y) const;

  void clear() { rects_.clear(); }
  void unite(const RECT& rect);
  void unite(const CRegion& other);
  void subtract(const RECT& rect);
  void subtract(const CRegion& other);
  void intersect(const RECT& rect);
  void intersect(const CRegion& other);
  void exclusiveOr(const CRegion& other);
  void offset(LONG dx, LONG dy);

  // Same pixels, whatever the rectangles.
  bool samePixels(const CRegion& other) const;

 private:
  // Joins rectangles that share a full edge, so that a rectangle split and
  // joined again reads as one.
  void coalesce();

  std::vector<RECT> rects_;
};

inline RECT intersectRects(const RECT& a, const RECT& b) {
  RECT r{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
         a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
  if (isEmptyRect(r)) r = RECT{0, 0, 0, 0};
  return r;
}

}  // namespace platform
