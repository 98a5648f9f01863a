// Writes a PNG of the flow chart of every function of the sample solution's
// sources and of a few tricky bodies, at zoom ratios 1, 4 and 16 with the
// cells fitted to their texts, for a look by eye (see --help). One more
// picture per source shows the details box of a hovered cell.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/statement_analyzer.h"
#include "frontend/source_object.h"
#include "frontend/token_store.h"
#include "frontend/unit_splitter.h"
#include "functionviews/flow_chart.h"
#include "functionviews/flow_style.h"
#include "functionviews/statement_node.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/program_options.h"

namespace {

constexpr char kProgram[] = "plotra_flow_pictures";

// Each pair is a stem for the picture names and the source text itself. main sends the pairs
// through drawSource just as it does the sample files, so a new body needs no more than a new
// pair, with a stem that no other source uses.
const char* const kTricky[][2] = {
    {"dangling_else", "void f() { if (a) if (b) x(); else y(); z(); }"},
    {"nested_loops",
     "void f() { for (int i = 0; i < n; ++i) { while (busy(i)) { if (skip(i)) continue; if (stop()) break; work(i); } "
     "done(i); } }"},
    {"switch_in_loop",
     "void f() { while (next()) { switch (kind()) { case A: a(); break; case B: case C: bc(); default: d(); } } "
     "tail(); }"},
    {"gotos", "void f() { start: if (a()) goto start; b(); if (c()) goto finish; d(); finish: e(); }"},
    {"returns", "int f(int x) { if (x < 0) return -1; if (x == 0) { log(); return 0; } x *= 2; return x; }"},
    {"do_while", "void f() { do { a(); if (b()) continue; c(); } while (d()); do e(); while (g()); }"},
    {"else_if_chain",
     "void f() { if (a) x(); else if (b) y(); else if (c) { z(); w(); } else v(); after(); }"},
    {"long_texts",
     "void f() { if (a_very_long_condition_name && another_quite_long_condition_name) "
     "call_with_a_long_name(first_argument, second_argument, third_argument); "
     "switch (v) { case SOME_VERY_LONG_ENUMERATOR_NAME_FOR_A_CASE: a(); break; } }"},
    {"empty", "void f() { }"},
    {"empty_loops", "void f() { while (wait()) { } do { } while (again()); for (;;) { } }"},
};

// Owns the file whose units the drawing code points into, so it must outlive the functions
// collected from it. The steps build on one another: the text becomes tokens, the tokens become
// units, and the statement analyser then works on the split file.
struct SAnalysed {
  std::unique_ptr<CProjectFile> file;
  explicit SAnalysed(const std::string& code) : file(std::make_unique<CProjectFile>("Z:\\pic.cpp", nullptr)) {
    scanText(code, file->tokenStore.tokens);
    CUnitSplitter::splitTokens(file->tokenStore.tokens, file->units, 0);
    file->split = true;
    CStatementAnalyzer(*file, nullptr).analyseFile();
  }
};

// Appends pointers into the given units, in the order the functions stand. It goes down into units
// of other kinds but not into a function, so whatever is nested in one is not listed on its own; a
// function without a body is passed over.
void collectFunctions(const UnitList& units, std::vector<const CSourceUnit*>& out) {
  for (const CSourceUnit& unit : units) {
    if (unit.kind == UNIT_FUNCTION) {
      if (unit.hasBody) out.push_back(&unit);
    } else {
      collectFunctions(unit.children, out);
    }
  }
}

// Replaces characters of C++ names that do not suit a file name: stem "a", function "C::~C" and
// ratio 4 give "a_C___C_x4.png".
std::string fileName(const std::string& stem, const std::string& function, int ratio, const char* suffix = "") {
  std::string name = stem + "_" + function + "_x" + std::to_string(ratio) + suffix + ".png";
  for (char& c : name)
    if (c == ':' || c == '~' || c == ' ') c = '_';
  return name;
}

// False when the picture could not be written, which is said.
bool drawChart(SFlowStyle& style, const CSourceUnit& function, int ratio, const std::string& folder,
               const std::string& name, bool hoverFirst) {
  CStatementTree tree(function.children);
  tree.normaliseFunctionBody(&function, STATEMENT_TREE_FLOW);
  // One memory DC serves twice: the chart is measured with it first, and the bitmap is made and
  // selected once the layout has settled the size.
  HDC screen = CreateCompatibleDC(nullptr);
  CFlowChart chart(screen, tree.root, &style, ratio);
  chart.setDC(screen);
  if (chart.ratioStyle->ShowText) chart.fitCellsToText();
  chart.layout();
  // The hover picture gets 260 more pixels to the right and 60 below as room for the details box,
  // which can reach past the chart.
  const int width = chart.contentWidth + (hoverFirst ? 260 : 0);
  const int height = chart.contentHeight + (hoverFirst ? 60 : 0);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(screen, bitmap);
  RECT all{0, 0, width, height};
  HBRUSH white = CreateSolidBrush(0xFFFFFF);
  FillRect(screen, &all, white);
  DeleteObject(white);
  chart.paint(0, 0);
  if (hoverFirst && !chart.body.children.empty()) {
    const SFlowCell& first = chart.body.children.front();
    // One pixel in from the corner lies within the cell, so a cell at (10, 20) is tested at (11,
    // 21). The details are painted after the chart so that they lie on top of it.
    chart.hitTest(first.x + 1, first.y + 1, 0);
    chart.paintDetails(false);
  }
  const std::string path = folder + "/" + name;
  const bool written = platform::writePng(bitmap, platform::toWindowsPath(path));
  if (!written) platform::programError(kProgram, "cannot write " + path);
  // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back first.
  SelectObject(screen, old);
  DeleteObject(bitmap);
  DeleteDC(screen);
  return written;
}

// The pictures that could not be written.
int drawSource(SFlowStyle& style, const std::string& stem, const std::string& code, const std::string& folder) {
  SAnalysed analysed(code);
  std::vector<const CSourceUnit*> functions;
  collectFunctions(analysed.file->units, functions);
  // The hover picture is taken of the first function that has children, at ratio 4. A source with
  // three functions, one of them not empty, thus gives 3 * 3 + 1 = 10 pictures; one with nothing
  // but empty functions gives no hover picture.
  bool hovered = false;
  int failures = 0;
  for (const CSourceUnit* function : functions) {
    const std::string name = functionName(*function);
    for (int ratio : {1, 4, 16})
      failures += drawChart(style, *function, ratio, folder, fileName(stem, name, ratio), false) ? 0 : 1;
    if (!hovered && !function->children.empty()) {
      failures += drawChart(style, *function, 4, folder, fileName(stem, name, 4, "_hover"), true) ? 0 : 1;
      hovered = true;
    }
  }
  return failures;
}

const platform::SProgramUsage kUsage{
    kProgram,
    "[FOLDER]",
    "Writes a PNG picture of the flow chart of every function of the sample\n"
    "solution's sources and of a few tricky bodies into FOLDER (default\n"
    "flow_pictures), at zoom ratios 1, 4 and 16 with the cells fitted to their\n"
    "texts, and one per source with the details box of a hovered cell, for a\n"
    "look by eye.",
    {},
    "It prints the folder. The exit code is 0, 1 when a picture could not be\n"
    "written and 2 for a wrong command line."};

}  // namespace

