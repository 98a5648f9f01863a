// The flow chart of one function: a Start terminal, one shape per statement
// of the normalised statement tree (flow-chart mode), an End terminal, and
// the connectors between them.
//
// A chart is built from the tree (cells made and sized, then linked: every
// cell learns where control goes after it, loops get their loop-end cell,
// jumps are routed to their targets), optionally fitted to its texts, and
// laid out once: the layout places the cells, keeping room beside and
// between them for the connectors, and decides every line, arrow head,
// label and shape the chart draws. Painting then only draws those, and the
// hit test finds cells, as often as the view needs.
// Cells point into the chart's own cell vectors and at units of the analysed
// file, which must outlive the chart; so a chart is neither copied nor
// moved, and its cell tree never changes after the linker has run.
//
// Everything here runs on the user-interface thread.
#pragma once

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "frontend/source_unit.h"
#include "frontend/statement_kinds.h"
#include "functionviews/flow_style.h"
#include "functionviews/statement_node.h"
#include "functionviews/statement_text.h"
#include "platform/win32.h"

// The chart's own cell kinds beside the statement kinds (UnitKind numbers).
enum FlowCellKind {
  FLOW_LOOP_END = 56,
  FLOW_BODY = 59,
};

// The units a cell stands for, the first its statement's own. Most cells
// stand for one, which is kept in place; more are kept in a block of their
// own.
class CFlowCellUnits {
 public:
  CFlowCellUnits() = default;
  CFlowCellUnits(const CFlowCellUnits& other) { assign(other.begin(), other.size()); }
  CFlowCellUnits(CFlowCellUnits&& other) noexcept : one_(other.one_), many_(std::move(other.many_)), size_(other.size_) {
    other.size_ = 0;
  }
  CFlowCellUnits& operator=(const CFlowCellUnits& other) {
    if (this != &other) assign(other.begin(), other.size());
    return *this;
  }
  CFlowCellUnits& operator=(CFlowCellUnits&& other) noexcept {
    one_ = other.one_;
    many_ = std::move(other.many_);
    size_ = other.size_;
    other.size_ = 0;
    return *this;
  }
  CFlowCellUnits& operator=(const std::vector<const CSourceUnit*>& units) {
    assign(units.data(), units.size());
    return *this;
  }

  const CSourceUnit* const* begin() const { return size_ > 1 ? many_.get() : &one_; }
  const CSourceUnit* const* end() const { return begin() + size_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const CSourceUnit* front() const { return *begin(); }
  const CSourceUnit* operator[](size_t i) const { return begin()[i]; }

 private:
  void assign(const CSourceUnit* const* units, size_t count) {
    one_ = count == 1 ? units[0] : nullptr;
    many_.reset();
    if (count > 1) {
      many_ = std::make_unique<const CSourceUnit*[]>(count);
      std::copy(units, units + count, many_.get());
    }
    size_ = static_cast<uint32_t>(count);
  }

  const CSourceUnit* one_ = nullptr;
  std::unique_ptr<const CSourceUnit*[]> many_;
  uint32_t size_ = 0;
};

// One shape of the chart.
struct SFlowCell {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int childrenWidth = 0;  // the block of the cell's children
  int childrenHeight = 0;
  int blockWidth = 0;  // the cell with everything laid out under or beside it
  int blockHeight = 0;
  int textWidth = 0;  // the measured text block; 0 when not measured
  int textHeight = 0;
  int loopLineOffset = 0;  // loops: from the shape's left edge to the loop-back line
  // A large function has a cell for every statement: the kinds are kept in
  // single bytes.
  int8_t kind = 0;
  bool hasBody = false;
  int8_t nextJump = JUMP_NONE;  // the jump the link stands for
  int8_t branchJump = JUMP_NONE;
  // Where control goes next: a condition's no branch, a loop's body.
  SFlowCell* next = nullptr;
  // A condition's yes branch, a loop's exit.
  SFlowCell* branch = nullptr;
  CFlowCellUnits units;
  std::vector<SFlowCell> children;
  std::vector<SFlowCell> loopEnd;  // a loop's one loop-end cell

