// How long the flow chart of a large function takes to build, fit to its
// texts and lay out (the first paint of a function, and every change of the
// ratio or of "Flow Full"), and to paint into a 1920 x 1080 view with the
// details box of a hovered cell (every later paint), at the three zoom
// ratios. The function mixes every statement kind, a few levels deep, with
// the jumps that route connectors round the shapes.
#include <benchmark/benchmark.h>

#include <memory>

#include "common/benchmark_main.h"
#include "functionviews/flow_chart.h"
#include "large_function.h"
#include "platform/gdi.h"
#include "platform/surface.h"

namespace {

using bench_functionviews::SAnalysedFunction;

const SAnalysedFunction& large() {
  static SAnalysedFunction function(bench_functionviews::largeFunction(200, true), STATEMENT_TREE_FLOW);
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

int main(int argc, char** argv) {
  return bench::runBenchmarks({"flow_bench", "",
      "How long the flow chart of a large function takes to build, fit to its\n"
      "texts and lay out, and to paint into a 1920 x 1080 view with the details\n"
      "box of a hovered cell, at the three zoom ratios.", {}, ""},
      argc, argv);
}
