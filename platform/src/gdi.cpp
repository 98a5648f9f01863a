// Device contexts, objects, attributes, coordinates, clipping, shapes and
// block transfers.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "gdi_objects.h"
#include "platform/gdi.h"
#include "raster.h"

using platform::CBitmapObject;
using platform::CBrushObject;
using platform::CDCObject;
using platform::CFontObject;
using platform::CGdiObject;
using platform::CGdiTable;
using platform::CPenObject;
using platform::CRaster;
using platform::CRegion;
using platform::CRegionObject;
using platform::CSurface;
using platform::DcState;
using platform::GdiKind;
using platform::PointD;

namespace {

// The size a display reports (HORZRES, VERTRES).
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
// Larger bitmaps are refused rather than allocated.
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 28;

std::atomic<int> displayBits{32};

CGdiTable& table() { return CGdiTable::instance(); }

std::shared_ptr<CDCObject> dcOf(HDC handle) { return table().dc(handle); }

template <class T>
std::shared_ptr<T> objectOf(HGDIOBJ handle, GdiKind kind) {
  return table().find<T>(handle, kind);
}

std::shared_ptr<CGdiObject> stockBitmap() {
  static std::shared_ptr<CGdiObject> bitmap = [] {
    auto b = std::make_shared<CBitmapObject>();
    b->surface = std::make_shared<CSurface>(1, 1, 0);
    b->bitsPerPixel = 1;
    b->stock = true;
    table().add(b);
    return std::shared_ptr<CGdiObject>(b);
  }();
  return bitmap;
}

std::shared_ptr<CDCObject> newDC() {
  auto dc = std::make_shared<CDCObject>();
  dc->state.pen = std::static_pointer_cast<CPenObject>(platform::stockObject(BLACK_PEN));
  dc->state.brush = std::static_pointer_cast<CBrushObject>(platform::stockObject(WHITE_BRUSH));
  dc->state.font = std::static_pointer_cast<CFontObject>(platform::stockObject(SYSTEM_FONT));
  return dc;
}

struct Offset {
  int64_t x, y;
};
Offset offsetOf(const CDCObject& dc) {
  return Offset{platform::deviceOffsetX(dc.state), platform::deviceOffsetY(dc.state)};
}

bool hasPen(const DcState& s) { return s.pen && (s.pen->style & PS_STYLE_MASK) != PS_NULL; }
bool hasBrush(const DcState& s) { return s.brush && s.brush->style != BS_NULL; }

// Strokes a path in device units with the DC's pen: one-pixel pens leave out
// each segment's end point (so a closed path draws every vertex once), wide
// pens are centred with round ends.
void strokePath(const CDCObject& dc, CRaster& raster, const std::vector<PointD>& path,
                bool closed, int* stylePosition) {
  const CPenObject& pen = *dc.state.pen;
  if (path.size() < 2) return;
  if (pen.width > 1) {
    platform::strokeWide(raster, path, closed, pen.width, pen.color);
    return;
  }
  const platform::StylePattern* pattern = platform::patternForStyle(pen.style);
  COLORREF gap = dc.state.bkColor;
  const COLORREF* gapColor = dc.state.bkMode == OPAQUE ? &gap : nullptr;
  int localStyle = 0;
  int* style = stylePosition != nullptr ? stylePosition : &localStyle;
  size_t segments = closed ? path.size() : path.size() - 1;
  for (size_t i = 0; i < segments; ++i) {
    const PointD& a = path[i];
    const PointD& b = path[(i + 1) % path.size()];
    platform::drawThinLine(raster, static_cast<int64_t>(a.x), static_cast<int64_t>(a.y),
                           static_cast<int64_t>(b.x), static_cast<int64_t>(b.y), pen.color, pattern,
                           style, gapColor);
  }
}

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
bool deviceBox(int left, int top, int right, int bottom, Offset o, Box& box) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  if (left == right || top == bottom) return false;
  box = Box{left + o.x, top + o.y, right + o.x, bottom + o.y};
  return true;
}

