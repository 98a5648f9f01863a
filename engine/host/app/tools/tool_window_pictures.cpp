// Writes pictures of the tool window as PNG files, for a look by eye (not a
// test): frames of the welcome animation and the stopped page with the
// start page and the main bar. The install folder is this program's own
// (the build's, with the content beside it); the registry is a scratch file
// in the output folder.
//
//   plotra_tool_window_pictures <output folder>
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/gdi_scope.h"
#include "host/plotra_api.h"
#include "host/plotra_library.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 420;

// The picture the tool paints into, of the window's size.
struct CCanvas : host_drawing::CScratchBuffer {
  CCanvas() : CScratchBuffer(nullptr, kWidth, kHeight) {}
};

bool paintTo(CCanvas& canvas, const std::string& folder, const std::string& name) {
  PlotraDrawByHDC(canvas.dc(), 0, 0, kWidth, kHeight);
  const std::string path = platform::toWindowsPath(folder + "/" + name);
  if (!platform::writePng(canvas.bitmap(), path)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = std::filesystem::absolute(argv[1]).string();
  std::filesystem::create_directories(folder);
  std::filesystem::remove(folder + "/registry.db");
  platform::setRegistryFile(folder + "/registry.db");

  loadEngineLibrary();
  HWND window = nullptr;
  setHWnd(&window);
  bool written = true;
  CCanvas canvas;
  for (int frame = 1; frame <= 40; ++frame) {
    char name[32];
    std::snprintf(name, sizeof name, "welcome-%02d.png", frame);
    if (frame == 5 || frame == 20 || frame == 30)
      written = paintTo(canvas, folder, name) && written;
    else
      PlotraDrawByHDC(canvas.dc(), 0, 0, kWidth, kHeight);
  }
  stopCorvexa();
  written = paintTo(canvas, folder, "stopped.png") && written;
  unloadEngineLibrary();
  platform::setRegistryFile("");
  return written ? 0 : 1;
}
