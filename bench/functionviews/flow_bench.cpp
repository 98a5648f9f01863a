// How long the flow chart of a large function takes to build, fit to its
// texts and lay out (the first paint of a function, and every change of the
// ratio or of "Flow Full"), and to paint into a 1920 x 1080 view with the
// details box of a hovered cell (every later paint), at the three zoom
// ratios. The function mixes every statement kind, a few levels deep, with
// the jumps that route connectors round the shapes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "analysis/statement_analyzer.h"
#include "frontend/source_object.h"
#include "frontend/token_store.h"
#include "frontend/unit_splitter.h"
#include "functionviews/flow_chart.h"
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
    body += "  for (int i = 0; i < " + n + "; ++i) {\n    if (skip(i)) continue;\n    while (queue.size() > i) "
            "queue.pop();\n  }\n";
    body += "  switch (mode) {\n    case 1: a(" + n + "); break;\n    case 2: b(" + n + ");\n    default: c();\n  }\n";
    body += "  do { step(" + n + "); } while (pending());\n";
    body += "  if (failed()) goto cleanup;\n";
  }
  return "int run(int* values, int scale, int limit, bool strict) {\n  int total = 0;\n" + body +
         "  return total;\ncleanup:\n  release();\n  return -2;\n}\n";
}

// The analysed function and its statement tree, made once.
struct SLargeFunction {
  explicit SLargeFunction(int groups) : file("Z:\\large.cpp", nullptr) {
    scanText(largeFunction(groups), file.tokenStore.tokens);
    CUnitSplitter::splitTokens(file.tokenStore.tokens, file.units, 0);
    file.split = true;
    CStatementAnalyzer(file, nullptr).analyseFile();
    for (const CSourceUnit& unit : file.units)
      if (unit.kind == UNIT_FUNCTION) function = &unit;
    tree = std::make_unique<CStatementTree>(function->children);
    tree->normaliseFunctionBody(function, STATEMENT_TREE_FLOW);
  }
  CProjectFile file;
  const CSourceUnit* function = nullptr;
  std::unique_ptr<CStatementTree> tree;
};

const SLargeFunction& large() {
  static SLargeFunction function(200);
  return function;
}

std::unique_ptr<CFlowChart> makeChart(HDC dc, SFlowStyle& style, int ratio) {
  auto chart = std::make_unique<CFlowChart>(dc, large().tree->root, &style, ratio);
  chart->setDC(dc);
  if (chart->ratioStyle->ShowText) chart->fitCellsToText();
  chart->layout();
  return chart;
}

void layout(benchmark::State& state) {
  const int ratio = static_cast<int>(state.range(0));
  SFlowStyle style;
  platform::CSurface surface(1920, 1080, 0xFFFFFF);
  HDC dc = platform::createSurfaceDC(surface);
  int height = 0;
  for (auto _ : state) {
    auto chart = makeChart(dc, style, ratio);
    height = chart->contentHeight;
    benchmark::DoNotOptimize(chart->contentWidth);
  }
  state.counters["content height"] = height;
  DeleteDC(dc);
}
BENCHMARK(layout)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void paint(benchmark::State& state) {
  const int ratio = static_cast<int>(state.range(0));
  SFlowStyle style;
  platform::CSurface surface(1920, 1080, 0xFFFFFF);
  HDC dc = platform::createSurfaceDC(surface);
  auto chart = makeChart(dc, style, ratio);
  // The hovered cell: the first one, whose details box the paint adds.
  const SFlowCell& first = chart->body.children.front();
  chart->hitTest(first.x + 1, first.y + 1, 0);
  for (auto _ : state) {
    chart->setDC(dc);
    chart->paint(1, 29);
    chart->paintDetails(false);
  }
  state.counters["content height"] = chart->contentHeight;
  DeleteDC(dc);
}
BENCHMARK(paint)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