void fillDeviceRect(CRaster& raster, int64_t left, int64_t top, int64_t right, int64_t bottom,
                    COLORREF color) {
  if (raster.fillWhole(left, top, right, bottom, color)) return;
  const RECT& b = raster.bounds();
  for (int64_t y = std::max<int64_t>(top, b.top); y < std::min<int64_t>(bottom, b.bottom); ++y)
    raster.span(y, left, right, color);
}

// A brush handle, or a system colour index + 1 in its place.
bool brushColor(HBRUSH brush, COLORREF& color) {
  auto value = reinterpret_cast<uintptr_t>(brush);
  if (value >= 1 && value <= COLOR_INFOBK + 1) {
    color = GetSysColor(static_cast<int>(value - 1));
    return true;
  }
  bool solid = false;
  table().read<CBrushObject>(brush, GdiKind::Brush, [&](const CBrushObject& object) {
    solid = object.style != BS_NULL;
    if (solid) color = object.color;
  });
  return solid;
}

// Ternary raster operations: bit (P * 4 + S * 2 + D) of the code is the result.
inline COLORREF applyRop3(unsigned rop, COLORREF p, COLORREF s, COLORREF d) {
  switch (rop) {
    case 0xCC: return s;
    case 0xEE: return s | d;
    case 0x88: return s & d;
    case 0x66: return (s ^ d) & 0x00FFFFFF;
    case 0x55: return ~d & 0x00FFFFFF;
    case 0x33: return ~s & 0x00FFFFFF;
    case 0xF0: return p;
    case 0x5A: return (p ^ d) & 0x00FFFFFF;
    case 0x00: return 0;
    case 0xFF: return 0x00FFFFFF;
    default: break;
  }
  COLORREF result = 0;
  for (unsigned i = 0; i < 8; ++i)
    if ((rop >> i) & 1)
      result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return result & 0x00FFFFFF;
}

bool ropUsesSource(unsigned rop) { return (((rop >> 2) ^ rop) & 0x33) != 0; }
bool ropUsesPattern(unsigned rop) { return (((rop >> 4) ^ rop) & 0x0F) != 0; }

// Applies a raster operation to [x, x + w) x [y, y + h) of a DC in device
// units, reading the source (when given) at (x + sourceDX, y + sourceDY).
BOOL blit(const CDCObject& dst, int64_t x, int64_t y, int64_t w, int64_t h, const CSurface* source,
          int64_t sourceDX, int64_t sourceDY, unsigned rop) {
  CSurface* target = dst.target();
  if (target == nullptr || w <= 0 || h <= 0) return TRUE;
  COLORREF pattern = 0;
  if (ropUsesPattern(rop)) {
    if (!hasBrush(dst.state)) return TRUE;
    pattern = dst.state.brush->color;
  }
  RECT area{static_cast<LONG>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
            static_cast<LONG>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX)),
            static_cast<LONG>(std::clamp<int64_t>(x + w, INT32_MIN, INT32_MAX)),
            static_cast<LONG>(std::clamp<int64_t>(y + h, INT32_MIN, INT32_MAX))};
  CRegion region = platform::drawableArea(dst);
  region.intersect(area);
  if (source != nullptr)
    region.intersect(RECT{static_cast<LONG>(-sourceDX), static_cast<LONG>(-sourceDY),
                          static_cast<LONG>(source->width() - sourceDX),
                          static_cast<LONG>(source->height() - sourceDY)});
  // A transfer within one surface reads what was there before it began.
  CSurface copy;
  if (source == target && !region.empty()) {
    copy = *source;
    source = &copy;
  }
  for (const RECT& r : region.rects()) {
    for (LONG row = r.top; row < r.bottom; ++row) {
      if (rop == 0xCC && source != nullptr) {
        // A copy takes the written part of each source row, and its fill.
        target->copyRowPart(static_cast<int>(row), static_cast<int>(r.left), static_cast<int>(r.right), *source,
                            static_cast<int>(row + sourceDY), static_cast<int>(sourceDX));
        continue;
      }
      COLORREF* d = target->row(static_cast<int>(row)) + r.left;
      LONG n = r.right - r.left;
      const COLORREF* s = source != nullptr
                              ? source->row(static_cast<int>(row + sourceDY)) + (r.left + sourceDX)
                              : nullptr;
      for (LONG i = 0; i < n; ++i) d[i] = applyRop3(rop, pattern, s != nullptr ? s[i] : 0, d[i]);
    }
  }
  return TRUE;
}

}  // namespace

