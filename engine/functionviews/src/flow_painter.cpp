// Painting the flow chart, its details box and its hit test.
//
// The layout has decided every line, arrow head, label and shape; a paint
// draws them into a back buffer over the chart DC's clip box and copies it
// to the DC moved by the view's diagram origin, in one block, so a repaint
// does not flicker. What lies wholly outside the clip box is left out.
// Connectors come first and shapes after, so the shapes cover the line
// ends; texts come last.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/unit_text.h"
#include "functionviews/flow_chart.h"
#include "host/memory_dc.h"
#include "host/painter.h"
#include "platform/gdi.h"

namespace {

struct SBox {
  int x, y, width, height;
};
SBox boxOf(const SFlowBox& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

SIZE measure(HDC dc, const std::string& text) {
  SIZE size{0, 0};
  GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
  return size;
}

void writeText(HDC dc, int x, int y, const std::string& text) {
  TextOut(dc, x, y, text.data(), static_cast<int>(text.size()));
}

void writeClipped(HDC dc, int x, int y, const RECT& clip, const std::string& text) {
  ExtTextOut(dc, x, y, ETO_CLIPPED, &clip, text.data(), static_cast<UINT>(text.size()), nullptr);
}

// A font selected into a DC for one drawing step.
class CFontScope {
 public:
  CFontScope(CFontSpec& font, HDC dc) : font_(font), previousDc_(font.dc) {
    font_.dc = dc;
    font_.select();
  }
  ~CFontScope() {
    font_.unselect();
    font_.dc = previousDc_;
  }
  CFontScope(const CFontScope&) = delete;
  CFontScope& operator=(const CFontScope&) = delete;

 private:
  CFontSpec& font_;
  HDC previousDc_;
};

// The painter of one paint.
class CFlowPainter {
 public:
  CFlowPainter(HDC dc, CFlowChart& chart);
  ~CFlowPainter();
  CFlowPainter(const CFlowPainter&) = delete;
  CFlowPainter& operator=(const CFlowPainter&) = delete;

  void paint();

 private:
  bool shows(const SFlowBox& r) const {
    return r.left < clip_.right && r.right > clip_.left && r.top < clip_.bottom && r.bottom > clip_.top;
  }
  // Whether a route's lines or arrow head reach into the clip box. Most
  // routes of a tall chart lie wholly above or below it, which their rows
  // tell at once.
  bool reaches(std::span<const SFlowPoint> points, const SFlowRoute& route) const {
    return route.top < clip_.bottom && route.bottom > clip_.top &&
           shows(flowRouteBounds(points, route, metrics_.arrowSize));
  }
  void route(const SFlowRoute& route);
  void label(const SFlowLabel& label);
  void shape(const SFlowShape& shape);
  void text(const SFlowShape& shape);
  void singleLine(const std::string& text, CFontSpec& font, COLORREF color, const SBox& box, bool hexagon);
  void lineList(const std::vector<std::string>& lines, CFontSpec& font, COLORREF color, const SBox& box);

  HDC dc_;
  CFlowChart& chart_;
  SFlowStyle& style_;
  SFlowRatioStyle& ratio_;
  SFlowMetrics metrics_;
  CPainter painter_;
  int penWidth_ = 1;
  HPEN pens_[6];  // by FlowLineKind
  RECT clip_{0, 0, 0, 0};
  HGDIOBJ oldPen_;
  SColorSet startEndColors_, processingColors_, conditionColors_, switchColors_, caseColors_, loopColors_;
};

CFlowPainter::CFlowPainter(HDC dc, CFlowChart& chart)
    : dc_(dc),
      chart_(chart),
      style_(*chart.style),
      ratio_(*chart.ratioStyle),
      metrics_(*chart.ratioStyle),
      painter_(dc, chart.style->HighColorShading, chart.style->BackGroundColor) {
  pens_[FLOW_LINE_NORMAL] = CreatePen(PS_SOLID, penWidth_, style_.NormalLineColor);
  pens_[FLOW_LINE_YES] = CreatePen(PS_SOLID, penWidth_, style_.ConditionYesColor);
  pens_[FLOW_LINE_NO] = CreatePen(PS_SOLID, penWidth_, style_.ConditionNoColor);
  pens_[FLOW_LINE_LOOP] = CreatePen(PS_SOLID, penWidth_, style_.LoopArrowColor);
  pens_[FLOW_LINE_JUMP] = CreatePen(PS_SOLID, penWidth_, style_.ReturnLineColor);
  pens_[FLOW_LINE_THROW] = CreatePen(PS_SOLID, penWidth_, style_.ThrowLineColor);
  oldPen_ = SelectObject(dc_, pens_[FLOW_LINE_NORMAL]);
  GetClipBox(dc_, &clip_);
  startEndColors_ = style_.StartEndColor;
  processingColors_ = style_.ProcessingColor;
  conditionColors_ = switchColors_ = caseColors_ = style_.ConditionColor;
  loopColors_ = style_.LoopColor;
}

CFlowPainter::~CFlowPainter() {
  SelectObject(dc_, oldPen_);
  for (HPEN pen : pens_) DeleteObject(pen);
}

void CFlowPainter::route(const SFlowRoute& route) {
  const std::span<const SFlowPoint> points = chart_.points(route);
  if (points.empty() || !reaches(points, route)) return;
  SelectObject(dc_, pens_[std::clamp<int>(route.line, 0, 5)]);
  for (size_t i = 1; i < points.size(); ++i) painter_.drawLine(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  if (route.arrow) painter_.drawArrowHead(route.arrowTip.x, route.arrowTip.y, route.arrowDirection, metrics_.arrowSize, true);
}

void CFlowPainter::label(const SFlowLabel& label) {
  if (!shows(label.box)) return;
  CFontScope font(ratio_.ExplainFont, dc_);
  SetTextColor(dc_, label.color);
  writeText(dc_, label.box.left, label.box.top, chart_.text(label));
  SetTextColor(dc_, style_.NormalLineColor);
}

void CFlowPainter::shape(const SFlowShape& shape) {
  if (!shows(shape.box)) return;
  const SBox b = boxOf(shape.box);
  switch (shape.kind) {
    case FLOW_SHAPE_TERMINAL:
      painter_.drawEllipse(b.x, b.y, b.width, b.height, startEndColors_.Background, startEndColors_.Border);
      break;
    case FLOW_SHAPE_HEXAGON: {
      const SColorSet& colors = shape.cell->kind == UNIT_SWITCH ? switchColors_ : conditionColors_;
      painter_.drawHexagon(b.x, b.y, b.width, b.height, colors.Background, colors.Border);
      break;
    }
    case FLOW_SHAPE_LOOP:
      painter_.drawRoundBox(b.x, b.y, b.width, b.height, loopColors_.Background, loopColors_.Border, 17);
      break;
    default: {
      const bool statements = shape.cell->kind == UNIT_EXPRESSION_STATEMENT;
      const SColorSet& colors = statements ? processingColors_ : caseColors_;
      painter_.drawBox(b.x, b.y, b.width, b.height, colors.Background, colors.Border, false);
      break;
    }
  }
}

// One line in a box: centred when it fits within the box less the insets
// (a hexagon loses the slant of its sides), else cut and ended with "..".
void CFlowPainter::singleLine(const std::string& text, CFontSpec& font, COLORREF color, const SBox& box,
                              bool hexagon) {
  CFontScope scope(font, dc_);
  SetTextColor(dc_, color);
  const SIZE size = measure(dc_, text);
  const int inset = hexagon ? hexagonTextInset(box.width, box.height, size.cy) : 0;
  const int top = box.y + (box.height - size.cy) / 2;
  if (size.cx < box.width - 2 * inset) {
    writeText(dc_, box.x + (box.width - size.cx) / 2, top, text);
    return;
  }
  const int dots = measure(dc_, "..").cx;
  const int right = box.x + box.width - inset - dots;
  const RECT clip{box.x + inset, top, right, top + size.cy};
  if (clip.right > clip.left) writeClipped(dc_, box.x + inset, top, clip, text);
  writeText(dc_, right, top, "..");
}

// Lines one under the other, the block centred; a line that would reach the
// box's bottom is left out with all after it, and a line wider than the box
// is cut and ended with "..".
void CFlowPainter::lineList(const std::vector<std::string>& lines, CFontSpec& font, COLORREF color,
                            const SBox& box) {
  CFontScope scope(font, dc_);
  SetTextColor(dc_, color);
  std::vector<SIZE> sizes;
  int widest = 0;
  int total = 0;
  for (const std::string& text : lines) {
    sizes.push_back(measure(dc_, text));
    widest = std::max<int>(widest, sizes.back().cx);
    total += sizes.back().cy;
  }
  const int dots = measure(dc_, "..").cx;
  int y = total < box.height ? box.y + (box.height - total) / 2 : box.y;
  const int x = widest < box.width ? box.x + (box.width - widest) / 2 : box.x;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (y + sizes[i].cy >= box.y + box.height) break;
    if (sizes[i].cx > box.width) {
      const RECT clip{x, y, x + box.width - dots, box.y + box.height};
      if (clip.right > clip.left) writeClipped(dc_, x, y, clip, lines[i]);
      writeText(dc_, x + box.width - dots, y, "..");
    } else {
      writeText(dc_, x, y, lines[i]);
    }
    y += sizes[i].cy;
  }
}

// The texts of a shape, each within its box.
void CFlowPainter::text(const SFlowShape& shape) {
  if (!shows(shape.box)) return;
  const SFlowCell& k = *shape.cell;
  const SBox outer = boxOf(shape.box);
  const SBox inner{outer.x + 1, outer.y + 1, outer.width - 2, outer.height - 2};
  if (shape.kind == FLOW_SHAPE_TERMINAL) {
    const char* caption = &k == &chart_.start ? "Start" : "End";
    CFontScope scope(ratio_.StartEndFont, dc_);
    SetTextColor(dc_, startEndColors_.Text);
    const SIZE size = measure(dc_, caption);
    writeText(dc_, outer.x + (outer.width - size.cx) / 2 + 1, outer.y + (outer.height - size.cy) / 2 + 1, caption);
    return;
  }
  if (shape.loop != nullptr) {
    // A loop's end: the second half of its loop's texts.
    const SFlowCell& loop = *shape.loop;
    const std::vector<std::string> lines = chart_.loopEndLines(loop);
    if (lines.size() > 1)
      lineList(lines, ratio_.LoopFont, loopColors_.Text, inner);
    else if (!lines.empty())
      singleLine(lines.front(), ratio_.LoopFont, loopColors_.Text, inner, false);
    return;
  }
  if (k.units.empty() && k.kind != UNIT_DO && k.kind != UNIT_DEFAULT) return;
  switch (k.kind) {
    case UNIT_IF:
    case UNIT_ELSE_IF:
      singleLine(chart_.cellLines(k).front(), ratio_.ConditionFont, conditionColors_.Text, inner, true);
      break;
    case UNIT_SWITCH:
      singleLine(chart_.cellLines(k).front(), ratio_.ConditionFont, switchColors_.Text, inner, true);
      break;
    case UNIT_FOR: {
      const std::vector<std::string> lines = chart_.cellLines(k);
      if (lines.size() > 1)
        lineList(lines, ratio_.LoopFont, loopColors_.Text, inner);
      else
        singleLine(lines.front(), ratio_.LoopFont, loopColors_.Text, inner, false);
      break;
    }
    case UNIT_WHILE:
      singleLine(chart_.cellLines(k).front(), ratio_.LoopFont, loopColors_.Text, inner, false);
      break;
    case UNIT_DO:
      singleLine("Do", ratio_.LoopFont, loopColors_.Text, inner, false);
      break;
    case UNIT_CASE:
    case UNIT_DEFAULT: {
      const std::string text = chart_.cellLines(k).front();
      std::vector<std::string> parts;
      {
        CFontScope scope(ratio_.ConditionFont, dc_);
        if (measure(dc_, text).cx >= k.width - 2) parts = splitCaseText(dc_, text, k.width - 2);
      }
      if (parts.empty())
        singleLine(text, ratio_.ConditionFont, caseColors_.Text, inner, false);
      else
        lineList(parts, ratio_.ConditionFont, caseColors_.Text, inner);
      break;
    }
    case UNIT_EXPRESSION_STATEMENT:
      lineList(chart_.cellLines(k), ratio_.ProcessingFont, processingColors_.Text, inner);
      break;
    default:
      break;
  }
}

void CFlowPainter::paint() {
  SetBkMode(dc_, TRANSPARENT);
  for (const SFlowRoute& each : chart_.routes) route(each);
  for (const SFlowLabel& each : chart_.labels) label(each);
  SetBkMode(dc_, OPAQUE);
  SelectObject(dc_, pens_[FLOW_LINE_NORMAL]);
  for (const SFlowShape& each : chart_.shapes) shape(each);
  if (ratio_.ShowText) {
    SetBkMode(dc_, TRANSPARENT);
    for (const SFlowShape& each : chart_.shapes) text(each);
    SetBkMode(dc_, OPAQUE);
  }
}

// The details box: a caption and the statement's texts, in a framed box
// beside the hovered cell.
class CFlowDetailBox {
 public:
  CFlowDetailBox(HDC dc, SFlowStyle& style) : dc_(dc), style_(style), painter_(dc, style.HighColorShading, style.BackGroundColor) {}

  void paint(const std::vector<std::string>& lines, const SColorSet& colors, int px, int py) {
    CFontScope scope(style_.AutoDetailsFont, dc_);
    int widest = 0;
    int total = 0;
    std::vector<int> heights;
    for (const std::string& text : lines) {
      const SIZE size = measure(dc_, text);
      widest = std::max<int>(widest, size.cx);
      total += size.cy;
      heights.push_back(size.cy);
    }
    painter_.drawFrame(px - 2, py - 2, widest + 12, total + 14, colors.Background, 1);
    painter_.drawFrame(px - 1, py - 1, widest + 10, total + 12, style_.BackGroundColor, 1);
    painter_.drawBox(px, py, widest + 8, total + 10, colors.Background, colors.Border, false);
    const int oldMode = SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, colors.Text);
    int above = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      writeText(dc_, px + 4, i == 0 ? py + 4 : py + 6 + above, lines[i]);
      above += heights[i];
    }
    SetTextColor(dc_, 0x000000);
    SetBkMode(dc_, oldMode == 0 ? OPAQUE : oldMode);
  }

