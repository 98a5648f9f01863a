// The IDE window the engine paints its diagrams in, shared by every
// connector. It holds no diagram state: it gives the engine the address of
// its handle once, polls the engine every 100 ms, paints by handing the
// engine a device context, keeps its scroll bars in line with the content
// size, forwards the left mouse button in diagram coordinates (client point
// plus scroll positions) and acts on the codes the engine answers through
// its host.
//
// The engine keeps the address of the handle member for as long as it
// lives, so a window object is never moved or copied and outlives every
// engine call that can use it.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "connectors/diagram_engine.h"
#include "connectors/tool_window_host.h"
#include "platform/window.h"

class CDiagramToolWindow {
 public:
  // How the hosts differ in what they do with the engine's codes.
  struct SOptions {
    // Code 202 opens its line with the preliminary jump too (Developer
    // Studio); without it only code 2 does (Visual Studio).
    bool jumpFirstFor202 = false;
    int dragStep = 24;  // pixels per drag-scroll tick
    // A click on empty diagram space (code 3) makes the next paint that
    // finds a new content size keep the scroll positions (Visual Studio
    // .NET's control).
    bool keepScrollAfterMiss = false;
    // On a view-type change the IDE's view-type controls follow before the
    // caption (Visual Studio .NET's control); else the caption goes first.
    bool viewTypeUiBeforeCaption = false;
    // Where the window keeps the handle whose address the engine gets: a cell
    // that outlives the window object (the engine keeps the address for as
    // long as it lives). Null: the window's own member.
    HWND* handleCell = nullptr;
    // What a host does with a message before the window does: true when it
    // has answered the message (with result) and the window leaves it.
    std::function<bool(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)> messageHook = nullptr;
  };

  CDiagramToolWindow(IDiagramEngine& engine, IToolWindowHost& host, SOptions options);
  CDiagramToolWindow(IDiagramEngine& engine, IToolWindowHost& host)
      : CDiagramToolWindow(engine, host, SOptions{}) {}
  ~CDiagramToolWindow();
  CDiagramToolWindow(const CDiagramToolWindow&) = delete;
  CDiagramToolWindow& operator=(const CDiagramToolWindow&) = delete;

  // Makes the window (as the platform's dialog creation does: the handle is
  // set before the window is initialised, then it gets WM_INITDIALOG).
  HWND create(HWND parent, const char* caption, DWORD style, int x, int y, int width, int height);
  // Handles one message of the window; false for a message the window
  // leaves to the default handling.
  bool handleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

  // The caption rule of every host: "Corvexa" while the view shows the
  // project (Macro Project, Macro Relation) or the engine is stopped, else
  // "Corvexa - " and the name (given, or the active document's) when it is
  // a C/C++ source; any other name leaves the caption as it is.
  void updateCaption(const std::optional<std::string>& name = std::nullopt);
  // The same rule for a host that sets the caption whether or not a window
  // exists.
  static void updateCaption(IDiagramEngine& engine, IToolWindowHost& host,
                            const std::optional<std::string>& name = std::nullopt);

  HWND handle() const { return handle_; }
  HWND* handleAddress() { return options_.handleCell != nullptr ? options_.handleCell : &handle_; }
  UINT_PTR timerId() const { return timerId_; }
  bool isDragScrolling() const { return dragScrolling_; }
  int lastTotalWidth() const { return lastTotalWidth_; }
  int lastTotalHeight() const { return lastTotalHeight_; }
  void setDragStep(int step) { options_.dragStep = step; }

 private:
  static LRESULT windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  void onInitDialog();
  void onTimer();
  void onPaint(HDC given);
  void updateScrollRanges();
  void onScroll(int bar, WPARAM wParam);
  void dragScrollStep(int direction);
  void onButtonDown(WPARAM keys, LPARAM point, bool doubleClick);
  void onButtonUp(LPARAM point);
  POINT diagramPoint(LPARAM point) const;
  std::string contentPath();
  void redraw();
  void reportCaretLine();

  IDiagramEngine& engine_;
  IToolWindowHost& host_;
  SOptions options_;
  HWND handle_ = nullptr;
  UINT_PTR timerId_ = 0;
  int lastTotalWidth_ = 0;
  int lastTotalHeight_ = 0;
  bool dragScrolling_ = false;
  bool caretGuard_ = false;
  bool keepScroll_ = false;
  // Showing or hiding a bar resizes the client area, and the WM_SIZE that
  // follows asks for the ranges again while they are being set.
  bool updatingRanges_ = false;
  bool rangesAgain_ = false;
  // A view whose layout follows the client's width can need a bar at one
  // width and not at the width the bar leaves, and so turn it on and off
  // for ever, its size going back and forth between two. After a few
  // updates in a row that each change the bars and bring back the size of
  // two updates before, no bar is hidden again until the window's size
  // changes, the view shows another file or it is empty. Views of other
  // sizes one after another (a user switching views) change the bars as
  // often but are no such swing.
  int barChanges_ = 0;
  SIZE totalsBefore_[2]{{-1, -1}, {-1, -1}};  // the last update's size, then the one before
  bool keepBars_ = false;
  SIZE keptFor_{0, 0};  // the window's size when the bars began to be kept
};
