// The view of active type 0, "Active File": the code elements of the C/C++
// source file active in the editor. Its file events, which file it shows,
// its analysis and its roll and resize requests are here; the element boxes
// of its two panels, their painting and hit tests come with the element-box
// drawing, so for now a paint with the analysis lock draws no boxes and a
// click finds none.
#pragma once

#include <string>

#include "host/view_engine.h"

class CActiveViewEngine final : public CViewEngine {
 public:
  CActiveViewEngine(EngineHostLinkPtr link, CEngineOptions& options, int engineParameter);
  ~CActiveViewEngine() override;

  void setHWnd(HWND window);
  void fileOpen(const std::string& path) { queueSourceFile(path); }
  void fileSave(const std::string& path) { saveFile(path); }
  void fileActive(const std::string& path) override { activateFile(path); }
  void pause() { setShownFile(""); }
  void stop();
  void solutionClose();

  // Paints the view (height without the main bar); never waits: while a
  // pass holds the analysis lock it shows the progress panel and asks for a
  // repaint after the pass.
  void draw(HDC dc, int x, int y, int width, int height);
  int mouseLButtonDown(int x, int y);
  int mouseLButtonDblClk(int x, int y);
  int mouseLButtonUp(int x, int y);
  int mouseMove(int x, int y);
  bool findContent(int x, int y, bool doubleClick);
  void setDrawingContents(int index) {}

  void rollAll() { roll(); }
  void unrollAll() { roll(); }
  void rollAttributes() { roll(); }
  void unrollAttributes() { roll(); }
  void rollMethods() { roll(); }
  void unrollMethods() { roll(); }
  void resizeWindows();
  void redrawSelectionOnly();

  int contentWidth() const { return contentWidth_; }
  int contentHeight() const { return contentHeight_; }

 private:
  void roll();

  int engineParameter_;
  int contentWidth_ = 0;
  int contentHeight_ = 0;
  bool rearrange_ = false;
};