  int mid() const { return y + height / 2; }
};

// The hover area of a link into a return statement: a small square just
// right of the top of the cell whose link leads to the return.
struct SReturnMarker {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  SFlowCell* source = nullptr;
  SFlowCell* returnCell = nullptr;
};

// What a laid-out chart draws, every coordinate decided by the layout:
// painting draws these and nothing else, and leaves out what lies outside
// its clip box.

// The pen a connector is drawn with.
enum FlowLineKind {
  FLOW_LINE_NORMAL = 0,
  FLOW_LINE_YES = 1,
  FLOW_LINE_NO = 2,
  FLOW_LINE_LOOP = 3,   // a loop's way back to its head
  FLOW_LINE_JUMP = 4,   // return, break, continue, goto
  FLOW_LINE_THROW = 5,
};

// A point and a box of what a laid-out chart draws. The chart's coordinates
// are those of its cells, which are int.
struct SFlowPoint {
  int x = 0;
  int y = 0;
};
struct SFlowBox {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// A connector: a line of horizontal and vertical segments from its source
// cell towards its target, ended by an arrow head at the target, or without
// one where it joins a connector that leads to the same target. A large
// chart has one or two for every cell, so their points lie one after the
// other in the chart's routePoints, and the kinds are kept in single bytes.
struct SFlowRoute {
  const SFlowCell* source = nullptr;
  const SFlowCell* target = nullptr;
  SFlowPoint arrowTip;
  // The rows of its lines and arrow head, bottom exclusive, which tell a
  // paint at once whether the route can show.
  int top = 0;
  int bottom = 0;
  uint32_t firstPoint = 0;  // in the chart's routePoints
  uint32_t pointCount = 0;
  int8_t line = FLOW_LINE_NORMAL;
  bool arrow = false;
  int8_t arrowDirection = 0;  // as CPainter::drawArrowHead: 0 up, 1 down, 2 left, 3 right
};

// A word beside a connector ("Y", "N", "L", "R", "B", "C", "G", "T"), written
// in the ratio's explain font and in the colour of the line it names. Its
// text is one of the chart's labelTexts: a chart has a handful of words and
// one or two labels for every cell.
struct SFlowLabel {
  SFlowBox box;  // right and bottom exclusive
  int8_t line = FLOW_LINE_NORMAL;  // a FlowLineKind
  uint32_t text = 0;  // in the chart's labelTexts
};

// A drawn shape (a FlowShapeKind) and the cell it stands for (a loop end
// stands for its own cell, whose loop is `loop`).
struct SFlowShape {
  int kind = FLOW_SHAPE_BOX;
  SFlowBox box;  // right and bottom exclusive
  const SFlowCell* cell = nullptr;
  const SFlowCell* loop = nullptr;
};

// The sizes of a ratio block as the chart uses them: the numbers of a style
// file are taken as written, but kept within bounds that a layout can work
// with (a shape at least one pixel, nothing larger than a few screens).
struct SFlowMetrics {
  explicit SFlowMetrics(const SFlowRatioStyle& ratio);
  int xSize, ySize, xSpace, ySpace, arrowSize;
  int dX() const { return xSpace - xSize; }  // gap between shapes
  int dY() const { return ySpace - ySize; }
};

class CFlowChart {
 public:
  // Builds the cells from the tree's root (flow-chart mode), sizes them and
  // links them.
  CFlowChart(HDC dc, const SStatementNode& root, SFlowStyle* style, int zoomRatio);
  CFlowChart(const CFlowChart&) = delete;
  CFlowChart& operator=(const CFlowChart&) = delete;

  // The DC to measure and draw with, also given to the ratio block's fonts.
  void setDC(HDC dc);
  // Widens and heightens the cells to their measured texts.
  void fitCellsToText();
  // Positions every cell and the terminals and decides the connectors,
  // labels and shapes; the content size follows.
  void layout();

  // Draws the chart into the DC through a back buffer copied to the DC
  // moved by the offset (the origin of the view's diagram area).
  void paint(int offsetX, int offsetY);
  // The details box of the hovered cell, else of the hovered return marker,
  // beside it (or below it) at the last paint's offset.
  void paintDetails(bool below);
  // Mode 0 or 2 hovers, 1 clicks; the point is in chart coordinates. True
  // when the hovered cell or marker changed, or a click hit a cell.
  bool hitTest(int x, int y, int mode);
  SFlowCell* hoveredCell() const { return hoveredCell_; }
  SReturnMarker* hoveredMarker() const { return hoveredMarker_; }

  SFlowStyle* style;
  const SStatementNode* root;  // not read after construction
  SFlowRatioStyle* ratioStyle;
  HDC dc;
  int paintOffsetX = 0;
  int paintOffsetY = 0;
  int zoomRatio;
  int contentWidth = 10;
  int contentHeight = 10;
  SFlowCell body;
  SFlowCell start;
  SFlowCell end;
  std::list<SReturnMarker> returnMarkers;
  // What the last layout decided to draw, in drawing order.
  std::vector<SFlowRoute> routes;
  std::vector<SFlowPoint> routePoints;
  std::vector<SFlowLabel> labels;
  std::vector<std::string> labelTexts;
  std::vector<SFlowShape> shapes;

  std::span<const SFlowPoint> points(const SFlowRoute& route) const {
    return {routePoints.data() + route.firstPoint, route.pointCount};
  }
  std::span<SFlowPoint> points(const SFlowRoute& route) {
    return {routePoints.data() + route.firstPoint, route.pointCount};
  }
  // The box of a route's lines and arrow head; right and bottom exclusive.
  SFlowBox bounds(const SFlowRoute& route) const;
  // Adds a route whose points follow those of the routes before it; its
  // rows follow from them.
  SFlowRoute& addRoute(SFlowRoute route, std::span<const SFlowPoint> points);
  const std::string& text(const SFlowLabel& label) const { return labelTexts[label.text]; }
  void addLabel(const std::string& text, const SFlowBox& box, int line);

  // The texts of the cells' statements as the source writes them, read
  // once for the chart.
  CStatementTexts texts;
  // The texts a cell writes: its lines (a statements cell: every line of
  // each statement), and a loop end's; each line as written, not cut.
  std::vector<std::string> cellLines(const SFlowCell& cell);
  std::vector<std::string> loopEndLines(const SFlowCell& loop);

 private:
  // Moves every cell, marker, terminal, connector and label right.
  void shift(int dx);
  void collectShapes();

  SFlowCell* hoveredCell_ = nullptr;
  SReturnMarker* hoveredMarker_ = nullptr;
};

// Whether the chart lays out and draws the children of a cell of the kind:
// those of the body and of the statement kinds that show theirs.
bool flowCellShowsChildren(int kind);

// The box of the route's lines, and of its arrow head of that size.
SFlowBox flowRouteBounds(std::span<const SFlowPoint> points, const SFlowRoute& route, int arrowSize);

// Fills the links of the cells below the body, adds the loop-end cells,
// routes the jumps and answers the return markers (with empty rectangles).
std::list<SReturnMarker> linkFlowCells(SFlowCell& body, SFlowCell& start, SFlowCell& end);

// A case text too wide for its box, in two lines: split in its second half
// at the last '_', ':' or '(' whose prefix measures narrower than the room
// in the font selected into the DC, else in the middle.
std::vector<std::string> splitCaseText(HDC dc, const std::string& text, int room);
