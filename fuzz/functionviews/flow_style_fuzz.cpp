// Any text either reads as a flow style document or fails as the XML reader
// fails; whatever it sets, a flow chart of a fixed function builds, fits its
// texts, lays out and paints at every ratio without failing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "analysis/statement_analyzer.h"
#include "frontend/source_object.h"
#include "frontend/token_store.h"
#include "frontend/unit_splitter.h"
#include "functionviews/flow_chart.h"
#include "functionviews/flow_style.h"
#include "host/xml_document.h"
#include "platform/engine_error.h"
#include "platform/gdi.h"

namespace {

// Mixes loops, an else-if chain, stacked case labels, break, continue and a goto out of a loop, so
// that one style is tried on many kinds of statement.
const char kFunction[] =
    "int f(int n) { int t = 0; for (int i = 0; i < n; ++i) { if (i % 3 == 0) continue; else if (i > 90) break; "
    "t += i; } switch (n) { case 1: case LONG_NAME_OF_A_CASE: t = 1; break; default: t = 2; } while (t > 0) { "
    "if (t == 7) goto out; --t; } do t++; while (t < 3); out: return t; }";

// Parses kFunction and keeps the result. The function pointer refers into file->units, so the file
// must live as long as the pointer is used.
struct SFixture {
  std::unique_ptr<CProjectFile> file;
  const CSourceUnit* function = nullptr;
  SFixture() : file(std::make_unique<CProjectFile>("Z:\\f.cpp", nullptr)) {
    scanText(kFunction, file->tokenStore.tokens);
    CUnitSplitter::splitTokens(file->tokenStore.tokens, file->units, 0);
    CStatementAnalyzer(*file, nullptr).analyseFile();
    // Stays null if no function unit is found, which the fuzz entry checks before it builds a
    // tree.
    for (const CSourceUnit& unit : file->units)
      if (unit.kind == UNIT_FUNCTION) function = &unit;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first call and reused, so later inputs don't pay for parsing the fixed function
  // again.
  static SFixture fixture;
  CXmlDocument document;
  try {
    document.parse(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const CEngineError&) {
    // Only the engine's own error counts as a refusal; another exception type would escape and end
    // the run.
    return 0;
  }
  // Made anew for each input, so a failure depends on that input alone and not on settings left by
  // earlier ones.
  SFlowStyle style;
  applyFlowStyle(document.root, style);
  if (fixture.function == nullptr) return 0;
  CStatementTree tree(fixture.function->children);
  tree.normaliseFunctionBody(fixture.function, STATEMENT_TREE_FLOW);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 160, 120);
  HGDIOBJ old = SelectObject(dc, bitmap);
  // The three charts share one tree and one style; only the ratio differs between them.
  for (int ratio : {1, 4, 16}) {
    CFlowChart chart(dc, tree.root, &style, ratio);
    chart.setDC(dc);
    chart.fitCellsToText();
    chart.layout();
    chart.paint(1, 29);
    chart.hitTest(30, 60, 0);
    chart.paintDetails(false);
  }
  // The bitmap must be out of the device context before it is deleted, since GDI does not delete a
  // bitmap that is still selected.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return 0;
}
