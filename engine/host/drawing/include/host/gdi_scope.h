// The drawing scopes: whatever a drawing step selects into a DC is put back,
// and whatever it makes is deleted, before the step returns. Drawing code
// uses these instead of pairing SelectObject with DeleteObject by hand.
#pragma once

#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/gdi.h"

namespace host_drawing {

// Selects an object into a DC for the life of the scope; on leaving, selects
// back what it replaced and deletes the object when the scope owns it.
class CScopedSelect {
 public:
  CScopedSelect(HDC dc, HGDIOBJ object, bool owned)
      : dc_(dc), object_(object), owned_(owned), previous_(SelectObject(dc, object)) {}
  ~CScopedSelect() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
    if (owned_ && object_ != nullptr) DeleteObject(object_);
  }
  CScopedSelect(const CScopedSelect&) = delete;
  CScopedSelect& operator=(const CScopedSelect&) = delete;

 private:
  HDC dc_;
  HGDIOBJ object_;
  bool owned_;
  HGDIOBJ previous_;
};

// A pen or brush made for one step.
inline CScopedSelect scopedPen(HDC dc, int style, int width, COLORREF color) {
  return CScopedSelect(dc, CreatePen(style, width, color), true);
}
inline CScopedSelect scopedBrush(HDC dc, COLORREF color) {
  return CScopedSelect(dc, CreateSolidBrush(color), true);
}
inline CScopedSelect scopedStock(HDC dc, int index) {
  return CScopedSelect(dc, GetStockObject(index), false);
}

// Deletes the GDI object it is given.
struct SGdiObjectDeleter {
  void operator()(void* object) const { DeleteObject(object); }
};
// A pen, brush, font or bitmap its holder owns: deleted when the holder ends
// or takes another.
template <class Handle>
using TGdiObject = std::unique_ptr<std::remove_pointer_t<Handle>, SGdiObjectDeleter>;

// A memory DC compatible with another, for one drawing step; deleted when
// the scope ends (select into it with CScopedSelect).
class CScopedMemoryDC {
 public:
  explicit CScopedMemoryDC(HDC compatibleWith) : dc_(CreateCompatibleDC(compatibleWith)) {}
  ~CScopedMemoryDC() {
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  CScopedMemoryDC(const CScopedMemoryDC&) = delete;
  CScopedMemoryDC& operator=(const CScopedMemoryDC&) = delete;

  HDC dc() const { return dc_; }

 private:
  HDC dc_;
};

// A memory DC with a bitmap of its own, compatible with another DC (or with
// the screen when none is given), for one drawing step or a tool's canvas;
// both are deleted when the scope ends.
class CScratchBuffer {
 public:
  CScratchBuffer(HDC compatibleWith, int width, int height)
      : dc_(CreateCompatibleDC(compatibleWith)),
        bitmap_(CreateCompatibleBitmap(compatibleWith, width, height)) {
    if (dc_ != nullptr && bitmap_ != nullptr) old_ = SelectObject(dc_, bitmap_);
  }
  ~CScratchBuffer() {
    if (old_ != nullptr) SelectObject(dc_, old_);
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  CScratchBuffer(const CScratchBuffer&) = delete;
  CScratchBuffer& operator=(const CScratchBuffer&) = delete;

  // False when the DC or the bitmap could not be made (a size too large).
  bool ready() const { return old_ != nullptr; }
  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_ = nullptr;
};

// Fills the rectangle exactly with a brush of the colour made for the fill.
inline void fillRect(HDC dc, const RECT& rect, COLORREF color) {
  TGdiObject<HBRUSH> brush(CreateSolidBrush(color));
  FillRect(dc, &rect, brush.get());
}

// MFC's FillSolidRect: fills the rectangle exactly and leaves the DC's
// background colour set to the fill colour.
inline void fillSolidRect(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  SetBkColor(dc, color);
  fillRect(dc, RECT{left, top, right, bottom}, color);
}

// Text through the DC's selected font, clipped to a rectangle.
inline void drawClippedText(HDC dc, int x, int y, const RECT& clip, std::string_view text) {
  ExtTextOut(dc, x, y, ETO_CLIPPED, &clip, text.data(), static_cast<UINT>(text.size()), nullptr);
}

inline SIZE textExtentOf(HDC dc, std::string_view text) {
  SIZE size{0, 0};
  GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
  return size;
}

}  // namespace host_drawing
