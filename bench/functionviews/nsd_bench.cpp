// How long the Nassi-Shneiderman diagram of a large function takes to lay
// out (the first paint of a function) and to paint into a 1920 x 1080 view
// (every later paint), at the three zoom ratios. The function mixes every
// statement kind, a few levels deep, as long generated code does.
#include <benchmark/benchmark.h>

#include <string>

#include "common/benchmark_main.h"
#include "functionviews/nsd_holder.h"
#include "large_function.h"
#include "platform/gdi.h"
#include "platform/surface.h"

namespace {

using bench_functionviews::SAnalysedFunction;

// Statements nested as deep as brace-less code nests them.
std::string deepFunction(int depth) {
  std::string body;
  for (int i = 0; i < depth; ++i) body += i % 2 ? "while (b) " : "if (a) ";
  return "void deep(int a, int b) {\n  " + body + "x;\n}\n";
}

const SAnalysedFunction& large() {
  static SAnalysedFunction function(bench_functionviews::largeFunction(200, false), STATEMENT_TREE_NSD);
  return function;
}

const SAnalysedFunction& deep() {
  static SAnalysedFunction function(deepFunction(400), STATEMENT_TREE_NSD);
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

int main(int argc, char** argv) {
  return bench::runBenchmarks({"nsd_bench", "",
      "How long the Nassi-Shneiderman diagram of a large function takes to lay\n"
      "out and to paint into a 1920 x 1080 view, at the three zoom ratios.", {}, ""},
      argc, argv);
}
