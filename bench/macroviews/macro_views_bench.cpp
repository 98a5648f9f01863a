// How long the Macro Project, Macro File and Macro Relation views of a large
// project (the GoogleTest sources, analysed once as one project) take to
// arrange and to paint into a 1920 x 1080 window at the top of the diagram.
//   arrange: the boxes built from the model, measured and placed (each new
//            model, and each change of the element filter), for Macro File
//            split into the active file's (its largest file's) and the rest,
//            or the graph built, grouped, measured and placed (each new
//            model);
//   place:   the boxes placed again (a resize or a roll);
//   paint:   one paint of the window (every scroll and repaint).
// The graph is measured with every node closed, as it first shows, and with
// every node open; its lines are checked against its nodes once, and once
// more placed for a window 300 pixels wide. Another folder can be given
// with PLOTRA_BENCH_PROJECT.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/benchmark_main.h"
#include "analysis/analysis_manager.h"
#include "analysis/class_record.h"
#include "frontend/analysis_context.h"
#include "frontend/unit_text.h"
#include "host/analyser.h"
#include "host/engine_options.h"
#include "host/font_set.h"
#include "macroviews/element_panels.h"
#include "macroviews/macro_theme.h"
#include "macroviews/relation_check.h"
#include "macroviews/relation_graph.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/surface.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The project analysed once, the built-in theme and fonts, and a window.
struct SProject {
  SProject() : context(false), analyser(&context) {
    const char* folder = std::getenv("PLOTRA_BENCH_PROJECT");
    const fs::path root = folder != nullptr ? folder : "/usr/src/googletest";
    std::vector<std::string> files;
    std::uintmax_t largest = 0;
    if (fs::exists(root)) {
      for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cc" && ext != ".cpp")) continue;
        files.push_back(platform::toWindowsPath(entry.path().string()));
        if (entry.file_size() > largest) {
          largest = entry.file_size();
          largestFile = files.back();
        }
      }
    }
    std::sort(files.begin(), files.end());
    fileCount = static_cast<int>(files.size());

    context.console = false;
    context.addFiles(files);
    analyser.run(UNIT_ALL);
    root_ = analyser.manager()->root.get();

    setMacroThemeDefaults(kBuiltInMacroTheme, theme, fonts);
    dc = platform::createSurfaceDC(surface);
  }
  ~SProject() { DeleteDC(dc); }

  int fileCount = 0;
  std::string largestFile;
  CAnalysisContext context;
  CAnalyser analyser;
  const CClassRecord* root_ = nullptr;
  CMacroTheme theme;
  CFontSet fonts;
  platform::CSurface surface{kWidth, kHeight, 0xFFFFFF};
  HDC dc = nullptr;
};

SProject& project() {
  static SProject* made = new SProject();
  return *made;
}

SArrangeSettings settings() {
  SArrangeSettings settings;
  settings.unitSpace = project().theme.UnitSpace;
  return settings;
}

void arrangeProject(CElementPanels& panels) {
  SProject& p = project();
  panels.buildWhole(p.root_, 3, false);
  panels.measure(p.dc, p.fonts, p.theme);
  panels.place(settings(), kWidth, 28);
}

void projectArrange(benchmark::State& state) {
  CElementPanels panels("( Contents of The Project )", "");
  for (auto _ : state) arrangeProject(panels);
  state.counters["boxes"] = countBoxes(panels.tree(0));
  state.counters["files"] = project().fileCount;
  state.counters["content height"] = panels.contentHeight();
}
BENCHMARK(projectArrange)->Unit(benchmark::kMillisecond);

void fileArrange(benchmark::State& state) {
  SProject& p = project();
  CElementPanels panels("( Contents of The File )", "( References )");
  for (auto _ : state) {
    panels.buildByFile(p.root_, 3, false, toLowerCopy(p.largestFile));
    panels.measure(p.dc, p.fonts, p.theme);
    panels.place(settings(), kWidth, 28);
  }
  state.counters["boxes"] = countBoxes(panels.tree(0)) + countBoxes(panels.tree(1));
  state.counters["content height"] = panels.contentHeight();
}
BENCHMARK(fileArrange)->Unit(benchmark::kMillisecond);

void projectPlace(benchmark::State& state) {
  CElementPanels panels("( Contents of The Project )", "");
  arrangeProject(panels);
  for (auto _ : state) panels.place(settings(), kWidth, 28);
}
BENCHMARK(projectPlace)->Unit(benchmark::kMillisecond);

void projectPaint(benchmark::State& state) {
  SProject& p = project();
  CElementPanels panels("( Contents of The Project )", "");
  arrangeProject(panels);
  const RECT visible{0, 0, kWidth, kHeight};
  for (auto _ : state) panels.paint(p.dc, p.fonts, p.theme, visible, true);
  state.counters["hittable"] = static_cast<double>(panels.hits().size());
}
BENCHMARK(projectPaint)->Unit(benchmark::kMillisecond);

// The graph as the view makes it for a new model: built (every node
// closed), grouped, measured and placed; open, every node unrolled first.
void arrangeGraph(CMacroRelationGraph& graph, bool open) {
  SProject& p = project();
  graph.reset();
  graph.setModelRoot(p.root_);
  graph.build();
  graph.setStyle(2, &p.theme, &p.fonts);
  if (open) graph.setAllRolled(false);
  graph.arrangeGroups();
  graph.setTop(28);
  graph.measureAll(p.dc);
  graph.placeNodes(kWidth - 16);
}

struct SGraphOptions {
  SGraphOptions() {
    platform::setRegistryFile(fs::temp_directory_path().string() + "/plotra-macro-bench.db");
    options = std::make_unique<CEngineOptions>(platform::toWindowsPath(fs::temp_directory_path().string()) +
                                               "\\Plotra.dll");
  }
  std::unique_ptr<CEngineOptions> options;
};

CEngineOptions& graphOptions() {
  static SGraphOptions* made = new SGraphOptions();
  return *made->options;
}

void relationArrange(benchmark::State& state) {
  CMacroRelationGraph graph(&graphOptions());
  const bool open = state.range(0) != 0;
  for (auto _ : state) arrangeGraph(graph, open);
  state.counters["nodes"] = static_cast<double>(graph.nodes().size());
  state.counters["lines"] = static_cast<double>(graph.routes().size());
  state.counters["content height"] = graph.contentHeight();
  // Lines that pass behind a node or along another bundle's line; 0 when
  // the routing holds.
  state.counters["line faults"] = static_cast<double>(checkRelationRoutes(graph).size());
  graph.placeNodes(300 - 16);
  state.counters["line faults at 300"] = static_cast<double>(checkRelationRoutes(graph).size());
}
BENCHMARK(relationArrange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void relationPaint(benchmark::State& state) {
  SProject& p = project();
  CMacroRelationGraph graph(&graphOptions());
  arrangeGraph(graph, state.range(0) != 0);
  for (auto _ : state) graph.paint(p.dc, 0, 0, kWidth, kHeight);
  state.counters["nodes"] = static_cast<double>(graph.nodes().size());
}
BENCHMARK(relationPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench::runBenchmarks({"macro_views_bench", "",
      "How long the Macro Project, Macro File and Macro Relation views of a large\n"
      "project (the GoogleTest sources, analysed once as one project) take to\n"
      "arrange, to place again and to paint into a 1920 x 1080 window.", {}, ""},
      argc, argv);
}
