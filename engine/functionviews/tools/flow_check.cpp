/*
 * Lays out the flow charts of a source file's functions and reports what is drawn wrongly: shapes,
 * lines, arrow heads and labels that meet where they should not, and links between cells without a
 * line. SAnalysedFile parses the file and collects its functions with bodies; checkFlowFile hands
 * each to checkFlowCharts, which builds one statement tree and lays it out under six settings.
 * Each finished layout goes to a CChecker, which indexes the shapes first and then runs its passes
 * over them. Fault texts reach the caller through the report function, their number through the
 * return values.
 */
#include "flow_check.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <tuple>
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
  // Areas that only touch do not meet: one ending at x 10 and one beginning at x 10 share no
  // pixel, since right and bottom are exclusive.
  bool meets(const SArea& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};
SArea areaOf(const SFlowBox& r) { return {r.left, r.top, r.right, r.bottom}; }

// The pixels of a line from a to b, both ends included.
SArea segmentArea(const SFlowPoint& a, const SFlowPoint& b) {
  // The points may come in either order. The added 1 gives a straight line its one pixel of
  // thickness: (5,10) to (20,10) becomes {5, 10, 21, 11}. Without it, a line along the top row of
  // a box would not meet the box.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

// The box of an arrow head as CPainter draws it: s back from the tip and s
// to either side.
SArea arrowArea(const SFlowRoute& route, int s) {
  const int x = route.arrowTip.x;
  const int y = route.arrowTip.y;
  // The direction tells on which side of the tip the head lies: 0 below it, 1 above, 2 to the
  // right, anything else to the left. With s = 4 and the tip at (50,80), direction 1 gives {46,
  // 76, 55, 81}, nine pixels wide and five high with the tip in the last row.
  switch (route.arrowDirection) {
    case 0: return {x - s, y, x + s + 1, y + s + 1};
    case 1: return {x - s, y - s, x + s + 1, y + 1};
    case 2: return {x, y - s, x + s + 1, y + s + 1};
    default: return {x - s, y - s, x + 1, y + s + 1};
  }
}

// A text of up to 40 bytes stays whole; a longer one keeps 37 and gets three dots, so it is 40
// again.
std::string shortText(std::string text) {
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

// Rectangles sorted by their top, then their left, for the question which
// of them meet an area: only the rows up to the tallest's height above the
// area's bottom are looked at, and in each row only the rectangles from the
// widest's width left of it.
class CAreaIndex {
 public:
  // All rectangles have to be added before sort(), and sort() called before the first question:
  // the binary searches in forEachMeeting rely on the order, and their starting points on the
  // largest height and width seen.
  void add(const SArea& area, size_t value) {
    entries_.push_back({area, value});
    tallest_ = std::max(tallest_, area.bottom - area.top);
    widest_ = std::max(widest_, area.right - area.left);
  }
  void sort() {
    std::sort(entries_.begin(), entries_.end(), [](const SEntry& a, const SEntry& b) {
      return a.area.top != b.area.top ? a.area.top < b.area.top : a.area.left < b.area.left;
    });
  }
  // Calls visit(value) for each rectangle that meets the area.
  template <class Visit>
  void forEachMeeting(const SArea& area, Visit visit) const {
    // With a tallest rectangle of 40 and an area beginning at y 100, the search starts at top 61:
    // whatever begins at 60 or above ends at 100 at the latest and cannot reach the area.
    auto row = std::lower_bound(entries_.begin(), entries_.end(), area.top - tallest_ + 1,
                                [](const SEntry& e, int top) { return e.area.top < top; });
    while (row != entries_.end() && row->area.top < area.bottom) {
      // A row is the run of entries with the same top. Only within such a run are the lefts in
      // order, so the second binary search has to stay inside it.
      const auto rowEnd = std::upper_bound(row, entries_.end(), row->area.top,
                                           [](int top, const SEntry& e) { return top < e.area.top; });
      auto at = std::lower_bound(row, rowEnd, area.left - widest_ + 1,
                                 [](const SEntry& e, int left) { return e.area.left < left; });
      // The search bounds come from the largest sizes, so smaller rectangles that fall short of
      // the area are still among the candidates; meets() sorts them out.
      for (; at != rowEnd && at->area.left < area.right; ++at)
        if (at->area.meets(area)) visit(at->value);
      row = rowEnd;
    }
  }

 private:
  struct SEntry {
    SArea area;
    size_t value;
  };
  std::vector<SEntry> entries_;
  int tallest_ = 0;
  int widest_ = 0;
};

// Works on one finished layout. It keeps a reference to the chart and tells cells apart by
// address, so the chart must outlive it and stay unchanged meanwhile.
class CChecker {
 public:
  explicit CChecker(const CFlowChart& chart) : chart_(chart), arrowSize_(SFlowMetrics(*chart.ratioStyle).arrowSize) {
    for (const SFlowShape& shape : chart.shapes)
      if (shape.loop != nullptr) loopOfEnd_[shape.cell] = shape.loop;
    // Several lines between the same two cells leave one entry, which is enough for missingLines:
    // it asks only whether a link is drawn at all.
    for (const SFlowRoute& route : chart.routes) links_.insert({route.source, route.target});
    for (size_t k = 0; k < chart.shapes.size(); ++k) shapes_.add(areaOf(chart.shapes[k].box), k);
    shapes_.sort();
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

  struct SLinkHash {
    // The standard library has no hash for a pair. Multiplying one half by 31 keeps a link and its
    // reverse, such as a loop's way in and its way back, from hashing alike as a plain sum would.
    size_t operator()(const std::pair<const SFlowCell*, const SFlowCell*>& link) const noexcept {
      return std::hash<const void*>{}(link.first) * 31 + std::hash<const void*>{}(link.second);
    }
  };

  const CFlowChart& chart_;
  int arrowSize_;
  // From the cell that closes a loop to the loop's own cell, so that name() can call it the end of
  // that loop.
  std::unordered_map<const SFlowCell*, const SFlowCell*> loopOfEnd_;
  CAreaIndex shapes_;  // by the shape's index in the chart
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
  for (size_t i = 0; i < chart_.shapes.size(); ++i)
    shapes_.forEachMeeting(areaOf(chart_.shapes[i].box), [&](size_t j) {
      // Each shape also meets itself, and each overlapping pair turns up from both sides. Taking
      // only the higher index drops the first and reports the second once.
      if (j > i)
        fault("the shapes of " + name(chart_.shapes[i].cell) + " and " + name(chart_.shapes[j].cell) + " overlap");
    });
}

void CChecker::linesThroughShapes() {
  for (const SFlowRoute& route : chart_.routes) {
    const SFlowCell* own[] = {route.source, route.target};
    // Compared by cell, not by shape index, so a line may touch any shape that belongs to the cell
    // it leaves or enters.
    auto foreign = [&](size_t k) { return chart_.shapes[k].cell != own[0] && chart_.shapes[k].cell != own[1]; };
    const std::span<const SFlowPoint> points = chart_.points(route);
    for (size_t i = 1; i < points.size(); ++i) {
      // The first shape the segment crosses, top to bottom, left to right.
      const SFlowShape* crossed = nullptr;
      // A segment gives at most one fault, for the first foreign shape in the index's order. A
      // line with several bad segments gives one for each.
      shapes_.forEachMeeting(segmentArea(points[i - 1], points[i]), [&](size_t k) {
        if (crossed == nullptr && foreign(k)) crossed = &chart_.shapes[k];
      });
      if (crossed != nullptr) fault(routeName(route) + " crosses the shape of " + name(crossed->cell));
    }
    // The head is tested apart from the segments because it is wider than the line: a shape beside
    // the last segment can be clear of the line and still lie under the head.
    if (route.arrow)
      shapes_.forEachMeeting(arrowArea(route, arrowSize_), [&](size_t k) {
        if (foreign(k))
          fault("the arrow head of " + routeName(route) + " lies on the shape of " + name(chart_.shapes[k].cell));
      });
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
      // Two equal points in a row make a segment without length. It falls through all three
      // branches, so it is neither compared nor called slanted.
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
        // The pieces are sorted by position and then by beginning, so once one fails here all
        // later ones do too, and the inner loop can stop. Pieces that meet end to end are no
        // overlap: after one from 10 to 50, the next may begin at 50 but not at 49.
        if (b.at != a.at || b.from >= a.to) break;
        const SFlowRoute& ra = chart_.routes[a.route];
        const SFlowRoute& rb = chart_.routes[b.route];
        // Lines out of one cell or into one cell may share a stretch. The search goes on, since a
        // later piece may belong to an unrelated line.
        if (a.route == b.route || ra.target == rb.target || ra.source == rb.source) continue;
        // The pair is ordered so that both ways round give one key. The map serves both
        // directions, so two lines that run together across and again down are reported once.
        const auto key = std::minmax(a.route, b.route);
        if (reported[key]) continue;
        reported[key] = true;
        fault(routeName(ra) + " runs along " + routeName(rb));
      }
  }
}

void CChecker::arrowHeads() {
  // Each head by its line's index, with the head less its back row or
  // column, which a line into the same shape may join.
  CAreaIndex heads;
  // Indexed like the routes. Entries of lines without a head stay zero and are not read, because
  // only lines with a head enter the index.
  std::vector<SArea> inner(chart_.routes.size());
  for (size_t r = 0; r < chart_.routes.size(); ++r) {
    const SFlowRoute& headed = chart_.routes[r];
    if (!headed.arrow) continue;
    const SArea head = arrowArea(headed, arrowSize_);
    heads.add(head, r);
    inner[r] = head;
    // Takes off the side away from the tip. A head pointing down in rows 76 to 80 keeps rows 77 to
    // 80, so a line into the same shape may join along row 76 but not nearer the tip.
    switch (headed.arrowDirection) {
      case 0: inner[r].bottom -= 1; break;
      case 1: inner[r].top += 1; break;
      case 2: inner[r].right -= 1; break;
      default: inner[r].left += 1; break;
    }
  }
  heads.sort();
  // Each line through a head once, as (the head's line, the crossing line).
  std::vector<std::pair<size_t, size_t>> crossings;
  for (size_t r = 0; r < chart_.routes.size(); ++r) {
    const SFlowRoute& other = chart_.routes[r];
    const std::span<const SFlowPoint> points = chart_.points(other);
    for (size_t i = 1; i < points.size(); ++i) {
      const SArea line = segmentArea(points[i - 1], points[i]);
      heads.forEachMeeting(line, [&](size_t h) {
        const SFlowRoute& headed = chart_.routes[h];
        if (h == r) return;
        const bool sameTarget = other.target == headed.target;
        // A second head on the same tip, into the same shape, is the same head.
        if (other.arrow && sameTarget && other.arrowTip.x == headed.arrowTip.x &&
            other.arrowTip.y == headed.arrowTip.y && other.arrowDirection == headed.arrowDirection)
          return;
        // A line to another shape may not touch the head anywhere; one to the same shape only
        // fails when it reaches the inner part.
        if (!sameTarget || line.meets(inner[h])) crossings.emplace_back(h, r);
      });
    }
  }
  // Two segments that share a corner inside a head record the same crossing twice. Sorting brings
  // the copies together for unique() and also fixes the order of the reports.
  std::sort(crossings.begin(), crossings.end());
  crossings.erase(std::unique(crossings.begin(), crossings.end()), crossings.end());
  for (const auto& [headed, other] : crossings)
    fault(routeName(chart_.routes[other]) + " runs through the arrow head of " + routeName(chart_.routes[headed]));
}

void CChecker::labelsOverAll() {
  const std::vector<SFlowLabel>& labels = chart_.labels;
  CAreaIndex labelIndex;
  for (size_t i = 0; i < labels.size(); ++i) labelIndex.add(areaOf(labels[i].box), i);
  labelIndex.sort();
  // A label's faults in the order it meets the others: labels after it,
  // shapes, lines.
  enum { kLabel, kShape, kLine };
  struct SMeeting {
    size_t label;
    int kind;
    size_t other;
    bool head = false;  // a line's arrow head, not the line
    // The head flag is left out because it cannot decide anything: a label and a line have one
    // entry at most, either for the line or for its head.
    bool operator<(const SMeeting& b) const { return std::tie(label, kind, other) < std::tie(b.label, b.kind, b.other); }
  };
  std::vector<SMeeting> meetings;
  for (size_t i = 0; i < labels.size(); ++i) {
    const SArea box = areaOf(labels[i].box);
    labelIndex.forEachMeeting(box, [&](size_t j) {
      if (j > i) meetings.push_back({i, kLabel, j});
    });
    // No shape is exempt here, and no line below: a label has to be clear even of the cells and
    // the line it stands next to.
    shapes_.forEachMeeting(box, [&](size_t k) { meetings.push_back({i, kShape, k}); });
  }
  std::vector<size_t> crossed;
  for (size_t r = 0; r < chart_.routes.size(); ++r) {
    const SFlowRoute& route = chart_.routes[r];
    const std::span<const SFlowPoint> points = chart_.points(route);
    crossed.clear();
    for (size_t k = 1; k < points.size(); ++k)
      labelIndex.forEachMeeting(segmentArea(points[k - 1], points[k]), [&](size_t i) {
        crossed.push_back(i);
      });
    // Sorted for unique(), so that a line crossing a label with two segments counts once, and for
    // the binary search below, which reports a head only on labels its line does not cross
    // already.
    std::sort(crossed.begin(), crossed.end());
    crossed.erase(std::unique(crossed.begin(), crossed.end()), crossed.end());
    for (size_t i : crossed) meetings.push_back({i, kLine, r});
    if (route.arrow)
      labelIndex.forEachMeeting(arrowArea(route, arrowSize_), [&](size_t i) {
        if (!std::binary_search(crossed.begin(), crossed.end(), i)) meetings.push_back({i, kLine, r, true});
      });
  }
  std::sort(meetings.begin(), meetings.end());
  for (const SMeeting& m : meetings) {
    const std::string what = "the label \"" + chart_.text(labels[m.label]) + "\"";
    switch (m.kind) {
      case kLabel: fault(what + " and the label \"" + chart_.text(labels[m.other]) + "\" overlap"); break;
      case kShape: fault(what + " lies on the shape of " + name(chart_.shapes[m.other].cell)); break;
      default:
        fault(what + (m.head ? " lies on the arrow head of " : " is crossed by ") + routeName(chart_.routes[m.other]));
        break;
    }
  }
}

// Every link between cells has its line: where control goes is drawn.
void CChecker::missingLines(const SFlowCell& cell) {
  // A null target means there is no link to draw, which lets the cases below pass on next and
  // branch without testing them.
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
          // A loop needs three lines: from its head into the body, from its end back to the head,
          // and from its end to what follows, held in branch. A loop whose next is itself has no
          // body to enter, so its head must lead straight to its end.
          const SFlowCell* loopEnd = &k.loopEnd.front();
          expect(&k, k.next == &k ? loopEnd : k.next);
          expect(loopEnd, k.branch);
          expect(loopEnd, &k);
        }
        break;
      case UNIT_SWITCH: {
        // A switch with a null next asks for no lines of its own: its cases are skipped, and the
        // last call returns at once on the null target.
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
    // Goes down only into kinds whose children are drawn; the links of cells that are not shown
    // need no line.
    if (flowCellShowsChildren(k.kind)) missingLines(k);
  }
}

// The order of the passes is the order of the reports, with missing links first. The list is moved
// out at the end, so a checker serves for one run.
std::vector<std::string> CChecker::run() {
  missingLines(chart_.body);
  shapesOverShapes();
  linesThroughShapes();
  linesAlongLines();
  arrowHeads();
  labelsOverAll();
  return std::move(faults_);
}

// Looks inside every unit that is not a function, such as a class, but not inside functions, so
// functions nested in a body are not listed apart. Declarations without a body are left out. The
// pointers lead into the given units and hold only as long as those do.
void collectFunctions(const UnitList& units, std::vector<const CSourceUnit*>& out) {
  for (const CSourceUnit& unit : units) {
    if (unit.kind == UNIT_FUNCTION) {
      if (unit.hasBody) out.push_back(&unit);
    } else {
      collectFunctions(unit.children, out);
    }
  }
}

// Gives 0 when the unit has no valid first token, so that a report can still be written.
int firstLine(const CSourceUnit& unit) {
  const TokenVector& tokens = *unit.tokenVector;
  if (unit.firstToken >= 0 && static_cast<size_t>(unit.firstToken) < tokens.size())
    return tokens[static_cast<size_t>(unit.firstToken)].line;
  return 0;
}

}  // namespace

