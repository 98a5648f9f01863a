// Block transfers with the ternary raster operations, and the system's
// colours and their brushes.
#include <algorithm>
#include <mutex>

#include "gdi_support.h"
#include "platform/gdi.h"
#include "raster.h"

using platform::CBrushObject;
using platform::CDCObject;
using platform::CRegion;
using platform::CSurface;
using namespace platform::gdi_support;

namespace {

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
