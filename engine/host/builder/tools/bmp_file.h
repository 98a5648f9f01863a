// BMP files of the catalogue's item bitmaps: pixels (COLORREF values, top
// row first) as a 4-bit or 8-bit indexed bitmap when they hold 16 or 256
// colours or fewer, else as a 24-bit one, bottom row first as BMP files keep
// them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace builder_bmp {

// Builds a whole BMP file in a string. The encoder first collects the distinct colours, which
// settles the bits per pixel and the row length, then packs the rows, writes the colour table and
// puts the headers in front, as these need the sizes of both. The two helpers append numbers low
// byte first, so 0x1234 becomes 34 12.
inline void put16(std::string& bytes, uint32_t value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>((value >> 8) & 0xFF);
}
inline void put32(std::string& bytes, uint32_t value) {
  put16(bytes, value & 0xFFFF);
  put16(bytes, value >> 16);
}

inline std::string encodeBmp(int width, int height, const std::vector<COLORREF>& pixels) {
  std::map<COLORREF, int> palette;
  for (COLORREF color : pixels) {
    // The 257th colour settles that no table will do, so counting stops there.
    if (palette.size() > 256) break;
    palette.emplace(color, 0);
  }
  const bool indexed = palette.size() <= 256;
  int next = 0;
  // Numbers follow the map's order by colour value. The table below is written in that same order,
  // so they match.
  for (auto& entry : palette) entry.second = next++;
  const int bits = !indexed ? 24 : palette.size() <= 16 ? 4 : 8;
  // Rows are padded to whole groups of 4 bytes: 84 pixels of 4 bits are 336 bits, which gives 11 *
  // 4 = 44 bytes, 42 of them pixels.
  const int stride = ((width * bits + 31) / 32) * 4;

  std::string rows;
  for (int y = height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      const COLORREF color = pixels[static_cast<size_t>(y * width + x)];
      if (bits == 4) {
        // The left pixel of a pair goes into the high four bits.
        if (x % 2 == 0) row += static_cast<char>(palette[color] << 4);
        else row.back() = static_cast<char>(row.back() | palette[color]);
      } else if (bits == 8) {
        row += static_cast<char>(palette[color]);
      } else {
        row += static_cast<char>(GetBValue(color));
        row += static_cast<char>(GetGValue(color));
        row += static_cast<char>(GetRValue(color));
      }
    }
    row.resize(static_cast<size_t>(stride), '\0');
    rows += row;
  }

  std::string table;
  if (indexed) {
    for (const auto& entry : palette) {
      table += static_cast<char>(GetBValue(entry.first));
      table += static_cast<char>(GetGValue(entry.first));
      table += static_cast<char>(GetRValue(entry.first));
      table += '\0';
    }
  }
  const uint32_t offset = 14 + 40 + static_cast<uint32_t>(table.size());
  std::string file = "BM";
  put32(file, offset + static_cast<uint32_t>(rows.size()));
  put32(file, 0);
  put32(file, offset);
  put32(file, 40);
  put32(file, static_cast<uint32_t>(width));
  put32(file, static_cast<uint32_t>(height));
  put16(file, 1);
  put16(file, static_cast<uint32_t>(bits));
  put32(file, 0);  // uncompressed
  put32(file, static_cast<uint32_t>(rows.size()));
  put32(file, 2835);  // 72 DPI
  put32(file, 2835);
  put32(file, indexed ? static_cast<uint32_t>(palette.size()) : 0);
  put32(file, 0);
  return file + table + rows;
}

}  // namespace builder_bmp
