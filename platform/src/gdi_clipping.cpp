// Coordinates (the window and viewport origins), regions and clipping.
#include <algorithm>

#include "gdi_support.h"
#include "platform/gdi.h"
#include "raster.h"

using platform::CDCObject;
using platform::CRegion;
using platform::CRegionObject;
using platform::CSurface;
using platform::DcState;
using platform::GdiKind;
using namespace platform::gdi_support;

namespace platform::gdi_support {

// The edges are put in order before the shift, so callers may pass opposite corners either way
// round and still get left <= right and top <= bottom. With left 30, right 10 and an x offset of
// 5, the result spans 15 to 35.
RECT deviceRect(const CDCObject& dc, int left, int top, int right, int bottom) {
  Offset o = offsetOf(dc);
  return RECT{static_cast<LONG>(std::min(left, right) + o.x),
              static_cast<LONG>(std::min(top, bottom) + o.y),
              static_cast<LONG>(std::max(left, right) + o.x),
              static_cast<LONG>(std::max(top, bottom) + o.y)};
}

}  // namespace platform::gdi_support

// ---- Coordinates ----

namespace {

// Shared body of the window and viewport setters: the member pointer picks which POINT of the
// state changes. A relative call adds to the current value, so an origin of (10, 5) moved by (3,
// -2) becomes (13, 3). An unknown handle changes nothing.
BOOL setOrigin(HDC handle, POINT DcState::*field, LONG x, LONG y, bool relative, LPPOINT previous) {
  auto dc = dcOf(handle);
  if (!dc) return FALSE;
  POINT& origin = dc->state.*field;
  // origin refers straight into the DC's state, so the old value must be copied out before the
  // assignment below overwrites it.
  if (previous != nullptr) *previous = origin;
  origin = relative ? POINT{origin.x + x, origin.y + y} : POINT{x, y};
  return TRUE;
}

BOOL getOrigin(HDC handle, POINT DcState::*field, LPPOINT origin) {
  auto dc = dcOf(handle);
  if (!dc || origin == nullptr) return FALSE;
  *origin = dc->state.*field;
  return TRUE;
}

}  // namespace

BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return setOrigin(dc, &DcState::windowOrg, x, y, false, previous);
}
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin) { return getOrigin(dc, &DcState::windowOrg, origin); }
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
  return setOrigin(dc, &DcState::windowOrg, dx, dy, true, previous);
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT previous) {
  return setOrigin(dc, &DcState::viewportOrg, x, y, false, previous);
}
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin) {
  return getOrigin(dc, &DcState::viewportOrg, origin);
}
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT previous) {
  return setOrigin(dc, &DcState::viewportOrg, dx, dy, true, previous);
}

// Mapping is a pure shift with no scaling, done in place. A null array is accepted when count is
// zero or less, because the loop then never touches it.
BOOL LPtoDP(HDC handle, LPPOINT points, int count) {
  auto dc = dcOf(handle);
  if (!dc || (points == nullptr && count > 0)) return FALSE;
  Offset o = offsetOf(*dc);
  for (int i = 0; i < count; ++i) {
    points[i].x += o.x;
    points[i].y += o.y;
  }
  return TRUE;
}

// Subtracts the offsets that LPtoDP adds, so a round trip gives back the same points as long as
// the DC's origins stay unchanged in between.
BOOL DPtoLP(HDC handle, LPPOINT points, int count) {
  auto dc = dcOf(handle);
  if (!dc || (points == nullptr && count > 0)) return FALSE;
  Offset o = offsetOf(*dc);
  for (int i = 0; i < count; ++i) {
    points[i].x -= o.x;
    points[i].y -= o.y;
  }
  return TRUE;
}

// ---- Regions ----

namespace {

std::shared_ptr<CRegionObject> regionOf(HRGN handle) {
  return objectOf<CRegionObject>(handle, GdiKind::Region);
}

}  // namespace

// The corners may come in either order. No DC is involved, so the numbers are stored without any
// origin applied; SelectClipRgn shifts its own copy later.
HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto region = std::make_shared<CRegionObject>();
  region->region = CRegion(RECT{std::min(left, right), std::min(top, bottom),
                                std::max(left, right), std::max(top, bottom)});
  return static_cast<HRGN>(table().add(region));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  if (rect == nullptr) return nullptr;
  return CreateRectRgn(static_cast<int>(rect->left), static_cast<int>(rect->top),
                       static_cast<int>(rect->right), static_cast<int>(rect->bottom));
}

// Replaces the contents inside the existing object, so the handle stays valid. A DC that already
// took this region as its clip keeps the earlier shape, since it holds a copy.
BOOL SetRectRgn(HRGN handle, int left, int top, int right, int bottom) {
  auto region = regionOf(handle);
  if (!region) return FALSE;
  region->region = CRegion(RECT{std::min(left, right), std::min(top, bottom),
                                std::max(left, right), std::max(top, bottom)});
  return TRUE;
}

