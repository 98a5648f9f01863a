// Draws every painter primitive in every shading mode onto one surface and
// writes it as PNG, for a look by eye (see --help). Rows are the shading
// modes; the window behind each row is light grey and
// the painter's background a pale yellow, so that the shaded shapes show the
// box they repaint around themselves.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "host/font_spec.h"
#include "host/painter.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/program_options.h"

namespace {

// The default file name in this text is repeated in main, and the two must stay the same.
const platform::SProgramUsage kUsage{
    "plotra_painter_gallery",
    "[PICTURE]",
    "Draws every primitive of the painter in every shading mode onto one\n"
    "picture and writes it as PICTURE (default painter_gallery.png), for a look\n"
    "by eye: a row for each shading mode, on a light grey window and the\n"
    "painter's pale yellow background.",
    {},
    "It prints the picture written. The exit code is 0, 1 when it could not be\n"
    "written and 2 for a wrong command line."};

// A cell leaves 12 pixels beside a shape 60 wide. A row of 64 holds a shape 44 high, drawn 6 below
// the row's top.
constexpr int kCell = 72;
constexpr int kRowHeight = 64;
constexpr int kLabelWidth = 110;
constexpr int kTop = 24;
constexpr COLORREF kWindow = 0xE0E0E0;
constexpr COLORREF kPainterBackground = 0xC0F0FF;
constexpr COLORREF kFill = RGB(90, 150, 230);
constexpr COLORREF kBorder = RGB(20, 40, 120);

// One column of the picture: the name is its heading, and draw gets the top-left corner of an area
// of 60 x 44 to stay within.
struct Primitive {
  const char* name;
  std::function<void(CPainter&, int x, int y)> draw;
};

// The order here is the order of the columns. A new entry needs no other change, as main takes the
// picture's width from the count.
std::vector<Primitive> primitives() {
  return {
      {"fill", [](CPainter& p, int x, int y) { p.fillGradient(x, y, 60, 44, kFill); }},
      {"box", [](CPainter& p, int x, int y) { p.drawBox(x, y, 60, 44, kFill, kBorder, false); }},
      {"dotted", [](CPainter& p, int x, int y) { p.drawBox(x, y, 60, 44, kFill, kBorder, true); }},
      {"round box", [](CPainter& p, int x, int y) { p.drawRoundBox(x, y, 60, 44, kFill, kBorder, 16); }},
      {"ellipse", [](CPainter& p, int x, int y) { p.drawEllipse(x, y, 60, 44, kFill, kBorder); }},
      {"triangle", [](CPainter& p, int x, int y) {
         // Two triangles 28 wide with a gap of 4 fill the 60 pixels; they differ in the last flag
         // alone.
         p.drawTriangle(x, y, 28, 44, kFill, kBorder, kPainterBackground, false);
         p.drawTriangle(x + 32, y, 28, 44, kFill, kBorder, kPainterBackground, true);
       }},
      {"hexagon", [](CPainter& p, int x, int y) { p.drawHexagon(x, y, 60, 44, kFill, kBorder); }},
      {"diamond", [](CPainter& p, int x, int y) { p.drawDiamond(x, y, 60, 44, kFill); }},
      {"markers", [](CPainter& p, int x, int y) {
         // Each marker is drawn with its flag on at the left and off 20 pixels to the right. The
         // second row starts 24 lower, so the lower frame ends exactly at 60 x 44.
         p.drawDomeMarker(x, y, 16, 20, RGB(230, 120, 0), RGB(0, 140, 60), true);
         p.drawDomeMarker(x + 20, y, 16, 20, RGB(230, 120, 0), RGB(0, 140, 60), false);
         p.drawCircleMarker(x, y + 24, 16, 16, kBorder, RGB(230, 120, 0), true);
         p.drawCircleMarker(x + 20, y + 24, 16, 16, kBorder, RGB(230, 120, 0), false);
         p.drawFrame(x + 40, y, 20, 20, kBorder, 1);
         p.drawRoundFrame(x + 40, y + 24, 20, 20, kBorder, 2, 0);
       }},
      {"lines", [](CPainter& p, int x, int y) {
         p.drawLine(x, y + 2, x + 60, y + 2);
         p.drawStyledLine(x, y + 8, x + 60, y + 8, kBorder, 1, PS_DOT);
         p.drawStyledLine(x, y + 15, x + 60, y + 15, RGB(200, 0, 0), 3, PS_SOLID);
         // One arrow head for each direction value from 0 to 3.
         p.drawArrowHead(x + 8, y + 24, 0, 5, true);
         p.drawArrowHead(x + 22, y + 34, 1, 5, true);
         p.drawArrowHead(x + 34, y + 30, 2, 5, false);
         p.drawArrowHead(x + 54, y + 30, 3, 5, false);
       }},
  };
}

}  // namespace

int main(int argc, char** argv) {
  platform::CProgramArguments arguments;
  // A value here is the exit code of a run that ends with its command line; otherwise the
  // arguments are filled in and drawing goes on.
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) return *end;
  if (arguments.operands().size() > 1) return platform::usageError(kUsage.name, "takes one PICTURE at most");
  const std::string output = arguments.operands().empty() ? "painter_gallery.png" : arguments.operands().front();
  const auto all = primitives();
  // Ten primitives give 110 + 10 * 72 + 8 = 838 pixels.
  const int width = kLabelWidth + static_cast<int>(all.size()) * kCell + 8;
  // The 5 is the number of shading modes drawn by the loop below and has to change with it; the
  // height is 24 + 5 * 64 + 8 = 352.
  const int height = kTop + 5 * kRowHeight + 8;

  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  // Kept to be put back at the end, because a bitmap cannot be deleted while a DC has it selected.
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HBRUSH window = CreateSolidBrush(kWindow);
  RECT area{0, 0, width, height};
  FillRect(dc, &area, window);
  DeleteObject(window);

  CFontSpec font;
  font.create("Arial", 9, false);
  // The font needs its DC before select, and it stays selected until the last row's label is
  // written.
  font.dc = dc;
  font.select();
  // Labels then leave the grey behind their letters as it is.
  SetBkMode(dc, TRANSPARENT);
  auto label = [dc](int x, int y, const std::string& text) {
    TextOut(dc, x, y, text.data(), static_cast<int>(text.size()));
  };
  for (size_t i = 0; i < all.size(); ++i) label(kLabelWidth + static_cast<int>(i) * kCell, 4, all[i].name);
  for (int mode = 0; mode <= 4; ++mode) {
    int y = kTop + mode * kRowHeight;
    label(4, y + 14, std::to_string(mode) + " " + kShadingModeNames[mode]);
    // The mode is fixed when a painter is made, so each row has its own on the shared DC.
    CPainter painter(dc, mode, kPainterBackground);
    for (size_t i = 0; i < all.size(); ++i)
      all[i].draw(painter, kLabelWidth + static_cast<int>(i) * kCell, y + 6);
  }
  font.unselect();

  // Must run while the bitmap is still selected. The result is kept, so that the GDI objects are
  // released on failure as well.
  bool written = platform::writePng(dc, platform::toWindowsPath(output));
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  if (!written) return platform::programError(kUsage.name, "cannot write " + output);
  std::printf("%s\n", output.c_str());
  return platform::finishOutput(kUsage.name, 0);
}
