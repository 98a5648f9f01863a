// The part of the headless IDE host that the program loads once it has
// given the engine its registry: it links the engine library, whose loading
// made the application object, and renders the plan's views.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "headless/engine_console.h"
#include "headless/headless_ide.h"
#include "headless/headless_options.h"
#include "host/plotra_api.h"
#include "host/view_names.h"
#include "host/plotra_library.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/window.h"

namespace {

constexpr char kProgram[] = "plotra-headless";

const char* viewName(int type) { return kViewTypeNames[static_cast<size_t>(type)].caption; }

// The Macro views, drawn from the project's sources, which show nothing
// without them (the Macro File view too, even of a file it is given).
bool showsProjectSources(int type) { return type == MACRO_FILE || type == MACRO_PROJECT || type == MACRO_RELATION; }

// The largest window --size makes.
constexpr int kLargestPicture = 8000;

bool isFunctionView(int type) { return type == FUNCTION_FLOW || type == FUNCTION_NSD; }

// The most a file may hold for the analysis to read it: a larger one is
// skipped, and holds no function the views list.
constexpr std::uintmax_t kLargestAnalysedFile = std::uintmax_t{256} << 20;

// How many function starts are looked for: the message names the first 20.
constexpr size_t kStartsLooked = 21;

// The first lines of the first functions of the file the function views
// list, as the caret on each line of the file selects them: what a user
// reads off the function list. The file is read in blocks, so that one
// huge line is never held whole, and no further than it takes to find
// kStartsLooked functions.
std::vector<int> functionStarts(const std::string& hostFile) {
  std::vector<int> starts;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(hostFile, error);
  if (error || size > kLargestAnalysedFile) return starts;
  std::ifstream in(hostFile, std::ios::binary);
  std::vector<char> block(1 << 16);
  int line = 1;
  bool lineOpen = false;  // a line begun and not yet asked about
  auto ask = [&] {
    setFunctionCurrentLine(line);
    const int start = getContentLine();
    if (start > 0 && std::find(starts.begin(), starts.end(), start) == starts.end()) starts.push_back(start);
  };
  while (starts.size() < kStartsLooked && in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    const std::streamsize got = in.gcount();
    for (std::streamsize i = 0; i < got && starts.size() < kStartsLooked; ++i) {
      lineOpen = true;
      if (block[static_cast<size_t>(i)] != '\n') continue;
      ask();
      ++line;
      lineOpen = false;
    }
  }
  if (lineOpen && starts.size() < kStartsLooked) ask();
  std::sort(starts.begin(), starts.end());
  return starts;
}

// Why a function view of the job shows no function, or empty when it
// shows one: the caret line holds none (or none was given).
std::string missingFunction(const headless::SViewJob& job) {
  if (!isFunctionView(job.type) || job.file.empty()) return {};
  if (job.line > 0 && getContentLine() > 0 && getContentLine() <= job.line) return {};
  const std::vector<int> starts = functionStarts(job.file);
  std::string text = job.line > 0 ? "line " + std::to_string(job.line) + " of " + job.file + " lies in no function"
                                  : "--line names no line of " + job.file + " for the function to show";
  if (starts.empty()) return text + "; the file defines no function the view lists";
  text += "; its functions begin at line";
  text += starts.size() > 1 ? "s " : " ";
  for (size_t i = 0; i < starts.size() && i < kStartsLooked - 1; ++i)
    text += (i > 0 ? ", " : "") + std::to_string(starts[i]);
  if (starts.size() >= kStartsLooked) text += ", ...";
  return text;
}

// Shows one view and writes its picture; with a fit size the window first
// grows to the view's content, and a view larger than the largest picture
// is shown from its top and from where it starts to draw across (a wide
// flow chart's Start in the middle), as the engine asks for a window of
// that size.
bool renderView(headless::CHeadlessIde& ide, const headless::SHeadlessPlan& plan, const headless::SViewJob& job,
                std::string& error) {
  ide.resize(plan.width, plan.height);
  if (!ide.showView(job.type, job.file, job.line, error)) return false;
  if (const std::string missing = missingFunction(job); !missing.empty()) {
    error = missing;
    return false;
  }
  if (plan.fitHeight > 0 && plan.fitWidth > 0) {
    // Grown once: a view laid out for its window (the relation graph's rows,
    // with its lines' lanes beside them) grows again in a grown window, and
    // its lanes stay beyond the right edge however wide it is.
    const int width = std::clamp(ide.toolWindow().lastTotalWidth(), plan.width, plan.fitWidth);
    const int height = std::clamp(ide.toolWindow().lastTotalHeight(), plan.height, plan.fitHeight);
    if (width != plan.width || height != plan.height) {
      // The view was scrolled for the first window: painted at the new size
      // first, it says where to show it from for this one.
      ide.resize(width, height);
      if (!ide.waitUntilQuiet(error)) return false;
      SetScrollPos(ide.window(), SB_HORZ, ide.viewStartX(), TRUE);
      SetScrollPos(ide.window(), SB_VERT, 0, TRUE);
      InvalidateRect(ide.window(), nullptr, FALSE);
      if (!ide.waitUntilQuiet(error)) return false;
    }
  }
  return ide.savePicture(job.picture, error);
}

// The Macro views' model once they have analysed the project: when no view
// of the plan was one of them, the Macro Project view is shown for it first
// (and not written).
bool writeModel(headless::CHeadlessIde& ide, const headless::SHeadlessPlan& plan, std::string& error) {
  const bool analysed = std::any_of(plan.jobs.begin(), plan.jobs.end(),
                                    [](const headless::SViewJob& job) { return showsProjectSources(job.type); });
  if (!analysed && !ide.showView(MACRO_PROJECT, "", 0, error)) return false;
  if (!writeMacroModel(platform::toWindowsPath(plan.model).c_str())) {
    error = "cannot write the model to " + plan.model;
    return false;
  }
  std::cerr << "wrote the model to " << plan.model << "\n";
  return true;
}

// A view larger than the window: which part of it its picture shows.
void warnOfCutView(const headless::CHeadlessIde& ide, const headless::SViewJob& job) {
  RECT client{};
  GetClientRect(ide.window(), &client);
  const int width = ide.toolWindow().lastTotalWidth();
  const int height = ide.toolWindow().lastTotalHeight();
  if (width <= client.right && height <= client.bottom) return;
  const int x = GetScrollPos(ide.window(), SB_HORZ);
  const int y = GetScrollPos(ide.window(), SB_VERT);
  std::cerr << kProgram << ": warning: " << viewName(job.type) << ": the view is " << width << "x" << height
            << " pixels, larger than its picture, which shows " << client.right << "x" << client.bottom
            << " of them from x " << x << ", y " << y;
  // A larger picture shows more only where it could be larger.
  if ((width > client.right && client.right < kLargestPicture) ||
      (height > client.bottom && client.bottom < kLargestPicture))
    std::cerr << " (--size up to " << kLargestPicture << "x" << kLargestPicture << " shows more)";
  std::cerr << "\n";
}

int renderPlan(const headless::SHeadlessPlan& plan, std::ostream& out) {
  std::string error;
  int failures = 0;
  {
    headless::CHeadlessIde::SSettings settings;
    settings.width = plan.width;
    settings.height = plan.height;
    settings.timeoutMs = static_cast<long>(plan.timeoutSeconds) * 1000;
    settings.started = plan.started;
    settings.progress = &std::cerr;
    headless::CHeadlessIde ide(settings);
    // The window's pictures are only written: its client keeps no pixels,
    // so that a window grown to fit a large view is not held whole beside
    // the band of its picture being written.
    platform::paintClientOnDemand(ide.window());
    // The engine read its settings as it loaded; a store it could not use
    // left it with its defaults.
    if (const std::string problem = platform::registryProblem(); !problem.empty())
      std::cerr << kProgram << ": warning: " << plan.registry << " is not a settings store the engine can use ("
                << problem << "): it runs on its default settings and keeps none\n";
    std::cerr << "opening " << plan.solution << "\n";
    if (!ide.openSolution(plan.solution, error, plan.configuration)) {
      std::cerr << kProgram << ": " << error << "\n";
      ++failures;
    }
    const bool noSources = failures == 0 && ide.projectCensus().sources == 0;
    if (noSources)
      std::cerr << kProgram << ": warning: " << plan.solution
                << " yields no C/C++ source file: it " << ide.projectCensus().found << "\n";
    for (size_t i = 0; failures == 0 && i < plan.jobs.size(); ++i) {
      const headless::SViewJob& job = plan.jobs[i];
      std::cerr << viewName(job.type) << (job.file.empty() ? " of " + plan.solution : ": " + job.file)
                << (job.line > 0 ? " at line " + std::to_string(job.line) : "") << "\n";
      if (noSources && showsProjectSources(job.type)) {
        std::cerr << kProgram << ": " << viewName(job.type) << ": the project has no C/C++ source to show\n";
        ++failures;
        continue;
      }
      if (!renderView(ide, plan, job, error)) {
        std::cerr << kProgram << ": " << viewName(job.type) << ": " << error << "\n";
        ++failures;
        continue;
      }
      warnOfCutView(ide, job);
      out << "wrote " << job.picture << "\n" << std::flush;
      if (!plan.shapes.empty()) {
        if (!writeFunctionShapes(platform::toWindowsPath(plan.shapes).c_str())) {
          std::cerr << kProgram << ": " << viewName(job.type) << ": cannot write the shapes to " << plan.shapes
                    << " (no function shown, or the file cannot be written)\n";
          ++failures;
          continue;
        }
        std::cerr << "wrote the shapes to " << plan.shapes << "\n";
      }
      if (plan.click) {
        for (const std::string& request : ide.click(plan.click->first, plan.click->second)) out << request << "\n";
        out << std::flush;
      }
    }
    if (failures == 0 && !plan.model.empty() && !writeModel(ide, plan, error)) {
      std::cerr << kProgram << ": " << error << "\n";
      ++failures;
    }
    // The engine goes first: it keeps the address of the window's handle.
    // It saves its settings as it goes.
    unloadEngineLibrary();
    if (const std::string why = platform::settingsNotSaved(); !why.empty()) {
      std::cerr << "plotra-headless: the settings were not saved: " << why << "\n";
      ++failures;
    }
  }
  if (failures == 0 && plan.jobs.size() > 1)
    std::cerr << "the pictures are in " << std::filesystem::path(plan.jobs.front().picture).parent_path().string()
              << "\n";
  return failures == 0 ? 0 : 1;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int plotraHeadlessRun(const headless::SHeadlessPlan* plan) {
  // Standard output carries the run's results alone (the pictures written,
  // what a click opens); of the engine's console lines, those the user must
  // know go beside the progress.
  // The console outlives the run: a worker the engine could not stop in
  // time may still write, until the process ends.
  static auto* const console = new headless::CEngineConsole(std::cerr, kProgram);
  std::streambuf* results = std::cout.rdbuf(console);
  std::ostream out(results);
  return renderPlan(*plan, out);
}
