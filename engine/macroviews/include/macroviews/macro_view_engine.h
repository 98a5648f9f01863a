// The view of active types 1 "Macro File", 2 "Macro Project" and 6 "Macro
// Relation", a member of the view-engine family. It has no file queue of
// its own: it analyses the open project's file list, which the project
// readers hand over, on its analysis-needed flag, and only while one of its
// types is the active view.
//
// Types 1 and 2 draw the code model as element boxes under the element
// views' bar: the elements of the active file and the rest of the project
// (Macro File), or the whole project (Macro Project). Type 6 draws the class
// relation graph under its own bar. Which boxes were rolled survives a
// re-analysis, by element name.
//
// The boxes and the graph point into the code model, so they are touched
// only under the analysis lock and dropped before the model goes (a new
// model, a closed solution). A pass that brings the model up to date in
// place keeps the boxes: only the lists of boxes its change reaches are
// made again (element_tree_patch.h), and only the boxes around them are
// measured and laid out again. The Macro File and Macro Project views share
// one tree of the whole model: the Macro File view hides in it the boxes
// its first panel shows, so a switch between them lays out only around
// those.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "host/active_view_bar.h"
#include "host/view_commands.h"
#include "host/view_engine.h"
#include "macroviews/element_panels.h"
#include "macroviews/element_tree_patch.h"
#include "macroviews/macro_relation_bar.h"
#include "macroviews/relation_graph.h"
#include "macroviews/roll_memo.h"

class CFontSet;
class CMacroTheme;

class CMacroViewEngine final : public CViewEngine {
 public:
  // The application (for the bars' commands), its Macro View theme and font
  // set are not owned.
  CMacroViewEngine(EngineHostLinkPtr link, IViewCommands* app, CMacroTheme* theme, CFontSet* fonts,
                   CEngineOptions& options);
  // Ends the worker and writes whether each bar's row is shown into its
  // option.
  ~CMacroViewEngine() override;

  void setHWnd(HWND window);
  // The project's sources join the context at the next pass (the context
  // is changed only under the analysis lock) and a pass is asked for.
  void setProjectFiles(const std::vector<std::string>& paths);
  // The worker runs a full pass (start, and a switch to a Macro type).
  void invalidateLayout() {
    analysisNeeded_ = true;
    wakeWorker();
  }
  // A switch to a Macro type while no pass comes (paused): the next paint
  // drops the boxes of the type shown before and builds those of the new
  // one from the model it holds. The Macro File view shows activeFile, the
  // file the IDE last activated, apart from the rest.
  void showTypeFromModel(const std::string& activeFile);
  // A switch to a Macro type while running: a pass runs when something may
  // have changed since the last one (a file saved meanwhile, other
  // settings, a pass that did not end), else the new type's boxes are laid
  // out from the model the engine holds. Then the file is activated.
  void showType(const std::string& activeFile);
  // A file was saved while another view was shown: the next switch to a
  // Macro type analyses again.
  void noteSaved() { savedSince_ = true; }
  // A pass was asked for that has not yet started.
  bool isAnalysisNeeded() const { return analysisNeeded_.load(); }
  // Going inactive while a pass runs ends its "Parsing files." stage at the
  // next file.
  void setActive(bool value);
  void setDrawingContents(int index) { activeBar_.setDrawingContents(index); }
  // Any saved file asks for a full pass, unless one runs.
  void fileSave(const std::string& path);
  // Types 2 and 6 only remember the file; the Macro File view shows it
  // apart from the rest (a pass running: once the pass has ended).
  void fileActive(const std::string& path) override;
  void pause() { setShownFile(""); }
  // The project stays, so that a start analyses it again.
  void stop();
  void solutionClose(bool clearProject);

  // Paints the view (height without the main bar); never waits: while a
  // pass holds the analysis lock it shows the progress panel.
  void draw(HDC dc, int x, int y, int width, int height);
  int mouseLButtonDown(int x, int y);
  int mouseLButtonDblClk(int x, int y);
  int mouseLButtonUp(int x, int y);
  int mouseMove(int x, int y);
  // Types 1 and 2: a box's roll markers toggle it (false); else its
  // element's definition (single click) or declaration (double click)
  // becomes the found content (true).
  bool findContent(int x, int y, bool doubleClick);
  void resizeWindows();
  void redrawSelectionOnly();
  void rollAll() { roll(0, 1); }
  void unrollAll() { roll(0, 2); }
  void rollAttributes() { roll(1, 1); }
  void unrollAttributes() { roll(1, 2); }
  void rollMethods() { roll(2, 1); }
  void unrollMethods() { roll(2, 2); }
  // A relation option changed: the graph regroups at the next paint.
  bool relationSettingsChanged();

  // The context's progress alone.
  int getPercent() const override { return context_.progress.load(); }
  int contentWidth() const { return contentWidth_; }
  int contentHeight() const { return contentHeight_; }
  // The width the layouts may fill: the client width less the scroll bar.
  int layoutWidth() const;

