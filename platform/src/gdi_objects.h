// The objects behind GDI handles, and the table that hands them out.
//
// A handle is a number that is never used twice, so a deleted handle stays
// invalid for good. Lookups give shared ownership: an object stays alive for a
// call that is using it even when another thread deletes its handle meanwhile.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/gdi.h"
#include "platform/surface.h"
#include "raster.h"
#include "region.h"

namespace platform {

class CFontInstance;

enum class GdiKind { Pen, Brush, Font, Bitmap, Region, DC };

struct CGdiObject {
  explicit CGdiObject(GdiKind k) : kind(k) {}
  virtual ~CGdiObject() = default;
  GdiKind kind;
  HGDIOBJ handle = nullptr;
  bool stock = false;
  int selections = 0;  // DCs that hold it selected (guarded by the table's lock)
};

struct CPenObject : CGdiObject {
  CPenObject() : CGdiObject(GdiKind::Pen) {}
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct CBrushObject : CGdiObject {
  CBrushObject() : CGdiObject(GdiKind::Brush) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
};

struct CFontObject : CGdiObject {
  CFontObject() : CGdiObject(GdiKind::Font) {}
  LOGFONT description{};
  std::once_flag realized;
  std::atomic<bool> ready{false};           // instance is set
  std::shared_ptr<CFontInstance> instance;  // realised on first use, once
};

struct CBitmapObject : CGdiObject {
  CBitmapObject() : CGdiObject(GdiKind::Bitmap) {}
  std::shared_ptr<CSurface> surface;
  int bitsPerPixel = 32;  // what GetObject reports
};

struct CRegionObject : CGdiObject {
  CRegionObject() : CGdiObject(GdiKind::Region) {}
  CRegion region;
};

// The state that SaveDC keeps and RestoreDC puts back.
struct DcState {
  std::shared_ptr<CPenObject> pen;
  std::shared_ptr<CBrushObject> brush;
  std::shared_ptr<CFontObject> font;
  COLORREF textColor = 0x000000;
  COLORREF bkColor = 0xFFFFFF;
  int bkMode = OPAQUE;
  UINT textAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  int polyFillMode = ALTERNATE;
  int rop2 = R2_COPYPEN;
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
  POINT position{0, 0};
  int stylePosition = 0;        // where a styled pen's pattern goes on
  std::optional<CRegion> clip;  // surface units; none means no clip region
  // Where device (0, 0) lies on the surface: a DC painting one band of a
  // window's picture has the client's origin off the band's corner.
  POINT surfaceOrigin{0, 0};
};

struct CDCObject : CGdiObject {
  CDCObject() : CGdiObject(GdiKind::DC) {}
  bool memory = false;
  bool printing = false;
  HWND window = nullptr;
  // What the DC draws on: the selected bitmap's surface, a window's surface,
  // a host's surface, or nothing (a screen information DC).
  std::shared_ptr<CSurface> surface;
  CSurface* foreignSurface = nullptr;  // a host's surface (createSurfaceDC)
  std::shared_ptr<CBitmapObject> bitmap;
  // The area a window's paint DC may draw on, in device units; none means
  // the whole surface.
  std::optional<CRegion> visible;
  DcState state;
  std::vector<DcState> saved;

  CSurface* target() const { return foreignSurface != nullptr ? foreignSurface : surface.get(); }
};

class CGdiTable {
 public:
  static CGdiTable& instance();

  HGDIOBJ add(std::shared_ptr<CGdiObject> object);
  std::shared_ptr<CGdiObject> find(HGDIOBJ handle) const;
  template <class T>
  std::shared_ptr<T> find(HGDIOBJ handle, GdiKind kind) const {
    auto object = find(handle);
    if (!object || object->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(object);
  }
  // Calls read with the object of the handle under the table's lock, for a
  // look at a field without sharing ownership; false when the handle is not
  // one of that kind.
  template <class T, class Read>
  bool read(HGDIOBJ handle, GdiKind kind, const Read& read) const {
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = objects_.find(reinterpret_cast<uintptr_t>(handle));
    if (it == objects_.end() || it->second->kind != kind) return false;
    read(static_cast<const T&>(*it->second));
    return true;
  }
  std::shared_ptr<CDCObject> dc(HDC handle) const {
    return find<CDCObject>(reinterpret_cast<HGDIOBJ>(handle), GdiKind::DC);
  }

  // Selects an object into a DC under the table's lock; returns the handle
  // it replaced, or null when the object cannot be selected.
  HGDIOBJ select(CDCObject& dc, const std::shared_ptr<CGdiObject>& object);
  // Removes a handle: false for a stock object (kept), an object still
  // selected in a DC, or an unknown handle.
  bool remove(HGDIOBJ handle);
  // Counts a DC's selections off before the DC goes.
  void releaseSelections(CDCObject& dc);
  // Counts selections held by a saved or restored state on and off.
  void adjustSelections(const DcState& state, int delta);

  size_t liveObjects() const;
  size_t liveDCs() const;
  std::mutex& lock() const { return mutex_; }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<uintptr_t, std::shared_ptr<CGdiObject>> objects_;
  uintptr_t next_ = 0x1000;
};

// The stock object of an index (made once).
std::shared_ptr<CGdiObject> stockObject(int index);

// A DC over a surface: a window's (window set, visible the area a paint may
// touch, none for all of it) or a host's.
HDC createDC(std::shared_ptr<CSurface> surface, HWND window, std::optional<CRegion> visible);

// A DC over a host's surface on which device (0, 0) lies at origin, drawing
// only within visible (surface units), for the window whose client it paints.
HDC createSurfaceDC(CSurface& surface, HWND window, POINT origin, const RECT& visible);

// Logical to surface offsets of a DC's state.
inline int64_t deviceOffsetX(const DcState& s) {
  return static_cast<int64_t>(s.viewportOrg.x) - s.windowOrg.x + s.surfaceOrigin.x;
}
inline int64_t deviceOffsetY(const DcState& s) {
  return static_cast<int64_t>(s.viewportOrg.y) - s.windowOrg.y + s.surfaceOrigin.y;
}

// The device area a DC may draw on: its surface, narrowed by a paint's area
// and the clip region. Empty without a surface.
CRegion drawableArea(const CDCObject& dc);
// The raster for drawing on the DC's drawable area with a binary raster
// operation.
CRaster rasterOf(const CDCObject& dc, int rop2);

}  // namespace platform
