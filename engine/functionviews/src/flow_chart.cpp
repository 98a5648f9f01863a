// The flow chart's cells: made from the statement tree, sized, fitted to
// their texts, and laid out (flow_layout), with their connectors
// (flow_router) and what the chart draws.
#include <algorithm>
#include <memory>
#include <utility>

#include "frontend/unit_text.h"
#include "flow_layout.h"
#include "flow_router.h"
#include "functionviews/flow_chart.h"
#include "host/painter.h"

namespace {

int clampTo(int value, int low, int high) { return std::max(low, std::min(value, high)); }

// An else if or else belongs to the if or else if before it, a case to its
// switch. Broken code can leave them elsewhere: an else if after no if
// stands as an if of its own, an else after none gives its statements its
// place, and a case outside a switch is a statement, its own statements
// after it.
void makeCells(const std::vector<SStatementNode>& nodes, std::vector<SFlowCell>& cells, bool inSwitch = false) {
  cells.reserve(nodes.size());
  bool afterCondition = false;
  for (const SStatementNode& node : nodes) {
    int kind = statementKind(node.kind).flow.cell;
    const bool strayCase = (kind == UNIT_CASE || kind == UNIT_DEFAULT) && !inSwitch;
    if (kind == UNIT_ELSE && !afterCondition) {
      makeCells(node.children, cells);
      afterCondition = !cells.empty() && (cells.back().kind == UNIT_IF || cells.back().kind == UNIT_ELSE_IF);
      continue;
    }
    if (kind == UNIT_ELSE_IF && !afterCondition) kind = UNIT_IF;
    if (strayCase) kind = UNIT_EXPRESSION_STATEMENT;
    afterCondition = kind == UNIT_IF || kind == UNIT_ELSE_IF;
    SFlowCell cell;
    cell.kind = kind;
    cell.hasBody = node.hasBody;
    cell.units = node.units;
    if (strayCase) {
      cells.push_back(std::move(cell));
      makeCells(node.children, cells);
      afterCondition = !cells.empty() && (cells.back().kind == UNIT_IF || cells.back().kind == UNIT_ELSE_IF);
      continue;
    }
    makeCells(node.children, cell.children, kind == UNIT_SWITCH);
    cells.push_back(std::move(cell));
  }
}

void sizeCells(SFlowCell& cell, int width, int height) {
  cell.width = width;
  cell.height = height;
  for (SFlowCell& child : cell.children) sizeCells(child, width, height);
}

// Measures lines in a font: the widest (no wider than the limit, when there
// is one) and the sum of the heights plus 2.
std::pair<int, int> measureLines(CFontSpec& font, const std::vector<std::string>& lines, int limit) {
  font.select();
  int width = 0;
  int height = 0;
  for (const std::string& line : lines) {
    SIZE size = font.textExtent(line);
    width = std::max<int>(width, size.cx);
    height += size.cy;
  }
  font.unselect();
  if (limit > 0) width = std::min(width, limit);
  return {width, height + 2};
}

// A hexagon's and a box's text is measured as its lines; a loop's as the
// larger of its head's and its end's. A condition and a loop without a unit
// have no text.
void fitText(CFlowChart& chart, SFlowCell& cell, SFlowRatioStyle& ratio) {
  const SStatementKind& row = statementKind(cell.kind);
  const int limit = ratio.TextWidth;
  CFontSpec& font = ratio.font(row.flow.measuredAs);
  if (row.flow.shape == FLOW_SHAPE_LOOP && !cell.units.empty()) {
    const auto [headWidth, headHeight] = measureLines(font, chart.cellLines(cell), limit);
    const auto [endWidth, endHeight] = measureLines(font, chart.loopEndLines(cell), limit);
    cell.textWidth = std::max(headWidth, endWidth) + 2;
    cell.textHeight = std::max(headHeight, endHeight) + 2;
  } else if ((row.flow.shape == FLOW_SHAPE_HEXAGON && !cell.units.empty()) || row.flow.shape == FLOW_SHAPE_BOX) {
    const auto [width, height] = measureLines(font, chart.cellLines(cell), limit);
    cell.textWidth = width;
    cell.textHeight = height;  // the lines' heights and 2
  }
  // What a statements cell holds is never drawn.
  if (cell.kind == UNIT_EXPRESSION_STATEMENT) return;
  for (SFlowCell& child : cell.children) fitText(chart, child, ratio);
}

void growToText(SFlowCell& cell) {
  if (cell.textWidth != 0 && cell.textHeight != 0) {
    cell.width = std::max(cell.width, cell.textWidth + 2);
    cell.height = std::max(cell.height, cell.textHeight + 2);
    // A hexagon's text stands between its slanted sides: it widens until
    // the text fits there too (its line is the text block less the 2).
    const SStatementKind* row = findStatementKind(cell.kind);
    if (row != nullptr && row->flow.shape == FLOW_SHAPE_HEXAGON) {
      const int line = cell.textHeight - 2;
      for (int more = 0; more < 4096; ++more) {
        const int room = cell.width - 2 - 2 * CPainter::hexagonTextInset(cell.width - 2, cell.height - 2, line);
        if (cell.textWidth < room) break;
        ++cell.width;
      }
    }
  }
  // A loop's end carries the lower half of its texts, so it grows with it.
  for (SFlowCell& loopEnd : cell.loopEnd) {
    loopEnd.width = cell.width;
    loopEnd.height = cell.height;
  }
  for (SFlowCell& child : cell.children) growToText(child);
}

void placeReturnCells(SFlowCell& cell, const SFlowCell& end) {
  for (SFlowCell& child : cell.children) {
    if (child.kind == UNIT_RETURN) {
      child.x = end.x;
      child.y = end.y;
      child.width = end.width;
      child.height = end.height;
      child.blockWidth = end.blockWidth;
      child.blockHeight = end.blockHeight;
    }
    placeReturnCells(child, end);
  }
}

}  // namespace

