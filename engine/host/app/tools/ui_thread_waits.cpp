// Measures how long each export of the flat API keeps the user-interface
// thread while an analysis pass runs (a measurement, not a test). For each
// analysing view it opens a solution of generated sources, and while the
// pass over them runs calls every export a connector calls on that thread,
// again and again, then closes the solution or stops the library in the
// middle of the pass. It prints the longest call of each export. See
// --help.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <streambuf>
#include <string>
#include <vector>

#include "host/gdi_scope.h"
#include "host/plotra_api.h"
#include "host/plotra_library.h"
#include "host/view_names.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/program_options.h"
#include "platform/registry.h"
#include "platform/threads.h"

namespace {

constexpr char kProgram[] = "plotra_ui_thread_waits";

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 600;
constexpr int kHeight = 400;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A source of about 8 KB: structures and functions enough for a pass over a
// few hundred of them to last a while.
std::string generatedSource(int file) {
  std::string text = "#include \"common.h\"\n";
  for (int n = 0; text.size() < 8000; ++n) {
    const std::string id = std::to_string(file) + "_" + std::to_string(n);
    text += "struct S" + id + " { int a; double b[4]; int get() const { return a; } };\n";
    text += "static int f" + id + "(int x) {\n  if (x > 0) x = x * 3;\n  while (x > 9) x -= 2;\n  return x + 1;\n}\n";
  }
  return text;
}

// The picture the tool paints into, of the window's size.
struct CCanvas : host_drawing::CScratchBuffer {
  CCanvas() : CScratchBuffer(nullptr, kWidth, kHeight) {}
};

bool waitFor(const std::function<bool()>& condition, double ms) {
  const auto start = Clock::now();
  while (!condition()) {
    if (msSince(start) > ms) return false;
    Sleep(1);
  }
  return true;
}

struct SNullBuffer : std::streambuf {
  int overflow(int c) override { return traits_type::not_eof(c); }
};

struct SEntry {
  const char* name;
  std::function<void()> call;
};

const platform::SProgramUsage kUsage{
    kProgram,
    "FOLDER [FILES [ROUNDS]]",
    "Measures how long each export of the flat API keeps the user-interface\n"
    "thread while an analysis pass runs: for the Active File, Function Flow and\n"
    "Macro Project views it opens a solution of FILES generated sources\n"
    "(default 300) and, while the pass runs, calls every export a connector\n"
    "calls on that thread, for ROUNDS rounds (default 2), then once closes the\n"
    "solution and once stops the library in the middle of a pass. The sources,\n"
    "the install folder and the registry are made in FOLDER, in place of those\n"
    "an earlier run left there.",
    {},
    "It prints the longest and the median call of each export. The exit code\n"
    "is 0, 1 when no pass was seen and 2 for a wrong command line."};

// The sources, and a project that names them all for the Macro views, in
// the folder's sources; the sources' paths.
std::vector<std::string> writeSources(const std::string& folder, int fileCount) {
  std::vector<std::string> paths;
  std::string project =
      "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n<VisualStudioProject ProjectType=\"Visual C++\" "
      "Version=\"7.10\" Name=\"Generated\">\n<Files>\n<Filter Name=\"Source Files\">\n";
  for (int i = 0; i < fileCount; ++i) {
    const std::string name = "f" + std::to_string(i) + ".cpp";
    std::ofstream(folder + "/sources/" + name) << generatedSource(i);
    paths.push_back(platform::toWindowsPath(folder + "/sources/" + name));
    project += "<File RelativePath=\".\\" + name + "\"></File>\n";
  }
  project += "</Filter>\n</Files>\n</VisualStudioProject>\n";
  std::ofstream(folder + "/sources/Generated.vcproj") << project;
  return paths;
}

// What the exports are called with.
struct SCallData {
  HWND window = nullptr;
  CCanvas canvas;
  std::string active;
  std::string header;
  char partner[260] = {};
  char* partnerPath = partner;
  SBuilderData builder;
  StringData about;
  char version[50] = {};
  char* versionText = version;
};

// Every export a connector calls on its user-interface thread, but the
// modal dialogs and those that end the pass (measured apart).
std::vector<SEntry> exportCalls(SCallData& data) {
  HWND& window = data.window;
  CCanvas& canvas = data.canvas;
  std::string& active = data.active;
  std::string& header = data.header;
  char*& partnerPath = data.partnerPath;
  SBuilderData& builder = data.builder;
  StringData& about = data.about;
  char*& versionText = data.versionText;
  return {
      // What the machine's load alone costs a call that does nothing.
      {"(no call: the noise floor)", [] {}},
      {"setHWnd", [&] { setHWnd(&window); }},
      {"PlotraDrawByHDC", [&] { PlotraDrawByHDC(canvas.dc(), 0, 0, kWidth, kHeight); }},
      {"refresh", [] { (void)refresh(); }},
      {"refreshed", [] { refreshed(); }},
      {"getTotalSizeX/Y", [] { (void)(getTotalSizeX() + getTotalSizeY()); }},
      {"isResetScrollbar", [] { (void)isResetScrollbar(); }},
      {"resetScrollbar", [] { resetScrollbar(false); }},
      {"resizeWindows", [] { resizeWindows(); }},
      {"redrawSelectionOnly", [] { redrawSelectionOnly(); }},
      {"mouseMove", [] { (void)mouseMove(40, 60); }},
      {"mouseLButtonDown", [] { (void)mouseLButtonDown(40, 60); }},
      {"mouseLButtonUp", [] { (void)mouseLButtonUp(40, 60); }},
      {"mouseLButtonDblClk", [] { (void)mouseLButtonDblClk(40, 60); }},
      {"getScrollDirection", [] { (void)getScrollDirection(); }},
      {"findContent", [] { (void)findContent(40, 60, false); }},
      {"getContentPathName/Line", [] { (void)(getContentPathName()[0] + getContentLine()); }},
      {"findPair", [&] { (void)findPair(active.data(), &partnerPath); }},
      {"isCPP", [&] { (void)isCPP(header.data()); }},
      {"isAnalysis", [] { (void)isAnalysis(); }},
      {"getPercent", [] { (void)getPercent(); }},
      {"checkAnalysisRefresh", [] { (void)checkAnalysisRefresh(); }},
      {"getCorvexaState", [] { (void)getCorvexaState(); }},
      {"getActiveType", [] { (void)getActiveType(); }},
      {"setActiveType (same)", [] { setActiveType(getActiveType()); }},
      {"set/getDrawingContents", [] { setDrawingContents(getDrawingContents()); }},
      {"rollAll", [] { rollAll(); }},
      {"unrollAll", [] { unrollAll(); }},
      {"set/isDefaultRoll", [] { setDefaultRoll(isDefaultRoll()); }},
      {"set/isFunctionAutoMove", [] { setFunctionAutoMove(isFunctionAutoMove()); }},
      {"setFunctionCurrentLine", [] { setFunctionCurrentLine(3); }},
      {"PlotraFileActive", [&] { PlotraFileActive(active.data()); }},
      {"PlotraFileSave", [&] { PlotraFileSave(active.data()); }},
      {"PlotraFileOpen", [&] { PlotraFileOpen(active.data()); }},
      {"PlotraFileCreate/Close",
       [&] {
         PlotraFileCreate(active.data());
         PlotraFileClose();
       }},
      {"PlotraStudioStart/Close",
       [] {
         PlotraStudioStart();
         PlotraStudioClose();
       }},
      {"options (get and set)",
       [] {
         setToolbarShow(isToolbarShow());
         setToolbarPosition(getToolbarPosition());
         setOptionFixedSize(isOptionFixedSize());
         setOptionSortType(getOptionSortType());
         setTopWindow(isTopWindow());
         setOpenDelay(getOpenDelay());
         setShowCorvexaWindow(isShowCorvexaWindow());
         setPauseOnBuild(false);
         setCorvexaWindowPosition(getCorvexaWindowPositionTop(), getCorvexaWindowPositionBottom(),
                                  getCorvexaWindowPositionLeft(), getCorvexaWindowPositionRight());
         setisFirstRunVisualC(isFirstRunVisualC());
         setToolbarNthContent(0, getToolbarContent(0) && getToolbarContentsCount() >= 0);
       }},
      {"predefined words",
       [] {
         for (int i = 0; i < getDefineSize(true); ++i)
           (void)(getNthDefineName(true, i)[0] + getNthDefineHaveValue(true, i) + getNthDefineValue(true, i));
       }},
      {"BuildStart/End (no pause)",
       [] {
         BuildStart();
         BuildEnd();
       }},
      {"Dodir Ivarezu results",
       [&] {
         getBuilderCode(&builder);
         getBuilderClassHeaderName(&builder);
         getBuilderClassCPPName(&builder);
       }},
      {"getVersion/AboutBox",
       [&] {
         getVersion(&versionText);
         getAboutBoxInformation(&about);
       }},
      {"PlotraSolutionOpen", [] { PlotraSolutionOpen(); }},
  };
}

// The longest and the median call of each export.
using Waits = std::map<std::string, std::vector<double>>;

// For each analysing view, the rounds of sweeps over the exports while a
// pass runs, then one round that closes the solution and one that stops the
// library as soon as the pass is seen; the passes seen.
int measurePasses(std::vector<std::string>& paths, const std::string& projectPath, int rounds, SCallData& data,
                  Waits& waits) {
  const std::vector<SEntry> entries = exportCalls(data);
  auto timed = [&](const std::string& name, const std::function<void()>& call) {
    const auto start = Clock::now();
    call();
    waits[name].push_back(msSince(start));
  };
  const SViewTypeName views[] = {kViewTypeNames[ACTIVE_FILE], kViewTypeNames[FUNCTION_FLOW],
                                 kViewTypeNames[MACRO_PROJECT]};
  int passesSeen = 0;
  enum class Ending { Sweeps, Close, Stop };
  std::vector<Ending> endings(static_cast<size_t>(rounds), Ending::Sweeps);
  endings.push_back(Ending::Close);
  endings.push_back(Ending::Stop);
  for (const SViewTypeName& view : views) {
    setActiveType(view.type);
    for (const Ending ending : endings) {
      PlotraSolutionOpen();
      if (view.type == MACRO_PROJECT)
        vcprojToListAndDefine(projectPath.c_str());
      else
        for (std::string& path : paths) PlotraFileOpen(path.data());
      PlotraFileActive(data.active.data());
      if (!waitFor([] { return isAnalysis(); }, 20000)) {
        platform::programError(kProgram, std::string(view.caption) + ": no pass seen");
        continue;
      }
      ++passesSeen;
      const auto passStart = Clock::now();
      if (ending == Ending::Sweeps) {
        // Every export over and over while the pass runs.
        while (isAnalysis())
          for (const SEntry& entry : entries)
            if (isAnalysis()) timed(entry.name, entry.call);
      } else if (ending == Ending::Close) {
        timed("PlotraSolutionClose", [] { PlotraSolutionClose(); });
      } else {
        timed("stopCorvexa (sleeps 100)", [] { stopCorvexa(); });
        startCorvexa();
      }
      const bool ended = waitFor([] { return !isAnalysis(); }, 120000);
      std::printf("%-14s pass seen for %.0f ms%s\n", view.caption, msSince(passStart), ended ? "" : " (still running)");
      // A clean start for the next round; not measured.
      PlotraSolutionClose();
      waitFor([] { return !isAnalysis(); }, 120000);
      for (int frame = 0; frame < 3; ++frame) PlotraDrawByHDC(data.canvas.dc(), 0, 0, kWidth, kHeight);
    }
  }
  return passesSeen;
}

}  // namespace

