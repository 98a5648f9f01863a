// Draws the Nassi-Shneiderman diagram of every function of a C/C++ file at
// the three zoom ratios and writes each as PNG, for a look by eye (see
// --help). Each diagram lies where the view puts it, below a shown control bar, and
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
#include "platform/program_options.h"
#include "platform/surface.h"

namespace {

constexpr char kProgram[] = "plotra_nsd_gallery";

constexpr int kOriginX = 1;
constexpr int kOriginY = 29;
constexpr int kMaxSide = 8000;

// Lists functions in the order they stand, going down into units of other kinds but not into a
// function. The pointers lead into the units, so the file that holds those must stay alive while
// they are used.
void collectFunctions(const UnitList& units, std::vector<const CSourceUnit*>& out) {
  for (const CSourceUnit& unit : units) {
    if (unit.kind == UNIT_FUNCTION)
      out.push_back(&unit);
    else
      collectFunctions(unit.children, out);
  }
}

// Works in two passes, because the size of the picture is known only after the layout, and the
// layout needs a DC to measure in: a surface of one pixel serves for measuring, then one of the
// right size is painted.
bool render(const CSourceUnit& function, SNSDStyle& style, int ratio, bool details, const std::string& path) {
  CStatementTree tree(function.children);
  tree.normaliseFunctionBody(&function, STATEMENT_TREE_NSD);
  SNSDHolder holder;
  holder.create(tree.root, style, functionName(function), ratio, kOriginX, kOriginY);

  platform::CSurface scratch(1, 1, 0xFFFFFF);
  HDC measuring = platform::createSurfaceDC(scratch);
  holder.setDC(measuring);
  holder.layout();
  // The holder is not used for drawing again until it has the DC of the real surface.
  DeleteDC(measuring);
  const SIZE size = holder.contentSize();
  // A surface needs at least one pixel a side, and a side past 8000 is cut off there. Content 300
  // wide gives 700 with the details box, while content 9000 wide gives 8000.
  const int width = std::clamp<int>(size.cx + (details ? 400 : 0), 1, kMaxSide);
  const int height = std::clamp<int>(size.cy + (details ? 120 : 0), 1, kMaxSide);

  platform::CSurface surface(width, height, style.BackGroundColor);
  HDC dc = platform::createSurfaceDC(surface);
  holder.setDC(dc);
  holder.paint();
  // A function without statements has no first block to hover over, so its details picture shows
  // the plain diagram.
  if (details && !holder.diagram->rootBlock().children.empty()) {
    const SNSDBlock& first = holder.diagram->rootBlock().children.front();
    // The point is halfway along the block and two pixels below its top edge: x 10 and width 100
    // give 60. The same point goes to hover and then to paintDetails.
    const int x = first.x + first.width / 2, y = first.y + 2;
    holder.hover(x, y);
    holder.paintDetails(x, y);
  }
  DeleteDC(dc);
  return platform::writePng(surface, platform::toWindowsPath(path));
}

const platform::SProgramUsage kUsage{
    kProgram,
    "SOURCE FOLDER [STYLE]",
    "Draws the Nassi-Shneiderman diagram of every function of the C/C++ file\n"
    "SOURCE at zoom ratios 1, 4 and 16, and once with the details box of its\n"
    "first block, and writes each as a PNG picture into FOLDER, for a look by\n"
    "eye; STYLE is an NSD style file (default: the built-in style).",
    {},
    "It prints how many functions it drew. The exit code is 0, 1 when a file\n"
    "could not be read or a picture written and 2 for a wrong command line."};

}  // namespace

int main(int argc, char** argv) {
  platform::CProgramArguments arguments;
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) return *end;
  const std::vector<std::string>& operands = arguments.operands();
  if (operands.size() < 2 || operands.size() > 3) return platform::usageError(kProgram, "needs SOURCE and FOLDER");
  std::optional<std::string> text = platform::readFileBytes(platform::toWindowsPath(operands[0]));
  if (!text) return platform::programError(kProgram, "cannot read " + operands[0]);
  SNSDStyle style;
  // An unreadable style is told but does not end the run or change the exit code, since the result
  // of programError is dropped here.
  if (operands.size() > 2 && !readNSDStyle(platform::toWindowsPath(operands[2]), style, true))
    platform::programError(kProgram, "cannot read the style " + operands[2] + "; the defaults are used");

  CProjectFile file("Z:\\gallery.cpp", nullptr);
  scanText(*text, file.tokenStore.tokens);
  CUnitSplitter::splitTokens(file.tokenStore.tokens, file.units, 0);
  file.split = true;
  CStatementAnalyzer(file, nullptr).analyseFile();
  std::vector<const CSourceUnit*> functions;
  collectFunctions(file.units, functions);

  int failures = 0;
  for (size_t i = 0; i < functions.size(); ++i) {
    // The index keeps overloads apart: two functions "add" at 0 and 1 give "0_add_4.png" and
    // "1_add_4.png". With the details picture each function makes four files.
    const std::string base = operands[1] + "/" + std::to_string(i) + "_" + functionName(*functions[i]);
    for (int ratio : {1, 4, 16})
      failures += !render(*functions[i], style, ratio, false, base + "_" + std::to_string(ratio) + ".png");
    failures += !render(*functions[i], style, 16, true, base + "_details.png");
  }
  if (failures > 0)
    platform::programError(kProgram, "cannot write " + std::to_string(failures) + " pictures into " + operands[1]);
  std::printf("%zu functions drawn\n", functions.size());
  return platform::finishOutput(kProgram, failures == 0 ? 0 : 1);
}
