// Writes pictures of the Macro views as PNG files, for a look by eye (not a
// test): the Macro File view of one source, the Macro Project view and the
// Macro Relation view of a project, each once as the tool window shows it
// and once whole. The project is a project or solution file that the
// engine's readers take, or a folder whose C/C++ files are handed over as
// they are. The registry is a scratch file in the output folder.
//
//   plotra_macro_view_pictures <output folder> <project file or folder>
//                              [<active source>] [<width> <height>]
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
#include "platform/registry.h"
#include "platform/threads.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxWhole = 6000;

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
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".c";
}

// Paints until the pass that the last call asked for has come and gone.
void settle(CCanvas& canvas) {
  for (int i = 0; i < 20; ++i) {
    canvas.paint();
    Sleep(20);
  }
  while (theApp().macroView()->isAnalysisNeeded() || isAnalysis() || theApp().refresh()) {
    canvas.paint();
    refreshed();
    Sleep(20);
  }
  canvas.paint();
}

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
  return whole.write(folder, name + "-whole.png") && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <output folder> <project file or folder> [<active source>] [<width> <height>]\n",
                 argv[0]);
    return 2;
  }
  const std::string folder = fs::absolute(argv[1]).string();
  const fs::path project = fs::absolute(argv[2]);
  std::string active = argc > 3 ? fs::absolute(argv[3]).string() : std::string();
  const int width = argc > 5 ? std::atoi(argv[4]) : 640;
  const int height = argc > 5 ? std::atoi(argv[5]) : 480;
  fs::create_directories(folder);
  fs::remove(folder + "/registry.db");
  platform::setRegistryFile(folder + "/registry.db");

  loadEngineLibrary();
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
    std::sort(files.begin(), files.end());
    static_cast<IProjectTarget&>(theApp()).setProjectFiles(files);
    if (active.empty()) {
      for (const std::string& file : files)
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".cpp") == 0) {
          active = platform::toHostPath(file).value_or("");
          break;
        }
    }
  } else {
    std::string path = platform::toWindowsPath(project.string());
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
  if (!active.empty()) {
    std::string path = platform::toWindowsPath(active);
    PlotraFileActive(path.data());
  }
  written = picture(folder, "macro-file", width, height) && written;
  setActiveType(MACRO_RELATION);
  written = picture(folder, "macro-relation", width, height) && written;
  unrollAll();
  written = picture(folder, "macro-relation-unrolled", width, height) && written;
  unloadEngineLibrary();
  platform::setRegistryFile("");
  return written ? 0 : 1;
}
