#include "paint_views.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "analysis/analysis_manager.h"
#include "analysis/class_record.h"
#include "frontend/analysis_context.h"
#include "frontend/source_unit.h"
#include "frontend/unit_kind.h"
#include "host/plotra_api.h"
#include "host/plotra_library.h"
#include "host/view_names.h"
#include "measure.h"
#include "parser_corpus/source_corpus.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/threads.h"
#include "plotra_test/canvas.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The views, in the order the table lists them. A view with nothing to show
// draws no content; its row says so.
const ActiveType kViews[] = {ACTIVE_FILE,   MACRO_FILE,   MACRO_PROJECT, MACRO_RELATION,
                             FUNCTION_FLOW, FUNCTION_NSD, DODIR_IVAREZU};

// One paint of the tool window, as a connector's WM_PAINT does it; its
// seconds on the thread's clock.
double paint(plotra_test::Canvas& canvas) {
  const double start = bench::threadSeconds();
  PlotraDrawByHDC(canvas.dc(), 0, 0, kWidth, kHeight);
  return bench::threadSeconds() - start;
}

void save(const plotra_test::Canvas& canvas, const std::string& folder, const std::string& name) {
  if (folder.empty()) return;
  const std::string path = folder + "/" + name + ".png";
  if (!platform::writePng(canvas.bitmap(), platform::toWindowsPath(path)))
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

// Paints as a connector's ticks would until the view has settled: no
// analysis running, no refresh asked for and the content size unchanged for
// a while (a worker with work left looks again within 50 ms), or a minute
// has passed.
void settle(plotra_test::Canvas& canvas) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  auto quietSince = start;
  int width = -1, height = -1;
  while (Clock::now() - start < std::chrono::seconds(60)) {
    paint(canvas);
    const bool busy = isAnalysis() || refresh();
    refreshed();
    if (busy || getTotalSizeX() != width || getTotalSizeY() != height) {
      width = getTotalSizeX();
      height = getTotalSizeY();
      quietSince = Clock::now();
    } else if (Clock::now() - quietSince > std::chrono::milliseconds(400)) {
      return;
    }
    Sleep(20);
  }
}

// Settles a function view with the caret in the function: the caret is
// ignored while the view analyses the file, so it is given again on every
// paint, as a connector does on its ticks.
void settleFunctionView(plotra_test::Canvas& canvas, int caretLine) {
  for (int i = 0; i < 3; ++i) {
    settle(canvas);
    setFunctionCurrentLine(caretLine);
  }
  settle(canvas);
}

// A line in the middle of the longest function defined in the file, for the
// caret of the function views; 1 when it defines none.
int lineInLongestFunction(const std::string& windowsPath) {
  CAnalysisContext context(false);
  context.console = false;
  context.addFiles({windowsPath});
  CAnalysisManager manager(&context);
  manager.parseFiles();
  manager.rebuildModel(UNIT_ALL);
  int line = 1;
  int longest = -1;
  std::vector<const CClassRecord*> pending{manager.root.get()};
  while (!pending.empty()) {
    const CClassRecord* element = pending.back();
    pending.pop_back();
    if (element->children)
      for (const auto& child : *element->children) pending.push_back(child.get());
    if (element->kind != UNIT_FUNCTION && element->kind != UNIT_GLOBAL_FUNCTION) continue;
    for (const CSourceUnit* unit : element->definitions) {
      const TokenVector& tokens = *unit->tokenVector;
      if (unit->firstToken < 0 || unit->lastToken >= static_cast<int>(tokens.size())) continue;
      const int first = tokens[static_cast<size_t>(unit->firstToken)].line;
      const int span = tokens[static_cast<size_t>(unit->lastToken)].line - first;
      if (span > longest) {
        longest = span;
        line = first + span / 2;
      }
    }
  }
  return line;
}