 private:
  HDC dc_;
  SFlowStyle& style_;
  CPainter painter_;
};

std::vector<std::string> detailLines(CFlowChart& chart, const SFlowCell& cell) {
  const CSourceUnit* unit = cell.units.empty() ? nullptr : cell.units.front();
  if (unit == nullptr) return {};
  CStatementTexts& texts = chart.texts;
  switch (cell.kind) {
    case UNIT_IF: return {"If Statement", texts.condition(*unit)};
    case UNIT_ELSE_IF: return {"Else if Statement", texts.condition(*unit)};
    case UNIT_FOR:
      return {"For Statement", texts.forPart(*unit, 0), texts.forPart(*unit, 1), texts.forPart(*unit, 2)};
    case UNIT_WHILE: return {"While Statement", texts.condition(*unit)};
    case UNIT_DO: {
      std::vector<std::string> lines{"Do-While Statement"};
      if (cell.units.size() >= 2 && cell.units[1]->kind == UNIT_WHILE) lines.push_back(texts.condition(*cell.units[1]));
      return lines;
    }
    case UNIT_SWITCH: return {"Switch Statement", texts.condition(*unit)};
    case UNIT_CASE: return {"Case Expression", texts.caseLabel(*unit)};
    case UNIT_DEFAULT: return {"default"};
    case UNIT_EXPRESSION_STATEMENT: {
      std::vector<std::string> lines{"Statement(s)"};
      const std::vector<std::string>& own = texts.statements({cell.units.begin(), cell.units.size()});
      lines.insert(lines.end(), own.begin(), own.end());
      return lines;
    }
    default: return {};
  }
}