bool flowCellShowsChildren(int kind) {
  if (kind == FLOW_BODY) return true;
  const SStatementKind* row = findStatementKind(kind);
  return row != nullptr && row->flow.showsChildren;
}

SFlowMetrics::SFlowMetrics(const SFlowRatioStyle& ratio)
    : xSize(clampTo(ratio.XSize, 1, 2000)),
      ySize(clampTo(ratio.YSize, 1, 2000)),
      xSpace(clampTo(ratio.XSpace, 0, 4000)),
      ySpace(clampTo(ratio.YSpace, 0, 4000)),
      arrowSize(clampTo(ratio.ArrowSize, 0, 200)) {}

std::vector<std::string> CFlowChart::cellLines(const SFlowCell& cell) {
  const CSourceUnit* unit = cell.units.empty() ? nullptr : cell.units.front();
  switch (cell.kind) {
    case UNIT_IF:
    case UNIT_ELSE_IF:
    case UNIT_SWITCH:
    case UNIT_WHILE:
      return {unit != nullptr ? texts.condition(*unit) : std::string()};
    case UNIT_FOR: {
      if (unit == nullptr) return {""};
      const std::string& init = texts.forPart(*unit, 0);
      const std::string& condition = texts.forPart(*unit, 1);
      // for (;;): a loop that only a jump leaves.
      if (init.empty() && condition.empty() && texts.forPart(*unit, 2).empty()) return {"Endless loop"};
      return {init, condition};
    }
    case UNIT_DO:
      return {"Do"};
    case UNIT_CASE:
      return {unit != nullptr ? texts.caseLabel(*unit) : std::string("default")};
    case UNIT_DEFAULT:
      return {"default"};
    case UNIT_EXPRESSION_STATEMENT:
      return texts.statements({cell.units.begin(), cell.units.size()});
    default:
      return {};
  }
}

std::vector<std::string> CFlowChart::loopEndLines(const SFlowCell& loop) {
  const CSourceUnit* unit = loop.units.empty() ? nullptr : loop.units.front();
  switch (loop.kind) {
    case UNIT_FOR:
      if (unit == nullptr) return {"For End"};
      return {texts.forPart(*unit, 2), "For End"};
    case UNIT_WHILE:
      return {"While End"};
    case UNIT_DO:
      if (loop.units.size() >= 2 && loop.units[1]->kind == UNIT_WHILE) return {texts.condition(*loop.units[1])};
      return {""};
    default:
      return {};
  }
}

