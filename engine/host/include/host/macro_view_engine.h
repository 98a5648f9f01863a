// The view of active types 1 "Macro File", 2 "Macro Project" and 6 "Macro
// Relation", as a member of the view-engine family: it analyses the
// project's file list, only while one of its types is active, on its
// analysis-needed flag rather than a queue. Its element trees, relation
// graph, bars and painting come with the Macro views, so until then a paint
// with the analysis lock draws nothing and a click finds nothing.
#pragma once

#include <string>
#include <vector>

#include "host/view_engine.h"

class CFontSet;
class CMacroTheme;

class CMacroViewEngine final : public CViewEngine {
 public:
  CMacroViewEngine(EngineHostLinkPtr link, CMacroTheme* theme, CFontSet* fonts, CEngineOptions& options,
                   int engineParameter);
  ~CMacroViewEngine() override;

  void setHWnd(HWND window);
  // Going inactive while a pass runs ends its "Parsing files." stage at the
  // next file.
  void setActive(bool value);
  // The worker runs a full pass (start, and a switch to a Macro type).
  void invalidateLayout() { analysisNeeded_ = true; }
  bool isAnalysisNeeded() const { return analysisNeeded_.load(); }
  // The project's sources join the context at the next pass (the context is
  // changed only under the analysis lock) and a pass is asked for.
  void setProjectFiles(const std::vector<std::string>& paths);
  void fileActive(const std::string& path) override;
  void pause() { setShownFile(""); }
  void stop();
  void solutionClose(bool clearProject);
  void relationSettingsChanged() { requestRefresh(); }
  void setDrawingContents(int index) {}

  void draw(HDC dc, int x, int y, int width, int height);
  int mouseLButtonDown(int x, int y);
  int mouseLButtonDblClk(int x, int y);
  int mouseLButtonUp(int x, int y);
  int mouseMove(int x, int y) { return 0; }
  bool findContent(int x, int y, bool doubleClick) { return false; }
  void resizeWindows() { refreshWhenLockFree(); }
  void redrawSelectionOnly() { refreshWhenLockFree(); }
  void rollAll() { roll(); }
  void unrollAll() { roll(); }
  void rollAttributes() { roll(); }
  void unrollAttributes() { roll(); }
  void rollMethods() { roll(); }
  void unrollMethods() { roll(); }

  // The context's progress alone.
  int getPercent() const override { return context_.progress.load(); }
  int contentWidth() const { return contentWidth_; }
  int contentHeight() const { return contentHeight_; }

 private:
  bool passNeeded() override { return analysisNeeded_.load(); }
  std::string analyzingStatus(int fileCount) const override { return "Core engine analyzing files."; }
  void passFinished() override { analysisNeeded_ = false; }
  void roll();

  CMacroTheme* theme_;
  CFontSet* fonts_;
  int engineParameter_;
  std::atomic<bool> analysisNeeded_{false};
  int contentWidth_ = 0;
  int contentHeight_ = 0;
};
