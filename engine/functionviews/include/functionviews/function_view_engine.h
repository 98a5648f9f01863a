// The view engine of active types 3 "Function Flow" and 4 "Function NSD":
// it analyses the C/C++ sources the IDE opens, activates and saves (the
// view-engine family's worker, locks and queue), keeps the list of the
// functions defined in the shown file, offers it in its bars' "Select
// Function" lists, and draws the selected function as a flow chart or a
// Nassi-Shneiderman diagram. It answers clicks with the source line of the
// hit element, follows the editor's caret from function to function, and
// offers a scroll navigator for dragging the view.
//
// Threads. The worker rebuilds the function list and both bars' lists at
// the end of a pass, under the analysis lock. Every operation of the
// user-interface thread that reads the list, the bars' lists or the
// diagrams holds the analysis lock, taken by one try: while a pass runs it
// does nothing (a paint shows the progress panel). A diagram of a function
// too large to lay out within a paint is made by a layout thread of its
// own, which holds the analysis lock as a pass does while the panel says
// that the view is being laid out.
#pragma once

#include <atomic>
#include <climits>
#include <memory>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include "analysis/function_body.h"
#include "functionviews/flow_chart.h"
#include "functionviews/flow_style.h"
#include "functionviews/function_view_bar.h"
#include "functionviews/nsd_holder.h"
#include "functionviews/nsd_style.h"
#include "functionviews/statement_node.h"
#include "host/view_types.h"
#include "host/view_engine.h"

class CClassRecord;

// The diagrams of one function, made when it is first drawn, and the body
// they are made of.
struct SFunctionDiagrams {
  // The units of its body, asked for when a diagram is first built or the
  // caret first needs its last line; the trees refer to them.
  std::unique_ptr<CFunctionBody> body;
  std::unique_ptr<CStatementTree> flowTree;
  std::unique_ptr<CFlowChart> flowChart;
  bool flowFull = false;  // "Flow Full" when the chart was built
  std::unique_ptr<CStatementTree> nsdTree;
  std::unique_ptr<SNSDHolder> nsdHolder;
  int nsdOriginY = 0;  // the origin the diagram was made at (below the bar)
};

// One function of the shown file, of which a file may hold hundreds of
// thousands: what only some of them need stands apart, made on first use.
// Its name is its element's.
struct SFunctionRecord {
  static constexpr int kUnknown = INT_MIN;
  const CClassRecord* element = nullptr;  // not owned
  const CSourceUnit* unit = nullptr;      // its first definition; not owned
  std::unique_ptr<SFunctionDiagrams> diagrams;
  int firstLine = -1;  // the line of the unit's first token
  // The line of the brace that closes its body (-1 for none), found when
  // the caret first comes near.
  int lastLine = kUnknown;
  // What the body's block reaches, found before the body is made: its
  // latest line, and its tokens from the opening brace to the closing one.
  int blockLine = kUnknown;
  int blockTokens = 0;
};

// What the block of a function's body reaches, told without making the
// body. A body yet to be made is the block that opens at its brace, up to
// the brace that closes it as the splitter finds it (or the file's end): no
// unit made of it stands on a line later than latestLine, the latest of its
// tokens' lines, whatever order the arguments of a macro gave them; tokens
// counts them from brace to brace. A body the analysis split, or that of an
// old-style definition, is no block to scan: its units are at hand
// (latestLine is INT_MAX), and the extents of the unit and its children
// count its tokens.
struct SBodyReach {
  int latestLine = -1;
  int tokens = 0;
};
SBodyReach functionBodyReach(const CSourceUnit& function);

// The lines a function definition's unit spans, as the caret finds it: from
// its first token's to the brace that closes its body; -1 for an end that
// has no token.
std::pair<int, int> functionLineRange(const CSourceUnit& function);

// The pointer directions of the scroll navigator.
enum ScrollDirection {
  SCROLL_NONE = 0,
  SCROLL_UP = 1,
  SCROLL_UP_RIGHT = 2,
  SCROLL_RIGHT = 3,
  SCROLL_DOWN_RIGHT = 4,
  SCROLL_DOWN = 5,
  SCROLL_DOWN_LEFT = 6,
  SCROLL_LEFT = 7,
  SCROLL_UP_LEFT = 8,
};

class CFunctionViewEngine final : public CViewEngine {
 public:
  // Reads the flow and NSD styles of the install folder's Color folder and
  // starts the worker.
  CFunctionViewEngine(EngineHostLinkPtr link, CEngineOptions& options, int engineParameter);
  // Ends the worker, then stores the zoom ratios and whether each bar's
  // row is shown.
  ~CFunctionViewEngine() override;

  // The window the bars and the navigator belong to; the ratios come from
  // "Flow Sequence" and "NSD Ratio", the bars are set up. Never waits: while
  // a pass holds the analysis lock the window is taken at the next paint.
  void setHWnd(HWND window);
  void fileOpen(const std::string& path) { queueSourceFile(path); }
  void fileSave(const std::string& path) { saveFile(path); }
  void fileActive(const std::string& path) override { activateFile(path); }
  // The pause: the next activation shows the file again.
  void clearCurrentFile() { setShownFile(""); }
  void solutionClose();
  void stop();

