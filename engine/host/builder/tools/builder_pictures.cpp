// Writes pictures of the Dodir Ivarezu view over the catalogue of the install
// folder (the build's, with the content beside it), for a look by eye (not a
// test): each category at several window sizes. See --help.
#include <cstdio>
#include <filesystem>
#include <string>

#include "host/class_builder_dialog.h"
#include "host/gdi_scope.h"
#include "host/magic_builder_view.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/paths.h"
#include "platform/program_options.h"

namespace {

// Renders the view into off-screen bitmaps and saves them as PNG files. For each window size and
// category, main() drops the old arrangement, paints once to get a new one, presses the category's
// tab and then paints the picture. At the end it presses a class type, which opens the class
// dialog, and a script queued beforehand takes its picture. A failed picture does not stop the
// others; it is remembered in a flag that decides the exit code.
const platform::SProgramUsage kUsage{
    "plotra_builder_pictures",
    "FOLDER",
    "Writes pictures of the Dodir Ivarezu view over the catalogue of the install\n"
    "folder (the program's own, with the content beside it) into FOLDER, for a\n"
    "look by eye: each category at several window sizes, and the class dialog.",
    {},
    "It prints each picture written. The exit code is 0, 1 when the catalogue\n"
    "is missing or a picture could not be written and 2 for a wrong command\n"
    "line."};

// path: a host path.
bool paintTo(CMagicBuilderView& view, int width, int height, const std::string& path) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  host_drawing::fillRect(dc, RECT{0, 0, width, height}, 0xFFFFFF);
  view.paint(dc, 0, 0, width, height);
  const bool written = platform::writePng(bitmap, platform::toWindowsPath(path));
  // The bitmap has to leave the device context before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  if (written)
    std::printf("%s (content %d x %d)\n", path.c_str(), view.contentWidth(), view.contentHeight());
  else
    platform::programError(kUsage.name, "cannot write " + path);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  platform::CProgramArguments arguments;
  if (const std::optional<int> end = platform::readProgramArguments(kUsage, argc, argv, arguments)) return *end;
  if (arguments.operands().size() != 1) return platform::usageError(kUsage.name, "needs one FOLDER");
  const std::string folder = std::filesystem::absolute(arguments.operands().front()).lexically_normal().string();
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  // The result of the call above is not looked at: what counts is that a folder is there now,
  // whether new or old.
  if (!std::filesystem::is_directory(folder, failure))
    return platform::programError(kUsage.name, "cannot make the folder " + folder);
  CMagicBuilderView view(nullptr);
  view.setFolder(platform::installFolder() + "\\Builder\\");
  view.loadCatalogue();
  if (view.categories().empty()) {
    const std::string catalogue = platform::installFolder() + "\\Builder";
    return platform::programError(kUsage.name,
                                  "no catalogue in " + platform::toHostPath(catalogue).value_or(catalogue));
  }
  bool written = true;
  const int sizes[][2] = {{560, 300}, {330, 360}, {150, 420}};
  for (const auto& size : sizes) {
    for (size_t category = 0; category < view.categories().size(); ++category) {
      // Without this the view would keep the rows and tabs it arranged for the previous size.
      view.invalidateLayout();
      // A press just inside the tab chooses it once the tabs are arranged.
      HDC scratch = CreateCompatibleDC(nullptr);
      // Painted only for the arrangement; tabLeft below is read from it, and the drawing is thrown
      // away.
      view.paint(scratch, 0, 0, size[0], size[1]);
      DeleteDC(scratch);
      view.mouseDown(view.categories()[category].tabLeft + 1, 0);
      char name[64];
      std::snprintf(name, sizeof name, "builder-%d-%zu.png", size[0], category);
      // paintTo() stands before the && so that it still runs after an earlier picture has failed.
      written = paintTo(view, size[0], size[1], folder + "/" + name) && written;
    }
  }
  // The class dialog over the second category's first class type.
  if (view.categories().size() > 1 && !view.categories()[1].items.empty()) {
    // A class type gives just a message while no project is set.
    view.setProjectPath("Z:\\work\\Shapes\\Shapes.vcproj");
    const std::string path = folder + "/class-dialog.png";
    // Queued before the press, because mouseDown() does not return while the modal dialog is open.
    // The script captures path and written by reference, and both outlive the press.
    platform::queueModalScript([&](HWND dialog) {
      platform::CDialogUser user(dialog);
      user.select(CClassBuilderDialog::kClassTypeList, 2);
      user.type(CClassBuilderDialog::kClassNameEdit, "CPoint");
      if (platform::writeDialogPng(dialog, platform::toWindowsPath(path))) {
        std::printf("%s\n", path.c_str());
      } else {
        platform::programError(kUsage.name, "cannot write " + path);
        written = false;
      }
      // Closes the dialog, which lets the press below return.
      user.click(IDCANCEL);
    });
    const SBuilderItem& item = view.categories()[1].items[0];
    view.mouseDown(view.categories()[1].tabLeft + 1, 0);
    HDC scratch = CreateCompatibleDC(nullptr);
    view.paint(scratch, 0, 0, 560, 300);
    DeleteDC(scratch);
    // One pixel in from the corner, since the item's left edge takes no press.
    view.mouseDown(item.x + 1, item.y + 1);
  }
  return platform::finishOutput(kUsage.name, written ? 0 : 1);
}
