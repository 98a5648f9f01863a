/*
 * Set operations on pixel areas kept as lists of disjoint rectangles. They rest on
 * appendDifference, which cuts one rectangle around another: subtract applies it to the stored
 * rectangles, unite to the new one, so that only pixels not yet covered are added. Operations that
 * can split or trim rectangles then call coalesce to keep the list short.
 */
#include "region.h"

#include <algorithm>

namespace platform {

namespace {

// Appends the parts of a that lie outside b.
void appendDifference(const RECT& a, const RECT& b, std::vector<RECT>& out) {
  // Cutting [3, 6) x [4, 7) out of a square of 10 leaves full-width bands for rows 0 to 3 and 7 to
  // 9, and [0, 3) and [6, 10) beside the hole. The side pieces keep to the overlap's rows, so no
  // two pieces overlap.
  RECT overlap = intersectRects(a, b);
  if (isEmptyRect(overlap)) {
    out.push_back(a);
    return;
  }
  if (a.top < overlap.top) out.push_back(RECT{a.left, a.top, a.right, overlap.top});
  if (overlap.bottom < a.bottom) out.push_back(RECT{a.left, overlap.bottom, a.right, a.bottom});
  if (a.left < overlap.left) out.push_back(RECT{a.left, overlap.top, overlap.left, overlap.bottom});
  if (overlap.right < a.right)
    out.push_back(RECT{overlap.right, overlap.top, a.right, overlap.bottom});
}

}  // namespace

RECT CRegion::bounds() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

int CRegion::complexity() const {
  if (rects_.empty()) return 1;  // NULLREGION
  return rects_.size() == 1 ? 2 : 3;
}

bool CRegion::contains(LONG x, LONG y) const {
  for (const RECT& r : rects_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

void CRegion::unite(const RECT& rect) {
  if (isEmptyRect(rect)) return;
  // The new rectangle is cut by each existing one in turn. When no piece is left it was covered
  // already and the list stays as it is.
  std::vector<RECT> pieces{rect};
  for (const RECT& existing : rects_) {
    std::vector<RECT> next;
    for (const RECT& piece : pieces) appendDifference(piece, existing, next);
    pieces.swap(next);
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
  coalesce();
}

void CRegion::unite(const CRegion& other) {
  for (const RECT& r : other.rects_) unite(r);
}

void CRegion::subtract(const RECT& rect) {
  if (isEmptyRect(rect)) return;
  std::vector<RECT> next;
  for (const RECT& r : rects_) appendDifference(r, rect, next);
  rects_.swap(next);
  coalesce();
}

void CRegion::subtract(const CRegion& other) {
  for (const RECT& r : other.rects_) subtract(r);
}

void CRegion::intersect(const RECT& rect) {
  std::vector<RECT> next;
  for (const RECT& r : rects_) {
    RECT i = intersectRects(r, rect);
    if (!isEmptyRect(i)) next.push_back(i);
  }
  rects_.swap(next);
  coalesce();
}

void CRegion::intersect(const CRegion& other) {
  std::vector<RECT> next;
  for (const RECT& a : rects_)
    for (const RECT& b : other.rects_) {
      RECT i = intersectRects(a, b);
      if (!isEmptyRect(i)) next.push_back(i);
    }
  rects_.swap(next);
  coalesce();
}

void CRegion::exclusiveOr(const CRegion& other) {
  // The copy has to be cut while this region still has its old pixels; the next step removes the
  // shared ones.
  CRegion onlyOther = other;
  onlyOther.subtract(*this);
  subtract(other);
  unite(onlyOther);
}

void CRegion::offset(LONG dx, LONG dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

bool CRegion::samePixels(const CRegion& other) const {
  // Two regions are equal when neither has a pixel outside the other; the same area may be cut up
  // differently in each.
  CRegion a = *this;
  a.subtract(other);
  CRegion b = other;
  b.subtract(*this);
  return a.empty() && b.empty();
}

// Starts over after each merge, as the grown rectangle may now fit one passed before. Each merge
// removes a rectangle, so the loop ends.
void CRegion::coalesce() {
  bool merged = true;
  while (merged && rects_.size() > 1) {
    merged = false;
    for (size_t i = 0; i < rects_.size() && !merged; ++i)
      for (size_t j = i + 1; j < rects_.size() && !merged; ++j) {
        RECT& a = rects_[i];
        const RECT& b = rects_[j];
        if (a.left == b.left && a.right == b.right && (a.bottom == b.top || b.bottom == a.top)) {
          a.top = std::min(a.top, b.top);
          a.bottom = std::max(a.bottom, b.bottom);
          merged = true;
        } else if (a.top == b.top && a.bottom == b.bottom &&
                   (a.right == b.left || b.right == a.left)) {
          a.left = std::min(a.left, b.left);
          a.right = std::max(a.right, b.right);
          merged = true;
        }
        // a and b refer into the vector, so the erase comes after their last use.
        if (merged) rects_.erase(rects_.begin() + static_cast<long>(j));
      }
  }
}

}  // namespace platform
