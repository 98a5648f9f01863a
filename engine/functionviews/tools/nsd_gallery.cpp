// Draws the Nassi-Shneiderman diagram of every function of a C/C++ file at
// the three zoom ratios and writes each as PNG, for a look by eye:
//   plotra_nsd_gallery SOURCE OUTPUT_FOLDER [STYLE_FILE]   (host paths)
// Each diagram lies where the view puts it, below a shown control bar, and
// one more picture per function shows the details box of its first block.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/statement_analyzer.h"
#include "frontend/source_object.h"
#include "frontend/token_store.h"
#include "frontend/unit_splitter.h"
#include "functionviews/nsd_holder.h"
#include "functionviews/statement_node.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/surface.h"

namespace {

constexpr int kOriginX = 1;
constexpr int kOriginY = 29;
constexpr int kMaxSide = 8000;

void collectFunctions(const UnitList& units, std::vector<const CSourceUnit*>& out) {
  for (const CSourceUnit& unit : units) {
    if (unit.kind == UNIT_FUNCTION)
      out.push_back(&unit);
    else
      collectFunctions(unit.children, out);
  }
}

bool render(const CSourceUnit& function, SNSDStyle& style, int ratio, bool details, const std::string& path) {
  CStatementTree tree(function.children);
  tree.normaliseFunctionBody(&function, STATEMENT_TREE_NSD);
  SNSDHolder holder;
  holder.create(tree.root, style, functionName(function), ratio, kOriginX, kOriginY);

  platform::CSurface scratch(1, 1, 0xFFFFFF);
  HDC measuring = platform::createSurfaceDC(scratch);
  holder.setDC(measuring);
  holder.layout();
  DeleteDC(measuring);
  const SIZE size = holder.contentSize();
  const int width = std::clamp<int>(size.cx + (details ? 400 : 0), 1, kMaxSide);
  const int height = std::clamp<int>(size.cy + (details ? 120 : 0), 1, kMaxSide);

  platform::CSurface surface(width, height, style.BackGroundColor);
  HDC dc = platform::createSurfaceDC(surface);
  holder.setDC(dc);
  holder.paint();
  if (details && !holder.diagram->rootBlock().children.empty()) {
    const SNSDBlock& first = holder.diagram->rootBlock().children.front();
    const int x = first.x + first.width / 2, y = first.y + 2;
    holder.hover(x, y);
    holder.paintDetails(x, y);
  }
  DeleteDC(dc);
  return platform::writePng(surface, platform::toWindowsPath(path));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SOURCE OUTPUT_FOLDER [STYLE_FILE]\n", argv[0]);
    return 2;
  }
  std::optional<std::string> text = platform::readFileBytes(platform::toWindowsPath(argv[1]));
  if (!text) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  SNSDStyle style;
  if (argc > 3 && !readNSDStyle(platform::toWindowsPath(argv[3]), style, true))
    std::fprintf(stderr, "cannot read the style %s; the defaults are used\n", argv[3]);

  CProjectFile file("Z:\\gallery.cpp", nullptr);
  scanText(*text, file.tokenStore.tokens);
  CUnitSplitter::splitTokens(file.tokenStore.tokens, file.units, 0);
  file.split = true;
  CStatementAnalyzer(file, nullptr).analyseFile();
  std::vector<const CSourceUnit*> functions;
  collectFunctions(file.units, functions);

  int failures = 0;
  for (size_t i = 0; i < functions.size(); ++i) {
    const std::string base = std::string(argv[2]) + "/" + std::to_string(i) + "_" + functionName(*functions[i]);
    for (int ratio : {1, 4, 16})
      failures += !render(*functions[i], style, ratio, false, base + "_" + std::to_string(ratio) + ".png");
    failures += !render(*functions[i], style, 16, true, base + "_details.png");
  }
  std::printf("%zu functions drawn\n", functions.size());
  return failures == 0 ? 0 : 1;
}