// The cell under the point: children first, then a loop's end, then the
// cell itself. Only cells that are drawn are found (a return cell stands on
// the End terminal); the body, else cells and the other jump cells are
// never placed.
SFlowCell* findCell(SFlowCell& cell, int px, int py) {
  if (flowCellShowsChildren(cell.kind))
    for (SFlowCell& child : cell.children)
      if (SFlowCell* found = findCell(child, px, py)) return found;
  if (!cell.loopEnd.empty())
    if (SFlowCell* found = findCell(cell.loopEnd.front(), px, py)) return found;
  switch (cell.kind) {
    case FLOW_BODY:
    case UNIT_ELSE:
    case UNIT_BREAK:
    case UNIT_CONTINUE:
    case UNIT_GOTO:
    case UNIT_THROW:
      return nullptr;
    default:
      break;
  }
  if (cell.x <= px && px <= cell.x + cell.width && cell.y <= py && py <= cell.y + cell.height) return &cell;
  return nullptr;
}

}  // namespace

std::vector<std::string> splitCaseText(HDC dc, const std::string& text, int room) {
  const size_t n = text.size();
  size_t split = n / 2;
  for (size_t i = n; i-- > n / 2;) {
    const char c = text[i];
    if ((c == '_' || c == ':' || c == '(') && measure(dc, text.substr(0, i)).cx < room) {
      split = i;
      break;
    }
  }
  return {text.substr(0, split), text.substr(split)};
}