namespace platform {

CRaster rasterOf(const CDCObject& dc, int rop2) {
  // Most drawing goes through no clip region or one of one rectangle: the
  // area is then one rectangle, found without making a region.
  CSurface* surface = dc.target();
  auto simple = [](const std::optional<CRegion>& region) { return !region || region->rects().size() <= 1; };
  if (surface == nullptr || !simple(dc.visible) || !simple(dc.state.clip))
    return CRaster(surface, drawableArea(dc).rects(), rop2);
  RECT area{0, 0, surface->width(), surface->height()};
  for (const std::optional<CRegion>* region : {&dc.visible, &dc.state.clip})
    if (*region) area = (*region)->empty() ? RECT{0, 0, 0, 0} : intersectRects(area, (*region)->rects().front());
  return CRaster(surface, area, rop2);
}

CRegion drawableArea(const CDCObject& dc) {
  CSurface* surface = dc.target();
  if (surface == nullptr) return CRegion();
  CRegion area(RECT{0, 0, surface->width(), surface->height()});
  if (dc.visible) area.intersect(*dc.visible);
  if (dc.state.clip) area.intersect(*dc.state.clip);
  return area;
}

HDC createDC(std::shared_ptr<CSurface> surface, HWND window, std::optional<CRegion> visible) {
  auto dc = newDC();
  dc->surface = std::move(surface);
  dc->window = window;
  dc->visible = std::move(visible);
  return reinterpret_cast<HDC>(table().add(dc));
}

HDC createSurfaceDC(CSurface& surface) {
  auto dc = newDC();
  dc->foreignSurface = &surface;
  return reinterpret_cast<HDC>(table().add(dc));
}

HDC createSurfaceDC(CSurface& surface, HWND window, POINT origin, const RECT& visible) {
  auto dc = newDC();
  dc->foreignSurface = &surface;
  dc->window = window;
  dc->visible = CRegion(visible);
  dc->state.surfaceOrigin = origin;
  return reinterpret_cast<HDC>(table().add(dc));
}

void setDisplayDepth(int bitsPerPixel) { displayBits = bitsPerPixel; }
int displayDepth() { return displayBits; }

void setPrinting(HDC handle, bool printing) {
  if (auto dc = dcOf(handle)) dc->printing = printing;
}
bool isPrinting(HDC handle) {
  auto dc = dcOf(handle);
  return dc && dc->printing;
}

size_t liveGdiObjects() { return table().liveObjects(); }
size_t liveDCs() { return table().liveDCs(); }

CSurface* surfaceOf(HDC handle) {
  auto dc = dcOf(handle);
  return dc ? dc->target() : nullptr;
}

CSurface* surfaceOf(HBITMAP handle) {
  auto bitmap = objectOf<CBitmapObject>(handle, GdiKind::Bitmap);
  return bitmap ? bitmap->surface.get() : nullptr;
}

bool writePng(HDC dc, const std::string& path) {
  CSurface* surface = surfaceOf(dc);
  return surface != nullptr && writePng(*surface, path);
}

bool writePng(HBITMAP bitmap, const std::string& path) {
  CSurface* surface = surfaceOf(bitmap);
  return surface != nullptr && writePng(*surface, path);
}

}  // namespace platform

// ---- Device contexts ----

