// Writes pictures of the Macro views as PNG files, for a look by eye (not a
// test): the Macro File view of one source, the Macro Project view and the
// Macro Relation view of a project, each once as the tool window shows it
// and once whole. The project is a project or solution file that the
// engine's readers take, or a folder whose C/C++ files are handed over as
// they are. The registry is a scratch file in the output folder.
//
// See --help.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "host/gdi_scope.h"
#include "host/plotra_api.h"
#include "host/plotra_app.h"
#include "host/plotra_library.h"
#include "host/project_loader.h"
#include "macroviews/macro_view_engine.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/program_options.h"
#include "platform/registry.h"
#include "platform/threads.h"

namespace fs = std::filesystem;

namespace {

// Drives the engine without a tool window: main points it at a scratch registry, loads it, hands
// it a project, then switches from view to view and calls picture() for each. Every drawing goes
// through a CCanvas, an off-screen buffer that the engine paints into and that is then saved as
// PNG. The engine's state is global, so the order of calls in main matters: type, project and
// active file are set before the picture that depends on them. This constant caps the height in
// pixels of the whole pictures.
constexpr int kMaxWhole = 6000;

// An off-screen buffer of fixed size standing in for the tool window's surface. write() paints
// once more before saving, so the file shows the engine's current state and not that of an earlier
// paint.
class CCanvas {
 public:
  CCanvas(int width, int height) : buffer_(nullptr, width, height), width_(width), height_(height) {}

  void paint() { PlotraDrawByHDC(buffer_.dc(), 0, 0, width_, height_); }
  bool write(const std::string& folder, const std::string& name) {
    paint();
    const std::string path = platform::toWindowsPath(folder + "/" + name);
    if (!platform::writePng(buffer_.bitmap(), path)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return false;
    }
    // The content size is the engine's total for the whole diagram, which can be larger than the
    // picture just written.
    std::printf("%s  (content %d x %d)\n", path.c_str(), getTotalSizeX(), getTotalSizeY());
    return true;
  }

 private:
  host_drawing::CScratchBuffer buffer_;
  int width_;
  int height_;
};

bool isSource(const fs::path& path) {
  std::string ext = path.extension().string();
  // The cast to unsigned char is needed because tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".c";
}

// Paints until the pass that the last call asked for has come and gone.
void settle(CCanvas& canvas) {
  // At least 400 ms of painting (20 times 20 ms) before the state is polled, so that a pass which
  // has not started yet is not mistaken for one that is over.
  for (int i = 0; i < 20; ++i) {
    canvas.paint();
    Sleep(20);
  }
  while (theApp().macroView()->isAnalysisNeeded() || isAnalysis() || theApp().refresh()) {
    canvas.paint();
    refreshed();
    Sleep(20);
  }
  // The loop's condition is tested after its last paint, so one more paint draws what the finished
  // pass left.
  canvas.paint();
}

// The window picture comes first because its paints lay the diagram out at this width, and
// getTotalSizeY() is read from that layout. At height 480, content of 300 gives a whole picture
// 480 high, 900 gives 900 and 9000 gives 6000.
bool picture(const std::string& folder, const std::string& name, int width, int height) {
  CCanvas window(width, height);
  settle(window);
  bool written = window.write(folder, name + "-window.png");
  // The whole diagram, in a window as wide as the one above, so that it is
  // laid out the same.
  const int wholeHeight = std::min(std::max(getTotalSizeY(), height), kMaxWhole);
  CCanvas whole(width, wholeHeight);
  whole.paint();
  whole.paint();
  // The write stands left of && so that the whole picture is still attempted when the window
  // picture failed.
  return whole.write(folder, name + "-whole.png") && written;
}

const platform::SProgramUsage kUsage{
    "plotra_macro_view_pictures",
    "FOLDER PROJECT [SOURCE] [WIDTH HEIGHT]",
    "Writes pictures of the Macro views into FOLDER, for a look by eye: the\n"
    "Macro Project, Macro File and Macro Relation views of PROJECT, each as the\n"
    "tool window shows it (WIDTH x HEIGHT, default 640 x 480) and whole. PROJECT\n"
    "is a .sln, .vcproj or .dsp, or a folder whose C/C++ files are taken as they\n"
    "are; SOURCE is the file the Macro File view shows (default: the folder's\n"
    "first .cpp). The registry is a scratch file in FOLDER.",
    {},
    "The exit code is 0, 1 when a picture could not be written and 2 for a\n"
    "wrong command line."};

}  // namespace