int main(int argc, char** argv) {
  platform::CProgramArguments arguments;
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) return *end;
  if (arguments.operands().size() > 1) return platform::usageError(kProgram, "takes one FOLDER at most");
  const std::string folder = arguments.operands().empty() ? "flow_pictures" : arguments.operands().front();
  std::error_code failure;
  // With an error code the call does not throw. Its result is not looked at, since the test below
  // decides: a folder that was there before is as good as a new one.
  std::filesystem::create_directories(folder, failure);
  if (!std::filesystem::is_directory(folder, failure)) return platform::programError(kProgram, "cannot make " + folder);
  SFlowStyle style;
  int failures = 0;
  // Looks at the folder's own entries without going into subfolders, and takes them in whatever
  // order the file system gives.
  for (const auto& entry : std::filesystem::directory_iterator(PLOTRA_SAMPLES_DIR "/Warehouse/src")) {
    if (entry.path().extension() != ".cpp") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    failures += drawSource(style, entry.path().stem().string(), text.str(), folder);
  }
  // A picture that fails does not stop the run; the failures add up and turn the exit code to 1 at
  // the end.
  for (const auto& [stem, code] : kTricky) failures += drawSource(style, stem, code, folder);
  std::printf("pictures written to %s\n", folder.c_str());
  return platform::finishOutput(kProgram, failures == 0 ? 0 : 1);
}
