// The view of active type 0, "Active File": the code elements of the C/C++
// source file active in the editor, as element boxes in two panels: the
// elements the file holds, and those it only refers to. Its file events,
// which file it shows, its analysis and its roll and resize requests are
// here; its paint, hit tests and bar are in active_view_drawing.cpp.
//
// The boxes point into the code model, so they are touched only under the
// analysis lock and dropped whenever the model goes (a pass, a file shown
// from the model, a closed solution).
#pragma once

#include <string>
#include <vector>

#include "host/active_view_bar.h"
#include "host/view_engine.h"
#include "macroviews/element_panels.h"

class CFontSet;
class CMacroTheme;
class CPlotraApp;

class CActiveViewEngine final : public CViewEngine {
 public:
  // The application, its Macro View theme and font set are not owned.
  CActiveViewEngine(EngineHostLinkPtr link, CPlotraApp* app, CMacroTheme* theme, CFontSet* fonts,
                    CEngineOptions& options, int engineParameter);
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
  // A click on a box: its roll markers toggle it (false); else its
  // element's definition (single click) or declaration (double click)
  // becomes the found content (true).
  bool findContent(int x, int y, bool doubleClick);
  void setDrawingContents(int index) { bar_.setDrawingContents(index); }

  void rollAll() { roll(&setUnrolledTree, false); }
  void unrollAll() { roll(&setUnrolledTree, true); }
  void rollAttributes() { roll(&setAttributesUnrolledTree, false); }
  void unrollAttributes() { roll(&setAttributesUnrolledTree, true); }
  void rollMethods() { roll(&setMethodsUnrolledTree, false); }
  void unrollMethods() { roll(&setMethodsUnrolledTree, true); }
  void resizeWindows();
  void redrawSelectionOnly();

  int contentWidth() const { return contentWidth_; }
  int contentHeight() const { return contentHeight_; }
  const CActiveViewBar& bar() const { return bar_; }
  // The panels as the last paint left them (tests look at the boxes).
  const CElementPanels& panels() const { return panels_; }

 protected:
  void passFinished() override { panels_.clear(); }
  void onFileShown() override { panels_.clear(); }
  bool showsActivatedFileAlone() const override { return true; }
  void clearModelState() override { panels_.clear(); }

 private:
  // Builds, measures and places what changed since the last paint, paints
  // both panels and leaves the content size.
  void arrangeAndDraw(HDC dc);
  // Rolls while no pass runs: at once when the analysis lock is free, else
  // at the next paint that holds it.
  void roll(void (*setFlag)(ElementTree&, bool), bool value);
  // The rolls still to do, in the order asked; under the analysis lock.
  void applyRolls();

  int engineParameter_;
  CPlotraApp* app_;
  CMacroTheme* theme_;
  CFontSet* fonts_;
  CElementPanels panels_{"( Contents of Active C++ file )", "( References of Active C++ file )"};
  CActiveViewBar bar_;
  // The last paint that held the analysis lock: scroll position and size.
  struct {
    int x = 0, y = 0, width = 0, height = 0;
  } paint_;
  int contentWidth_ = 0;
  int contentHeight_ = 0;
  bool rearrange_ = false;
  // Rolls asked while the analysis lock was busy (user-interface thread).
  struct SRoll {
    void (*setFlag)(ElementTree&, bool);
    bool value;
  };
  std::vector<SRoll> pendingRolls_;
};
