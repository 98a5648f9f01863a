// Any text, analysed as a source file: the flow chart of each function it
// defines builds, fits its texts, lays out and paints at every ratio, and
// what it draws passes the flow chart's geometric self-check (no line
// through a shape, no lines along each other, no label over a line, every
// link drawn). A fault stops the run, as a crash would.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/statement_analyzer.h"
#include "flow_check.h"
#include "frontend/source_object.h"
#include "frontend/token_store.h"
#include "frontend/unit_splitter.h"
#include "functionviews/flow_chart.h"
#include "functionviews/statement_node.h"
#include "platform/gdi.h"

namespace {

void collectFunctions(const UnitList& units, std::vector<const CSourceUnit*>& out) {
  for (const CSourceUnit& unit : units) {
    if (unit.kind == UNIT_FUNCTION) {
      if (unit.hasBody) out.push_back(&unit);
    } else {
      collectFunctions(unit.children, out);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CProjectFile file("Z:\\fuzz.cpp", nullptr);
  scanText(std::string(reinterpret_cast<const char*>(data), size), file.tokenStore.tokens);
  CUnitSplitter::splitTokens(file.tokenStore.tokens, file.units, 0);
  file.split = true;
  CStatementAnalyzer(file, nullptr).analyseFile();
  std::vector<const CSourceUnit*> functions;
  collectFunctions(file.units, functions);
  static SFlowStyle style;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 200, 150);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (const CSourceUnit* function : functions) {
    CStatementTree tree(function->children);
    tree.normaliseFunctionBody(function, STATEMENT_TREE_FLOW);
    for (int ratio : {1, 4, 16}) {
      CFlowChart chart(dc, tree.root, &style, ratio);
      chart.setDC(dc);
      chart.fitCellsToText();
      chart.layout();
      if (!findFlowFaults(chart).empty()) abort();
      chart.paint(1, 29);
      chart.hitTest(30, 60, 1);
    }
  }
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return 0;
}
