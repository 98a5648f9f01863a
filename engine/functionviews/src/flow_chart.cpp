// The flow chart's cells and their layout.
//
// The layout is a column of shapes on a grid of XSpace by YSpace: each
// visible shape is centred on the column's centre line when it fits within
// the column's width, else centred in the column. An if chain forms a
// staircase (the then branch left of each condition's centre line, the rest
// of the chain right of it, each condition a row lower), a loop keeps its
// body in a column of its own between its head and its loop-end cell with
// room on the left for the loop-back line, and the cases of a switch stand
// side by side. Jump cells and else cells take no room; a return cell takes
// the End terminal's box.
#include <algorithm>
#include <cmath>
#include <utility>

#include "frontend/unit_text.h"
#include "flow_router.h"
#include "functionviews/flow_chart.h"
#include "parser/detail_records.h"

namespace {

bool isLoop(int kind) { return kind == UNIT_FOR || kind == UNIT_WHILE || kind == UNIT_DO; }
// The kinds that take room in a column.
bool isVisible(int kind) {
  return kind == UNIT_IF || isLoop(kind) || kind == UNIT_SWITCH || kind == UNIT_EXPRESSION_STATEMENT;
}

int clampTo(int value, int low, int high) { return std::max(low, std::min(value, high)); }

int cellKindOf(int nodeKind) {
  if ((nodeKind >= UNIT_IF && nodeKind <= UNIT_SWITCH) || nodeKind == UNIT_CASE || nodeKind == UNIT_DEFAULT ||
      nodeKind == UNIT_THROW)
    return nodeKind;
  return UNIT_EXPRESSION_STATEMENT;
}

// An else if or else belongs to the if or else if before it. Broken code
// can leave one after no if: such an else if stands as an if of its own,
// and such an else gives its statements the place it had.
void makeCells(const std::vector<SStatementNode>& nodes, std::vector<SFlowCell>& cells) {
  cells.reserve(nodes.size());
  bool afterCondition = false;
  for (const SStatementNode& node : nodes) {
    int kind = cellKindOf(node.kind);
    if (kind == UNIT_ELSE && !afterCondition) {
      makeCells(node.children, cells);
      afterCondition = !cells.empty() && (cells.back().kind == UNIT_IF || cells.back().kind == UNIT_ELSE_IF);
      continue;
    }
    if (kind == UNIT_ELSE_IF && !afterCondition) kind = UNIT_IF;
    afterCondition = kind == UNIT_IF || kind == UNIT_ELSE_IF;
    SFlowCell cell;
    cell.kind = kind;
    cell.hasBody = node.hasBody;
    cell.units = node.units;
    makeCells(node.children, cell.children);
    cells.push_back(std::move(cell));
  }
}

void sizeCells(SFlowCell& cell, int width, int height) {
  cell.width = width;
  cell.height = height;
  for (SFlowCell& child : cell.children) sizeCells(child, width, height);
}

const std::vector<int>* detailTokens(const CSourceUnit& unit) { return unit.detailTokens(); }

// Measures lines in a font: the widest and the sum of the heights plus 2.
std::pair<int, int> measureLines(CFontSpec& font, std::initializer_list<std::string> lines) {
  font.select();
  int width = 0;
  int height = 0;
  for (const std::string& line : lines) {
    SIZE size = font.textExtent(line);
    width = std::max<int>(width, size.cx);
    height += size.cy;
  }
  font.unselect();
  return {width, height + 2};
}

std::pair<int, int> measureUnitLines(CFontSpec& font, const std::vector<const CSourceUnit*>& units) {
  font.select();
  int width = 0;
  int height = 0;
  for (const CSourceUnit* unit : units) {
    SIZE size = font.textExtent(unitText(*unit));
    width = std::max<int>(width, size.cx);
    height += size.cy;
  }
  font.unselect();
  return {width, height + 2};
}

std::string doConditionText(const SFlowCell& cell) {
  if (cell.units.size() >= 2 && cell.units[1]->kind == UNIT_WHILE) return conditionText(*cell.units[1]);
  return "";
}

void fitText(SFlowCell& cell, SFlowRatioStyle& ratio) {
  const CSourceUnit* unit = cell.units.empty() ? nullptr : cell.units.front();
  auto combine = [&cell](std::pair<int, int> head, std::pair<int, int> end) {
    cell.textWidth = std::max(head.first, end.first) + 2;
    cell.textHeight = std::max(head.second, end.second) + 2;
  };
  switch (cell.kind) {
    case UNIT_IF:
    case UNIT_ELSE_IF:
    case UNIT_SWITCH: {
      auto [width, height] = measureLines(ratio.ConditionFont, {conditionText(*unit)});
      cell.textWidth = width;
      cell.textHeight = height;  // the line's height and 2
      break;
    }
    case UNIT_FOR:
      combine(measureLines(ratio.LoopFont, {forHeaderText(*unit, 0), forHeaderText(*unit, 1)}),
              measureLines(ratio.LoopFont, {forHeaderText(*unit, 2), "For End"}));
      break;
    case UNIT_WHILE:
      combine(measureLines(ratio.LoopFont, {conditionText(*unit)}), measureLines(ratio.LoopFont, {"While End"}));
      break;
    case UNIT_DO:
      combine(measureLines(ratio.LoopFont, {"Do"}), measureLines(ratio.LoopFont, {doConditionText(cell)}));
      break;
    case UNIT_CASE:
    case UNIT_DEFAULT:
    case UNIT_EXPRESSION_STATEMENT: {
      auto [width, height] = measureUnitLines(ratio.ProcessingFont, cell.units);
      cell.textWidth = width;
      cell.textHeight = height;
      break;
    }
    default:
      break;
  }
  if (cell.kind == UNIT_EXPRESSION_STATEMENT) return;
  for (SFlowCell& child : cell.children) fitText(child, ratio);
}

bool isHexagon(int kind) { return kind == UNIT_IF || kind == UNIT_ELSE_IF || kind == UNIT_SWITCH; }

void growToText(SFlowCell& cell) {
  if (cell.textWidth != 0 && cell.textHeight != 0) {
    cell.width = std::max(cell.width, cell.textWidth + 2);
    cell.height = std::max(cell.height, cell.textHeight + 2);
    // A hexagon's text stands between its slanted sides: it widens until
    // the text fits there too (its line is the text block less the 2).
    if (isHexagon(cell.kind)) {
      const int line = cell.textHeight - 2;
      for (int more = 0; more < 4096; ++more) {
        const int room = cell.width - 2 - 2 * hexagonTextInset(cell.width - 2, cell.height - 2, line);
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

// One run of the layout.
class CFlowLayout {
 public:
  CFlowLayout(const SFlowMetrics& metrics) : dX_(metrics.dX()), dY_(metrics.dY()) {}

  // The size of the cell's children laid out as one column.
  std::pair<int, int> measure(SFlowCell& cell);
  // Places the cell's children from (a, b); answers the column's centre
  // offset from a.
  int place(SFlowCell& cell, int a, int b);

 private:
  size_t lastOfChain(const std::vector<SFlowCell>& children, size_t i) const;
  std::pair<int, int> sizeChain(std::vector<SFlowCell>& children, size_t k);
  void placeChain(std::vector<SFlowCell>& children, size_t i, int p, int q);

  int dX_;
  int dY_;
};

std::pair<int, int> CFlowLayout::measure(SFlowCell& cell) {
  std::vector<SFlowCell>& children = cell.children;
  // Every child's own column first, so that an if chain can size its later
  // elements from what is stored (measuring them again would cost twice per
  // level of nesting). A statements cell's children are never laid out.
  for (SFlowCell& k : children) {
    auto [kw, kh] = k.kind == UNIT_EXPRESSION_STATEMENT ? std::pair<int, int>(0, 0) : measure(k);
    k.childrenWidth = kw;
    k.childrenHeight = kh;
  }
  int w = 0;
  int h = 0;
  int visible = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    SFlowCell& k = children[i];
    const int kw = k.childrenWidth;
    const int kh = k.childrenHeight;
    if (isVisible(k.kind)) ++visible;
    switch (k.kind) {
      case UNIT_IF:
        sizeChain(children, i);
        h += k.blockHeight;
        w = std::max(w, k.blockWidth);
        break;
      case UNIT_FOR:
      case UNIT_WHILE:
      case UNIT_DO: {
        const int endWidth = k.loopEnd.empty() ? k.width : k.loopEnd.front().width;
        const int endHeight = k.loopEnd.empty() ? k.height : k.loopEnd.front().height;
        k.blockHeight = kh + k.height + endHeight + 2 * dY_;
        k.blockWidth = std::max({kw, k.width, endWidth}) + dX_;
        h += k.blockHeight;
        w = std::max(w, k.blockWidth);
        break;
      }
      case UNIT_SWITCH:
        k.blockHeight = kh + k.height + dY_;
        k.blockWidth = std::max(k.width, kw);
        h += k.blockHeight;
        w = std::max(w, k.blockWidth);
        break;
      case UNIT_CASE:
      case UNIT_DEFAULT:
        k.blockHeight = k.height + (kh > 0 ? dY_ + kh : 0);
        k.blockWidth = std::max(kw, k.width);
        h = std::max(h, k.blockHeight);
        w += k.blockWidth;
        if (i + 1 < children.size()) w += dX_;
        break;
      case UNIT_EXPRESSION_STATEMENT:
        k.blockWidth = k.width;
        k.blockHeight = k.height;
        h += k.blockHeight;
        w = std::max(w, k.width);
        break;
      default:
        break;
    }
  }
  if (visible > 0) h += dY_ * (visible - 1);
  return {w, h};
}

size_t CFlowLayout::lastOfChain(const std::vector<SFlowCell>& children, size_t i) const {
  size_t j = i + 1;
  while (j < children.size() && children[j].kind == UNIT_ELSE_IF) ++j;
  if (j < children.size() && children[j].kind == UNIT_ELSE) return j;
  return j - 1;
}

std::pair<int, int> CFlowLayout::sizeChain(std::vector<SFlowCell>& children, size_t k) {
  SFlowCell& element = children[k];
  const int w = element.width;
  const int kw = element.childrenWidth;
  const int kh = element.childrenHeight;
  if (k == lastOfChain(children, k)) {
    if (element.kind == UNIT_ELSE) {
      element.blockWidth = kw;
      element.blockHeight = kh;
    } else {
      element.blockWidth = dX_ + kw >= w / 2 ? w / 2 + dX_ + kw : w;
      element.blockHeight = element.height + (kh > 0 ? dY_ + kh : 0);
    }
  } else {
    auto [nw, nh] = sizeChain(children, k + 1);
    if ((kw > 0 && kh > 0) || nh > 0) {
      element.blockWidth = std::max(kw + dX_, w / 2) + std::max(nw + dX_, w / 2);
      element.blockHeight = element.height + dY_ + std::max(nh, kh);
    } else {
      element.blockWidth = w;
      element.blockHeight = element.height;
    }
  }
  return {element.blockWidth, element.blockHeight};
}

int CFlowLayout::place(SFlowCell& cell, int a, int b) {
  std::vector<SFlowCell>& children = cell.children;
  int cmax = 0;
  for (const SFlowCell& k : children)
    if (isVisible(k.kind)) cmax = std::max(cmax, k.blockWidth);
  int c0 = 0;
  for (const SFlowCell& k : children) {
    if (!isVisible(k.kind) || k.blockWidth != cmax) continue;
    if (k.kind == UNIT_IF)
      c0 = k.width / 2 >= k.childrenWidth + dX_ ? k.width / 2 : k.childrenWidth + dX_;
    else if (isLoop(k.kind))
      c0 = (cmax - dX_) / 2 + dX_;
    else
      c0 = cmax / 2;
    break;
  }
  for (size_t i = 0; i < children.size(); ++i) {
    SFlowCell& k = children[i];
    const int w = k.width;
    const int bw = k.blockWidth;
    switch (k.kind) {
      case UNIT_IF: {
        int h = a;
        if (k.childrenWidth != 0) {
          const int left = k.childrenWidth + dX_;
          if (!(c0 < left || left + cmax - bw < c0)) h = a + c0 - left;
        } else if (!(c0 < w / 2 || cmax - w / 2 < c0)) {
          h = a + c0 - w / 2;
        }
        placeChain(children, i, h, b);
        b += k.blockHeight + dY_;
        break;
      }
      case UNIT_FOR:
      case UNIT_WHILE:
      case UNIT_DO: {
        if (c0 < dX_ + w / 2 || cmax - w / 2 < c0)
          k.x = a + (dX_ + cmax - w) / 2;
        else
          k.x = a + c0 - w / 2;
        k.y = b;
        if (!k.loopEnd.empty()) {
          SFlowCell& loopEnd = k.loopEnd.front();
          loopEnd.x = k.x;
          loopEnd.y = b + k.blockHeight - loopEnd.height;
        }
        const int m = a + dX_ + (cmax - bw) / 2;
        k.loopLineOffset = std::max(0, k.x - m) + dX_ / 2;
        place(k, m, b + k.height + dY_);
        b += k.blockHeight + dY_;
        break;
      }
      case UNIT_SWITCH:
        if (c0 < w / 2 || cmax - w / 2 < c0)
          k.x = a + (cmax - w) / 2;
        else
          k.x = a + c0 - w / 2;
        k.y = b;
        place(k, a, b + k.height + dY_);
        b += k.blockHeight + dY_;
        break;
      case UNIT_CASE:
      case UNIT_DEFAULT:
        k.x = a + (bw - w) / 2;
        k.y = b;
        place(k, a, b + k.height + dY_);
        a += bw + dX_;
        break;
      case UNIT_EXPRESSION_STATEMENT:
        if (c0 < bw / 2 || cmax - bw / 2 < c0)
          k.x = a + (cmax - bw) / 2;
        else
          k.x = a + c0 - bw / 2;
        k.y = b;
        b += k.blockHeight + dY_;
        break;
      default:
        break;
    }
  }
  return c0;
}

void CFlowLayout::placeChain(std::vector<SFlowCell>& children, size_t i, int p, int q) {
  for (size_t k = i; k < children.size(); ++k) {
    SFlowCell& element = children[k];
    if (element.kind == UNIT_ELSE) {
      element.x = p;
      element.y = q;
      place(element, p, q);
      return;
    }
    const int w = element.width;
    element.x = w / 2 < dX_ + element.childrenWidth ? p + dX_ + element.childrenWidth - w / 2 : p;
    element.y = q;
    place(element, p, q + element.height + dY_);
    if (k == lastOfChain(children, k)) return;
    p = element.x + w / 2 + dX_;
    q += element.height + dY_;
  }
}

}  // namespace

int hexagonTextInset(int boxWidth, int boxHeight, int textHeight) {
  if (boxHeight / 2 == 0) return 0;
  const double slope = static_cast<double>(boxWidth / 4) / static_cast<double>(boxHeight / 2);
  return static_cast<int>(std::trunc(slope * (textHeight / 2)));
}

SFlowMetrics::SFlowMetrics(const SFlowRatioStyle& ratio)
    : xSize(clampTo(ratio.XSize, 1, 2000)),
      ySize(clampTo(ratio.YSize, 1, 2000)),
      xSpace(clampTo(ratio.XSpace, 0, 4000)),
      ySpace(clampTo(ratio.YSpace, 0, 4000)),
      arrowSize(clampTo(ratio.ArrowSize, 0, 200)) {}

std::string conditionText(const CSourceUnit& unit) {
  const std::vector<int>* tokens = detailTokens(unit);
  return tokens != nullptr ? joinTokenText(*unit.tokenVector, *tokens, true) : std::string();
}

std::string caseText(const CSourceUnit& unit, bool withBlanks) {
  const std::vector<int>* tokens = detailTokens(unit);
  return tokens != nullptr ? joinTokenText(*unit.tokenVector, *tokens, withBlanks) : std::string();
}

std::string unitText(const CSourceUnit& unit) { return joinTokenText(*unit.tokenVector, unit.tokens, true); }

std::string forHeaderText(const CSourceUnit& unit, int part) {
  const SForHeader* header = unit.detailAs<SForHeader>();
  if (header == nullptr) return "";
  const std::vector<int>& tokens = part == 0 ? header->initTokens : part == 1 ? header->conditionTokens : header->stepTokens;
  return joinTokenText(*unit.tokenVector, tokens, true);
}

std::string returnText(const CSourceUnit& unit) { return conditionText(unit); }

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
  for (SFlowCell& child : body.children) fitText(child, *ratioStyle);
  growToText(body);
}

void CFlowChart::layout() {
  ratioStyle = &style->ratio(zoomRatio);
  ratioStyle->setDC(dc);
  body.kind = FLOW_BODY;
  const SFlowMetrics metrics(*ratioStyle);
  const int dY = metrics.dY();
  const RECT& margins = style->Margins;
  CFlowLayout flowLayout(metrics);
  auto [w, h] = flowLayout.measure(body);
  const int c0 = flowLayout.place(body, margins.left, margins.top + body.height + dY);

  // The terminals stand on the column's centre line, or centred over it.
  start.x = margins.left;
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
  routeFlowChart(*this);
  collectShapes();
  // Connectors that leave a shape sideways and the labels beside them may
  // reach past the margins: the chart moves right until they show, and its
  // width takes in what lies right of the column.
  RECT bounds{start.x, start.y, start.x + start.width, start.y + start.height};
  auto extend = [&bounds](const RECT& r) {
    bounds.left = std::min(bounds.left, r.left);
    bounds.right = std::max(bounds.right, r.right);
  };
  for (const SFlowRoute& route : routes) extend(route.bounds);
  for (const SFlowLabel& label : labels) extend(label.box);
  const int moveRight = bounds.left < 0 ? -bounds.left : 0;
  if (moveRight > 0) shift(moveRight);
  // An empty column is narrower than the terminals, which must still show.
  contentWidth = std::max({w, start.width}) + margins.left + margins.right + moveRight;
  contentWidth = std::max<int>(contentWidth, bounds.right + moveRight);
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

void shiftRect(RECT& r, int dx) {
  r.left += dx;
  r.right += dx;
}

void addShapes(const SFlowCell& cell, std::vector<SFlowShape>& shapes) {
  for (const SFlowCell& k : cell.children) {
    const RECT box{k.x, k.y, k.x + k.width, k.y + k.height};
    switch (k.kind) {
      case UNIT_IF:
      case UNIT_ELSE_IF:
      case UNIT_SWITCH:
        shapes.push_back({FLOW_SHAPE_HEXAGON, box, &k, nullptr});
        addShapes(k, shapes);
        break;
      case UNIT_ELSE:
        addShapes(k, shapes);
        break;
      case UNIT_FOR:
      case UNIT_WHILE:
      case UNIT_DO:
        shapes.push_back({FLOW_SHAPE_LOOP, box, &k, nullptr});
        for (const SFlowCell& e : k.loopEnd)
          shapes.push_back({FLOW_SHAPE_LOOP, RECT{k.x, e.y, k.x + e.width, e.y + e.height}, &e, &k});
        addShapes(k, shapes);
        break;
      case UNIT_CASE:
      case UNIT_DEFAULT:
        shapes.push_back({FLOW_SHAPE_BOX, box, &k, nullptr});
        addShapes(k, shapes);
        break;
      case UNIT_EXPRESSION_STATEMENT:
        shapes.push_back({FLOW_SHAPE_BOX, box, &k, nullptr});
        break;
      default:
        break;
    }
  }
}

}  // namespace

void CFlowChart::collectShapes() {
  shapes.clear();
  for (const SFlowCell* terminal : {&start, &end})
    shapes.push_back({FLOW_SHAPE_TERMINAL,
                      RECT{terminal->x, terminal->y, terminal->x + terminal->width, terminal->y + terminal->height},
                      terminal, nullptr});
  addShapes(body, shapes);
}

void CFlowChart::shift(int dx) {
  for (SFlowCell& child : body.children) shiftCells(child, dx);
  start.x += dx;
  end.x += dx;
  for (SReturnMarker& marker : returnMarkers) marker.x += dx;
  for (SFlowRoute& route : routes) {
    for (POINT& point : route.points) point.x += dx;
    route.arrowTip.x += dx;
    shiftRect(route.bounds, dx);
  }
  for (SFlowLabel& label : labels) shiftRect(label.box, dx);
  for (SFlowShape& shape : shapes) shiftRect(shape.box, dx);
}
