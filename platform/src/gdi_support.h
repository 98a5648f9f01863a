// What the GDI functions of gdi*.cpp share: the table of GDI objects, a
// DC's offset from logical to device units and the rectangle a DC's logical
// coordinates cover on its surface.
#pragma once

#include <cstdint>
#include <memory>

#include "gdi_objects.h"
#include "platform/gdi.h"

namespace platform::gdi_support {

// The size a display reports (HORZRES, VERTRES).
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

inline CGdiTable& table() { return CGdiTable::instance(); }

inline std::shared_ptr<CDCObject> dcOf(HDC handle) { return table().dc(handle); }

template <class T>
std::shared_ptr<T> objectOf(HGDIOBJ handle, GdiKind kind) {
  return table().find<T>(handle, kind);
}

struct Offset {
  int64_t x, y;
};
inline Offset offsetOf(const CDCObject& dc) { return Offset{deviceOffsetX(dc.state), deviceOffsetY(dc.state)}; }

inline bool hasPen(const DcState& s) { return s.pen && (s.pen->style & PS_STYLE_MASK) != PS_NULL; }
inline bool hasBrush(const DcState& s) { return s.brush && s.brush->style != BS_NULL; }

// Logical coordinates as a rectangle in device units, its corners in order.
RECT deviceRect(const CDCObject& dc, int left, int top, int right, int bottom);

}  // namespace platform::gdi_support
