/*
 * Draws the nine compass pictures in memory as BMP files, registers them as resources of this
 * module and loads one by its direction. The first valid load makes navigatorModule encode and
 * register all nine, with pixelOf choosing the colour of each pixel; later loads reuse the
 * registered bytes.
 */
#include "navigator_bitmaps.h"

#include <cmath>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/resources.h"

const int kNavigatorResources[9] = {1014, 1020, 1019, 1017, 1016, 1011, 1012, 1013, 1015};

namespace {

constexpr int kSize = 48;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRing = 0xC8C8C8;
constexpr COLORREF kArrow = 0xA0A0A0;
constexpr COLORREF kChosen = 0x303030;

// Writes the low byte first, as BMP headers need: 54 in 4 bytes becomes 36 00 00 00 in hex.
void putLE(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The side of the point against the edge a-b.
double side(double px, double py, double ax, double ay, double bx, double by) {
  return (px - bx) * (ay - by) - (ax - bx) * (py - by);
}

// A point is inside when no two edges see it on opposite sides, so the corners may run either way
// round and points on an edge count as inside.
bool inTriangle(double px, double py, const double (&t)[6]) {
  const double d1 = side(px, py, t[0], t[1], t[2], t[3]);
  const double d2 = side(px, py, t[2], t[3], t[4], t[5]);
  const double d3 = side(px, py, t[4], t[5], t[0], t[1]);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

COLORREF pixelOf(int direction, int x, int y) {
  // 23.5, midway between pixels 23 and 24, keeps the even-sized picture symmetric.
  const double cx = kSize / 2.0 - 0.5;
  const double cy = kSize / 2.0 - 0.5;
  const double dx = x - cx;
  const double dy = y - cy;
  const double r = std::sqrt(dx * dx + dy * dy);
  if (direction == 0 && r <= 4.5) return kChosen;
  // Arrows 1 (up) to 8 (up-left), clockwise from the top.
  for (int d = 1; d <= 8; ++d) {
    // y grows downwards, so -90 degrees points up: d = 1 gives (0, -1) and d = 3 gives (1, 0),
    // right.
    const double angle = (d - 1) * M_PI / 4 - M_PI / 2;
    const double ux = std::cos(angle);
    const double uy = std::sin(angle);
    const double tip = 21;
    const double base = 12;
    const double half = 6;
    // The up arrow has its tip at (23.5, 2.5) and its base corners at (29.5, 11.5) and (17.5,
    // 11.5).
    const double t[6] = {cx + ux * tip, cy + uy * tip, cx + ux * base - uy * half, cy + uy * base + ux * half,
                         cx + ux * base + uy * half, cy + uy * base - ux * half};
    if (inTriangle(x, y, t)) return d == direction ? kChosen : kArrow;
  }
  if (r >= 7.5 && r <= 9) return kRing;
  return kWhite;
}

// A 24-bit BMP of the direction's compass.
std::string encodeNavigator(int direction) {
  // BMP rows are padded to a multiple of 4 bytes; 48 pixels take 144, which needs no padding.
  const int rowBytes = (kSize * 3 + 3) / 4 * 4;
  const uint32_t dataOffset = 14 + 40;
  const uint32_t imageBytes = static_cast<uint32_t>(rowBytes * kSize);
  std::string out = "BM";
  putLE(out, dataOffset + imageBytes, 4);
  putLE(out, 0, 4);
  putLE(out, dataOffset, 4);
  putLE(out, 40, 4);
  putLE(out, kSize, 4);
  putLE(out, kSize, 4);
  putLE(out, 1, 2);
  putLE(out, 24, 2);
  putLE(out, 0, 4);
  putLE(out, imageBytes, 4);
  putLE(out, 3780, 4);
  putLE(out, 3780, 4);
  putLE(out, 0, 4);
  putLE(out, 0, 4);
  // A positive height in the header means that the bottom row is stored first.
  for (int y = kSize - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < kSize; ++x) {
      const COLORREF c = pixelOf(direction, x, y);
      row.push_back(static_cast<char>(GetBValue(c)));
      row.push_back(static_cast<char>(GetGValue(c)));
      row.push_back(static_cast<char>(GetRValue(c)));
    }
    row.resize(static_cast<size_t>(rowBytes), 0);
    out += row;
  }
  return out;
}

HINSTANCE navigatorModule() {
  static std::once_flag registered;
  HINSTANCE module = plotraThisModule();
  std::call_once(registered, [module] {
    // The platform keeps the bytes without copying them.
    static std::vector<std::string> bitmaps;
    for (int direction = 0; direction < 9; ++direction) bitmaps.push_back(encodeNavigator(direction));
    // Registering starts only once the vector is full, since growing it could move the strings
    // whose bytes are handed over.
    for (int direction = 0; direction < 9; ++direction) {
      const std::string& bytes = bitmaps[static_cast<size_t>(direction)];
      platform::registerBitmapResource(module, kNavigatorResources[direction],
                                       reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    }
  });
  return module;
}

}  // namespace

HBITMAP loadNavigatorBitmap(int direction) {
  // Checked first, as the direction indexes the resource table directly.
  if (direction < 0 || direction > 8) return nullptr;
  return LoadBitmap(navigatorModule(), MAKEINTRESOURCE(kNavigatorResources[direction]));
}
