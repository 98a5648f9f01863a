// Any text either fails to read as a document or is applied to the style
// without overflowing a number, a font description or the stack; whatever
// it sets, the diagram of a fixed function lays out, paints and hovers at
// every ratio without failing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "analysis/statement_analyzer.h"
#include "frontend/source_object.h"
#include "frontend/token_store.h"
#include "frontend/unit_splitter.h"
#include "functionviews/nsd_holder.h"
#include "functionviews/nsd_style.h"
#include "functionviews/statement_node.h"
#include "host/xml_document.h"
#include "platform/engine_error.h"
#include "platform/gdi.h"
#include "platform/surface.h"

namespace {

const char kFunction[] =
    "int f(int n) { int t = 0; for (int i = 0; i < n; ++i) { if (i % 3 == 0) continue; else if (i > 90) break; "
    "else t += i; } switch (n) { t--; case 1: case LONG_NAME_OF_A_CASE: t = 1; break; default: ; } while (t > 0) "
    "{ if (t == 7) goto out; --t; } do t++; while (t < 3); try { throw (t); } catch (...) { } out: return t; }";

struct SFixture {
  std::unique_ptr<CProjectFile> file;
  std::unique_ptr<CStatementTree> tree;
  SFixture() : file(std::make_unique<CProjectFile>("Z:\\f.cpp", nullptr)) {
    scanText(kFunction, file->tokenStore.tokens);
    CUnitSplitter::splitTokens(file->tokenStore.tokens, file->units, 0);
    CStatementAnalyzer(*file, nullptr).analyseFile();
    for (const CSourceUnit& unit : file->units)
      if (unit.kind == UNIT_FUNCTION) {
        tree = std::make_unique<CStatementTree>(unit.children);
        tree->normaliseFunctionBody(&unit, STATEMENT_TREE_NSD);
      }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static SFixture fixture;
  // One style for the whole run: its fonts are made once, and each input is
  // applied over what the ones before left.
  static SNSDStyle style;
  CXmlDocument document;
  try {
    document.parse(std::string(reinterpret_cast<const char*>(data), size));
  } catch (const CEngineError&) {
    return 0;
  }
  applyNSDStyle(document.root, style, size % 2 == 0);
  if (!fixture.tree) return 0;
  platform::CSurface surface(160, 120, 0xFFFFFF);
  HDC dc = platform::createSurfaceDC(surface);
  for (int ratio : {1, 4, 16}) {
    SNSDHolder holder;
    holder.create(fixture.tree->root, style, "f", ratio, 1, 29);
    holder.setDC(dc);
    holder.layout();
    holder.paint();
    holder.hover(20, 40);
    holder.paintDetails(20, 40);
  }
  DeleteDC(dc);
  return 0;
}