CFlowChart::CFlowChart(HDC dc, const SStatementNode& root, SFlowStyle* style, int zoomRatio)
    : style(style), root(&root), ratioStyle(&style->ratio(zoomRatio)), dc(dc), zoomRatio(zoomRatio) {
  body.hasBody = root.hasBody;
  body.units = root.units;
  makeCells(root.children, body.children);
  const SFlowMetrics metrics(*ratioStyle);
  sizeCells(body, metrics.xSize, metrics.ySize);
  sizeCells(start, metrics.xSize, metrics.ySize);
  sizeCells(end, metrics.xSize, metrics.ySize);
  ratioStyle->setDC(dc);
  std::list<SReturnMarker> markers = linkFlowCells(body, start, end);
  if (!markers.empty()) returnMarkers = std::move(markers);
}

void CFlowChart::setDC(HDC newDc) {
  dc = newDc;
  ratioStyle->setDC(newDc);
}

void CFlowChart::fitCellsToText() {
  for (SFlowCell& child : body.children) fitText(*this, child, *ratioStyle);
  growToText(body);
}

void CFlowChart::layout() {
  ratioStyle = &style->ratio(zoomRatio);
  ratioStyle->setDC(dc);
  body.kind = FLOW_BODY;
  const SFlowMetrics metrics(*ratioStyle);
  const int dX = metrics.dX();
  const int dY = metrics.dY();
  const RECT& margins = style->Margins;

  // The room the connectors and labels keep.
  SFlowRoom room;
  {
    CFontSpec& font = ratioStyle->ExplainFont;
    font.select();
    auto width = [&font](const std::string& text) { return text.empty() ? 0 : static_cast<int>(font.textExtent(text).cx); };
    room.yesLabel = ratioStyle->YesLabel.empty() ? 0 : width(ratioStyle->YesLabel) + 2;
    room.noLabel = ratioStyle->NoLabel.empty() ? 0 : width(ratioStyle->NoLabel) + 2;
    room.loopReserve = std::max(dX, ratioStyle->LoopLabel.empty() ? 0 : dX / 2 + width(ratioStyle->LoopLabel) + 2);
    font.unselect();
  }
  room.laneGap = std::max(4, dX / 3);
  room.bandLift = std::max(dX / 2, metrics.arrowSize + 2);

  auto columns = std::make_unique<CFlowColumns>(body);
  auto router = std::make_unique<CFlowRouter>(*this, *columns, room);
  router->plan();
  const SFlowPlaced placed = placeFlowCells(*columns, metrics, room, margins.left, margins.top + body.height + dY);
  const int w = placed.contentWidth;
  const int h = placed.height;
  const int c0 = placed.centre;

  // The terminals stand on the column's centre line, or centred over it.
  start.x = placed.contentLeft;
  if (w >= start.width) {
    if (c0 == 0 || c0 < start.width / 2 || w - start.width / 2 < c0)
      start.x += (w - start.width) / 2;
    else
      start.x += c0 - start.width / 2;
  }
  start.y = margins.top;
  end.x = start.x;
  end.y = margins.top + start.height + dY + h + (h > 0 ? dY : 0);

  for (SReturnMarker& marker : returnMarkers) {
    marker.x = marker.source->x + marker.source->width;
    marker.y = marker.source->y;
    marker.width = marker.height = marker.source->height / 2;
  }
  placeReturnCells(body, end);
  router->build();
  // The links and lanes are done with before the shapes are collected, and
  // the routes' points, kept as long as the chart is shown, lose their room
  // to grow.
  router.reset();
  columns.reset();
  routePoints.shrink_to_fit();
  collectShapes();
  // Whatever reaches past the left margin moves the chart right; the width
  // takes in all that is drawn.
  SFlowBox drawn{start.x, start.y, start.x + start.width, start.y + start.height};
  auto extend = [&drawn](const SFlowBox& r) {
    drawn.left = std::min(drawn.left, r.left);
    drawn.right = std::max(drawn.right, r.right);
  };
  for (const SFlowRoute& route : routes) extend(bounds(route));
  for (const SFlowLabel& label : labels) extend(label.box);
  for (const SFlowShape& shape : shapes) extend(shape.box);
  const int moveRight = drawn.left < 0 ? -drawn.left : 0;
  if (moveRight > 0) shift(moveRight);
  // An empty column is narrower than the terminals, which must still show.
  contentWidth = margins.left + std::max(placed.width, start.width) + margins.right + moveRight;
  contentWidth = std::max<int>(contentWidth, drawn.right + moveRight);
  contentHeight = h + end.height + 2 * dY + start.height + margins.top + margins.bottom;
  hoveredCell_ = nullptr;
  hoveredMarker_ = nullptr;
}

