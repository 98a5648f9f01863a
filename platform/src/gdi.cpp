// Device contexts, GDI objects and attributes, and the platform's own entry
// points to DCs over surfaces. Coordinates and clipping are in
// gdi_clipping.cpp, lines and shapes in gdi_shapes.cpp, block transfers in
// gdi_blit.cpp.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include "gdi_support.h"
#include "platform/gdi.h"
#include "raster.h"

using platform::CBitmapObject;
using platform::CBrushObject;
using platform::CDCObject;
using platform::CFontObject;
using platform::CGdiObject;
using platform::CPenObject;
using platform::CRaster;
using platform::CRegion;
using platform::CSurface;
using platform::DcState;
using platform::GdiKind;
using namespace platform::gdi_support;

namespace {

// Larger bitmaps are refused rather than allocated.
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 28;

// Read by GetDeviceCaps and by CreateCompatibleBitmap, and atomic so that one thread may change it
// while others read. A bitmap copies the value when it is made, so a later change leaves existing
// bitmaps at their old depth.
std::atomic<int> displayBits{32};

// Built once, on first use, and shared by every new memory DC. It is one pixel at one bit deep
// whatever the display depth, so a memory DC has a surface before the caller selects a bitmap of
// its own.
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

// Gives the DC its initial pen, brush and font but no surface and no handle: each caller fills in
// the rest and then adds it to the table. The casts are unchecked, so each stock index must name
// an object of the type it is cast to. GetCurrentObject dereferences these three without a test,
// so they must not be null.
std::shared_ptr<CDCObject> newDC() {
  auto dc = std::make_shared<CDCObject>();
  dc->state.pen = std::static_pointer_cast<CPenObject>(platform::stockObject(BLACK_PEN));
  dc->state.brush = std::static_pointer_cast<CBrushObject>(platform::stockObject(WHITE_BRUSH));
  dc->state.font = std::static_pointer_cast<CFontObject>(platform::stockObject(SYSTEM_FONT));
  return dc;
}

}  // namespace

namespace platform {

// Gives the same area as drawableArea, with a shortcut for the common case. A missing surface also
// takes the general path, where drawableArea yields an empty region, so nothing below it
// dereferences a null surface.
CRaster rasterOf(const CDCObject& dc, int rop2) {
  // Most drawing goes through no clip region or one of one rectangle: the
  // area is then one rectangle, found without making a region.
  CSurface* surface = dc.target();
  // No region means no limit, while a region without rectangles means nothing may be drawn; both
  // count as simple, and the loop below tells them apart.
  auto simple = [](const std::optional<CRegion>& region) { return !region || region->rects().size() <= 1; };
  if (surface == nullptr || !simple(dc.visible) || !simple(dc.state.clip))
    return CRaster(surface, drawableArea(dc).rects(), rop2);
  RECT area{0, 0, surface->width(), surface->height()};
  // For a 100 by 80 surface, a visible rectangle of (10,10)-(200,50) and no clip, the area becomes
  // (10,10)-(100,50). An empty region has no front rectangle to read, so it is turned into an
  // empty rectangle instead.
  for (const std::optional<CRegion>* region : {&dc.visible, &dc.state.clip})
    if (*region) area = (*region)->empty() ? RECT{0, 0, 0, 0} : intersectRects(area, (*region)->rects().front());
  return CRaster(surface, area, rop2);
}

// Surface bounds, visible region and clip region are intersected directly, so all three must be in
// surface pixels. An absent region leaves the area as it is.
CRegion drawableArea(const CDCObject& dc) {
  CSurface* surface = dc.target();
  if (surface == nullptr) return CRegion();
  CRegion area(RECT{0, 0, surface->width(), surface->height()});
  if (dc.visible) area.intersect(*dc.visible);
  if (dc.state.clip) area.intersect(*dc.state.clip);
  return area;
}

// The DC shares ownership of the surface, so the surface lasts at least as long as the DC holds
// it. Without a visible region, drawing is limited by the surface bounds and the clip alone.
HDC createDC(std::shared_ptr<CSurface> surface, HWND window, std::optional<CRegion> visible) {
  auto dc = newDC();
  dc->surface = std::move(surface);
  dc->window = window;
  dc->visible = std::move(visible);
  return reinterpret_cast<HDC>(table().add(dc));
}

// Only the address is kept, so the caller must keep the surface alive until the DC is deleted.
HDC createSurfaceDC(CSurface& surface) {
  auto dc = newDC();
  dc->foreignSurface = &surface;
  return reinterpret_cast<HDC>(table().add(dc));
}

// The surface is borrowed here too. The origin goes into the DC's state, so SaveDC and RestoreDC
// carry it along, whereas the visible region lies outside the state and stays put through both.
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

// The pointer carries no ownership: it is good only while the surface behind the DC lives. Null
// for a handle that is no DC.
CSurface* surfaceOf(HDC handle) {
  auto dc = dcOf(handle);
  return dc ? dc->target() : nullptr;
}

CSurface* surfaceOf(HBITMAP handle) {
  auto bitmap = objectOf<CBitmapObject>(handle, GdiKind::Bitmap);
  return bitmap ? bitmap->surface.get() : nullptr;
}

// The inner call takes a CSurface and so picks another overload; it does not recurse. A handle
// without a surface gives false.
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
  // The DC passed in is ignored, so a null or stale handle still yields a memory DC.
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
  // Selections are given up before the handle goes, so that the objects this DC used do not stay
  // counted as selected. The local pointer keeps the DC alive through both steps.
  table().releaseSelections(*dc);
  return table().remove(handle) ? TRUE : FALSE;
}

