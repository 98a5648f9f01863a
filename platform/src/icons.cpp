/*
 * Keeps icons as pictures in one map behind a mutex and draws them through a DC. An icon starts as
 * the stock drawing or as a copy of a bitmap resource, is entered into the map by keep, and is
 * known from then on by a handle made from its address. Drawing, measuring and destroying look the
 * handle up under the lock, so one that is not in the map is refused without being dereferenced.
 */
#include "platform/icons.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/gdi.h"
#include "platform/surface.h"

namespace {

constexpr COLORREF kTransparent = 0xFF00FF;
constexpr int kStockSize = 32;

struct Icon {
  platform::CSurface picture;
};

std::mutex& iconMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<HICON, std::unique_ptr<Icon>>& icons() {
  static std::map<HICON, std::unique_ptr<Icon>> all;
  return all;
}

HICON keep(std::unique_ptr<Icon> icon) {
  // Taken before the move, which leaves icon null; the object stays at this address until its map
  // entry is erased.
  auto handle = reinterpret_cast<HICON>(icon.get());
  std::lock_guard<std::mutex> guard(iconMutex());
  icons()[handle] = std::move(icon);
  return handle;
}

// The stock application icon: a framed window with a blue caption bar.
std::unique_ptr<Icon> stockApplicationIcon() {
  auto icon = std::make_unique<Icon>();
  icon->picture.resize(kStockSize, kStockSize, kTransparent);
  for (int y = 3; y < 29; ++y)
    for (int x = 2; x < 30; ++x) {
      bool frame = x == 2 || x == 29 || y == 3 || y == 28;
      // A COLORREF has blue in its high byte, so 0x800000 is a dark blue; it fills rows 4 to 8
      // inside the frame.
      COLORREF color = frame ? 0x000000 : (y < 9 ? 0x800000 : 0xFFFFFF);
      icon->picture.setPixel(x, y, color);
    }
  return icon;
}

}  // namespace

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
  if (instance == nullptr && name == IDI_APPLICATION) return keep(stockApplicationIcon());
  HBITMAP bitmap = LoadBitmap(instance, name);
  if (bitmap == nullptr) return nullptr;
  auto icon = std::make_unique<Icon>();
  if (const platform::CSurface* source = platform::surfaceOf(bitmap)) icon->picture = *source;
  DeleteObject(bitmap);
  return keep(std::move(icon));
}

BOOL DrawIcon(HDC dc, int x, int y, HICON handle) {
  platform::CSurface picture;
  {
    std::lock_guard<std::mutex> guard(iconMutex());
    auto it = icons().find(handle);
    if (it == icons().end()) return FALSE;
    // Copied so that the lock is not held while drawing, and a DestroyIcon on another thread
    // cannot take the picture away halfway.
    picture = it->second->picture;
  }
  // Pixel by pixel through the DC, so that its origin and clipping apply.
  for (int row = 0; row < picture.height(); ++row)
    for (int column = 0; column < picture.width(); ++column) {
      COLORREF color = picture.pixel(column, row);
      if (color != kTransparent) SetPixelV(dc, x + column, y + row, color);
    }
  return TRUE;
}

BOOL DestroyIcon(HICON handle) {
  std::lock_guard<std::mutex> guard(iconMutex());
  return icons().erase(handle) != 0 ? TRUE : FALSE;
}

bool iconSize(HICON handle, int& width, int& height) {
  std::lock_guard<std::mutex> guard(iconMutex());
  auto it = icons().find(handle);
  if (it == icons().end()) return false;
  width = it->second->picture.width();
  height = it->second->picture.height();
  return true;
}