// Whether the view drew anything between its bar and the main bar.
bool drewContent(const plotra_test::Canvas& canvas) {
  for (int y = 60; y < kHeight - 30; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (canvas.at(x, y) != 0xFFFFFF) return true;
  return false;
}

// A project opened in the tool window, with the file activated in it.
struct SScene {
  const char* project;
  std::function<void()> open;  // hands the project to the engine
  std::string activeFile;      // host path
};

// A workspace project file that lists the sources, for the engine's
// workspace reader.
void writeWorkspace(const std::string& path, const std::vector<std::string>& sources) {
  std::ofstream out(path, std::ios::binary);
  out << "# Microsoft Developer Studio Project File - Name=\"Bench\"\r\n# Begin Project\r\n";
  for (const std::string& source : sources) out << "SOURCE=\"" << platform::toWindowsPath(source) << "\"\r\n";
  out << "# End Project\r\n";
}

struct SPaintRow {
  std::string view;
  std::string shown;
  int contentWidth = 0;
  int contentHeight = 0;
  bool drawn = true;
  double repaint = 0;  // median seconds of a paint with nothing changed
  double layout = 0;   // median seconds of a paint after the view is asked to lay out again
  bool layoutMeasured = false;
  int scene = -1;  // the project's number; -1 for the pages
};

SPaintRow measure(plotra_test::Canvas& canvas, const std::string& view, const std::string& shown, int runs, bool relayout) {
  SPaintRow row{view, shown, getTotalSizeX(), getTotalSizeY()};
  std::vector<double> repaints, layouts;
  for (int run = 0; run < runs; ++run) repaints.push_back(paint(canvas));
  row.repaint = bench::median(repaints);
  row.drawn = drewContent(canvas);
  if (relayout) {
    for (int run = 0; run < runs; ++run) {
      // Boxes built and measured again, and placed again: what each view
      // does after a new model or a new window size.
      redrawSelectionOnly();
      resizeWindows();
      layouts.push_back(paint(canvas));
    }
    row.layout = bench::median(layouts);
    row.layoutMeasured = true;
  }
  return row;
}

std::string file(const std::string& hostPath) { return std::filesystem::path(hostPath).filename().string(); }

// The view painted scrolled to a few places of its content (the top left
// corner, a third down, the middle and the far corner), each written as
// NAME-X-Y.png, so that two builds' pictures can be compared anywhere in a
// large diagram, not only at its top.
void saveScrolled(plotra_test::Canvas& canvas, const std::string& folder, const std::string& name) {
  if (folder.empty()) return;
  const int farX = std::max(0, getTotalSizeX() - kWidth);
  const int farY = std::max(0, getTotalSizeY() - kHeight);
  const std::pair<int, int> places[] = {{0, farY / 3}, {farX / 2, farY / 2}, {farX, farY}};
  std::vector<std::pair<int, int>> done{{0, 0}};
  for (const auto& place : places) {
    if (std::find(done.begin(), done.end(), place) != done.end()) continue;
    done.push_back(place);
    PlotraDrawByHDC(canvas.dc(), place.first, place.second, kWidth, kHeight);
    save(canvas, folder, name + "-" + std::to_string(place.first) + "-" + std::to_string(place.second));
  }
  PlotraDrawByHDC(canvas.dc(), 0, 0, kWidth, kHeight);
}

// The configuration macros of the GNU C++ library that its largest headers
// use, defined as its configuration header does for a hosted C++20 build.
const char* const kLibraryConfiguration =
    "#define _GLIBCXX_VISIBILITY(V)\n"
    "#define _GLIBCXX_BEGIN_NAMESPACE_VERSION\n"
    "#define _GLIBCXX_END_NAMESPACE_VERSION\n"
    "#define _GLIBCXX_BEGIN_NAMESPACE_ALGO\n"
    "#define _GLIBCXX_END_NAMESPACE_ALGO\n"
    "#define _GLIBCXX_BEGIN_NAMESPACE_CONTAINER\n"
    "#define _GLIBCXX_END_NAMESPACE_CONTAINER\n"
    "#define _GLIBCXX_BEGIN_NAMESPACE_CXX11\n"
    "#define _GLIBCXX_END_NAMESPACE_CXX11\n"
    "#define _GLIBCXX_STD_A std\n"
    "#define _GLIBCXX_STD_C std\n"
    "#define _GLIBCXX14_CONSTEXPR constexpr\n"
    "#define _GLIBCXX17_CONSTEXPR constexpr\n"
    "#define _GLIBCXX20_CONSTEXPR constexpr\n"
    "#define _GLIBCXX_CONSTEXPR constexpr\n"
    "#define _GLIBCXX_NOEXCEPT noexcept\n"
    "#define _GLIBCXX_NODISCARD [[__nodiscard__]]\n"
    "#define _GLIBCXX_MOVE(V) std::move(V)\n"
    "#define _GLIBCXX_MOVE3(A, B, C) std::move(A, B, C)\n"
    "#define _GLIBCXX_MOVE_BACKWARD3(A, B, C) std::move_backward(A, B, C)\n"
    "#define _GLIBCXX14_DEPRECATED_SUGGEST(A)\n";

// The largest of the files.
std::string largestFile(const std::vector<std::string>& files) {
  std::string largest;
  std::uintmax_t largestSize = 0;
  std::error_code error;
  for (const std::string& path : files) {
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size > largestSize) {
      largest = path;
      largestSize = size;
    }
  }
  return largest;
}

}  // namespace