  // What the last paint left (tests look at the boxes, the graph and the
  // bars).
  const CElementPanels& panels() const { return panels_; }
  const CMacroRelationGraph& graph() const { return graph_; }
  const CActiveViewBar& activeBar() const { return activeBar_; }
  const CMacroRelationBar& relationBar() const { return relationBar_; }
  const CRollMemo& rollMemo() const { return memo_; }

 protected:
  // Also files handed over while a pass ran, which that pass did not take.
  bool passNeeded() override { return analysisNeeded_.load() || CViewEngine::passNeeded(); }
  int preparePass() override;
  std::string analyzingStatus(int fileCount) const override { return "Core engine analyzing files."; }
  void clearModelState() override;
  // The boxes follow a change the pass made in place.
  void passFinished() override;
  void beforeModelReplaced() override { forgetModelViews(); }

 private:
  const CClassRecord* modelRoot() const;
  uint64_t modelVersion() const;
  // Remembers the roll states of the trees, when they are built, and drops
  // the trees and the graph, which point into a model about to go.
  void forgetModelViews();
  // What the paint must do to the trees before it places them.
  enum class ETreesNeed { Nothing, Built, Changed };
  // Brings the trees up to the model and to the type and file shown.
  ETreesNeed syncTrees(HDC dc);
  // The trees of the shown type made afresh from the model.
  void buildElementTrees(HDC dc);
  // Shows the tree of the whole model as the type shown needs it: whole, or
  // split for the shown file (which must be sorted by name or not at all).
  void showWholeTree(ElementTree whole);
  // The shown file, lower-cased, when the Macro File view shows; else "".
  std::string treesFileNow() const;
  void measureElementTrees(HDC dc);
  void placeElementTrees();
  void packReadTokens();
  void paintElementTrees(HDC dc);
  // The graph of the model, when it is not yet built.
  void buildGraph();
  void drawRelationGraph(HDC dc);
  void fillBackground(HDC dc);
  // The graph's markers and bands under the point; true when a node is hit.
  void hitGraph(int x, int y, bool doubleClick);
  // which: 0 whole boxes (or nodes), 1 attribute sections, 2 method
  // sections; code 1 rolls, 2 unrolls. Nothing while a pass runs; while the
  // analysis lock is busy otherwise, done at the next paint that holds it.
  void roll(int which, int code);
  // The rolls still to do, in the order asked; under the analysis lock.
  void applyRolls();
  // Boxes were rolled or unrolled: the next paint lays the trees out again.
  void markRolled();

  IViewCommands* app_;
  CMacroTheme* theme_;
  CFontSet* fonts_;
  std::atomic<bool> analysisNeeded_{false};
  std::atomic<bool> savedSince_{false};  // a save since the last pass began
  // What the next paint redoes: the trees measured again (or the graph's
  // nodes), the trees placed again, the graph regrouped.
  std::atomic<bool> remeasure_{false};
  std::atomic<bool> replace_{false};
  std::atomic<bool> relationRebuild_{false};
  bool treesBuilt_ = false;  // under the analysis lock
  // Under the analysis lock: what the trees show. Whole: the whole model in
  // the first tree (Macro Project); Split: the whole model in the second
  // tree, split for treesFile_, the file's panel in the first (Macro File);
  // Apart: two trees built apart (Macro File sorted by size, whose order
  // counts what a panel holds).
  enum class ETrees { Whole, Split, Apart };
  ETrees treesShow_ = ETrees::Whole;
  std::string treesFile_;      // lower-cased
  uint64_t treesVersion_ = 0;  // the model's version the trees show
  uint64_t graphVersion_ = 0;  // ... and the graph, when it is built
  bool treesChanged_ = false;  // lists changed: measured and placed in part
  CFileSplit split_;
  // What the trees were built and sorted with: a pass brings them up to
  // date without the options, which are the user-interface thread's.
  int treesFilter_ = UNIT_ALL;
  bool treesDefaultRoll_ = false;
  SArrangeSettings treesSorted_;
  // Asked while the analysis lock was busy (user-interface thread): a
  // selection redraw, and rolls with the view they were asked in.
  bool selectionRedraw_ = false;
  struct SRoll {
    int which;
    int code;
    bool relation;
  };
  std::vector<SRoll> pendingRolls_;

  CElementPanels panels_{"( Contents of Active C++ file )", "( Contents of The Rest )"};
  CRollMemo memo_;
  CMacroRelationGraph graph_;
  CActiveViewBar activeBar_;
  CMacroRelationBar relationBar_;
  // The last paint that held the analysis lock: scroll position and size.
  struct {
    int x = 0, y = 0, width = 0, height = 0;
  } paint_;
  int contentWidth_ = 0;
  int contentHeight_ = 0;
};
