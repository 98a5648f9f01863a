#include "host/painter.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "host/gdi_scope.h"

using host_drawing::CScopedSelect;
using host_drawing::scopedBrush;
using host_drawing::scopedPen;
using host_drawing::scopedStock;

const char* const kShadingModeNames[5] = {"None", "Down Darken", "Right Darken",
                                          "Down Brighten", "Right Brighten"};

COLORREF blendColors(COLORREF a, COLORREF b) {
  return RGB((GetRValue(a) + GetRValue(b)) / 2, (GetGValue(a) + GetGValue(b)) / 2,
             (GetBValue(a) + GetBValue(b)) / 2);
}

double contrastRatio(COLORREF a, COLORREF b) {
  auto luminance = [](COLORREF c) {
    auto channel = [](int value) {
      const double v = value / 255.0;
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

COLORREF readableOn(COLORREF ink, COLORREF background, double floor, double target) {
  ink &= 0xFFFFFF;
  if (contrastRatio(ink, background) >= floor) return ink;
  // Towards whichever end lies further from the background.
  const COLORREF end = contrastRatio(0xFFFFFF, background) >= contrastRatio(0x000000, background) ? 0xFFFFFF : 0x000000;
  auto mix = [&](int step) {
    auto channel = [&](int from, int to) { return from + (to - from) * step / 16; };
    return RGB(channel(GetRValue(ink), GetRValue(end)), channel(GetGValue(ink), GetGValue(end)),
               channel(GetBValue(ink), GetBValue(end)));
  };
  for (int step = 1; step < 16; ++step)
    if (contrastRatio(mix(step), background) >= target) return mix(step);
  return end;
}

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// Gradient steps: every channel as many steps darker (held at 0) or
// brighter (held at 255).
COLORREF stepColor(COLORREF color, bool brighten, int steps) {
  auto step = [brighten, steps](int channel) {
    return brighten ? std::min(channel + steps, 255) : std::max(channel - steps, 0);
  };
  return RGB(step(GetRValue(color)), step(GetGValue(color)), step(GetBValue(color)));
}

}  // namespace

CPainter::CPainter(HDC dc, int shadingMode, COLORREF background)
    : dc_(dc), shadingMode_(shadingMode), background_(background) {
  // The depth decides only whether to shade, so it is read only when shading
  // is asked for; a failure leaves it 0 and the painter draws flat.
  if (shadingMode_ > 0) {
    int bits = GetDeviceCaps(dc_, BITSPIXEL);
    bitsPerPixel_ = bits > 0 ? bits : 0;
  }
  GetClipBox(dc_, &clipBox_);
}

struct CPainter::SBandBrushes {
  std::unordered_map<COLORREF, HBRUSH> brushes;
  void clear() {
    for (const auto& kept : brushes) DeleteObject(kept.second);
    brushes.clear();
  }
  ~SBandBrushes() { clear(); }
};

HBRUSH CPainter::bandBrush(COLORREF color) {
  if (!bandBrushes_) bandBrushes_ = std::make_shared<SBandBrushes>();
  std::unordered_map<COLORREF, HBRUSH>& brushes = bandBrushes_->brushes;
  const auto kept = brushes.find(color);
  if (kept != brushes.end()) return kept->second;
  // A diagram's colours' worth; a painter of more colours starts over.
  if (brushes.size() >= 512) bandBrushes_->clear();
  HBRUSH brush = CreateSolidBrush(color);
  brushes.emplace(color, brush);
  return brush;
}

bool CPainter::shading() const { return shadingMode_ > 0 && bitsPerPixel_ >= 16; }

bool CPainter::culled(int left, int top, int width, int height) const {
  return left + width < clipBox_.left || left > clipBox_.right || top + height < clipBox_.top ||
         top > clipBox_.bottom;
}

void CPainter::drawLine(int x1, int y1, int x2, int y2) {
  MoveToEx(dc_, x1, y1, nullptr);
  LineTo(dc_, x2, y2);
}

void CPainter::drawStyledLine(int x1, int y1, int x2, int y2, COLORREF color, int width,
                              int penStyle) {
  auto pen = scopedPen(dc_, penStyle, width, color);
  drawLine(x1, y1, x2, y2);
}

void CPainter::drawArrowHead(int x, int y, int direction, int s, bool filled) {
  POINT first, second;
  switch (direction) {
    case 0:  // up
      first = {x - s, y + s};
      second = {x + s, y + s};
      break;
    case 1:  // down
      first = {x + s, y - s};
      second = {x - s, y - s};
      break;
    case 2:  // left
      first = {x + s, y - s};
      second = {x + s, y + s};
      break;
    default:  // right
      first = {x - s, y - s};
      second = {x - s, y + s};
      break;
  }
  POINT tip{x, y};
  if (filled) {
    POINT points[3] = {first, tip, second};
    Polygon(dc_, points, 3);
  } else {
    // The tip is repeated so that the second corner, the end of a segment, is
    // drawn too.
    POINT points[4] = {first, tip, second, tip};
    Polyline(dc_, points, 4);
  }
}

void CPainter::drawHollow(COLORREF color, int penWidth, int penStyle, int left, int top, int right,
                          int bottom, int cornerWidth, int cornerHeight) {
  auto pen = scopedPen(dc_, penStyle, penWidth, color);
  SelectObject(dc_, GetStockObject(NULL_BRUSH));
  if (cornerWidth > 0 || cornerHeight > 0)
    RoundRect(dc_, left, top, right, bottom, cornerWidth, cornerHeight);
  else
    Rectangle(dc_, left, top, right, bottom);
}

void CPainter::drawFrame(int left, int top, int width, int height, COLORREF color, int penWidth) {
  if (culled(left, top, width, height)) return;
  drawHollow(color, penWidth, PS_SOLID, left, top, left + width, top + height, 0, 0);
}

void CPainter::drawRoundFrame(int left, int top, int width, int height, COLORREF color,
                              int penWidth, int corner) {
  if (culled(left, top, width, height)) return;
  int cornerWidth = corner != 0 ? corner : width / 2;
  int cornerHeight = corner != 0 ? corner : height / 2;
  drawHollow(color, penWidth, PS_SOLID, left, top, left + width, top + height, cornerWidth,
             cornerHeight);
}

void CPainter::fillGradient(int left, int top, int width, int height, COLORREF color) {
  if (culled(left, top, width, height)) return;
  int right = left + width;
  int bottom = top + height;
  if (!shading()) {
    auto pen = scopedPen(dc_, PS_SOLID, kPenWidth, color);
    auto brush = scopedBrush(dc_, color);
    Rectangle(dc_, left, top, right, bottom);
    return;
  }
  // Line k takes the colour (k * steps / lines) + 1 steps from the fill's, so
  // the last line of a darkening fill is a full 30 steps darker. Only the
  // lines inside the clip box are drawn, so that a box much larger than the
  // window costs no more than the window.
  const bool brighten = shadingMode_ >= 3;
  const int steps = brighten ? 20 : 30;
  const bool rows = shadingMode_ % 2 == 1;
  const int lines = rows ? height : width;
  if (lines <= 0) return;
  const int origin = rows ? top : left;
  const int first = std::max(0, static_cast<int>(rows ? clipBox_.top : clipBox_.left) - origin);
  const int end = std::min(lines, static_cast<int>(rows ? clipBox_.bottom : clipBox_.right) - origin);
  auto stepped = [&](int index) {
    return stepColor(color, brighten, index + 1);
  };
  if (first < end && width > 0 && height > 0 && GetROP2(dc_) == R2_COPYPEN) {
    // Lines of one colour side by side are one rectangle of the same pixels.
    for (int i = first; i < end;) {
      const int index = (i * steps) / lines;
      // The first line of the next colour.
      const int next = std::min(end, static_cast<int>(((index + 1LL) * lines + steps - 1) / steps));
      const RECT band = rows ? RECT{left, top + i, right, top + next} : RECT{left + i, top, left + next, bottom};
      FillRect(dc_, &band, bandBrush(stepped(index)));
      i = next;
    }
  } else if (first < end) {
    std::vector<HPEN> pens(steps, nullptr);
    auto pen = [&](int index) {
      if (pens[index] == nullptr) pens[index] = CreatePen(PS_SOLID, 1, stepped(index));
      return pens[index];
    };
    int selected = (first * steps) / lines;
    HGDIOBJ previous = SelectObject(dc_, pen(selected));
    for (int i = first; i < end; ++i) {
      const int index = (i * steps) / lines;
      if (index != selected) {
        SelectObject(dc_, pen(index));
        selected = index;
      }
      if (rows) {
        MoveToEx(dc_, left, top + i, nullptr);
        LineTo(dc_, right, top + i);
      } else {
        MoveToEx(dc_, left + i, top, nullptr);
        LineTo(dc_, left + i, bottom);
      }
    }
    SelectObject(dc_, previous);
    for (HPEN made : pens)
      if (made != nullptr) DeleteObject(made);
  }
  // The current position is left where the fill's last line ends.
  if (rows)
    MoveToEx(dc_, right, top + height - 1, nullptr);
  else
    MoveToEx(dc_, left + width - 1, bottom, nullptr);
}

void CPainter::drawBox(int left, int top, int width, int height, COLORREF fill, COLORREF border,
                       bool dotted) {
  if (culled(left, top, width, height)) return;
  fillGradient(left, top, width, height, fill);
  if (border != fill)
    drawHollow(border, kPenWidth, dotted ? PS_DOT : PS_SOLID, left, top, left + width,
               top + height, 0, 0);
}

void CPainter::drawRoundBox(int left, int top, int width, int height, COLORREF fill,
                            COLORREF border, int corner) {
  drawShadedShape({Shape::kRoundBox, left, top, width, height, corner, {}}, fill, border,
                  background_);
}

void CPainter::drawEllipse(int left, int top, int width, int height, COLORREF fill,
                           COLORREF border) {
  drawShadedShape({Shape::kEllipse, left, top, width, height, 0, {}}, fill, border, background_);
}

void CPainter::drawTriangle(int left, int top, int width, int height, COLORREF fill,
                            COLORREF border, COLORREF background, bool rightHalf) {
  int r = left + width - 1;
  int b = top + height - 1;
  std::vector<POINT> points;
  if (rightHalf)
    points = {{r, top}, {left, b}, {r, b}, {r, top}};
  else
    points = {{left, top}, {left, b}, {r, b}, {left, top}};
  drawShadedShape({Shape::kTriangle, left, top, width, height, 0, std::move(points)}, fill,
                  border, background);
}

namespace {
// A hexagon's slanted side spans this much of the box's width.
int hexagonQuarter(int width) { return width / 4; }
}  // namespace

void CPainter::drawHexagon(int left, int top, int width, int height, COLORREF fill,
                           COLORREF border) {
  int r = left + width - 1;
  int b = top + height - 1;
  int m = top + (height - 1) / 2;
  int q1 = left + hexagonQuarter(width - 1);
  int q3 = left + hexagonQuarter(3 * (width - 1));
  std::vector<POINT> points = {{left, m}, {q1, top}, {q3, top}, {r, m},
                               {q3, b},   {q1, b},   {left, m}};
  drawShadedShape({Shape::kHexagon, left, top, width, height, 0, std::move(points)}, fill, border,
                  background_);
}

int CPainter::hexagonTextInset(int boxWidth, int boxHeight, int textHeight) {
  if (boxHeight / 2 == 0) return 0;
  const double slope = static_cast<double>(hexagonQuarter(boxWidth)) / static_cast<double>(boxHeight / 2);
  return static_cast<int>(std::trunc(slope * (textHeight / 2)));
}

void CPainter::drawDiamond(int left, int top, int width, int height, COLORREF color) {
  // Unlike the triangle and the hexagon, the diamond reaches the box's right
  // and bottom edges.
  int mx = left + width / 2;
  int my = top + height / 2;
  std::vector<POINT> points = {
      {mx, top}, {left + width, my}, {mx, top + height}, {left, my}, {mx, top}};
  // It has no border colour of its own: flat, its pen is the mask colour;
  // shaded, no outline is drawn.
  drawShadedShape({Shape::kDiamond, left, top, width, height, 0, std::move(points)}, color,
                  kShadingMaskColor, background_);
}

void CPainter::drawShape(const ShapeSpec& spec, bool outlineOnly) {
  int right = spec.left + spec.width;
  int bottom = spec.top + spec.height;
  int count = static_cast<int>(spec.points.size());
  switch (spec.shape) {
    case Shape::kRoundBox:
      RoundRect(dc_, spec.left, spec.top, right, bottom, spec.corner, spec.corner);
      break;
    case Shape::kEllipse:
      Ellipse(dc_, spec.left, spec.top, right, bottom);
      break;
    default:
      // The polygon shapes' outlines are closed polylines of their corners.
      if (outlineOnly)
        Polyline(dc_, spec.points.data(), count);
      else
        Polygon(dc_, spec.points.data(), count);
      break;
  }
}

void CPainter::drawShadedShape(const ShapeSpec& spec, COLORREF fill, COLORREF border,
                               COLORREF shadeBackground) {
  if (culled(spec.left, spec.top, spec.width, spec.height)) return;
  if (!shading()) {
    auto pen = scopedPen(dc_, PS_SOLID, 1, border);
    auto brush = scopedBrush(dc_, fill);
    drawShape(spec, false);
    return;
  }
  // The shape is drawn in the mask colour on white, then the gradient is laid
  // over it with raster operations, so that only the shape takes the colour.
  host_drawing::fillSolidRect(dc_, spec.left, spec.top, spec.left + spec.width,
                              spec.top + spec.height, kWhite);
  {
    auto pen = scopedPen(dc_, PS_SOLID, 1, kShadingMaskColor);
    auto brush = scopedBrush(dc_, kShadingMaskColor);
    drawShape(spec, false);
  }
  shadeShapeOver(spec.left, spec.top, spec.width, spec.height, fill, shadeBackground);
  if (border != fill && spec.shape != Shape::kDiamond) {
    auto pen = scopedPen(dc_, PS_SOLID, 1, border);
    SelectObject(dc_, GetStockObject(NULL_BRUSH));
    drawShape(spec, true);
  }
}

void CPainter::drawDomeMarker(int left, int top, int width, int height, COLORREF color1,
                              COLORREF color2, bool lowerHalf) {
  if (culled(left, top, width, height)) return;
  int right = left + width;
  int bottom = top + height;
  auto pen = scopedStock(dc_, NULL_PEN);
  {
    auto brush = scopedBrush(dc_, color1);
    Ellipse(dc_, left + 2, top, right - 2, top + height / 2 + 1);
  }
  if (lowerHalf) {
    auto brush = scopedBrush(dc_, color2);
    Rectangle(dc_, left + 2, top + height / 2, right - 2, bottom);
  }
}

void CPainter::drawCircleMarker(int left, int top, int width, int height, COLORREF penColor,
                                COLORREF fillColor, bool inner) {
  if (culled(left, top, width, height)) return;
  int right = left + width;
  int bottom = top + height;
  auto pen = scopedPen(dc_, PS_SOLID, 1, penColor);
  SelectObject(dc_, GetStockObject(NULL_BRUSH));
  RoundRect(dc_, left, top, right, bottom, width / 2, height / 2);
  if (inner) {
    auto brush = scopedBrush(dc_, fillColor);
    Ellipse(dc_, left + 2, top + 2, right - 2, bottom - 2);
  }
}

void CPainter::shadeShape(int left, int top, int width, int height, COLORREF color) {
  shadeShapeOver(left, top, width, height, color, background_);
}

void CPainter::shadeShapeOver(int left, int top, int width, int height, COLORREF color,
                              COLORREF background) {
  // Only the part of the box inside the clip box is worked on, so that a large
  // box costs no more than what shows of it; the gradient is still laid out
  // over the whole box.
  const int visibleLeft = std::max(left, static_cast<int>(clipBox_.left));
  const int visibleTop = std::max(top, static_cast<int>(clipBox_.top));
  const int visibleWidth = std::min(left + width, static_cast<int>(clipBox_.right)) - visibleLeft;
  const int visibleHeight = std::min(top + height, static_cast<int>(clipBox_.bottom)) - visibleTop;
  if (visibleWidth <= 0 || visibleHeight <= 0) return;
  const int offsetX = visibleLeft - left;
  const int offsetY = visibleTop - top;

  // G: the gradient, ORed with the box so that it is white outside the shape
  // and keeps the gradient (blue's lowest bit set) inside it. B: the colour
  // around the shape.
  host_drawing::CScratchBuffer gradient(dc_, visibleWidth, visibleHeight);
  host_drawing::CScratchBuffer around(dc_, visibleWidth, visibleHeight);
  if (!gradient.ready() || !around.ready()) return;
  SetWindowOrgEx(gradient.dc(), offsetX, offsetY, nullptr);
  {
    CPainter gradientPainter(gradient.dc(), shadingMode_, kWhite);
    gradientPainter.fillGradient(0, 0, width, height, color);
  }
  BitBlt(gradient.dc(), offsetX, offsetY, visibleWidth, visibleHeight, dc_, visibleLeft,
         visibleTop, SRCPAINT);
  host_drawing::fillSolidRect(around.dc(), 0, 0, visibleWidth, visibleHeight, background);

  // White outside the shape inverts to black, takes B and survives the AND
  // with white G; the mask inside inverts to nearly white and the AND leaves
  // the gradient.
  BitBlt(dc_, visibleLeft, visibleTop, visibleWidth, visibleHeight, nullptr, 0, 0, DSTINVERT);
  BitBlt(dc_, visibleLeft, visibleTop, visibleWidth, visibleHeight, around.dc(), 0, 0, SRCPAINT);
  BitBlt(dc_, visibleLeft, visibleTop, visibleWidth, visibleHeight, gradient.dc(), offsetX,
         offsetY, SRCAND);
}