int paintViews(const std::string& sampleFolder, int runs, const std::string& pictures) {
  // A registry of its own, so that no stored option of a user changes what
  // is painted; the install folder is the program's (the build's bin folder,
  // with the content beside it).
  const std::filesystem::path scratch =
      std::filesystem::temp_directory_path() / ("plotra-bench-paint-" + std::to_string(getpid()));
  std::filesystem::create_directories(scratch);
  platform::setRegistryFile((scratch / "registry.db").string());
  if (!pictures.empty()) std::filesystem::create_directories(pictures);

  // Three projects: the sample solution with one of its sources active, the
  // GoogleTest sources as one project (a workspace file written for the run)
  // with its largest source active, and the largest of the standard library
  // headers.
  const std::string largeFile = "/usr/src/googletest/googletest/src/gtest.cc";
  std::vector<SScene> scenes = {{"sample solution", [&] {
                                   solutionToListAndDefine(platform::toWindowsPath(sampleFolder + "/Warehouse.sln").c_str());
                                 }, sampleFolder + "/src/inventory.cpp"}};
  if (std::filesystem::exists(largeFile)) {
    const std::string workspace = (scratch / "GoogleTest.dsp").string();
    writeWorkspace(workspace, CSourceCorpus::findFiles({"/usr/src/googletest"}));
    scenes.push_back({"GoogleTest sources", [workspace] {
                        workspaceToListAndDefine(platform::toWindowsPath(workspace).c_str());
                      }, largeFile});
  }
  const std::string headersFolder = bench::libraryHeaders();
  const std::string largestHeader =
      headersFolder.empty() ? std::string() : largestFile(CSourceCorpus::findFiles({headersFolder}));
  if (!largestHeader.empty()) {
    // The views of one file show sources only, and a project lists only
    // sources, so the header is shown through a copy named as a source
    // (stl_algo.h.cpp), the project's one file. The copy starts with the
    // library's configuration macros that the header uses, as its
    // configuration header defines them: a view of one file sees only that
    // file's own definitions, and without them the namespace of the whole
    // header is not recognised and the views show nothing.
    const std::string shown = (scratch / (std::filesystem::path(largestHeader).filename().string() + ".cpp")).string();
    {
      std::ifstream header(largestHeader, std::ios::binary);
      std::ofstream copy(shown, std::ios::binary);
      copy << kLibraryConfiguration << header.rdbuf();
    }
    const std::string workspace = (scratch / "LibraryHeader.dsp").string();
    writeWorkspace(workspace, {shown});
    scenes.push_back({"C++ library headers", [workspace] {
                        workspaceToListAndDefine(platform::toWindowsPath(workspace).c_str());
                      }, shown});
  }

  loadEngineLibrary();
  HWND window = nullptr;
  setHWnd(&window);
  plotra_test::Canvas canvas(kWidth, kHeight);
  std::vector<SPaintRow> rows;

  // The welcome animation: one paint a frame, as long as it runs.
  std::vector<double> frames;
  while (refresh() && frames.size() < 100) {
    frames.push_back(paint(canvas));
    if (frames.size() == 20) save(canvas, pictures, "welcome");
    refreshed();
  }
  SPaintRow welcome{"welcome animation", ""};
  welcome.repaint = bench::median(frames);
  rows.push_back(welcome);

  setOpenDelay(0);
  for (size_t number = 0; number < scenes.size(); ++number) {
    const SScene& scene = scenes[number];
    const int caretLine = lineInLongestFunction(platform::toWindowsPath(scene.activeFile));
    setActiveType(ACTIVE_FILE);
    PlotraSolutionClose();
    PlotraSolutionOpen();
    scene.open();
    std::string active = platform::toWindowsPath(scene.activeFile);
    PlotraFileOpen(active.data());
    PlotraFileActive(active.data());
    for (const ActiveType type : kViews) {
      const SViewTypeName& view = kViewTypeNames[static_cast<size_t>(type)];
      setActiveType(view.type);
      if (view.type == FUNCTION_FLOW || view.type == FUNCTION_NSD)
        settleFunctionView(canvas, caretLine);
      else
        settle(canvas);
      std::fprintf(stderr, "painting %s over the %s\n", view.caption, scene.project);
      rows.push_back(measure(canvas, view.caption, std::string(scene.project) + ", " + file(scene.activeFile), runs, true));
      rows.back().scene = static_cast<int>(number);
      const std::string name = std::to_string(number + 1) + "-" + std::to_string(view.type) + "-" + view.caption;
      save(canvas, pictures, name);
      saveScrolled(canvas, pictures, name);
    }
  }

  // The stopped page with the start page of the help below it.
  stopCorvexa();
  settle(canvas);
  rows.push_back(measure(canvas, "stopped page with the start page", "", runs, false));
  save(canvas, pictures, "stopped");

  unloadEngineLibrary();
  platform::setRegistryFile("");
  std::error_code error;
  std::filesystem::remove_all(scratch, error);

  std::printf("Painting the tool window at %dx%d (CPU ms of the painting thread, median of %d paints; each view's\n"
              "figures over the larger projects also as a ratio to its figure over the sample solution, from the\n"
              "same run):\n\n",
              kWidth, kHeight, runs);
  std::printf("| view | project, file shown | content size | ms per paint | to the sample | ms per paint after a new "
              "layout | to the sample |\n");
  std::printf("|---|---|---|--:|--:|--:|--:|\n");
  auto sampleRow = [&rows](const SPaintRow& row) -> const SPaintRow* {
    for (const SPaintRow& other : rows)
      if (other.scene == 0 && other.view == row.view) return &other;
    return nullptr;
  };
  auto ratio = [](double figure, double sample) {
    char text[32] = "";
    if (sample > 0) std::snprintf(text, sizeof text, "%.2fx", figure / sample);
    return std::string(text);
  };
  for (const SPaintRow& row : rows) {
    char size[64] = "";
    // The height counts the main bar's row.
    if (row.drawn && row.contentWidth > 0)
      std::snprintf(size, sizeof size, "%dx%d", row.contentWidth, row.contentHeight);
    else if (!row.drawn)
      std::snprintf(size, sizeof size, "no content");
    char layout[32] = "";
    if (row.layoutMeasured) std::snprintf(layout, sizeof layout, "%.2f", row.layout * 1e3);
    const SPaintRow* sample = row.scene > 0 ? sampleRow(row) : nullptr;
    const std::string repaintRatio = sample != nullptr ? ratio(row.repaint, sample->repaint) : "";
    const std::string layoutRatio = sample != nullptr && row.layoutMeasured ? ratio(row.layout, sample->layout) : "";
    std::printf("| %s | %s | %s | %.2f | %s | %s | %s |\n", row.view.c_str(), row.shown.c_str(), size,
                row.repaint * 1e3, repaintRatio.c_str(), layout, layoutRatio.c_str());
  }
  return 0;
}