HDC CreateCompatibleDC(HDC) {
  auto dc = newDC();
  dc->memory = true;
  auto bitmap = std::static_pointer_cast<CBitmapObject>(stockBitmap());
  dc->bitmap = bitmap;
  dc->surface = bitmap->surface;
  return reinterpret_cast<HDC>(table().add(dc));
}

BOOL DeleteDC(HDC handle) {
  auto dc = dcOf(handle);
  if (!dc) return FALSE;
  table().releaseSelections(*dc);
  return table().remove(handle) ? TRUE : FALSE;
}

int SaveDC(HDC handle) {
  auto dc = dcOf(handle);
  if (!dc) return 0;
  std::lock_guard<std::mutex> guard(table().lock());
  dc->saved.push_back(dc->state);
  table().adjustSelections(dc->state, +1);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int savedDC) {
  auto dc = dcOf(handle);
  if (!dc) return FALSE;
  std::lock_guard<std::mutex> guard(table().lock());
  int count = static_cast<int>(dc->saved.size());
  int level = savedDC < 0 ? count + 1 + savedDC : savedDC;
  if (level < 1 || level > count) return FALSE;
  table().adjustSelections(dc->state, -1);
  dc->state = dc->saved[static_cast<size_t>(level - 1)];
  for (int i = level; i < count; ++i) table().adjustSelections(dc->saved[static_cast<size_t>(i)], -1);
  dc->saved.resize(static_cast<size_t>(level - 1));
  return TRUE;
}

int GetDeviceCaps(HDC handle, int index) {
  auto dc = dcOf(handle);
  switch (index) {
    case TECHNOLOGY: return dc && dc->printing ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZRES: return kScreenWidth;
    case VERTRES: return kScreenHeight;
    case BITSPIXEL: return platform::displayDepth();
    case PLANES: return 1;
    case NUMCOLORS: return platform::displayDepth() <= 8 ? 1 << platform::displayDepth() : -1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}

// ---- Objects ----

HGDIOBJ GetStockObject(int index) {
  auto object = platform::stockObject(index);
  return object ? object->handle : nullptr;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ objectHandle) {
  auto dc = dcOf(handle);
  auto object = table().find(objectHandle);
  if (!dc || !object) return nullptr;
  if (object->kind == GdiKind::Region)
    return reinterpret_cast<HGDIOBJ>(
        static_cast<intptr_t>(SelectClipRgn(handle, static_cast<HRGN>(objectHandle))));
  if (object->kind == GdiKind::DC) return nullptr;
  return table().select(*dc, object);
}

BOOL DeleteObject(HGDIOBJ handle) {
  auto object = table().find(handle);
  if (!object || object->kind == GdiKind::DC) return FALSE;
  return table().remove(handle) ? TRUE : FALSE;
}

int GetObject(HGDIOBJ handle, int size, LPVOID buffer) {
  auto object = table().find(handle);
  if (!object) return 0;
  auto give = [&](const void* data, int bytes) {
    if (buffer == nullptr) return bytes;
    if (size < bytes) return 0;
    std::memcpy(buffer, data, static_cast<size_t>(bytes));
    return bytes;
  };
  switch (object->kind) {
    case GdiKind::Pen: {
      auto& pen = static_cast<CPenObject&>(*object);
      LOGPEN lp{static_cast<UINT>(pen.style), POINT{pen.width, 0}, pen.color};
      return give(&lp, sizeof lp);
    }
    case GdiKind::Brush: {
      auto& brush = static_cast<CBrushObject&>(*object);
      LOGBRUSH lb{brush.style, brush.color, 0};
      return give(&lb, sizeof lb);
    }
    case GdiKind::Font:
      return give(&static_cast<CFontObject&>(*object).description, sizeof(LOGFONT));
    case GdiKind::Bitmap: {
      auto& bitmap = static_cast<CBitmapObject&>(*object);
      BITMAP bm{};
      bm.bmWidth = bitmap.surface->width();
      bm.bmHeight = bitmap.surface->height();
      bm.bmPlanes = 1;
      bm.bmBitsPixel = static_cast<WORD>(bitmap.bitsPerPixel);
      bm.bmWidthBytes = ((bm.bmWidth * bitmap.bitsPerPixel + 15) / 16) * 2;
      return give(&bm, sizeof bm);
    }
    default:
      return 0;
  }
}

DWORD GetObjectType(HGDIOBJ handle) {
  auto object = table().find(handle);
  if (!object) return 0;
  switch (object->kind) {
    case GdiKind::Pen: return OBJ_PEN;
    case GdiKind::Brush: return OBJ_BRUSH;
    case GdiKind::Font: return OBJ_FONT;
    case GdiKind::Bitmap: return OBJ_BITMAP;
    case GdiKind::Region: return OBJ_REGION;
    case GdiKind::DC: return static_cast<CDCObject&>(*object).memory ? OBJ_MEMDC : OBJ_DC;
  }
  return 0;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
  auto dc = dcOf(handle);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->state.pen->handle;
    case OBJ_BRUSH: return dc->state.brush->handle;
    case OBJ_FONT: return dc->state.font->handle;
    case OBJ_BITMAP: return dc->bitmap ? dc->bitmap->handle : nullptr;
    default: return nullptr;
  }
}