  // Paints the view into the DC: (x, y) the scroll position, width and
  // height the client size.
  void draw(HDC dc, int x, int y, int width, int height);
  // Diagram coordinates; MouseClickAction codes.
  int mouseLButtonDown(int x, int y);
  int mouseLButtonUp(int x, int y);
  int mouseLButtonDblClk(int x, int y);
  int mouseMove(int x, int y);
  void resizeWindows() { refreshWhenLockFree(); }
  void redrawSelectionOnly() { refreshWhenLockFree(); }
  // The editor's caret line: selects the function that holds it.
  void setFunctionCurrentLine(int line);
  void setFunctionAutoMove(bool value);
  bool isFunctionAutoMove() const;
  // The navigator's direction while it is active, else 0.
  int getScrollDirection() const { return navigatorActive_ ? direction_.load() : SCROLL_NONE; }

  // The size of the content the last paint drew.
  int contentWidth() const { return contentWidth_; }
  int contentHeight() const { return contentHeight_; }
  // Where the horizontal bar goes when the view shows other content: the
  // flow chart's Start in the middle of the window, whatever the chart's
  // width (its Start stands above the chart's first statement); 0 for the
  // NSD, which begins at the left.
  int resetScrollX() const { return resetScrollX_; }

  // The bars' commands; they run inside the mouse handlers, which hold the
  // analysis lock.
  void setFlowFull(bool value);
  void setZoomRatio(int ratio);
  void selectFromList();
  void markNsdRebuild();
  // A bar folded or unfolded: a repaint.
  void barChanged() { requestRefresh(); }

  CEngineOptions& options() { return options_; }
  const CFunctionViewBar& flowBar() const { return flowBar_; }
  const CFunctionViewBar& nsdBar() const { return nsdBar_; }
  const SFlowStyle& flowStyle() const { return flowStyle_; }
  const SNSDStyle& nsdStyle() const { return nsdStyle_; }
  int flowRatio() const { return flowRatio_; }
  int nsdRatio() const { return nsdRatio_; }
  // The names of the function list, in list order (a test's view of it);
  // empty while a pass holds the analysis lock.
  std::vector<std::string> functionNames();
  // The flow chart or the NSD of the selected function as the last paint
  // built it, or null (under the same rule).
  CFlowChart* selectedFlowChart();
  SNSDHolder* selectedNsd();
  // The shapes of the selected function's flow chart (or its NSD) as the
  // last paint laid it out, one a line (drawn_shapes.h), into a file
  // (Windows path); false when none is shown, the analysis stays busy for
  // 10 s, or the file cannot be written.
  bool writeShapesText(const std::string& path, bool flow);

  // The navigator's box: 48 x 48 at the right of the window, below the bar.
  static constexpr int kNavigatorTop = CFunctionViewBar::kHeight;

 private:
  int preparePass() override;
  void passFinished() override;
  void onFileShown() override;
  bool showsActivatedFileAlone() const override { return true; }
  void clearModelState() override;
  // Waits for a layout under way (one waiting for the lock gives up).
  void endOwnThreads() override;

  bool isFlowType() const { return link_->activeType() == FUNCTION_FLOW; }
  CFunctionViewBar& currentBar() { return isFlowType() ? flowBar_ : nsdBar_; }
  int originX() const { return 1; }
  int originY() { return currentBar().height() + 1; }
  // The record of the current bar's selection, or null.
  SFunctionRecord* selectedRecord();
  void rebuildFunctionList();
  void fillLists();
  void contentFromSelection();
  void resetScrollOrigin();
  void drawFlowChart(HDC dc);
  void drawNsd(HDC dc);
  // The diagrams of a record, measured with the DC.
  void buildFlowChart(SFunctionRecord& record, HDC dc, int ratio, bool full);
  void buildNsd(SFunctionRecord& record, HDC dc, int ratio, int originY);
  // For a function too large to lay out within a paint: starts the layout
  // thread on the selected record's diagram (the flow chart, else the NSD)
  // unless it runs, and paints the progress panel. False for a smaller
  // function, whose diagram the paint makes itself.
  bool layOutLater(HDC dc, SFunctionRecord& record, bool flow, int ratio, bool full, int originY);
  void layOut(size_t record, bool flow, int ratio, bool full, int originY, unsigned generation);
  void drawNavigator(HDC dc);
  void trackNavigator(int x, int y, bool lockHeld);
  // Sets up the bars and the navigator on the window setHWnd left, if any;
  // under the analysis lock.
  void takeWindow();
  void repaint(bool lockHeld);

  SFlowStyle flowStyle_;
  SNSDStyle nsdStyle_;
  int flowRatio_ = 4;
  int nsdRatio_ = 16;
  std::vector<SFunctionRecord> records_;  // under the analysis lock
  CFunctionViewBar flowBar_{true};
  CFunctionViewBar nsdBar_{false};
  std::atomic<bool> nsdRebuild_{false};
  int scrollX_ = 0;
  int scrollY_ = 0;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  int contentWidth_ = 0;
  int contentHeight_ = 0;
  int resetScrollX_ = 0;
  std::atomic<int> lastCaretLine_{-1};
  // The last mouse point over the NSD in diagram coordinates; (0, 0) none.
  POINT nsdHover_{0, 0};
  // The scroll navigator.
  HBITMAP navigatorBitmaps_[9] = {};
  HDC navigatorDcs_[9] = {};
  HGDIOBJ navigatorOld_[9] = {};
  int navigatorWidth_ = 48;
  int navigatorHeight_ = 48;
  std::atomic<bool> navigatorActive_{false};
  std::atomic<int> direction_{SCROLL_NONE};
  bool windowPending_ = false;  // setHWnd's window still to take (user-interface thread)
  std::thread layoutThread_;
  std::atomic<bool> layingOut_{false};
  std::string statusBeforeLayout_;  // the status text the layout stands in for
  // Counts the function lists made, so that a layout asked for a record of
  // an earlier list is dropped; under the analysis lock.
  unsigned listGeneration_ = 0;
};
