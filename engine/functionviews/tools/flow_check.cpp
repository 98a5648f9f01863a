#include "flow_check.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "analysis/analysis_manager.h"
#include "analysis/function_body.h"
#include "frontend/analysis_context.h"
#include "frontend/unit_text.h"
#include "functionviews/statement_node.h"
#include "platform/gdi.h"
#include "platform/paths.h"

namespace {

// A rectangle of pixels, right and bottom exclusive.
struct SArea {
  int left, top, right, bottom;
  bool meets(const SArea& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};
SArea areaOf(const SFlowBox& r) { return {r.left, r.top, r.right, r.bottom}; }

// The pixels of a line from a to b, both ends included.
SArea segmentArea(const SFlowPoint& a, const SFlowPoint& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

// The box of an arrow head as CPainter draws it: s back from the tip and s
// to either side.
SArea arrowArea(const SFlowRoute& route, int s) {
  const int x = route.arrowTip.x;
  const int y = route.arrowTip.y;
  switch (route.arrowDirection) {
    case 0: return {x - s, y, x + s + 1, y + s + 1};
    case 1: return {x - s, y - s, x + s + 1, y + 1};
    case 2: return {x, y - s, x + s + 1, y + s + 1};
    default: return {x - s, y - s, x + 1, y + s + 1};
  }
}

std::string shortText(std::string text) {
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

class CChecker {
 public:
  explicit CChecker(const CFlowChart& chart) : chart_(chart), arrowSize_(SFlowMetrics(*chart.ratioStyle).arrowSize) {
    for (const SFlowShape& shape : chart.shapes)
      if (shape.loop != nullptr) loopOfEnd_[shape.cell] = shape.loop;
    // Asked for every pair of lines and every label: made once, as a chart
    // of a switch with thousands of cases has thousands of lines.
    routeAreas_.reserve(chart.routes.size());
    for (const SFlowRoute& route : chart.routes) {
      routeAreas_.push_back(areaOf(chart.bounds(route)));
      links_.insert({route.source, route.target});
    }
  }

  std::vector<std::string> run();

 private:
  std::string name(const SFlowCell* cell) const;
  std::string routeName(const SFlowRoute& route) const {
    return "the line from " + name(route.source) + " to " + name(route.target);
  }
  void fault(const std::string& text) { faults_.push_back(text); }
  void shapesOverShapes();
  void linesThroughShapes();
  void linesAlongLines();
  void arrowHeads();
  void labelsOverAll();
  void missingLines(const SFlowCell& cell);

  // The box of a line of the chart, its arrow head included.
  const SArea& routeArea(const SFlowRoute& route) const {
    return routeAreas_[static_cast<size_t>(&route - chart_.routes.data())];
  }

  struct SLinkHash {
    size_t operator()(const std::pair<const SFlowCell*, const SFlowCell*>& link) const noexcept {
      return std::hash<const void*>{}(link.first) * 31 + std::hash<const void*>{}(link.second);
    }
  };

  const CFlowChart& chart_;
  int arrowSize_;
  std::unordered_map<const SFlowCell*, const SFlowCell*> loopOfEnd_;
  std::vector<SArea> routeAreas_;  // by the line's index in the chart
  // Every line by the cells it joins.
  std::unordered_set<std::pair<const SFlowCell*, const SFlowCell*>, SLinkHash> links_;
  std::vector<std::string> faults_;
};

std::string CChecker::name(const SFlowCell* cell) const {
  if (cell == nullptr) return "nothing";
  if (cell == &chart_.start) return "Start";
  if (cell == &chart_.end) return "End";
  if (auto loop = loopOfEnd_.find(cell); loop != loopOfEnd_.end()) return "the end of " + name(loop->second);
  if (cell->units.empty()) return "a cell of kind " + std::to_string(cell->kind);
  const CSourceUnit& unit = *cell->units.front();
  std::string text = joinTokenText(*unit.tokenVector, unit.tokens, true);
  int line = 0;
  if (!unit.tokens.empty() && unit.tokens.front() >= 0 &&
      static_cast<size_t>(unit.tokens.front()) < unit.tokenVector->size())
    line = (*unit.tokenVector)[static_cast<size_t>(unit.tokens.front())].line;
  return "\"" + shortText(text) + "\" (line " + std::to_string(line) + ")";
}

void CChecker::shapesOverShapes() {
  std::vector<const SFlowShape*> order;
  for (const SFlowShape& shape : chart_.shapes) order.push_back(&shape);
  std::sort(order.begin(), order.end(), [](const SFlowShape* a, const SFlowShape* b) { return a->box.left < b->box.left; });
  for (size_t i = 0; i < order.size(); ++i)
    for (size_t j = i + 1; j < order.size() && order[j]->box.left < order[i]->box.right; ++j)
      if (areaOf(order[i]->box).meets(areaOf(order[j]->box)))
        fault("the shapes of " + name(order[i]->cell) + " and " + name(order[j]->cell) + " overlap");
}

void CChecker::linesThroughShapes() {
  // Shapes sorted by their top, each line's segments checked against those
  // that may reach them.
  std::vector<const SFlowShape*> order;
  int tallest = 0;
  for (const SFlowShape& shape : chart_.shapes) {
    order.push_back(&shape);
    tallest = std::max<int>(tallest, shape.box.bottom - shape.box.top);
  }
  std::sort(order.begin(), order.end(), [](const SFlowShape* a, const SFlowShape* b) { return a->box.top < b->box.top; });
  auto shapesFrom = [&order](int top) {
    return std::lower_bound(order.begin(), order.end(), top,
                            [](const SFlowShape* shape, int y) { return shape->box.top < y; });
  };
  for (const SFlowRoute& route : chart_.routes) {
    const SFlowCell* own[] = {route.source, route.target};
    auto foreign = [&own](const SFlowShape& shape) { return shape.cell != own[0] && shape.cell != own[1]; };
    const std::span<const SFlowPoint> points = chart_.points(route);
    for (size_t i = 1; i < points.size(); ++i) {
      const SArea line = segmentArea(points[i - 1], points[i]);
      for (auto it = shapesFrom(line.top - tallest); it != order.end() && (*it)->box.top < line.bottom; ++it)
        if (foreign(**it) && line.meets(areaOf((*it)->box))) {
          fault(routeName(route) + " crosses the shape of " + name((*it)->cell));
          break;
        }
    }
    if (route.arrow) {
      const SArea head = arrowArea(route, arrowSize_);
      for (auto it = shapesFrom(head.top - tallest); it != order.end() && (*it)->box.top < head.bottom; ++it)
        if (foreign(**it) && head.meets(areaOf((*it)->box)))
          fault("the arrow head of " + routeName(route) + " lies on the shape of " + name((*it)->cell));
    }
  }
}

void CChecker::linesAlongLines() {
  // Segments of one direction on one line, sorted along it: two of
  // different lines overlap when one begins before the other ends.
  struct SPiece {
    int at, from, to;  // the line's y (or x), its extent along it
    size_t route;
  };
  std::vector<SPiece> across, down;
  for (size_t r = 0; r < chart_.routes.size(); ++r) {
    const std::span<const SFlowPoint> p = chart_.points(chart_.routes[r]);
    for (size_t i = 1; i < p.size(); ++i) {
      if (p[i - 1].y == p[i].y && p[i - 1].x != p[i].x)
        across.push_back({p[i].y, std::min(p[i - 1].x, p[i].x), std::max(p[i - 1].x, p[i].x), r});
      else if (p[i - 1].x == p[i].x && p[i - 1].y != p[i].y)
        down.push_back({p[i].x, std::min(p[i - 1].y, p[i].y), std::max(p[i - 1].y, p[i].y), r});
      else if (p[i - 1].x != p[i].x || p[i - 1].y != p[i].y)
        fault(routeName(chart_.routes[r]) + " has a slanted segment");
    }
  }
  std::map<std::pair<size_t, size_t>, bool> reported;
  for (std::vector<SPiece>* pieces : {&across, &down}) {
    std::sort(pieces->begin(), pieces->end(),
              [](const SPiece& a, const SPiece& b) { return a.at != b.at ? a.at < b.at : a.from < b.from; });
    for (size_t i = 0; i < pieces->size(); ++i)
      for (size_t j = i + 1; j < pieces->size(); ++j) {
        const SPiece& a = (*pieces)[i];
        const SPiece& b = (*pieces)[j];
        if (b.at != a.at || b.from >= a.to) break;
        const SFlowRoute& ra = chart_.routes[a.route];
        const SFlowRoute& rb = chart_.routes[b.route];
        if (a.route == b.route || ra.target == rb.target || ra.source == rb.source) continue;
        const auto key = std::minmax(a.route, b.route);
        if (reported[key]) continue;
        reported[key] = true;
        fault(routeName(ra) + " runs along " + routeName(rb));
      }
  }
}

void CChecker::arrowHeads() {
  for (const SFlowRoute& headed : chart_.routes) {
    if (!headed.arrow) continue;
    const SArea head = arrowArea(headed, arrowSize_);
    // A line that leads to the same shape may join the head at its back.
    SArea inner = head;
    switch (headed.arrowDirection) {
      case 0: inner.bottom -= 1; break;
      case 1: inner.top += 1; break;
      case 2: inner.right -= 1; break;
      default: inner.left += 1; break;
    }
    for (const SFlowRoute& other : chart_.routes) {
      if (&other == &headed) continue;
      const bool sameTarget = other.target == headed.target;
      // A second head on the same tip, into the same shape, is the same head.
      if (other.arrow && sameTarget && other.arrowTip.x == headed.arrowTip.x && other.arrowTip.y == headed.arrowTip.y &&
          other.arrowDirection == headed.arrowDirection)
        continue;
      const SArea& area = sameTarget ? inner : head;
      if (!routeArea(other).meets(area)) continue;
      const std::span<const SFlowPoint> points = chart_.points(other);
      for (size_t i = 1; i < points.size(); ++i)
        if (segmentArea(points[i - 1], points[i]).meets(area)) {
          fault(routeName(other) + " runs through the arrow head of " + routeName(headed));
          break;
        }
    }
  }
}

void CChecker::labelsOverAll() {
  const std::vector<SFlowLabel>& labels = chart_.labels;
  for (size_t i = 0; i < labels.size(); ++i) {
    const SArea box = areaOf(labels[i].box);
    const std::string what = "the label \"" + chart_.text(labels[i]) + "\"";
    for (size_t j = i + 1; j < labels.size(); ++j)
      if (box.meets(areaOf(labels[j].box))) fault(what + " and the label \"" + chart_.text(labels[j]) + "\" overlap");
    for (const SFlowShape& shape : chart_.shapes)
      if (box.meets(areaOf(shape.box))) fault(what + " lies on the shape of " + name(shape.cell));
    for (const SFlowRoute& route : chart_.routes) {
      if (!routeArea(route).meets(box)) continue;
      bool crossed = false;
      const std::span<const SFlowPoint> points = chart_.points(route);
      for (size_t k = 1; k < points.size() && !crossed; ++k) crossed = segmentArea(points[k - 1], points[k]).meets(box);
      if (crossed)
        fault(what + " is crossed by " + routeName(route));
      else if (route.arrow && arrowArea(route, arrowSize_).meets(box))
        fault(what + " lies on the arrow head of " + routeName(route));
    }
  }
}

// Every link between cells has its line: where control goes is drawn.
void CChecker::missingLines(const SFlowCell& cell) {
  auto expect = [this](const SFlowCell* source, const SFlowCell* target) {
    if (target == nullptr || links_.count({source, target}) != 0) return;
    fault("the link from " + name(source) + " to " + name(target) + " has no line");
  };
  for (const SFlowCell& k : cell.children) {
    switch (k.kind) {
      case UNIT_IF:
      case UNIT_ELSE_IF:
        expect(&k, k.branch);
        expect(&k, k.next);
        break;
      case UNIT_FOR:
      case UNIT_WHILE:
      case UNIT_DO:
        if (!k.loopEnd.empty()) {
          const SFlowCell* loopEnd = &k.loopEnd.front();
          expect(&k, k.next == &k ? loopEnd : k.next);
          expect(loopEnd, k.branch);
          expect(loopEnd, &k);
        }
        break;
      case UNIT_SWITCH: {
        bool withDefault = false;
        if (k.next != nullptr)
          for (const SFlowCell& branch : k.children) {
            if (branch.kind == UNIT_CASE || branch.kind == UNIT_DEFAULT) expect(&k, &branch);
            withDefault = withDefault || branch.kind == UNIT_DEFAULT;
          }
        // A value no case takes goes past a switch without a default.
        if (!withDefault) expect(&k, k.next);
        break;
      }
      case UNIT_CASE:
      case UNIT_DEFAULT:
      case UNIT_EXPRESSION_STATEMENT:
        expect(&k, k.next);
        break;
      default:
        break;
    }
    if (flowCellShowsChildren(k.kind)) missingLines(k);
  }
}

std::vector<std::string> CChecker::run() {
  missingLines(chart_.body);
  shapesOverShapes();
  linesThroughShapes();
  linesAlongLines();
  arrowHeads();
  labelsOverAll();
  return std::move(faults_);
}

void collectFunctions(const UnitList& units, std::vector<const CSourceUnit*>& out) {
  for (const CSourceUnit& unit : units) {
    if (unit.kind == UNIT_FUNCTION) {
      if (unit.hasBody) out.push_back(&unit);
    } else {
      collectFunctions(unit.children, out);
    }
  }
}

int firstLine(const CSourceUnit& unit) {
  const TokenVector& tokens = *unit.tokenVector;
  if (unit.firstToken >= 0 && static_cast<size_t>(unit.firstToken) < tokens.size())
    return tokens[static_cast<size_t>(unit.firstToken)].line;
  return 0;
}

}  // namespace

std::vector<std::string> findFlowFaults(const CFlowChart& chart) { return CChecker(chart).run(); }

SAnalysedFile::SAnalysedFile(const std::string& hostPath) : context(false) {
  context.console = false;
  path = platform::toWindowsPath(std::filesystem::absolute(hostPath).string());
  context.addFiles({path});
  manager = std::make_unique<CAnalysisManager>(&context);
  manager->parseFiles();
  for (const auto& file : manager->projectFiles)
    if (file->path == path) collectFunctions(file->units, functions);
}

SAnalysedFile::~SAnalysedFile() = default;

int checkFlowCharts(HDC dc, const CSourceUnit& function, const std::string& where,
                    const std::function<void(const std::string&)>& report) {
  SFlowStyle style;
  int faults = 0;
  const CFunctionBody body(function);
  CStatementTree tree(body.units());
  tree.normaliseFunctionBody(&function, STATEMENT_TREE_FLOW);
  for (int ratio : {16, 4, 1})
    for (bool full : {true, false}) {
      const std::string setting = " ratio " + std::to_string(ratio) + " full " + (full ? "on" : "off") + ": ";
      try {
        CFlowChart chart(dc, tree.root, &style, ratio);
        chart.setDC(dc);
        if (full && chart.ratioStyle->ShowText) chart.fitCellsToText();
        chart.layout();
        for (const std::string& text : findFlowFaults(chart)) {
          report(where + setting + text);
          ++faults;
        }
      } catch (const std::exception& failure) {
        report(where + setting + "the layout failed: " + failure.what());
        ++faults;
      }
    }
  return faults;
}

int checkAnalysedFile(const std::string& path, const std::function<void(const std::string&)>& report,
                      int* functions, const std::function<int(HDC, const SAnalysedFile&)>& check) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    report(path + ": not a file that can be read");
    return 1;
  }
  SAnalysedFile analysed(path);
  if (functions != nullptr) *functions += static_cast<int>(analysed.functions.size());
  HDC dc = CreateCompatibleDC(nullptr);
  const int faults = check(dc, analysed);
  DeleteDC(dc);
  return faults;
}

std::string functionPlace(const std::string& path, const CSourceUnit& function) {
  return path + ":" + std::to_string(firstLine(function)) + " " + functionName(function);
}

int checkFlowFile(const std::string& path, const std::function<void(const std::string&)>& report, int* functions) {
  return checkAnalysedFile(path, report, functions, [&](HDC dc, const SAnalysedFile& analysed) {
    int faults = 0;
    for (const CSourceUnit* function : analysed.functions)
      faults += checkFlowCharts(dc, *function, functionPlace(path, *function), report);
    return faults;
  });
}
