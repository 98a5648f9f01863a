// The view of active types 3 "Function Flow" and 4 "Function NSD", as a
// member of the view-engine family: its file events, which file it shows,
// its analysis passes and its polled state. Its function list, bars, flow
// charts, diagrams and scroll navigator come with the Function views, so
// until then a paint with the analysis lock draws nothing, the function list
// stays empty and a click finds nothing.
#pragma once

#include <string>

#include "host/view_engine.h"

class CFunctionViewEngine final : public CViewEngine {
 public:
  CFunctionViewEngine(EngineHostLinkPtr link, CEngineOptions& options, int engineParameter);
  ~CFunctionViewEngine() override;

  void setHWnd(HWND window);
  void fileOpen(const std::string& path) { queueSourceFile(path); }
  void fileSave(const std::string& path) { saveFile(path); }
  void fileActive(const std::string& path) override { activateFile(path); }
  // The pause: the next activation shows the file again.
  void clearCurrentFile() { setShownFile(""); }
  void solutionClose();
  void stop();

  void draw(HDC dc, int x, int y, int width, int height);
  int mouseLButtonDown(int x, int y);
  int mouseLButtonUp(int x, int y);
  int mouseLButtonDblClk(int x, int y);
  int mouseMove(int x, int y);
  void resizeWindows();
  void redrawSelectionOnly();
  void setFunctionAutoMove(bool value);
  void setFunctionCurrentLine(int line);
  // The navigator's ScrollDirection while drag-scrolling, else 0.
  int getScrollDirection() const { return 0; }

  int contentWidth() const { return contentWidth_; }
  int contentHeight() const { return contentHeight_; }

 private:
  void passFinished() override;
  void onFileShown() override;

  int engineParameter_;
  int contentWidth_ = 0;
  int contentHeight_ = 0;
  std::atomic<int> lastCaretLine_{-1};
};