HPEN CreatePen(int style, int width, COLORREF color) {
  int kind = style & PS_STYLE_MASK;
  if (kind > PS_INSIDEFRAME) return nullptr;
  auto pen = std::make_shared<CPenObject>();
  pen->style = style;
  pen->width = width < 1 ? 1 : width;
  pen->color = color & 0x00FFFFFF;
  // Only one-pixel pens carry a pattern: a wider styled pen draws solid.
  if (pen->width > 1 && kind != PS_NULL) pen->style = PS_SOLID;
  return static_cast<HPEN>(table().add(pen));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (pen == nullptr) return nullptr;
  return CreatePen(static_cast<int>(pen->lopnStyle), static_cast<int>(pen->lopnWidth.x),
                   pen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_shared<CBrushObject>();
  brush->color = color & 0x00FFFFFF;
  return static_cast<HBRUSH>(table().add(brush));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (brush == nullptr || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) return nullptr;
  auto object = std::make_shared<CBrushObject>();
  object->style = brush->lbStyle;
  object->color = brush->lbColor & 0x00FFFFFF;
  return static_cast<HBRUSH>(table().add(object));
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width < 0 || height < 0) return nullptr;
  if (width == 0 || height == 0) width = height = 1;
  if (static_cast<int64_t>(width) * height > kMaxBitmapPixels) return nullptr;
  auto bitmap = std::make_shared<CBitmapObject>();
  bitmap->surface = std::make_shared<CSurface>(width, height, 0);
  bitmap->bitsPerPixel = platform::displayDepth();
  return static_cast<HBITMAP>(table().add(bitmap));
}

// ---- Attributes ----

