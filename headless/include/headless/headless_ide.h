// The headless IDE: what an IDE does around the diagram tool window, without
// a display. It hosts the shared tool window as a top-level window of the
// platform's window manager, opens a solution or project through the engine
// library's readers, opens and activates documents, runs the window's ticks
// until the analysis is done and the view is painted, writes the window as a
// PNG picture and clicks into it. What the tool window asks of the IDE
// (open a file at a line, open the partner file, take the builder's code) is
// recorded and can be printed, not carried out.
//
// The engine library must be loaded before the host is made, and unloaded
// (or at least stopped from painting) before it goes: the engine keeps the
// address of the window's handle.
#pragma once

#include <chrono>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connectors/diagram_tool_window.h"
#include "connectors/tool_window_host.h"
#include "headless/project_census.h"

namespace headless {

class CObservedEngine;

// A request of the tool window to open a file at a line, as the engine named
// it (Windows form).
struct SOpenRequest {
  std::string path;
  int line = 0;
};

class CHeadlessIde final : public IToolWindowHost {
 public:
  struct SSettings {
    int width = 1000;
    int height = 760;
    long timeoutMs = 120000;  // for the whole run, from its start
    // When the run started (the program's start in the host program): the
    // time limit counts from it, not from the host's making.
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::ostream* progress = nullptr;  // where waiting reports; none when null
    // How long a step of the message loop waits for messages before it
    // ticks the window: the pace at which the host sees what the engine
    // asks for. A bench takes a short one, so that what it times is the
    // engine's own work, not the host's waiting.
    unsigned stepMs = 10;
  };

  explicit CHeadlessIde(SSettings settings);
  ~CHeadlessIde() override;
  CHeadlessIde(const CHeadlessIde&) = delete;
  CHeadlessIde& operator=(const CHeadlessIde&) = delete;

  // Opens a .sln, .vcproj, .dsw or .dsp (host path) as an IDE does: the
  // open event, then the reader that fits, for the configuration of that
  // name (empty: each project's default); starts the engine when it is not
  // running. False with a message for a file of another kind, or a
  // configuration a project lacks (the message lists those it has).
  bool openSolution(const std::string& hostPath, std::string& error, const std::string& configuration = std::string());
  // What the solution or project opened last gives the Macro views.
  const SProjectCensus& projectCensus() const { return census_; }
  // Shows a view: switches the active type, opens and activates the file
  // (host path; empty: none), waits until its analysis is done and the view
  // is painted, then puts the caret on the line (0: none) for the function
  // views to follow. False with a message when the wait times out.
  bool showView(int type, const std::string& hostFile, int caretLine, std::string& error);
  // Ticks until nothing is analysed or waiting to be painted.
  bool waitUntilQuiet(std::string& error);
  // Saves a file (host path) as an IDE does after the user wrote it: the
  // save event, then a wait for the pass it brings and the repaint.
  bool saveFile(const std::string& hostFile, std::string& error);
  // Pauses the engine: the active view forgets the file it shows, which the
  // next showView after start hands it again.
  void pause();
  // Starts a paused or stopped engine.
  void start();
  // Closes the solution: every view forgets its files, and the documents
  // are no longer active.
  bool closeSolution(std::string& error);
  // The window's client area as a PNG (host path; its folders are made).
  bool savePicture(const std::string& hostPath, std::string& error);
  // A left click at a point of the client area: pressed, released and
  // pumped. Gives the requests the tool window made of the IDE meanwhile,
  // or one line that says the click asked for nothing.
  std::vector<std::string> click(int x, int y);
  // Resizes the window, as a user dragging its frame.
  void resize(int width, int height);
  // Where the shown view starts to draw across, as it asks a window of the
  // size it last painted to be scrolled when it shows something anew: its
  // left edge, or a flow chart's Start terminal in the middle.
  int viewStartX();

  // When the last paint of the window ended; a wait goes on for a few
  // quiet steps after it, which a bench does not count.
  std::chrono::steady_clock::time_point lastPaintEnded() const;

  HWND window() const { return toolWindow_.handle(); }
  const CDiagramToolWindow& toolWindow() const { return toolWindow_; }
  const std::optional<SOpenRequest>& lastOpened() const { return lastOpened_; }
  const std::string& caption() const { return caption_; }

  // IToolWindowHost.
  void openSourceLine(const std::string& path, int line, bool jumpFirst) override;
  void openPartnerFile() override;
  void insertBuilderCode() override;
  void addBuilderFiles() override;
  std::optional<std::string> activeDocumentName() override;
  void setCaption(const std::string& caption) override;
  std::optional<int> caretLine() override;
  void refreshElementUi(int drawingContents) override;
  void refreshViewTypeUi(int activeType) override;
  void refreshRunStateUi(int runState) override;

 private:
  // What a wait waits for besides quiet: a newly activated file shown (the
  // view's scroll-bar reset), and a pass of the analysis. A pass that is
  // only likely (a Macro view may have nothing new to analyse) is waited
  // for until the view has been quiet for longer than the engine's delay
  // after opening a solution.
  struct SExpected {
    bool shown = false;
    bool pass = false;
  };
  enum Family { ACTIVE_FAMILY, MACRO_FAMILY, FUNCTION_FAMILY, BUILDER_FAMILY, FAMILY_COUNT };
  static Family familyOf(int type);

  bool waitFor(SExpected expected, std::string& error);
  // One step of the message loop: pending messages, one tick, the paint.
  void step();
  void reportProgress(bool analysing);
  void request(const std::string& text);
  std::string shownPath(const std::string& windowsPath) const;

  SSettings settings_;
  std::unique_ptr<IDiagramEngine> library_;
  std::unique_ptr<CObservedEngine> engine_;
  CDiagramToolWindow toolWindow_;
  std::string caption_;
  // The document the IDE has active (Windows form) and the file each view
  // family was last given; the application hands its active file on to the
  // family a switch makes active.
  std::string activeDocument_;
  std::string familyFile_[FAMILY_COUNT];
  bool macroPassDue_ = false;
  SProjectCensus census_;
  int caretLine_ = 0;
  int lastPercent_ = -1;
  std::vector<std::string> requests_;
  std::optional<SOpenRequest> lastOpened_;
};

}  // namespace headless
