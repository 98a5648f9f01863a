// How long the Nassi-Shneiderman diagram of a large function takes to lay
// out (the first paint of a function) and to paint into a 1920 x 1080 view
// (every later paint), at the three zoom ratios. The function mixes every
// statement kind, a few levels deep, as long generated code does.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "analysis/statement_analyzer.h"
#include "frontend/source_object.h"
#include "frontend/token_store.h"
#include "frontend/unit_splitter.h"
#include "functionviews/nsd_holder.h"
#include "functionviews/statement_node.h"
#include "platform/gdi.h"
#include "platform/surface.h"

namespace {

std::string largeFunction(int groups) {
  std::string body;
  for (int g = 0; g < groups; ++g) {
    const std::string n = std::to_string(g);
    body += "  total += values[" + n + "] * scale;\n  count++;\n";
    body += "  if (values[" + n + "] > limit) {\n    total -= limit;\n    if (strict) return -1;\n  }";
    body += " else if (values[" + n + "] < 0) {\n    errors++;\n  } else {\n    ok = true;\n  }\n";
    body += "  for (int i = 0; i < " + n + "; ++i) {\n    while (queue.size() > i) queue.pop();\n  }\n";
    body += "  switch (mode) {\n    case 1: a(" + n + "); break;\n    case 2: b(" + n + ");\n    default: c();\n  }\n";
    body += "  do { step(" + n + "); } while (pending());\n";
  }
  return "int run(int* values, int scale, int limit, bool strict) {\n  int total = 0;\n" + body + "  return total;\n}\n";
}

// Statements nested as deep as brace-less code nests them.
std::string deepFunction(int depth) {
  std::string body;
  for (int i = 0; i < depth; ++i) body += i % 2 ? "while (b) " : "if (a) ";
  return "void deep(int a, int b) {\n  " + body + "x;\n}\n";
}

// The analysed function and its statement tree, made once.
struct SLargeFunction {
  explicit SLargeFunction(const std::string& code) : file("Z:\\large.cpp", nullptr) {
    scanText(code, file.tokenStore.tokens);
    CUnitSplitter::splitTokens(file.tokenStore.tokens, file.units, 0);
    file.split = true;
    CStatementAnalyzer(file, nullptr).analyseFile();
    for (const CSourceUnit& unit : file.units)
      if (unit.kind == UNIT_FUNCTION) function = &unit;
    tree = std::make_unique<CStatementTree>(function->children);
    tree->normaliseFunctionBody(function, STATEMENT_TREE_NSD);
  }
  CProjectFile file;
  const CSourceUnit* function = nullptr;
  std::unique_ptr<CStatementTree> tree;
};

const SLargeFunction& large() {
  static SLargeFunction function(largeFunction(200));
  return function;
}

const SLargeFunction& deep() {
  static SLargeFunction function(deepFunction(400));
  return function;
}

void layout(benchmark::State& state) {
  const int ratio = static_cast<int>(state.range(0));
  SNSDStyle style;
  platform::CSurface surface(1920, 1080, 0xFFFFFF);
  HDC dc = platform::createSurfaceDC(surface);
  int blocks = 0;
  for (auto _ : state) {
    SNSDHolder holder;
    holder.create(large().tree->root, style, "run", ratio, 1, 29);
    holder.setDC(dc);
    holder.layout();
    blocks = static_cast<int>(holder.diagram->rootBlock().children.size());
    benchmark::DoNotOptimize(holder.contentSize());
  }
  state.counters["top-level blocks"] = blocks;
  DeleteDC(dc);
}
BENCHMARK(layout)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void paint(benchmark::State& state) {
  const int ratio = static_cast<int>(state.range(0));
  SNSDStyle style;
  platform::CSurface surface(1920, 1080, 0xFFFFFF);
  HDC dc = platform::createSurfaceDC(surface);
  SNSDHolder holder;
  holder.create(large().tree->root, style, "run", ratio, 1, 29);
  holder.setDC(dc);
  holder.layout();
  for (auto _ : state) {
    holder.setDC(dc);
    holder.paint();
    holder.hover(400, 500);
    holder.paintDetails(400, 500);
  }
  state.counters["content height"] = holder.contentSize().cy;
  DeleteDC(dc);
}
BENCHMARK(paint)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// Deep nesting: every level's frame lies under the view, so a paint fills
// the view once per level.
void deepLayoutAndPaint(benchmark::State& state) {
  SNSDStyle style;
  platform::CSurface surface(1920, 1080, 0xFFFFFF);
  HDC dc = platform::createSurfaceDC(surface);
  for (auto _ : state) {
    SNSDHolder holder;
    holder.create(deep().tree->root, style, "deep", 16, 1, 29);
    holder.setDC(dc);
    holder.layout();
    holder.paint();
    benchmark::DoNotOptimize(holder.contentSize());
  }
  DeleteDC(dc);
}
BENCHMARK(deepLayoutAndPaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