std::vector<std::string> findFlowFaults(const CFlowChart& chart) { return CChecker(chart).run(); }

SAnalysedFile::SAnalysedFile(const std::string& hostPath, const SCheckSettings& settings)
    : context(!settings.includeFolders.empty()) {
  context.console = false;
  context.recordMacroUses = true;
  std::vector<std::string> folders;
  for (const std::string& folder : settings.includeFolders)
    folders.push_back(platform::toWindowsPath(std::filesystem::absolute(folder).string()));
  std::vector<SPredefinedWord> words;
  for (const std::string& define : settings.defines) words.push_back(predefinedWordOf(define));
  // The defines and folders are set before the file is added and parsed, so that the parse runs
  // under them.
  context.applySettings(CBuildSettings::of(std::move(words), std::move(folders)));
  // Put into the same absolute Windows form that the project's files carry, because the loop below
  // finds the file by comparing the two strings. Functions of other files in the project are not
  // collected.
  path = platform::toWindowsPath(std::filesystem::absolute(hostPath).string());
  context.addFiles({path});
  manager = std::make_unique<CAnalysisManager>(&context);
  manager->parseFiles();
  for (const auto& file : manager->projectFiles)
    if (file->path == path) collectFunctions(file->units, functions);
}

// Defined here, where CAnalysisManager is a complete type, as destroying the owned manager
// requires.
SAnalysedFile::~SAnalysedFile() = default;

