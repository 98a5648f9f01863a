// Writes pictures of the Dodir Ivarezu view over the catalogue of the install
// folder (the build's, with the content beside it), for a look by eye (not a
// test): each category at several window sizes.
//
//   plotra_builder_pictures <output folder>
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

namespace {

bool paintTo(CMagicBuilderView& view, int width, int height, const std::string& path) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  host_drawing::fillRect(dc, RECT{0, 0, width, height}, 0xFFFFFF);
  view.paint(dc, 0, 0, width, height);
  const bool written = platform::writePng(bitmap, path);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  std::printf("%s (content %d x %d)\n", path.c_str(), view.contentWidth(), view.contentHeight());
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = std::filesystem::absolute(argv[1]).string();
  std::filesystem::create_directories(folder);
  CMagicBuilderView view(nullptr);
  view.setFolder(platform::installFolder() + "\\Builder\\");
  view.loadCatalogue();
  if (view.categories().empty()) {
    std::fprintf(stderr, "no catalogue in %s\\Builder\n", platform::installFolder().c_str());
    return 1;
  }
  bool written = true;
  const int sizes[][2] = {{560, 300}, {330, 360}, {150, 420}};
  for (const auto& size : sizes) {
    for (size_t category = 0; category < view.categories().size(); ++category) {
      view.invalidateLayout();
      // A press just inside the tab chooses it once the tabs are arranged.
      HDC scratch = CreateCompatibleDC(nullptr);
      view.paint(scratch, 0, 0, size[0], size[1]);
      DeleteDC(scratch);
      view.mouseDown(view.categories()[category].tabLeft + 1, 0);
      char name[64];
      std::snprintf(name, sizeof name, "builder-%d-%zu.png", size[0], category);
      written = paintTo(view, size[0], size[1], platform::toWindowsPath(folder + "/" + name)) && written;
    }
  }
  // The class dialog over the second category's first class type.
  if (view.categories().size() > 1 && !view.categories()[1].items.empty()) {
    view.setProjectPath("Z:\\work\\Shapes\\Shapes.vcproj");
    const std::string path = platform::toWindowsPath(folder + "/class-dialog.png");
    platform::queueModalScript([&](HWND dialog) {
      platform::CDialogUser user(dialog);
      user.select(CClassBuilderDialog::kClassTypeList, 2);
      user.type(CClassBuilderDialog::kClassNameEdit, "CPoint");
      written = platform::writeDialogPng(dialog, path) && written;
      std::printf("%s\n", path.c_str());
      user.click(IDCANCEL);
    });
    const SBuilderItem& item = view.categories()[1].items[0];
    view.mouseDown(view.categories()[1].tabLeft + 1, 0);
    HDC scratch = CreateCompatibleDC(nullptr);
    view.paint(scratch, 0, 0, 560, 300);
    DeleteDC(scratch);
    view.mouseDown(item.x + 1, item.y + 1);
  }
  return written ? 0 : 1;
}