int main(int argc, char** argv) {
  platform::CProgramArguments arguments;
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) return *end;
  const std::vector<std::string>& operands = arguments.operands();
  if (operands.size() < 2 || operands.size() > 5)
    return platform::usageError(kUsage.name, "needs FOLDER and PROJECT");
  // Three operands mean a SOURCE without a size, four a size without a SOURCE, five both. The size
  // is always the last two: with FOLDER PROJECT SOURCE 800 600, index 3 is the width and the back
  // is the height.
  const bool sized = operands.size() >= 4;
  const std::optional<long> givenWidth = sized ? platform::wholeNumber(operands[operands.size() - 2], 100, 8000) : 640;
  const std::optional<long> givenHeight = sized ? platform::wholeNumber(operands.back(), 100, 8000) : 480;
  if (!givenWidth || !givenHeight)
    return platform::usageError(kUsage.name, "WIDTH and HEIGHT are pixels from 100 to 8000");
  const std::string folder = fs::absolute(operands[0]).string();
  const fs::path project = fs::absolute(operands[1]);
  const bool sourceGiven = operands.size() == 3 || operands.size() == 5;
  std::string active = sourceGiven ? fs::absolute(operands[2]).string() : std::string();
  const int width = static_cast<int>(*givenWidth);
  const int height = static_cast<int>(*givenHeight);
  std::error_code failure;
  // SOURCE is checked only when given. The error_code overload makes a failed lookup count as not
  // found instead of throwing.
  for (const std::string& named : {project.string(), active})
    if (!named.empty() && !fs::exists(named, failure))
      return platform::usageError(kUsage.name, "no such file or folder: " + named);
  fs::create_directories(folder);
  // Removing the old file keeps settings of an earlier run out of the pictures; a missing file is
  // no error here.
  fs::remove(folder + "/registry.db");
  platform::setRegistryFile(folder + "/registry.db");

  loadEngineLibrary();
  // The engine is given the address of this local, which lives until main returns and so outlasts
  // unloadEngineLibrary().
  HWND window = nullptr;
  setHWnd(&window);
  {
    CCanvas canvas(width, height);
    for (int frame = 0; frame < 50; ++frame) canvas.paint();  // past the welcome animation
  }
  startCorvexa();
  setActiveType(MACRO_PROJECT);
  PlotraSolutionOpen();
  if (fs::is_directory(project)) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(project))
      if (entry.is_regular_file() && isSource(entry.path())) files.push_back(platform::toWindowsPath(entry.path()));
    // Directory iteration has no specified order; sorting makes the file list, and the default
    // source picked from it, the same on each run.
    std::sort(files.begin(), files.end());
    SProjectSettings folderProject;
    folderProject.sources = files;
    static_cast<IProjectTarget&>(theApp()).takeProjects({folderProject}, true, "");
    if (active.empty()) {
      // The size test keeps size() - 4 from wrapping round. The match is case-sensitive, unlike
      // isSource(), so A.CPP joins the project but is not picked as the default source.
      for (const std::string& file : files)
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".cpp") == 0) {
          // The list holds Windows paths while active is a host path, as from the command line, so
          // it is converted back here and again before PlotraFileActive().
          active = platform::toHostPath(file).value_or("");
          break;
        }
    }
  } else {
    std::string path = platform::toWindowsPath(project.string());
    // Compared as written, without lowering the case; whatever is neither .sln nor .dsp goes to
    // the .vcproj reader.
    const std::string ext = project.extension().string();
    if (ext == ".sln")
      solutionToListAndDefine(path.c_str());
    else if (ext == ".dsp")
      workspaceToListAndDefine(path.c_str());
    else
      vcprojToListAndDefine(path.c_str());
  }

  bool written = picture(folder, "macro-project", width, height);
  setActiveType(MACRO_FILE);
  // Stays empty for a project file given without SOURCE, since only the folder branch picks a
  // default; the view is then drawn without a file being made active here.
  if (!active.empty()) {
    std::string path = platform::toWindowsPath(active);
    PlotraFileActive(path.data());
  }
  // picture() is called before written is tested, so one failure does not stop the later views,
  // yet it still decides the exit code.
  written = picture(folder, "macro-file", width, height) && written;
  setActiveType(MACRO_RELATION);
  written = picture(folder, "macro-relation", width, height) && written;
  // Changes the relation view that is already active, so it has to follow the picture of the view
  // in its initial state.
  unrollAll();
  written = picture(folder, "macro-relation-unrolled", width, height) && written;
  unloadEngineLibrary();
  platform::setRegistryFile("");
  if (!written) platform::programError(kUsage.name, "cannot write every picture into " + folder);
  return platform::finishOutput(kUsage.name, written ? 0 : 1);
}