int checkFlowCharts(HDC dc, const CSourceUnit& function, const std::string& where,
                    const std::function<void(const std::string&)>& report) {
  SFlowStyle style;
  int faults = 0;
  const CFunctionBody body(function);
  CStatementTree tree(body.units());
  // Normalised once for all settings; each of the six combinations of ratio and full then gets a
  // chart of its own from the same tree.
  tree.normaliseFunctionBody(&function, STATEMENT_TREE_FLOW);
  for (int ratio : {16, 4, 1})
    for (bool full : {true, false}) {
      const std::string setting = " ratio " + std::to_string(ratio) + " full " + (full ? "on" : "off") + ": ";
      try {
        CFlowChart chart(dc, tree.root, &style, ratio);
        chart.setDC(dc);
        // The fitting comes before layout(), so that positions follow from the fitted sizes. It is
        // skipped at ratios whose style shows no text.
        if (full && chart.ratioStyle->ShowText) chart.fitCellsToText();
        chart.layout();
        for (const std::string& text : findFlowFaults(chart)) {
          report(where + setting + text);
          ++faults;
        }
      } catch (const std::exception& failure) {
        // A layout that throws counts as one fault, and the remaining settings are still tried.
        report(where + setting + "the layout failed: " + failure.what());
        ++faults;
      }
    }
  return faults;
}

