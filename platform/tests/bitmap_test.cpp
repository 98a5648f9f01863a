/*
 * Tests bitmaps from loading to drawing. BMP files are built in memory at several depths, written
 * to a temporary directory and loaded back, and broken or missing ones must give no bitmap.
 * Bitmaps and strings of the test's own module are loaded by number. The later tests check that
 * new surfaces start black, that copies keep their own pixels, and that a fill of a whole surface
 * reads and copies as if it had been written at once, the last of them against a plain array of
 * expected colours.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/surface.h"
#include "plotra_test/canvas.h"
#include "plotra_test/temp_dir.h"

using plotra_test::Canvas;

namespace {

// BMP fields are little-endian, so the low byte goes first: 0x1234 is written as 34 12.
void put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// A BMP file of the given depth. values hold palette indexes (up to 8 bits)
// or colours, top row first.
std::string makeBmp(int width, int height, int bits, const std::vector<COLORREF>& palette,
                    const std::vector<uint32_t>& values, bool topDown) {
  // Rows are padded to whole groups of 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 =
  // 3 groups, so 12 bytes.
  int stride = ((width * bits + 31) / 32) * 4;
  std::string pixels;
  for (int r = 0; r < height; ++r) {
    // values run from the top row, but a BMP stores the bottom row first unless it is marked
    // top-down. With height 2, the first stored row is then row 1.
    int row = topDown ? r : height - 1 - r;
    std::string line(static_cast<size_t>(stride), '\0');
    for (int x = 0; x < width; ++x) {
      uint32_t v = values[static_cast<size_t>(row * width + x)];
      if (bits <= 8) {
        int bit = x * bits;
        // Pixels are packed from the high bits down. At 4 bits, x = 0 is shifted by 4 and x = 1 by
        // 0, both into byte 0; the OR keeps the neighbours already there.
        line[bit / 8] = static_cast<char>(line[bit / 8] | (v << (8 - bits - bit % 8)));
      } else {
        char bgr[4] = {static_cast<char>(GetBValue(v)), static_cast<char>(GetGValue(v)),
                       static_cast<char>(GetRValue(v)), 0};
        // Copies 3 bytes for 24 bits and 4 for 32 bits, in the order blue, green, red; the fourth
        // byte is 0.
        std::memcpy(&line[static_cast<size_t>(x * bits / 8)], bgr, static_cast<size_t>(bits / 8));
      }
    }
    pixels += line;
  }
  std::string info;
  put32(info, 40);
  put32(info, static_cast<uint32_t>(width));
  // A negative height marks the rows as top-down; the cast keeps its two's complement bits.
  put32(info, static_cast<uint32_t>(topDown ? -height : height));
  put16(info, 1);
  put16(info, static_cast<uint32_t>(bits));
  put32(info, 0);
  put32(info, static_cast<uint32_t>(pixels.size()));
  put32(info, 2835);
  put32(info, 2835);
  put32(info, static_cast<uint32_t>(palette.size()));
  put32(info, 0);
  for (COLORREF c : palette) {
    info += static_cast<char>(GetBValue(c));
    info += static_cast<char>(GetGValue(c));
    info += static_cast<char>(GetRValue(c));
    // Palette entries take 4 bytes, the last one unused, so 6 colours add 24 bytes to info.
    info += '\0';
  }
  std::string file = "BM";
  // Pixels start after the 14-byte file header, the info header and the palette: 14 + 40 + 24 = 78
  // with 6 colours.
  uint32_t offset = 14 + static_cast<uint32_t>(info.size());
  put32(file, offset + static_cast<uint32_t>(pixels.size()));
  put32(file, 0);
  put32(file, offset);
  return file + info + pixels;
}

// Reads row by row from the top, the same order as the values given to makeBmp, so the two lists
// compare directly. The bitmap must have a surface, as the pointer is used unchecked.
std::vector<COLORREF> pixelsOf(HBITMAP bitmap) {
  std::vector<COLORREF> out;
  platform::CSurface* s = platform::surfaceOf(bitmap);
  for (int y = 0; y < s->height(); ++y)
    for (int x = 0; x < s->width(); ++x) out.push_back(s->pixel(x, y));
  return out;
}

}  // namespace

TEST(Bitmaps, BmpFilesOfEveryDepthAndRowOrderDecode) {
  plotra_test::TempDir dir;
  // Six different colours fill the 3 by 2 image, so swapped rows or mirrored pixels would show.
  // 0x123456 has three unequal channels, which also reveals a wrong channel order.
  const std::vector<COLORREF> colours = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                         RGB(255, 255, 255), RGB(0, 0, 0), 0x123456};
  for (int bits : {1, 4, 8, 24, 32})
    for (bool topDown : {false, true}) {
      std::vector<COLORREF> palette, expected;
      std::vector<uint32_t> values;
      for (uint32_t i = 0; i < 6; ++i) {
        if (bits == 1) {
          // One bit has room for two palette entries only, so the pixels alternate: 0, 1, 0 in the
          // top row and 1, 0, 1 below.
          uint32_t index = i % 2;
          values.push_back(index);
          expected.push_back(index ? 0xFFFFFF : 0x123456);
        } else {
          // Up to 8 bits the value is an index into colours, which serves as the palette; above
          // that it is the colour itself. Either way the expected pixel is the same.
          values.push_back(bits <= 8 ? i : colours[i]);
          expected.push_back(colours[i]);
        }
      }
      if (bits == 1) palette = {0x123456, 0xFFFFFF};
      if (bits == 4 || bits == 8) palette = colours;
      std::string name = "b" + std::to_string(bits) + (topDown ? "t" : "u") + ".bmp";
      dir.write(name, makeBmp(3, 2, bits, palette, values, topDown));
      HBITMAP bitmap = static_cast<HBITMAP>(LoadImage(nullptr, dir.win(name).c_str(), IMAGE_BITMAP,
                                                      0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
      // Stops the test here, since the lines below use the handle.
      ASSERT_NE(bitmap, nullptr) << name;
      BITMAP info;
      GetObject(bitmap, sizeof info, &info);
      EXPECT_EQ(info.bmWidth, 3);
      EXPECT_EQ(info.bmHeight, 2);
      EXPECT_EQ(pixelsOf(bitmap), expected) << name;
      DeleteObject(bitmap);
    }
}

TEST(Bitmaps, BadBytesAndMissingFilesGiveNoBitmap) {
  plotra_test::TempDir dir;
  // 4 pixels of 24 bits make 12 bytes a row without padding, so the file has 14 + 40 + 48 = 102
  // bytes. The cut by 5 leaves a valid header with 7 bytes of the last row; the cut to 30 ends
  // inside the info header.
  std::string good = makeBmp(4, 4, 24, {}, std::vector<uint32_t>(16, 0x808080), false);
  const std::string cases[] = {"", "BM", "not a bitmap at all, just text",
                               good.substr(0, good.size() - 5),  // pixel rows cut short
                               good.substr(0, 30)};
  int i = 0;
  for (const std::string& bytes : cases) {
    std::string name = "bad" + std::to_string(i++) + ".bmp";
    dir.write(name, bytes);
    EXPECT_EQ(LoadImage(nullptr, dir.win(name).c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE),
              nullptr)
        << name;
  }
  EXPECT_EQ(LoadImage(nullptr, dir.win("missing.bmp").c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE),
            nullptr);
}

TEST(Bitmaps, ResourcesCompiledIntoTheModuleLoadByNumber) {
  HINSTANCE module = plotraThisModule();
  ASSERT_NE(module, nullptr);
  HBITMAP bitmap = LoadBitmap(module, MAKEINTRESOURCE(1003));
  ASSERT_NE(bitmap, nullptr);
  BITMAP info;
  GetObject(bitmap, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 11);
  EXPECT_EQ(info.bmHeight, 12);
  EXPECT_EQ(info.bmBitsPixel, 4);
  platform::CSurface* s = platform::surfaceOf(bitmap);
  // Opposite corners and a middle pixel have different colours, so a flipped image or one with
  // shifted rows would not pass.
  EXPECT_EQ(s->pixel(0, 0), RGB(255, 0, 0));
  EXPECT_EQ(s->pixel(5, 5), 0u);
  EXPECT_EQ(s->pixel(10, 11), 0xFFFFFFu);
  DeleteObject(bitmap);
  // The module exists but has no such number; the next line has the number without its module.
  EXPECT_EQ(LoadBitmap(module, MAKEINTRESOURCE(9999)), nullptr);
  EXPECT_EQ(LoadBitmap(nullptr, MAKEINTRESOURCE(1003)), nullptr);
}

TEST(Bitmaps, StringsOfAModuleLoadByNumberCutToTheBuffer) {
  HINSTANCE module = plotraThisModule();
  platform::registerStringResource(module, 100, "Corvexa");
  char buffer[8] = "xxxxxxx";
  // The 7 characters and the terminator fill the 8 bytes exactly. The result counts characters
  // without the terminator.
  EXPECT_EQ(LoadString(module, 100, buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "Corvexa");
  // A size of 4 leaves room for 3 characters, as the terminator is kept even when the text is cut.
  EXPECT_EQ(LoadString(module, 100, buffer, 4), 3);
  EXPECT_STREQ(buffer, "Cor");
  // Another module, or a number the module has not, gives nothing.
  EXPECT_EQ(LoadString(module, 101, buffer, sizeof buffer), 0);
  // A failed load is expected to empty the buffer, so the text of the call before does not remain.
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(LoadString(nullptr, 100, buffer, sizeof buffer), 0);
}

TEST(Bitmaps, ANewBitmapIsBlackWhateverADroppedOneHeld) {
  // Window-sized stores are handed on from dropped surfaces to new ones;
  // none may show what the old one held, nor share pixels with a copy.
  for (int round = 0; round < 3; ++round) {
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 640, 480);
    platform::CSurface* surface = platform::surfaceOf(bitmap);
    ASSERT_NE(surface, nullptr);
    // Steps of 7 and 5 sample 69 by 128 pixels over the whole surface instead of reading each one.
    for (int y = 0; y < 480; y += 7)
      for (int x = 0; x < 640; x += 5) EXPECT_EQ(surface->pixel(x, y), 0u) << x << "," << y;
    surface->fill(RGB(200, 10, 10));
    // The copy is made after the fill and before setPixel, so it must keep the fill colour at 3, 4
    // when the original changes.
    platform::CSurface copy = *surface;
    surface->setPixel(3, 4, RGB(1, 2, 3));
    EXPECT_EQ(copy.pixel(3, 4), RGB(200, 10, 10));
    copy.resize(700, 500, RGB(0, 0, 9));
    // Checks the last pixel of the old 640 by 480 area, which resizing keeps, and then the last of
    // the new area, which takes the given colour.
    EXPECT_EQ(copy.pixel(639, 479), RGB(200, 10, 10));
    EXPECT_EQ(copy.pixel(699, 499), RGB(0, 0, 9));
    DeleteObject(bitmap);
  }
}

TEST(Bitmaps, AWholeFillReadsWritesCopiesAndResizesAsPixels) {
  // A fill of the whole surface is noted and written later: whatever comes
  // next sees every pixel in the colour.
  Canvas canvas(300, 260, RGB(0, 0, 0));
  RECT all{0, 0, 300, 260};
  HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
  FillRect(canvas.dc(), &all, green);
  DeleteObject(green);
  platform::CSurface& surface = *platform::surfaceOf(canvas.bitmap());
  // Copied while the green fill is the latest drawing; the pixel set next must not appear in it.
  const platform::CSurface before = surface;
  SetPixel(canvas.dc(), 10, 20, RGB(1, 2, 3));
  Canvas copy(40, 30, RGB(0, 0, 255));
  // Target 5, 5 takes source 0, 10, so the pixel set at 10, 20 lands on 15, 15. The copy covers
  // columns 5 to 34 and rows 5 to 24, which makes 34, 24 its last pixel and 35, 25 the first
  // outside.
  BitBlt(copy.dc(), 5, 5, 30, 20, canvas.dc(), 0, 10, SRCCOPY);
  EXPECT_EQ(copy.at(15, 15), RGB(1, 2, 3));
  EXPECT_EQ(copy.at(5, 5), RGB(0, 200, 0));
  EXPECT_EQ(copy.at(34, 24), RGB(0, 200, 0));
  EXPECT_EQ(copy.at(35, 25), RGB(0, 0, 255));
  EXPECT_EQ(surface.pixel(10, 20), RGB(1, 2, 3));
  EXPECT_EQ(surface.pixel(11, 20), RGB(0, 200, 0));
  // row and pixel are separate ways to read, so both are tried, here on the last pixel of the last
  // row.
  EXPECT_EQ(surface.row(259)[299], RGB(0, 200, 0));
  EXPECT_EQ(before.pixel(10, 20), RGB(0, 200, 0));
  EXPECT_EQ(before.row(20)[10], RGB(0, 200, 0));
  platform::CSurface grown = before;
  grown.resize(310, 270, RGB(9, 9, 9));
  // The last pixel of the old area keeps the fill, while row 265 lies in the added part and has
  // the resize colour.
  EXPECT_EQ(grown.pixel(299, 259), RGB(0, 200, 0));
  EXPECT_EQ(grown.row(265)[5], RGB(9, 9, 9));
  // A fill that leaves a clipped part out writes only the rest.
  HRGN part = CreateRectRgn(0, 0, 150, 260);
  SelectClipRgn(canvas.dc(), part);
  // SelectClipRgn works on a copy of the region, so the handle may be deleted before the clipped
  // fill. The right edge is exclusive: column 149 turns red and 150 stays green.
  DeleteObject(part);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(canvas.dc(), &all, red);
  DeleteObject(red);
  EXPECT_EQ(surface.pixel(149, 100), RGB(255, 0, 0));
  EXPECT_EQ(surface.pixel(150, 100), RGB(0, 200, 0));
  // A band drawn into rows that hold only a noted fill: the fill is written
  // on both sides of it, to the rows' ends.
  SelectClipRgn(canvas.dc(), nullptr);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
  FillRect(canvas.dc(), &all, blue);
  DeleteObject(blue);
  HBRUSH yellow = CreateSolidBrush(RGB(250, 250, 0));
  const RECT band{100, 40, 180, 43};
  FillRect(canvas.dc(), &band, yellow);
  DeleteObject(yellow);
  // The band covers columns 100 to 179 and rows 40 to 42. These are the pixels next to its edges
  // and at the ends of the row; rows 39 and 43 are checked below.
  for (int x : {0, 99, 180, 299}) EXPECT_EQ(surface.row(41)[x], RGB(0, 0, 200)) << x;
  for (int x : {100, 179}) EXPECT_EQ(surface.row(41)[x], RGB(250, 250, 0)) << x;
  EXPECT_EQ(surface.row(39)[150], RGB(0, 0, 200));
  EXPECT_EQ(surface.row(43)[150], RGB(0, 0, 200));
}

TEST(Bitmaps, PiecesDrawnIntoFilledRowsReadAndCopyAsOnAWrittenSurface) {
  // Rows of a whole fill are written only where they are drawn on; whatever
  // order and places the pieces come in, the pixels read, and copy to other
  // surfaces, as if every row had been written whole.
  constexpr int kWidth = 700;
  constexpr int kRows = 120;
  constexpr COLORREF kFill = RGB(240, 240, 250);
  uint32_t seed = 12345;
  // A fixed seed gives the same pieces on each run, so a failure can be repeated. The unsigned
  // product wraps as intended, and the shift drops the low bits, which vary least in such a
  // generator.
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % bound;
  };
  Canvas canvas(kWidth, kRows, kFill);
  // Holds the expected colours, changed alongside each drawing call. Both must get the same
  // pieces, or matches reports a difference.
  std::vector<std::vector<COLORREF>> model(kRows, std::vector<COLORREF>(kWidth, kFill));
  for (int y = 0; y < kRows; ++y) {
    // 0 to 8 pieces a row, so some rows can keep nothing but the fill.
    const int pieces = static_cast<int>(next(9));
    for (int p = 0; p < pieces; ++p) {
      // Blue is the piece's number, so overlapping pieces of a row always differ. Red and green
      // stay below 200 and cannot equal the fill.
      const COLORREF color = RGB(next(200), next(200), p);
      const int left = static_cast<int>(next(kWidth));
      const int width = 1 + static_cast<int>(next(p % 3 == 0 ? 40 : 400));
      // Cut at the surface's edge, because the model's row ends there: left 690 with width 40
      // gives 700.
      const int right = std::min(kWidth, left + width);
      if (p % 4 == 3) {
        SetPixel(canvas.dc(), left, y, color);
        model[y][left] = color;
        continue;
      }
      HBRUSH brush = CreateSolidBrush(color);
      const RECT piece{left, y, right, y + 1};
      FillRect(canvas.dc(), &piece, brush);
      DeleteObject(brush);
      std::fill(model[y].begin() + left, model[y].begin() + right, color);
    }
  }
  const auto matches = [&](const Canvas& copy, int dx) {
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const int from = x - dx;
        // Columns the copy did not reach are compared with themselves and so pass unchecked; only
        // the copied part is tested. Moved by 37 these are columns 0 to 36, moved by -150 columns
        // 550 to 699.
        const COLORREF expected = from >= 0 && from < kWidth ? model[y][from] : copy.at(x, y);
        if (copy.at(x, y) != expected) return ::testing::AssertionFailure() << x << "," << y;
      }
    return ::testing::AssertionSuccess();
  };
  EXPECT_TRUE(matches(canvas, 0));
  // Copies onto surfaces of the same fill and of another, whole and moved.
  for (COLORREF fill : {kFill, RGB(0, 0, 0)}) {
    for (int dx : {0, 37, -150}) {
      Canvas copy(kWidth, kRows, fill);
      // Some rows of the target written before, in part or whole.
      HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
      for (int y = 0; y < kRows; y += 3) {
        // Places a bar in every third row, starting further right each time: even rows get 50
        // columns, such as 78 to 127 in row 6, and odd rows run to the end, such as 39 to 699 in
        // row 3. The colour 9, 9, 9 cannot occur in the model, as blue there is at most 7 or the
        // fill's 250, so a bar left standing after the copy would show.
        const RECT before{(y * 13) % kWidth, y, std::min(kWidth, (y * 13) % kWidth + (y % 2 == 0 ? 50 : kWidth)), y + 1};
        FillRect(copy.dc(), &before, brush);
      }
      DeleteObject(brush);
      BitBlt(copy.dc(), dx, 0, kWidth, kRows, canvas.dc(), 0, 0, SRCCOPY);
      EXPECT_TRUE(matches(copy, dx)) << "fill " << fill << ", moved by " << dx;
    }
  }
}
