// Writes pictures of the tool window as PNG files, for a look by eye (not a
// test): frames of the welcome animation and the stopped page with the
// start page and the main bar. The install folder is this program's own
// (the build's, with the content beside it); the registry is a scratch file
// in the output folder. See --help.
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/gdi_scope.h"
#include "host/plotra_api.h"
#include "host/plotra_library.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/program_options.h"
#include "platform/registry.h"

namespace {

const platform::SProgramUsage kUsage{
    "plotra_tool_window_pictures",
    "FOLDER",
    "Writes pictures of the tool window into FOLDER as PNG files, for a look by\n"
    "eye: frames of the welcome animation, and the stopped page with the start\n"
    "page and the main bar. The registry is a scratch file in FOLDER.",
    {},
    "It prints each picture written. The exit code is 0, 1 when a picture could\n"
    "not be written and 2 for a wrong command line."};

constexpr int kWidth = 480;
constexpr int kHeight = 420;

// The picture the tool paints into, of the window's size.
struct CCanvas : host_drawing::CScratchBuffer {
  CCanvas() : CScratchBuffer(nullptr, kWidth, kHeight) {}
};

bool paintTo(CCanvas& canvas, const std::string& folder, const std::string& name) {
  PlotraDrawByHDC(canvas.dc(), 0, 0, kWidth, kHeight);
  const std::string path = folder + "/" + name;
  if (!platform::writePng(canvas.bitmap(), platform::toWindowsPath(path))) {
    platform::programError(kUsage.name, "cannot write " + path);
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  platform::CProgramArguments arguments;
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) return *end;
  if (arguments.operands().size() != 1) return platform::usageError(kUsage.name, "needs one FOLDER");
  const std::string folder = std::filesystem::absolute(arguments.operands().front()).lexically_normal().string();
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  if (!std::filesystem::is_directory(folder, failure))
    return platform::programError(kUsage.name, "cannot make the folder " + folder);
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
  return platform::finishOutput(kUsage.name, written ? 0 : 1);
}