namespace {

void shiftCells(SFlowCell& cell, int dx) {
  cell.x += dx;
  for (SFlowCell& loopEnd : cell.loopEnd) loopEnd.x += dx;
  for (SFlowCell& child : cell.children) shiftCells(child, dx);
}

void shiftRect(SFlowBox& r, int dx) {
  r.left += dx;
  r.right += dx;
}

// Each cell's shape, a loop's end after its head, then the shapes of the
// children it shows.
void addShapes(const SFlowCell& cell, std::vector<SFlowShape>& shapes) {
  for (const SFlowCell& k : cell.children) {
    const SStatementKind& row = statementKind(k.kind);
    if (row.flow.shape != FLOW_SHAPE_NONE)
      shapes.push_back({row.flow.shape, SFlowBox{k.x, k.y, k.x + k.width, k.y + k.height}, &k, nullptr});
    if (row.flow.shape == FLOW_SHAPE_LOOP)
      for (const SFlowCell& e : k.loopEnd)
        shapes.push_back({FLOW_SHAPE_LOOP, SFlowBox{k.x, e.y, k.x + e.width, e.y + e.height}, &e, &k});
    if (row.flow.showsChildren) addShapes(k, shapes);
  }
}

}  // namespace

void CFlowChart::collectShapes() {
  shapes.clear();
  for (const SFlowCell* terminal : {&start, &end})
    shapes.push_back({FLOW_SHAPE_TERMINAL,
                      SFlowBox{terminal->x, terminal->y, terminal->x + terminal->width, terminal->y + terminal->height},
                      terminal, nullptr});
  addShapes(body, shapes);
  // The chart keeps them as long as it is shown: no room to grow.
  shapes.shrink_to_fit();
}

SFlowBox CFlowChart::bounds(const SFlowRoute& route) const {
  return flowRouteBounds(points(route), route, SFlowMetrics(*ratioStyle).arrowSize);
}

SFlowBox flowRouteBounds(std::span<const SFlowPoint> points, const SFlowRoute& route, int arrowSize) {
  SFlowBox r;
  bool first = true;
  auto extend = [&](int left, int top, int right, int bottom) {
    if (first) {
      r = {left, top, right, bottom};
      first = false;
      return;
    }
    r.left = std::min(r.left, left);
    r.top = std::min(r.top, top);
    r.right = std::max(r.right, right);
    r.bottom = std::max(r.bottom, bottom);
  };
  for (const SFlowPoint& p : points) extend(p.x, p.y, p.x + 1, p.y + 1);
  if (route.arrow) {
    const SFlowPoint& tip = route.arrowTip;
    extend(tip.x - arrowSize, tip.y - arrowSize, tip.x + arrowSize + 1, tip.y + arrowSize + 1);
  }
  return r;
}

SFlowRoute& CFlowChart::addRoute(SFlowRoute route, std::span<const SFlowPoint> points) {
  route.firstPoint = static_cast<uint32_t>(routePoints.size());
  route.pointCount = static_cast<uint32_t>(points.size());
  const SFlowBox box = flowRouteBounds(points, route, SFlowMetrics(*ratioStyle).arrowSize);
  route.top = box.top;
  route.bottom = box.bottom;
  routePoints.insert(routePoints.end(), points.begin(), points.end());
  return routes.emplace_back(route);
}

void CFlowChart::addLabel(const std::string& text, const SFlowBox& box, int line) {
  // A chart writes a handful of words: looked through one by one.
  auto known = std::find(labelTexts.begin(), labelTexts.end(), text);
  if (known == labelTexts.end()) known = labelTexts.insert(known, text);
  labels.push_back({box, static_cast<int8_t>(line), static_cast<uint32_t>(known - labelTexts.begin())});
}

void CFlowChart::shift(int dx) {
  for (SFlowCell& child : body.children) shiftCells(child, dx);
  start.x += dx;
  end.x += dx;
  for (SReturnMarker& marker : returnMarkers) marker.x += dx;
  for (SFlowPoint& point : routePoints) point.x += dx;
  for (SFlowRoute& route : routes) route.arrowTip.x += dx;
  for (SFlowLabel& label : labels) shiftRect(label.box, dx);
  for (SFlowShape& shape : shapes) shiftRect(shape.box, dx);
}