int main(int argc, char** argv) {
  platform::CProgramArguments arguments;
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) return *end;
  const std::vector<std::string>& operands = arguments.operands();
  if (operands.empty() || operands.size() > 3) return platform::usageError(kProgram, "needs FOLDER");
  const std::optional<long> files = operands.size() > 1 ? platform::wholeNumber(operands[1], 1, 100000) : 300;
  const std::optional<long> sweeps = operands.size() > 2 ? platform::wholeNumber(operands[2], 1, 1000) : 2;
  if (!files || !sweeps)
    return platform::usageError(kProgram, "FILES is a number from 1 to 100000, ROUNDS one from 1 to 1000");
  const std::string folder = std::filesystem::absolute(operands[0]).lexically_normal().string();
  const int fileCount = static_cast<int>(*files);
  const int rounds = static_cast<int>(*sweeps);
  // Only what a run makes goes: the folder may hold anything else.
  std::error_code failure;
  for (const char* made : {"install", "sources", "registry.db", "registry.db-wal", "registry.db-shm"})
    std::filesystem::remove_all(folder + "/" + made, failure);
  std::filesystem::create_directories(folder + "/install", failure);
  std::filesystem::create_directories(folder + "/sources", failure);
  if (!std::filesystem::is_directory(folder + "/sources", failure))
    return platform::programError(kProgram, "cannot make the folders of the run in " + folder);
  platform::setRegistryFile(folder + "/registry.db");
  platform::setInstallFolder(platform::toWindowsPath(folder + "/install"));

  std::vector<std::string> paths = writeSources(folder, fileCount);
  const std::string projectPath = platform::toWindowsPath(folder + "/sources/Generated.vcproj");

  // The engine's console lines (each file it adds) are not wanted here.
  SNullBuffer discard;
  std::streambuf* console = std::cout.rdbuf(&discard);
  loadEngineLibrary();
  setOpenDelay(0);
  SCallData data;
  setHWnd(&data.window);
  for (int frame = 0; frame < 40; ++frame) PlotraDrawByHDC(data.canvas.dc(), 0, 0, kWidth, kHeight);
  refreshed();
  data.active = paths.front();
  data.header = data.active.substr(0, data.active.size() - 4) + ".h";
  Waits waits;
  const int passesSeen = measurePasses(paths, projectPath, rounds, data, waits);

  std::printf("\n%d files, %d passes: the longest call of each export while a pass ran\n", fileCount, passesSeen);
  std::printf("%-28s %10s %10s %7s\n", "export", "longest ms", "median ms", "calls");
  for (auto& [name, times] : waits) {
    std::sort(times.begin(), times.end());
    std::printf("%-28s %10.2f %10.3f %7zu\n", name.c_str(), times.back(), times[times.size() / 2], times.size());
  }

  unloadEngineLibrary();
  std::cout.rdbuf(console);
  platform::setRegistryFile("");
  platform::setInstallFolder("");
  return platform::finishOutput(kProgram, passesSeen > 0 ? 0 : 1);
}