int checkAnalysedFile(const std::string& path, const std::function<void(const std::string&)>& report,
                      int* functions, const std::function<int(HDC, const SAnalysedFile&)>& check,
                      const SCheckSettings& settings) {
  // Passing an error code keeps is_regular_file from throwing, so a path that cannot be queried
  // ends as one reported fault, just like a folder or a missing file.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) {
    report(path + ": not a file that can be read");
    return 1;
  }
  SAnalysedFile analysed(path, settings);
  // Added to, not set, so that a caller can total several files; the counter has to be initialised
  // by the caller.
  if (functions != nullptr) *functions += static_cast<int>(analysed.functions.size());
  // A memory device context, which needs no window. It is shared by all checks of this file and
  // deleted after the last one.
  HDC dc = CreateCompatibleDC(nullptr);
  const int faults = check(dc, analysed);
  DeleteDC(dc);
  return faults;
}

// Gives the path, a colon, the line and the name, as in "t.cpp:12 f", the start of each flow chart
// report.
std::string functionPlace(const std::string& path, const CSourceUnit& function) {
  return path + ":" + std::to_string(firstLine(function)) + " " + functionName(function);
}

// The sum runs over all functions and settings, so 0 means that no layout of the file had a fault.
int checkFlowFile(const std::string& path, const std::function<void(const std::string&)>& report, int* functions) {
  return checkAnalysedFile(path, report, functions, [&](HDC dc, const SAnalysedFile& analysed) {
    int faults = 0;
    for (const CSourceUnit* function : analysed.functions)
      faults += checkFlowCharts(dc, *function, functionPlace(path, *function), report);
    return faults;
  });
}
