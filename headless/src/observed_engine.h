// The engine as the headless IDE's tool window sees it: every call goes on
// to the engine library, and the answers that tell the host how far the
// engine has come are kept. The window and the host read the engine on one
// thread, so a sign the window consumes (the scroll-bar reset it clears, the
// progress change it redraws for) is still seen here.
#pragma once

#include <chrono>

#include "connectors/diagram_engine.h"

namespace headless {

class CObservedEngine final : public IDiagramEngine {
 public:
  explicit CObservedEngine(IDiagramEngine& engine) : engine_(engine) {}

  // Forgets what was seen; the next signs are those of what follows.
  void clearSigns() {
    shownSign = false;
    passSign = false;
  }

  void setHWnd(HWND* window) override { engine_.setHWnd(window); }
  // A paint that leaves the engine analysing handed the layout of a large
  // view to a worker (a paint starts no pass): the view is being laid out
  // until the engine is quiet again.
  void drawByHDC(HDC dc, int scrollX, int scrollY, int width, int height) override {
    const bool before = engine_.isAnalysis();
    engine_.drawByHDC(dc, scrollX, scrollY, width, height);
    if (!before && engine_.isAnalysis()) layoutSign = true;
    lastPaintEnded = std::chrono::steady_clock::now();
  }
  int getTotalSizeX() override { return engine_.getTotalSizeX(); }
  int getTotalSizeY() override { return engine_.getTotalSizeY(); }
  bool refresh() override { return engine_.refresh(); }
  void refreshed() override { engine_.refreshed(); }
  // Set when a view has shown a newly activated file.
  bool isResetScrollbar() override {
    const bool reset = engine_.isResetScrollbar();
    shownSign = shownSign || reset;
    return reset;
  }
  void resetScrollbar(bool value) override { engine_.resetScrollbar(value); }
  int getResetScrollX() override { return engine_.getResetScrollX(); }
  bool isAnalysis() override {
    const bool analysing = engine_.isAnalysis();
    passSign = passSign || analysing;
    layoutSign = layoutSign && analysing;
    return analysing;
  }
  // A pass, however short, leaves its progress changed since the last
  // report.
  bool checkAnalysisRefresh() override {
    const bool changed = engine_.checkAnalysisRefresh();
    passSign = passSign || changed;
    return changed;
  }
  int getScrollDirection() override { return engine_.getScrollDirection(); }
  int getCorvexaState() override { return engine_.getCorvexaState(); }
  int getActiveType() override { return engine_.getActiveType(); }
  bool isFunctionAutoMove() override { return engine_.isFunctionAutoMove(); }
  void setFunctionCurrentLine(int line) override { engine_.setFunctionCurrentLine(line); }
  void resizeWindows() override { engine_.resizeWindows(); }
  int mouseMove(int x, int y) override { return engine_.mouseMove(x, y); }
  int mouseLButtonDown(int x, int y) override { return lastClickCode = engine_.mouseLButtonDown(x, y); }
  int mouseLButtonUp(int x, int y) override { return lastReleaseCode = engine_.mouseLButtonUp(x, y); }
  int mouseLButtonDblClk(int x, int y) override { return lastClickCode = engine_.mouseLButtonDblClk(x, y); }
  const char* getContentPathName() override { return engine_.getContentPathName(); }
  int getContentLine() override { return engine_.getContentLine(); }
  int getDrawingContents() override { return engine_.getDrawingContents(); }
  bool isCPP(const char* path) override { return engine_.isCPP(path); }

  bool shownSign = false;
  bool passSign = false;
  bool layoutSign = false;
  int lastClickCode = 0;
  int lastReleaseCode = 0;
  std::chrono::steady_clock::time_point lastPaintEnded;

 private:
  IDiagramEngine& engine_;
};

}  // namespace headless