void CFlowChart::paint(int offsetX, int offsetY) {
  paintOffsetX = offsetX;
  paintOffsetY = offsetY;
  // A window larger than a screen or two is painted in bands of rows, each
  // through a buffer of its own size, so that a paint never holds a buffer
  // as large as the window; the painter leaves out what lies outside each.
  constexpr LONG kBufferPixels = LONG{1} << 21;
  RECT clip{0, 0, 0, 0};
  GetClipBox(dc, &clip);
  // Each buffer is copied moved by the offset: the buffers cover the part of
  // the chart that lands in the clip box, so that no band leaves rows of
  // another band's share unpainted.
  clip = RECT{clip.left - offsetX, clip.top - offsetY, clip.right - offsetX, clip.bottom - offsetY};
  const LONG width = std::max<LONG>(1, clip.right - clip.left);
  const LONG rows = platform::isPrinting(dc) ? std::max<LONG>(1, clip.bottom - clip.top)
                                             : std::max<LONG>(1, kBufferPixels / width);
  LONG top = clip.top;
  do {
    const RECT band{clip.left, top, clip.right, std::min(clip.bottom, top + rows)};
    // The diagram's background is the style's; the buffer is filled with it.
    CMemoryDC memory(dc, band, style->BackGroundColor);
    memory.offsetX = offsetX;
    memory.offsetY = offsetY;
    ratioStyle->setDC(memory.hdc());
    CFlowPainter painter(memory.hdc(), *this);
    painter.paint();
    top += rows;
  } while (top < clip.bottom);
  ratioStyle->setDC(dc);
}

