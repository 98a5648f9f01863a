// Draws the item bitmaps of the catalogue that this system installs (the
// Builder folder of content/) as BMP files: for each item a tile with a
// keyword and a hint, in the colours of its category's tab, and the same tile
// at twice the size as the item's big image. See --help.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bmp_file.h"
#include "host/font_spec.h"
#include "host/gdi_scope.h"
#include "host/magic_builder_view.h"
#include "platform/gdi.h"
#include "platform/program_options.h"
#include "platform/surface.h"

namespace {

// Draws tiles from a fixed table and saves them as BMP files. For each entry main() calls
// drawTile() at scale 1 and 2; that paints frame, ground and two centred lines of text into a
// memory bitmap, reads the pixels back and hands them to the BMP encoder. Measures are given for
// scale 1 and multiplied, so the big tile is drawn anew and not stretched. The first file that
// cannot be written ends the run.
const platform::SProgramUsage kUsage{
    "plotra_builder_images",
    "FOLDER",
    "Draws the item bitmaps of the catalogue this system installs as BMP files\n"
    "into FOLDER (content/Builder/images): for each item a tile with a keyword\n"
    "and a hint in the colours of its category's tab, and the same tile at twice\n"
    "the size as the item's big image.",
    {},
    "The exit code is 0, 1 when a file could not be written and 2 for a wrong\n"
    "command line."};

// file is the name without its ending, and category is an index into the view's kTabColors, so it
// must stay within that array.
struct STile {
  const char* file;
  const char* title;
  const char* hint;
  int category;
};

const STile kTiles[] = {
    {"for", "for", "counter", 0},
    {"range_for", "for :", "range", 0},
    {"while", "while", "loop", 0},
    {"do_while", "do", "while", 0},
    {"if", "if", "block", 0},
    {"if_else", "if else", "branch", 0},
    {"switch", "switch", "cases", 0},
    {"try_catch", "try", "catch", 0},
    {"iterator_loop", "iterator", "loop", 0},
    {"namespace", "namespace", "scope", 0},
    {"include_guard", "#ifndef", "guard", 0},
    {"main", "main", "program", 0},
    {"enum", "enum", "values", 0},
    {"struct", "struct", "fields", 0},
    {"empty_class", "class", "empty", 1},
    {"base_class", "base", "virtual ~", 1},
    {"value_class", "value", "copy ==", 1},
    {"number_class", "number", "+ - * /", 1},
    {"iterator_class", "iterator", "++ * ->", 1},
    {"container_class", "container", "[ ]", 1},
    {"pointer_class", "pointer", "* ->", 1},
    {"functor_class", "functor", "( )", 1},
    {"stream_class", "stream", "<< >>", 1},
};

constexpr int kWidth = 84;
constexpr int kHeight = 48;
constexpr COLORREF kTitleColor = 0x302820;
constexpr COLORREF kHintColor = 0x605850;

// Blends the colour with white, percent being the colour's share. At 12 a channel of 0 becomes 255
// * 88 / 100 = 224, and one of 255 stays 255.
COLORREF mix(COLORREF color, int percent) {
  auto channel = [&](int value) { return (value * percent + 255 * (100 - percent)) / 100; };
  return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

void fill(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
  host_drawing::fillRect(dc, RECT{left, top, right, bottom}, color);
}

// Text centred across the tile at y, in the largest of the sizes that fits.
void centredText(HDC dc, const std::string& text, int y, int width, int scale, bool bold, int largestPoints,
                 COLORREF color) {
  // Goes down one point at a time until the text fits. At 6 points it is drawn even if it is too
  // wide, so some text always appears.
  for (int points = largestPoints; points >= 6; --points) {
    const host_drawing::CScopedSelect font(dc, createPointFont("Tahoma", points * 10 * scale, bold ? 800 : 0), true);
    const SIZE size = host_drawing::textExtentOf(dc, text);
    // Leaves 4 pixels free on either side at scale 1, which gives the text 76 of the 84.
    if (size.cx <= width - 8 * scale || points == 6) {
      SetTextColor(dc, color);
      // y is the middle of the line, so half the text height is taken off.
      TextOut(dc, (width - size.cx) / 2, y - size.cy / 2, text.data(), static_cast<int>(text.size()));
      return;
    }
  }
}

std::string drawTile(const STile& tile, int scale) {
  const int width = kWidth * scale;
  const int height = kHeight * scale;
  const COLORREF color = CMagicBuilderView::kTabColors[tile.category];
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  fill(dc, 0, 0, width, height, color);
  // The light ground leaves the tab's colour showing as a band of 5 pixels at the top and a frame
  // of 1 pixel elsewhere. At scale 2 it runs from (2, 10) to (166, 94).
  fill(dc, scale, 5 * scale, width - scale, height - scale, mix(color, 12));
  SetBkMode(dc, TRANSPARENT);
  centredText(dc, tile.title, 20 * scale, width, scale, true, 11, kTitleColor);
  centredText(dc, tile.hint, 37 * scale, width, scale, false, 8, kHintColor);

  std::vector<COLORREF> pixels;
  const platform::CSurface* surface = platform::surfaceOf(bitmap);
  // Top row first and left to right, the order encodeBmp() expects. The pixels are copied before
  // the bitmap is deleted.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(surface->pixel(x, y));
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return builder_bmp::encodeBmp(width, height, pixels);
}

}  // namespace

int main(int argc, char** argv) {
  platform::CProgramArguments arguments;
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) return *end;
  if (arguments.operands().size() != 1) return platform::usageError(kUsage.name, "needs one FOLDER");
  const std::filesystem::path folder = arguments.operands().front();
  std::error_code failure;
  // A failure here is not checked; it shows when the first file below cannot be opened.
  std::filesystem::create_directories(folder, failure);
  for (const STile& tile : kTiles) {
    for (int scale : {1, 2}) {
      const std::filesystem::path path = folder / (std::string(tile.file) + (scale == 1 ? ".bmp" : "_big.bmp"));
      // Binary mode keeps bytes that look like line ends from being changed on Windows.
      std::ofstream out(path, std::ios::binary);
      out << drawTile(tile, scale);
      // Closed before the check, so that an error in writing out the last buffered bytes counts
      // too.
      out.close();
      if (!out) return platform::programError(kUsage.name, "cannot write " + path.string());
    }
  }
  return 0;
}
