// The diagram tool window's engine: the engine library's flat API. Only a
// connector that links the library includes this header.
#pragma once

#include <string>

#include "connectors/diagram_engine.h"
#include "host/plotra_api.h"

class CFlatApiEngine final : public IDiagramEngine {
 public:
  void setHWnd(HWND* window) override { ::setHWnd(window); }
  void drawByHDC(HDC dc, int scrollX, int scrollY, int width, int height) override {
    PlotraDrawByHDC(dc, scrollX, scrollY, width, height);
  }
  int getTotalSizeX() override { return ::getTotalSizeX(); }
  int getTotalSizeY() override { return ::getTotalSizeY(); }
  bool refresh() override { return ::refresh(); }
  void refreshed() override { ::refreshed(); }
  bool isResetScrollbar() override { return ::isResetScrollbar(); }
  void resetScrollbar(bool value) override { ::resetScrollbar(value); }
  bool isAnalysis() override { return ::isAnalysis(); }
  bool checkAnalysisRefresh() override { return ::checkAnalysisRefresh(); }
  int getScrollDirection() override { return ::getScrollDirection(); }
  int getCorvexaState() override { return ::getCorvexaState(); }
  int getActiveType() override { return ::getActiveType(); }
  bool isFunctionAutoMove() override { return ::isFunctionAutoMove(); }
  void setFunctionCurrentLine(int line) override { ::setFunctionCurrentLine(line); }
  void resizeWindows() override { ::resizeWindows(); }
  int mouseMove(int x, int y) override { return ::mouseMove(x, y); }
  int mouseLButtonDown(int x, int y) override { return ::mouseLButtonDown(x, y); }
  int mouseLButtonUp(int x, int y) override { return ::mouseLButtonUp(x, y); }
  int mouseLButtonDblClk(int x, int y) override { return ::mouseLButtonDblClk(x, y); }
  const char* getContentPathName() override { return ::getContentPathName(); }
  int getContentLine() override { return ::getContentLine(); }
  int getDrawingContents() override { return ::getDrawingContents(); }
  bool isCPP(const char* path) override {
    std::string copy(path);
    return ::isCPP(copy.data());
  }
};
