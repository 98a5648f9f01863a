#include "host/drawing_resources.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/resources.h"

namespace {

// Palette indices of the glyph art: '.' is white, 'X' the glyph's colour.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kOrange = 0x0080FF;     // RGB(255, 128, 0)
constexpr COLORREF kLightBlue = 0xFFA040;  // RGB(64, 160, 255)

// A box whose top edge is a bar over an upward arrow.
constexpr std::array<const char*, 12> kRollArt = {
    "XXXXXXXXXXX", "XXXXXXXXXXX", "X.........X", "X....X....X", "X...XXX...X", "X..XXXXX..X",
    "X.XXXXXXX.X", "X...XXX...X", "X...XXX...X", "X...XXX...X", "X.........X", "XXXXXXXXXXX"};
// A box holding a downward arrow.
constexpr std::array<const char*, 12> kUnrollArt = {
    "XXXXXXXXXXX", "X.........X", "X...XXX...X", "X...XXX...X", "X...XXX...X", "X.XXXXXXX.X",
    "X..XXXXX..X", "X...XXX...X", "X....X....X", "X.........X", "X.........X", "XXXXXXXXXXX"};
constexpr std::array<const char*, 5> kUpTriangleArt = {"....XX....", "...XXXX...", "..XXXXXX..",
                                                       ".XXXXXXXX.", "XXXXXXXXXX"};
constexpr std::array<const char*, 5> kDownTriangleArt = {
    "XXXXXXXXXX", ".XXXXXXXX.", "..XXXXXX..", "...XXXX...", "....XX...."};

void putLE(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 4-bit BMP, rows bottom-up, with a 16-entry palette: white, the glyph's
// colour, then unused black entries.
template <size_t Rows>
std::string encodeBmp(const std::array<const char*, Rows>& art, COLORREF color) {
  const int width = static_cast<int>(std::char_traits<char>::length(art[0]));
  const int height = static_cast<int>(Rows);
  const int rowBytes = ((width * 4 + 31) / 32) * 4;
  const uint32_t paletteBytes = 16 * 4;
  const uint32_t dataOffset = 14 + 40 + paletteBytes;
  const uint32_t imageBytes = static_cast<uint32_t>(rowBytes * height);
  std::string out;
  out += "BM";
  putLE(out, dataOffset + imageBytes, 4);
  putLE(out, 0, 4);
  putLE(out, dataOffset, 4);
  putLE(out, 40, 4);
  putLE(out, static_cast<uint32_t>(width), 4);
  putLE(out, static_cast<uint32_t>(height), 4);
  putLE(out, 1, 2);   // planes
  putLE(out, 4, 2);   // bits per pixel
  putLE(out, 0, 4);   // no compression
  putLE(out, imageBytes, 4);
  putLE(out, 3780, 4);  // 96 DPI in pixels per metre
  putLE(out, 3780, 4);
  putLE(out, 16, 4);
  putLE(out, 0, 4);
  // Palette entries are blue, green, red, 0.
  auto putColor = [&out](COLORREF c) {
    out.push_back(static_cast<char>(GetBValue(c)));
    out.push_back(static_cast<char>(GetGValue(c)));
    out.push_back(static_cast<char>(GetRValue(c)));
    out.push_back(0);
  };
  putColor(kWhite);
  putColor(color);
  for (int i = 2; i < 16; ++i) putColor(kBlack);
  for (int row = height - 1; row >= 0; --row) {
    std::vector<uint8_t> bytes(static_cast<size_t>(rowBytes), 0);
    for (int col = 0; col < width; ++col) {
      uint8_t index = art[row][col] == 'X' ? 1 : 0;
      bytes[col / 2] |= static_cast<uint8_t>(col % 2 == 0 ? index << 4 : index);
    }
    out.append(bytes.begin(), bytes.end());
  }
  return out;
}

}  // namespace

std::string drawingResourceBmp(int resourceNumber) {
  switch (resourceNumber) {
    case IDB_ROLL_ALL: return encodeBmp(kRollArt, kBlack);
    case IDB_UNROLL_ALL: return encodeBmp(kUnrollArt, kBlack);
    case IDB_ROLL_ATTRIBUTES: return encodeBmp(kRollArt, kOrange);
    case IDB_UNROLL_ATTRIBUTES: return encodeBmp(kUnrollArt, kOrange);
    case IDB_ROLL_METHODS: return encodeBmp(kRollArt, kLightBlue);
    case IDB_UNROLL_METHODS: return encodeBmp(kUnrollArt, kLightBlue);
    case IDB_SHOW_CONTROL: return encodeBmp(kDownTriangleArt, kBlack);
    case IDB_HIDE_CONTROL: return encodeBmp(kUpTriangleArt, kBlack);
    default: return {};
  }
}

HINSTANCE engineResourceModule() {
  static std::once_flag registered;
  HINSTANCE module = plotraThisModule();
  std::call_once(registered, [module] {
    // The platform keeps the bytes without copying them, so they live as long
    // as the module does.
    static std::vector<std::string> bitmaps;
    for (int id = IDB_ROLL_ALL; id <= IDB_ROLL_METHODS; ++id) bitmaps.push_back(drawingResourceBmp(id));
    for (int id = IDB_ROLL_ALL; id <= IDB_ROLL_METHODS; ++id) {
      const std::string& bytes = bitmaps[static_cast<size_t>(id - IDB_ROLL_ALL)];
      platform::registerBitmapResource(module, id,
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       bytes.size());
    }
  });
  return module;
}
