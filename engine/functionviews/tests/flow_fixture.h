// Test support: the flow chart of a function body, built from source text
// as the engine builds it (flow-chart mode, the default style), with its
// cells named by their statements' texts.
#pragma once

#include <memory>
#include <string>

#include "frontend/unit_text.h"
#include "function_source.h"
#include "functionviews/flow_chart.h"
#include "functionviews/statement_node.h"
#include "plotra_test/canvas.h"

namespace flow_test {

class CChartFixture {
 public:
  // The chart of "void f() { body }", laid out; fitted to its texts first
  // when asked (the ratio block must show texts for that to matter).
  CChartFixture(const std::string& body, int ratio = 1, bool fit = false, int canvasWidth = 400,
                int canvasHeight = 400)
      : source(inFunction(body)), canvas(canvasWidth, canvasHeight) {
    const CSourceUnit* function = source.function("f");
    tree = std::make_unique<CStatementTree>(function->children);
    tree->normaliseFunctionBody(function, STATEMENT_TREE_FLOW);
    chart = std::make_unique<CFlowChart>(canvas.dc(), tree->root, &style, ratio);
    chart->setDC(canvas.dc());
    if (fit) chart->fitCellsToText();
    chart->layout();
  }

  // The statements' texts of a cell ("Start", "End", "end of <loop>").
  std::string name(const SFlowCell* cell) const {
    if (cell == nullptr) return "none";
    if (cell == &chart->start) return "Start";
    if (cell == &chart->end) return "End";
    if (cell->kind == FLOW_LOOP_END) return "end of " + loopOf(chart->body, cell);
    std::string text;
    for (const CSourceUnit* unit : cell->units) text += (text.empty() ? "" : " | ") + unitText(*unit);
    return text;
  }

  // The first cell, depth first, whose name begins with the text.
  SFlowCell* find(const std::string& text) { return find(chart->body, text); }

  SFlowStyle style;
  CFunctionSource source;
  plotra_test::Canvas canvas;
  std::unique_ptr<CStatementTree> tree;
  std::unique_ptr<CFlowChart> chart;

 private:
  std::string loopOf(const SFlowCell& cell, const SFlowCell* loopEnd) const {
    for (const SFlowCell& child : cell.children) {
      if (!child.loopEnd.empty() && &child.loopEnd.front() == loopEnd) return name(&child);
      std::string found = loopOf(child, loopEnd);
      if (!found.empty()) return found;
    }
    return "";
  }
  SFlowCell* find(SFlowCell& cell, const std::string& text) {
    for (SFlowCell& child : cell.children) {
      if (name(&child).rfind(text, 0) == 0) return &child;
      if (SFlowCell* found = find(child, text)) return found;
    }
    return nullptr;
  }
};

}  // namespace flow_test
