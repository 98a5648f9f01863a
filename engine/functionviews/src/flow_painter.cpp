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
};

// The colour of a line of the kind (a FlowLineKind), and of the label that
// names it.
COLORREF lineColor(const SFlowStyle& style, int line) {
  switch (line) {
    case FLOW_LINE_YES: return style.ConditionYesColor;
    case FLOW_LINE_NO: return style.ConditionNoColor;
    case FLOW_LINE_LOOP: return style.LoopArrowColor;
    case FLOW_LINE_JUMP: return style.ReturnLineColor;
    case FLOW_LINE_THROW: return style.ThrowLineColor;
    default: return style.NormalLineColor;
  }
}

CFlowPainter::CFlowPainter(HDC dc, CFlowChart& chart)
    : dc_(dc),
      chart_(chart),
      style_(*chart.style),
      ratio_(*chart.ratioStyle),
      metrics_(*chart.ratioStyle),
      painter_(dc, chart.style->HighColorShading, chart.style->BackGroundColor) {
  for (int line = FLOW_LINE_NORMAL; line <= FLOW_LINE_THROW; ++line)
    pens_[line] = CreatePen(PS_SOLID, penWidth_, lineColor(style_, line));
  oldPen_ = SelectObject(dc_, pens_[FLOW_LINE_NORMAL]);
  GetClipBox(dc_, &clip_);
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
  SetTextColor(dc_, lineColor(style_, label.line));
  writeText(dc_, label.box.left, label.box.top, chart_.text(label));
  SetTextColor(dc_, style_.NormalLineColor);
}

void CFlowPainter::shape(const SFlowShape& shape) {
  if (!shows(shape.box)) return;
  const SBox b = boxOf(shape.box);
  if (shape.kind == FLOW_SHAPE_TERMINAL) {
    painter_.drawEllipse(b.x, b.y, b.width, b.height, style_.StartEndColor.Background, style_.StartEndColor.Border);
    return;
  }
  // A loop's end is drawn as its loop.
  const SColorSet& colors = style_.colors(statementKind((shape.loop != nullptr ? shape.loop : shape.cell)->kind).flow.look);
  switch (shape.kind) {
    case FLOW_SHAPE_HEXAGON:
      painter_.drawHexagon(b.x, b.y, b.width, b.height, colors.Background, colors.Border);
      break;
    case FLOW_SHAPE_LOOP:
      painter_.drawRoundBox(b.x, b.y, b.width, b.height, colors.Background, colors.Border, 17);
      break;
    default:
      painter_.drawBox(b.x, b.y, b.width, b.height, colors.Background, colors.Border, false);
      break;
  }
}

// One line in a box: centred when it fits within the box less the insets
// (a hexagon loses the slant of its sides), else cut and ended with "..".
void CFlowPainter::singleLine(const std::string& text, CFontSpec& font, COLORREF color, const SBox& box,
                              bool hexagon) {
  CFontScope scope(font, dc_);
  SetTextColor(dc_, color);
  const SIZE size = measure(dc_, text);
  const int inset = hexagon ? CPainter::hexagonTextInset(box.width, box.height, size.cy) : 0;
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

// The texts of a shape, each within its box, in its statement's font and
// colours.
void CFlowPainter::text(const SFlowShape& shape) {
  if (!shows(shape.box)) return;
  const SFlowCell& k = *shape.cell;
  const SBox outer = boxOf(shape.box);
  const SBox inner{outer.x + 1, outer.y + 1, outer.width - 2, outer.height - 2};
  if (shape.kind == FLOW_SHAPE_TERMINAL) {
    const char* caption = &k == &chart_.start ? "Start" : "End";
    CFontScope scope(ratio_.StartEndFont, dc_);
    SetTextColor(dc_, style_.StartEndColor.Text);
    const SIZE size = measure(dc_, caption);
    writeText(dc_, outer.x + (outer.width - size.cx) / 2 + 1, outer.y + (outer.height - size.cy) / 2 + 1, caption);
    return;
  }
  const SFlowCell& statement = shape.loop != nullptr ? *shape.loop : k;
  const SStatementKind& row = statementKind(statement.kind);
  CFontSpec& font = ratio_.font(row.flow.look);
  const COLORREF color = style_.colors(row.flow.look).Text;
  // One line alone is written as a single line, more as a list.
  auto lines = [&](const std::vector<std::string>& texts) {
    if (texts.size() > 1)
      lineList(texts, font, color, inner);
    else if (!texts.empty())
      singleLine(texts.front(), font, color, inner, false);
  };
  if (shape.loop != nullptr) {
    // A loop's end: the second half of its loop's texts.
    lines(chart_.loopEndLines(statement));
    return;
  }
  if (k.units.empty() && k.kind != UNIT_DO && k.kind != UNIT_DEFAULT) return;
  switch (k.kind) {
    case UNIT_IF:
    case UNIT_ELSE_IF:
    case UNIT_SWITCH:
      singleLine(chart_.cellLines(k).front(), font, color, inner, true);
      break;
    case UNIT_FOR:
    case UNIT_WHILE:
    case UNIT_DO:
      lines(chart_.cellLines(k));
      break;
    case UNIT_CASE:
    case UNIT_DEFAULT: {
      const std::string text = chart_.cellLines(k).front();
      std::vector<std::string> parts;
      {
        CFontScope scope(font, dc_);
        if (measure(dc_, text).cx >= k.width - 2) parts = splitCaseText(dc_, text, k.width - 2);
      }
      if (parts.empty())
        singleLine(text, font, color, inner, false);
      else
        lineList(parts, font, color, inner);
      break;
    }
    case UNIT_EXPRESSION_STATEMENT:
      lineList(chart_.cellLines(k), font, color, inner);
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

// The details of a cell: its caption, then its statement's texts.
std::vector<std::string> detailLines(CFlowChart& chart, const SFlowCell& cell) {
  const CSourceUnit* unit = cell.units.empty() ? nullptr : cell.units.front();
  const SStatementKind* row = findStatementKind(cell.kind);
  if (unit == nullptr || row == nullptr || row->flow.caption == nullptr) return {};
  std::vector<std::string> lines{row->flow.caption};
  CStatementTexts& texts = chart.texts;
  switch (cell.kind) {
    case UNIT_IF:
    case UNIT_ELSE_IF:
    case UNIT_WHILE:
    case UNIT_SWITCH:
      lines.push_back(texts.condition(*unit));
      break;
    case UNIT_FOR:
      for (int part = 0; part < 3; ++part) lines.push_back(texts.forPart(*unit, part));
      break;
    case UNIT_DO:
      if (cell.units.size() >= 2 && cell.units[1]->kind == UNIT_WHILE) lines.push_back(texts.condition(*cell.units[1]));
      break;
    case UNIT_CASE:
      lines.push_back(texts.caseLabel(*unit));
      break;
    case UNIT_EXPRESSION_STATEMENT: {
      const std::vector<std::string>& own = texts.statements({cell.units.begin(), cell.units.size()});
      lines.insert(lines.end(), own.begin(), own.end());
      break;
    }
    default:
      break;
  }
  return lines;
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
  if (cell.kind == FLOW_BODY) return nullptr;
  if (const SStatementKind* row = findStatementKind(cell.kind);
      row != nullptr && row->flow.shape == FLOW_SHAPE_NONE && row->jump != JUMP_RETURN)
    return nullptr;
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
    if (const SStatementKind* row = findStatementKind(cell.kind)) colors = &style->colors(row->flow.look);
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