namespace {

template <class T, class Field>
T swapAttribute(HDC handle, Field DcState::*field, T value, T failed) {
  auto dc = dcOf(handle);
  if (!dc) return failed;
  T previous = static_cast<T>(dc->state.*field);
  dc->state.*field = value;
  return previous;
}

template <class T, class Field>
T readAttribute(HDC handle, Field DcState::*field, T failed) {
  auto dc = dcOf(handle);
  return dc ? static_cast<T>(dc->state.*field) : failed;
}

}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF color) {
  return swapAttribute<COLORREF>(dc, &DcState::textColor, color & 0x00FFFFFF, CLR_INVALID);
}
COLORREF GetTextColor(HDC dc) { return readAttribute<COLORREF>(dc, &DcState::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC dc, COLORREF color) {
  return swapAttribute<COLORREF>(dc, &DcState::bkColor, color & 0x00FFFFFF, CLR_INVALID);
}
COLORREF GetBkColor(HDC dc) { return readAttribute<COLORREF>(dc, &DcState::bkColor, CLR_INVALID); }
int SetBkMode(HDC dc, int mode) {
  if (mode != OPAQUE && mode != TRANSPARENT) return 0;
  return swapAttribute<int>(dc, &DcState::bkMode, mode, 0);
}
int GetBkMode(HDC dc) { return readAttribute<int>(dc, &DcState::bkMode, 0); }
UINT SetTextAlign(HDC dc, UINT align) {
  return swapAttribute<UINT>(dc, &DcState::textAlign, align, GDI_ERROR);
}
UINT GetTextAlign(HDC dc) { return readAttribute<UINT>(dc, &DcState::textAlign, GDI_ERROR); }
int SetPolyFillMode(HDC dc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return swapAttribute<int>(dc, &DcState::polyFillMode, mode, 0);
}
int GetPolyFillMode(HDC dc) { return readAttribute<int>(dc, &DcState::polyFillMode, 0); }
int SetROP2(HDC dc, int rop2) {
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return swapAttribute<int>(dc, &DcState::rop2, rop2, 0);
}
int GetROP2(HDC dc) { return readAttribute<int>(dc, &DcState::rop2, 0); }

// ---- Coordinates ----

namespace {

BOOL setOrigin(HDC handle, POINT DcState::*field, LONG x, LONG y, bool relative, LPPOINT previous) {
  auto dc = dcOf(handle);
  if (!dc) return FALSE;
  POINT& origin = dc->state.*field;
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
  CRegion result = a->region;
  if (mode != RGN_COPY) {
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
    dc->state.clip = region->region;
    dc->state.clip->offset(dc->state.surfaceOrigin.x, dc->state.surfaceOrigin.y);
  }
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

RECT deviceRect(const CDCObject& dc, int left, int top, int right, int bottom) {
  Offset o = offsetOf(dc);
  return RECT{static_cast<LONG>(std::min(left, right) + o.x),
              static_cast<LONG>(std::min(top, bottom) + o.y),
              static_cast<LONG>(std::max(left, right) + o.x),
              static_cast<LONG>(std::max(top, bottom) + o.y)};
}

}  // namespace

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  auto dc = dcOf(handle);
  if (!dc) return ERROR;
  CRegion clip = currentClip(*dc);
  clip.intersect(deviceRect(*dc, left, top, right, bottom));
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
  if (dc->target() == nullptr)
    area = CRegion(RECT{0, 0, kScreenWidth, kScreenHeight});
  else
    area = platform::drawableArea(*dc);
  if (area.empty()) {
    *box = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  RECT b = area.bounds();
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

// ---- Lines and shapes ----

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT previous) {
  auto dc = dcOf(handle);
  if (!dc) return FALSE;
  if (previous != nullptr) *previous = dc->state.position;
  dc->state.position = POINT{x, y};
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
  dc->state.position = points[1];
  if (!hasPen(dc->state)) return TRUE;
  CRaster raster = platform::rasterOf(*dc, dc->state.rop2);
  strokePath(*dc, raster, devicePath(points, 2, offsetOf(*dc)), false, &dc->state.stylePosition);
  return TRUE;
}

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
  platform::RowShape rows = [&](int64_t y, int64_t& x0, int64_t& x1) {
    return ellipse ? platform::ellipseRow(s.left, s.top, s.right, s.bottom, y, x0, x1)
                   : platform::roundRectRow(s.left, s.top, s.right, s.bottom, cornerWidth,
                                            cornerHeight, y, x0, x1);
  };
  COLORREF penColor = pen ? dc->state.pen->color : 0;
  bool thin = pen && dc->state.pen->width <= 1;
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
  if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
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
    if (((x + y) & 1) == 0) raster.pixel(x, y, 0);
  };
  for (int64_t x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    if (r.bottom - 1 > r.top) dot(x, r.bottom - 1);
  }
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
  if (!area.contains(static_cast<LONG>(x + o.x), static_cast<LONG>(y + o.y))) return CLR_INVALID;
  dc->target()->setPixel(static_cast<int>(x + o.x), static_cast<int>(y + o.y), color);
  return color & 0x00FFFFFF;
}

