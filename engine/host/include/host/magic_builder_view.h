// The view of active type 5, "Dodir Ivarezu", as far as the application
// object needs it now: its active flag, the remembered project path and the
// result texts. The catalogue, its painting and the class generator come
// with the Dodir Ivarezu view itself; until then the view draws nothing and
// a click takes nothing.
#pragma once

#include <string>

#include "platform/win32.h"

class CMagicBuilderView {
 public:
  void setHWnd(HWND window) { window_ = window; }
  void setFolder(const std::string& folder) { folder_ = folder; }
  void loadCatalogue() {}
  void setProjectPath(const std::string& path) { projectPath_ = path; }
  void reset() { projectPath_.clear(); }
  void noteActiveFile(const std::string& path) {}
  void paint(HDC dc, int x, int y, int width, int height) {}
  int mouseDown(int x, int y) { return 0; }
  // Asks for a new layout at the next paint.
  void invalidateLayout() { layoutNeeded_ = true; }

  bool active = false;
  // The texts copied out through getBuilderCode, getBuilderClassHeaderName
  // and getBuilderClassCPPName.
  std::string code;
  std::string classHeaderPath;
  std::string classSourcePath;

 private:
  HWND window_ = nullptr;
  std::string folder_;
  std::string projectPath_;
  bool layoutNeeded_ = true;
};