int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
  auto dst = regionOf(destination);
  auto a = regionOf(source1);
  if (!dst || !a) return ERROR;
  // The work is done on a copy, so the destination may also be one of the sources, and it keeps
  // its old contents when source2 or the mode is refused.
  CRegion result = a->region;
  if (mode != RGN_COPY) {
    // source2 is looked up only here, so RGN_COPY works with a null second source.
    auto b = regionOf(source2);
    if (!b) return ERROR;
    switch (mode) {
      case RGN_AND: result.intersect(b->region); break;
      case RGN_OR: result.unite(b->region); break;
      case RGN_XOR: result.exclusiveOr(b->region); break;
      case RGN_DIFF: result.subtract(b->region); break;
      default: return ERROR;
    }
  }
  dst->region = std::move(result);
  return dst->region.complexity();
}

int OffsetRgn(HRGN handle, int dx, int dy) {
  auto region = regionOf(handle);
  if (!region) return ERROR;
  region->region.offset(dx, dy);
  return region->region.complexity();
}

int GetRgnBox(HRGN handle, LPRECT box) {
  auto region = regionOf(handle);
  if (!region || box == nullptr) return ERROR;
  *box = region->region.bounds();
  return region->region.complexity();
}

BOOL PtInRegion(HRGN handle, int x, int y) {
  auto region = regionOf(handle);
  return region && region->region.contains(x, y) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  auto ra = regionOf(a), rb = regionOf(b);
  if (!ra || !rb) return ERROR;
  return ra->region.samePixels(rb->region) ? TRUE : FALSE;
}

int SelectClipRgn(HDC handle, HRGN regionHandle) {
  auto dc = dcOf(handle);
  if (!dc) return ERROR;
  if (regionHandle == nullptr) {
    dc->state.clip.reset();
  } else {
    auto region = regionOf(regionHandle);
    if (!region) return ERROR;
    // The DC keeps a copy, so the caller may change or delete the region afterwards. Regions come
    // in device units while the clip is kept in surface units, so only surfaceOrigin is added, not
    // the window or viewport origin. With a surface origin of (0, -100), a region top of 120 lands
    // on surface row 20.
    dc->state.clip = region->region;
    dc->state.clip->offset(dc->state.surfaceOrigin.x, dc->state.surfaceOrigin.y);
  }
  // The result describes the area left for drawing, which a paint's visible area can make smaller
  // than the clip region itself.
  return platform::drawableArea(*dc).complexity();
}

namespace {

// The DC's clip region, or the whole surface when it has none, for the
// functions that narrow it.
CRegion currentClip(const CDCObject& dc) {
  if (dc.state.clip) return *dc.state.clip;
  CSurface* surface = dc.target();
  return surface != nullptr ? CRegion(RECT{0, 0, surface->width(), surface->height()}) : CRegion();
}

}  // namespace

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  auto dc = dcOf(handle);
  if (!dc) return ERROR;
  CRegion clip = currentClip(*dc);
  clip.intersect(deviceRect(*dc, left, top, right, bottom));
  // The result is stored as an explicit clip region even if the DC had none, so successive calls
  // keep narrowing the same area until SelectClipRgn replaces or clears it.
  dc->state.clip = std::move(clip);
  return platform::drawableArea(*dc).complexity();
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
  auto dc = dcOf(handle);
  if (!dc) return ERROR;
  CRegion clip = currentClip(*dc);
  clip.subtract(deviceRect(*dc, left, top, right, bottom));
  dc->state.clip = std::move(clip);
  return platform::drawableArea(*dc).complexity();
}

int GetClipBox(HDC handle, LPRECT box) {
  auto dc = dcOf(handle);
  if (!dc || box == nullptr) return ERROR;
  CRegion area;
  // A DC without a surface has an empty drawable area, so the screen's size is reported in its
  // place.
  if (dc->target() == nullptr)
    area = CRegion(RECT{0, 0, kScreenWidth, kScreenHeight});
  else
    area = platform::drawableArea(*dc);
  if (area.empty()) {
    *box = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  RECT b = area.bounds();
  // The area is in surface units, and the caller expects logical ones, so the offsets are taken
  // off: a left edge at 50 with an offset of 20 is reported as 30.
  Offset o = offsetOf(*dc);
  *box = RECT{static_cast<LONG>(b.left - o.x), static_cast<LONG>(b.top - o.y),
              static_cast<LONG>(b.right - o.x), static_cast<LONG>(b.bottom - o.y)};
  return area.complexity();
}

BOOL PtVisible(HDC handle, int x, int y) {
  auto dc = dcOf(handle);
  if (!dc) return FALSE;
  Offset o = offsetOf(*dc);
  return platform::drawableArea(*dc).contains(static_cast<LONG>(x + o.x), static_cast<LONG>(y + o.y))
             ? TRUE
             : FALSE;
}