BOOL SetPixelV(HDC dc, int x, int y, COLORREF color) {
  return SetPixel(dc, x, y, color) != CLR_INVALID ? TRUE : FALSE;
}

COLORREF GetPixel(HDC handle, int x, int y) {
  auto dc = dcOf(handle);
  if (!dc) return CLR_INVALID;
  Offset o = offsetOf(*dc);
  if (!platform::drawableArea(*dc).contains(static_cast<LONG>(x + o.x), static_cast<LONG>(y + o.y)))
    return CLR_INVALID;
  return dc->target()->pixel(static_cast<int>(x + o.x), static_cast<int>(y + o.y));
}

// ---- Block transfers ----

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
            int sourceY, DWORD rop) {
  auto dst = dcOf(destination);
  if (!dst) return FALSE;
  unsigned code = (rop >> 16) & 0xFF;
  Offset d = offsetOf(*dst);
  if (!ropUsesSource(code))
    return blit(*dst, x + d.x, y + d.y, width, height, nullptr, 0, 0, code);
  auto src = dcOf(source);
  if (!src || src->target() == nullptr) return FALSE;
  Offset s = offsetOf(*src);
  int64_t dx = x + d.x, dy = y + d.y;
  return blit(*dst, dx, dy, width, height, src->target(), sourceX + s.x - dx, sourceY + s.y - dy,
              code);
}

BOOL PatBlt(HDC handle, int x, int y, int width, int height, DWORD rop) {
  auto dc = dcOf(handle);
  unsigned code = (rop >> 16) & 0xFF;
  if (!dc || ropUsesSource(code)) return FALSE;
  Offset o = offsetOf(*dc);
  // A negative extent reaches back from (x, y), as the interface allows.
  int64_t left = x + o.x, top = y + o.y, w = width, h = height;
  if (w < 0) {
    left += w;
    w = -w;
  }
  if (h < 0) {
    top += h;
    h = -h;
  }
  return blit(*dc, left, top, w, h, nullptr, 0, 0, code);
}

// ---- System colours ----

DWORD GetSysColor(int index) {
  // The active caption is a deep blue: texts drawn in it (group box
  // captions) stay readable on the light faces and windows.
  static const COLORREF colors[] = {
      RGB(200, 200, 200), RGB(0, 0, 0),       RGB(0, 84, 227),    RGB(191, 205, 219),
      RGB(240, 240, 240), RGB(255, 255, 255), RGB(100, 100, 100), RGB(0, 0, 0),
      RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(180, 180, 180), RGB(244, 247, 252),
      RGB(171, 171, 171), RGB(0, 120, 215),   RGB(255, 255, 255), RGB(240, 240, 240),
      RGB(160, 160, 160), RGB(109, 109, 109), RGB(0, 0, 0),       RGB(0, 0, 0),
      RGB(255, 255, 255), RGB(105, 105, 105), RGB(227, 227, 227), RGB(0, 0, 0),
      RGB(255, 255, 225)};
  if (index < 0 || index > COLOR_INFOBK) return 0;
  return colors[index];
}

HBRUSH GetSysColorBrush(int index) {
  static std::mutex mutex;
  static HBRUSH brushes[COLOR_INFOBK + 1] = {};
  if (index < 0 || index > COLOR_INFOBK) return nullptr;
  std::lock_guard<std::mutex> guard(mutex);
  if (brushes[index] == nullptr) {
    auto brush = std::make_shared<CBrushObject>();
    brush->color = GetSysColor(index);
    brush->stock = true;
    brushes[index] = static_cast<HBRUSH>(table().add(brush));
  }
  return brushes[index];
}
