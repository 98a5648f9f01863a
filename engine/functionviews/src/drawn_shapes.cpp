/*
 * Turns a laid-out flow chart into a flat list of records, each with a kind, a text and a range of
 * source lines, and writes that list as tab-separated text. flowShapes reads the shapes the chart
 * collects in its layout, so the layout must have run. A loop, which the chart draws as a head and
 * an end, becomes one record. Words the view adds are kept apart from the lines taken from the
 * source until text() joins them for formatShapes.
 */
#include "functionviews/drawn_shapes.h"

#include <algorithm>

#include "frontend/source_unit.h"
#include "frontend/unit_kind.h"
#include "functionviews/flow_chart.h"

// Words "Do" and a line "  x > 0" give "Do x > 0"; blank lines add nothing.
std::string SDrawnShape::text() const {
  std::string out = words;
  for (const std::string& line : lines) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    if (!out.empty() && out.back() != ' ') out += ' ';
    out += line.substr(start);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

void setShapeLines(SDrawnShape& shape, const CSourceUnit* const* units, size_t count) {
  shape.firstLine = shape.lastLine = 0;
  for (size_t i = 0; i < count; ++i) {
    const CSourceUnit& unit = *units[i];
    if (unit.tokenVector == nullptr || unit.tokens.empty()) continue;
    const TokenVector& tokens = *unit.tokenVector;
    // What the source writes of a macro call stands on the call's lines.
    SCallRange range{unit.tokens.front(), unit.tokens.back(), false, false};
    if (const std::vector<SMacroUse>* uses = macroUsesOf(unit.tokenVector.held()))
      range = widenToCalls(*uses, range.first, range.last);
    const int first = range.first, last = range.last;
    if (first < 0 || static_cast<size_t>(last) >= tokens.size()) continue;
    const int from = tokens[static_cast<size_t>(first)].line, to = tokens[static_cast<size_t>(last)].line;
    // The first line found replaces the 0, which std::min would otherwise keep for good.
    shape.firstLine = shape.firstLine == 0 ? from : std::min(shape.firstLine, from);
    shape.lastLine = std::max(shape.lastLine, to);
  }
}

namespace {

// A statements cell is a label's box when it begins with a label.
bool beginsWithLabel(const SFlowCell& cell) { return !cell.units.empty() && cell.units.front()->kind == UNIT_LABEL; }

// The view's own words among a cell's lines: they go to words.
void takeOwnWords(SDrawnShape& shape, std::vector<std::string> lines, std::initializer_list<const char*> own) {
  for (std::string& line : lines) {
    if (std::find(own.begin(), own.end(), line) != own.end())
      shape.words += (shape.words.empty() ? "" : " ") + line;
    else if (!line.empty())
      shape.lines.push_back(std::move(line));
  }
}

}  // namespace

std::vector<SDrawnShape> flowShapes(CFlowChart& chart) {
  std::vector<SDrawnShape> out;
  for (const SFlowShape& drawn : chart.shapes) {
    const SFlowCell& cell = *drawn.cell;
    SDrawnShape shape;
    // The terminals are told apart by address, as they are the chart's own start and end cells.
    if (drawn.kind == FLOW_SHAPE_TERMINAL) {
      shape.kind = &cell == &chart.start ? "start" : "end";
      shape.words = &cell == &chart.start ? "Start" : "End";
      out.push_back(std::move(shape));
      continue;
    }
    // For a loop's end, the kind, units and texts come from its head.
    const SFlowCell& statement = drawn.loop != nullptr ? *drawn.loop : cell;
    shape.kind = statementKind(statement.kind).shapeName;
    switch (statement.kind) {
      case UNIT_IF:
      case UNIT_ELSE_IF:
      case UNIT_SWITCH:
        shape.lines = chart.cellLines(cell);
        break;
      case UNIT_FOR:
      case UNIT_WHILE:
        // The head; its end writes the step and the view's words.
        if (drawn.loop != nullptr) continue;
        // "for (;;)" ends with the words "Endless loop" and no lines, because its empty step is
        // dropped below.
        takeOwnWords(shape, chart.cellLines(cell), {"Endless loop"});
        // A for's step stands in its end, with the view's "For End".
        if (statement.kind == UNIT_FOR)
          for (std::string& line : chart.loopEndLines(statement))
            if (line != "For End" && !line.empty()) shape.lines.push_back(std::move(line));
        break;
      case UNIT_DO:
        // The loop tests at its end.
        if (drawn.loop == nullptr) continue;
        shape.words = "Do";
        takeOwnWords(shape, chart.loopEndLines(statement), {});
        break;
      case UNIT_CASE:
      case UNIT_DEFAULT:
        takeOwnWords(shape, chart.cellLines(cell), {"default"});
        break;
      default:
        if (beginsWithLabel(cell)) shape.kind = "label";
        shape.lines = chart.cellLines(cell);
        break;
    }
    setShapeLines(shape, statement.units.begin(), statement.units.size());
    out.push_back(std::move(shape));
  }
  // The sort is stable, so statements that begin on the same line keep the chart's order.
  std::stable_sort(out.begin(), out.end(), [](const SDrawnShape& a, const SDrawnShape& b) {
    // Start first, End last, the statements by their lines between.
    auto rank = [](const SDrawnShape& s) { return s.kind == "start" ? 0 : s.kind == "end" ? 2 : 1; };
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    return a.firstLine < b.firstLine;
  });
  return out;
}

std::string formatShapes(const std::vector<SDrawnShape>& shapes) {
  std::string out;
  for (const SDrawnShape& shape : shapes) {
    std::string text = shape.text();
    // A tab or line break left in the text would split the record's three fields or its line.
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    out += shape.kind + '\t' + text + '\t' + std::to_string(shape.firstLine) + '\n';
  }
  return out;
}