void CFlowChart::paintDetails(bool below) {
  std::vector<std::string> lines;
  const SColorSet* colors = &style->ProcessingColor;
  int px = 0;
  int py = 0;
  if (hoveredCell_ != nullptr) {
    const SFlowCell& cell = *hoveredCell_;
    lines = detailLines(*this, cell);
    if (cell.kind == UNIT_IF || cell.kind == UNIT_ELSE_IF || cell.kind == UNIT_SWITCH || cell.kind == UNIT_CASE ||
        cell.kind == UNIT_DEFAULT)
      colors = &style->ConditionColor;
    else if (isLoop(cell.kind))
      colors = &style->LoopColor;
    px = below ? cell.x : cell.x + cell.width + 10;
    py = below ? cell.y + cell.height + 10 : cell.y;
  } else if (hoveredMarker_ != nullptr) {
    const SReturnMarker& marker = *hoveredMarker_;
    const CSourceUnit* unit = marker.returnCell->units.empty() ? nullptr : marker.returnCell->units.front();
    lines = {"Return Statement", "return " + (unit != nullptr ? texts.condition(*unit) : std::string())};
    px = marker.x + marker.width + 10;
    py = marker.y;
  }
  if (lines.empty()) return;
  // Straight into the DC, beside the cell as the last paint placed it.
  POINT origin{0, 0};
  GetWindowOrgEx(dc, &origin);
  SetWindowOrgEx(dc, origin.x - paintOffsetX, origin.y - paintOffsetY, nullptr);
  CFlowDetailBox(dc, *style).paint(lines, *colors, px, py);
  SetWindowOrgEx(dc, origin.x, origin.y, nullptr);
}

bool CFlowChart::hitTest(int x, int y, int mode) {
  SFlowCell* found = findCell(body, x, y);
  if (mode == 1) {
    hoveredCell_ = found;
    if (found != nullptr) return true;
  } else if (found != hoveredCell_) {
    hoveredCell_ = found;
    return true;
  }
  SReturnMarker* marker = nullptr;
  for (SReturnMarker& each : returnMarkers)
    if (each.x <= x && x <= each.x + each.width && each.y <= y && y <= each.y + each.height) {
      marker = &each;
      break;
    }
  if (marker == hoveredMarker_) return false;
  hoveredMarker_ = marker;
  return true;
}