int SaveDC(HDC handle) {
  auto dc = dcOf(handle);
  if (!dc) return 0;
  std::lock_guard<std::mutex> guard(table().lock());
  dc->saved.push_back(dc->state);
  // The saved copy refers to the same objects as the current state, so each is counted once more.
  // The copy and the count change under one lock, and the result is the new depth, which RestoreDC
  // accepts as a level.
  table().adjustSelections(dc->state, +1);
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int savedDC) {
  auto dc = dcOf(handle);
  if (!dc) return FALSE;
  std::lock_guard<std::mutex> guard(table().lock());
  int count = static_cast<int>(dc->saved.size());
  // Levels count from 1, and negative values count back from the newest. With three saved states,
  // -1 gives 3 and -3 gives 1, while 0 and -4 fall outside the range and fail with nothing
  // changed.
  int level = savedDC < 0 ? count + 1 + savedDC : savedDC;
  if (level < 1 || level > count) return FALSE;
  table().adjustSelections(dc->state, -1);
  dc->state = dc->saved[static_cast<size_t>(level - 1)];
  // The restored state keeps the count its saved copy already had, so only the newer, discarded
  // states are released. Restoring level 1 of 3 releases indices 1 and 2, then leaves the stack
  // empty: the restored level is itself used up.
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
    // A depth of 8 gives 256; deeper displays have no colour table to count and report -1.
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
  // Selecting a region sets the clip, and the result is SelectClipRgn's status code cast to a
  // handle, not a previous object that could be selected back.
  if (object->kind == GdiKind::Region)
    return reinterpret_cast<HGDIOBJ>(
        static_cast<intptr_t>(SelectClipRgn(handle, static_cast<HRGN>(objectHandle))));
  if (object->kind == GdiKind::DC) return nullptr;
  return table().select(*dc, object);
}

BOOL DeleteObject(HGDIOBJ handle) {
  auto object = table().find(handle);
  // DCs are refused because DeleteDC must release their selections first.
  if (!object || object->kind == GdiKind::DC) return FALSE;
  return table().remove(handle) ? TRUE : FALSE;
}

int GetObject(HGDIOBJ handle, int size, LPVOID buffer) {
  auto object = table().find(handle);
  if (!object) return 0;
  // A null buffer asks for the size needed and ignores the size argument. A buffer that is too
  // small gets nothing, not a partial copy, and the result is 0.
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
      // Rows are rounded up to whole 16-bit words: 10 pixels at 1 bit take 2 bytes, and 3 pixels
      // at 24 bits take 10.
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
    // Unlike the pen, brush and font, a bitmap may be absent: a DC made over a window's or a
    // caller's surface starts without one.
    case OBJ_BITMAP: return dc->bitmap ? dc->bitmap->handle : nullptr;
    default: return nullptr;
  }
}

HPEN CreatePen(int style, int width, COLORREF color) {
  int kind = style & PS_STYLE_MASK;
  if (kind > PS_INSIDEFRAME) return nullptr;
  auto pen = std::make_shared<CPenObject>();
  pen->style = style;
  // Zero and negative widths become one pixel, which also lets such a pen keep its pattern. A
  // dashed pen of width 3 is stored as solid, and GetObject then reports it so; a null pen stays
  // null at any width.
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
  // Hatched and pattern brushes are refused outright rather than replaced by a solid one.
  if (brush == nullptr || (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL)) return nullptr;
  auto object = std::make_shared<CBrushObject>();
  object->style = brush->lbStyle;
  object->color = brush->lbColor & 0x00FFFFFF;
  return static_cast<HBRUSH>(table().add(object));
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  if (width < 0 || height < 0) return nullptr;
  // If either side is zero the result is a 1 by 1 bitmap, so 0 by 500 does not keep its height.
  if (width == 0 || height == 0) width = height = 1;
  // The product is taken in 64 bits, since 65536 by 65536 would overflow an int. A bitmap of 16384
  // by 16384 is exactly at the limit and still allowed.
  if (static_cast<int64_t>(width) * height > kMaxBitmapPixels) return nullptr;
  auto bitmap = std::make_shared<CBitmapObject>();
  bitmap->surface = std::make_shared<CSurface>(width, height, 0);
  bitmap->bitsPerPixel = platform::displayDepth();
  return static_cast<HBITMAP>(table().add(bitmap));
}

// ---- Attributes ----

namespace {

// Setters name T, the type the API returns, and Field is deduced from the member pointer, so a
// field may be stored as a different type. The failed value comes back when the handle is no DC,
// and nothing is stored.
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

// Clearing the top byte keeps a stored colour from ever equalling CLR_INVALID, so that result
// means failure alone. Zero would not do, being black.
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
// The flags are stored unchecked. Failure is GDI_ERROR because 0 is a valid alignment, left and
// top.
UINT SetTextAlign(HDC dc, UINT align) {
  return swapAttribute<UINT>(dc, &DcState::textAlign, align, GDI_ERROR);
}
UINT GetTextAlign(HDC dc) { return readAttribute<UINT>(dc, &DcState::textAlign, GDI_ERROR); }
int SetPolyFillMode(HDC dc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return swapAttribute<int>(dc, &DcState::polyFillMode, mode, 0);
}
int GetPolyFillMode(HDC dc) { return readAttribute<int>(dc, &DcState::polyFillMode, 0); }
// The valid codes run from 1 to 16, which leaves 0 free to report a bad code or a bad handle.
int SetROP2(HDC dc, int rop2) {
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  return swapAttribute<int>(dc, &DcState::rop2, rop2, 0);
}
int GetROP2(HDC dc) { return readAttribute<int>(dc, &DcState::rop2, 0); }
