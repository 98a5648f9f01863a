/*
 * Gathers drawing in an off-screen bitmap and copies it to the target when the object is
 * destroyed, so the target gets the finished picture in one step. When the target is printing, no
 * buffer is made and drawing goes straight to it. The derived destructors do the copy, and the
 * base destructor then deletes the buffer's DC and bitmap.
 */
#include "host/clip_memory_dc.h"
#include "host/memory_dc.h"
#include "host/offscreen_dc.h"

#include "host/gdi_scope.h"

COffscreenDC::COffscreenDC(HDC target) : target_(target), dc_(target) {}

COffscreenDC::~COffscreenDC() {
  // Over a printing DC the handle is shared and stays open.
  if (buffering_ && dc_ != nullptr) DeleteDC(dc_);
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
}

void COffscreenDC::startBuffer(int width, int height, COLORREF background, int originX,
                               int originY) {
  dc_ = CreateCompatibleDC(target_);
  buffering_ = true;
  bitmap_ = CreateCompatibleBitmap(target_, width, height);
  if (bitmap_ != nullptr) oldBitmap_ = SelectObject(dc_, bitmap_);
  host_drawing::fillSolidRect(dc_, 0, 0, width, height, background);
  // Lets callers draw in the target's coordinates: with origin (100, 50), the point (100, 50)
  // lands on the bitmap's first pixel. The background fill comes before this because it counts
  // from 0.
  SetWindowOrgEx(dc_, originX, originY, nullptr);
}

void COffscreenDC::finishBuffer(int x, int y, int width, int height, int sourceX, int sourceY) {
  BitBlt(target_, x, y, width, height, dc_, sourceX, sourceY, SRCCOPY);
  // Takes the bitmap out of the DC so that the base destructor can delete it.
  if (oldBitmap_ != nullptr) SelectObject(dc_, oldBitmap_);
}

namespace {

RECT clipBoxOf(HDC target) {
  RECT box{0, 0, 0, 0};
  GetClipBox(target, &box);
  return box;
}

}  // namespace

CMemoryDC::CMemoryDC(HDC target, COLORREF background) : CMemoryDC(target, clipBoxOf(target), background) {}

CMemoryDC::CMemoryDC(HDC target, const RECT& part, COLORREF background) : COffscreenDC(target) {
  if (platform::isPrinting(target)) return;
  rect_ = part;
  startBuffer(rect_.right - rect_.left, rect_.bottom - rect_.top, background, rect_.left,
              rect_.top);
}

CMemoryDC::~CMemoryDC() {
  if (buffering())
    finishBuffer(rect_.left + offsetX, rect_.top + offsetY, rect_.right - rect_.left,
                 rect_.bottom - rect_.top, rect_.left, rect_.top);
}

CClipMemoryDC::CClipMemoryDC(HDC target, int x, int y, int width, int height,
                             COLORREF background)
    : CClipMemoryDC(target, x, y, width, height, 0, height, background) {}

CClipMemoryDC::CClipMemoryDC(HDC target, int x, int y, int width, int height, int bandTop,
                             int bandHeight, COLORREF background)
    : COffscreenDC(target), rect_{x, y, x + width, y + height}, bandTop_(bandTop),
      bandHeight_(bandHeight) {
  if (platform::isPrinting(target)) return;
  HRGN region = CreateRectRgn(x, y, x + width, y + height);
  SelectClipRgn(target, region);
  // Selecting a clip region copies it, so the handle can be deleted at once.
  DeleteObject(region);
  // The buffer holds just the band: y 500 and band top 100 make its origin 600.
  startBuffer(width, bandHeight, background, x, y + bandTop);
}

CClipMemoryDC::~CClipMemoryDC() {
  if (!buffering()) return;
  int width = rect_.right - rect_.left;
  int height = rect_.bottom - rect_.top;
  // The copy goes to positions counted from 0, so the clip set for the box at its x and y is
  // replaced first. With band top 100, the buffer's row 600 from y 500 lands at 100.
  HRGN region = CreateRectRgn(0, 0, width, height);
  SelectClipRgn(target(), region);
  DeleteObject(region);
  finishBuffer(0, bandTop_, width, bandHeight_, rect_.left, rect_.top + bandTop_);
}
