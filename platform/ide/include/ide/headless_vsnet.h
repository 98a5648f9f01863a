// A headless Visual Studio .NET: the automation model (EnvDTE and the
// Office command bars) over an in-process editor, solution and window set,
// for tests and the headless host to drive an add-in as the IDE would.
//
// The IDE loads an add-in by its ProgID through the COM registry and calls
// its IDTExtensibility2; the add-in sees the IDE only through the
// automation objects. The host drives the IDE through this class: it opens
// a solution, opens, activates, saves and closes documents, moves the
// caret, builds, runs commands, clicks command-bar controls and chooses
// drop-down entries, and every such action fires the events the IDE fires.
// What the add-in did is read back: the editor's documents and caret, the
// calls made on the editor, captions, command-bar controls and their
// properties, and the tool windows with the ActiveX controls they host.
//
// Programmatic writes to a control's properties (ListIndex, FaceId,
// Visible) fire nothing; only the host's click and choose do.
//
// The documents and the editor (ide/headless_ide_documents.h): opening a
// new document fires DocumentOpened, WindowCreated and WindowActivated, one
// already open WindowActivated; a save DocumentSaved; a close WindowClosing
// and DocumentClosing. The editor calls are "Open <path>",
// "MoveToLineAndOffset <line>,<offset>", "MoveTo <line>,<column>",
// "SelectLine", "NewLine <count>", "Text <text>" and
// "AddFromFile <project> <file>". Members that fail on request:
// "DTE.Commands", "Events.BuildEvents", "Controls.Add",
// "Windows.CreateToolWindow", "Documents.Open", ...
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ide/headless_ide_documents.h"
#include "platform/com_object.h"
#include "platform/envdte.h"
#include "platform/office.h"

class CHeadlessVsNet : public CHeadlessIdeDocuments {
 public:
  // One control of a command bar, as the host reads it.
  struct SControlState {
    long type = 0;
    std::string caption;
    std::string description;
    std::string tooltip;
    std::string tag;
    bool visible = true;
    bool enabled = true;
    bool beginGroup = false;
    bool temporary = false;
    int faceId = 0;
    std::vector<std::string> items;  // a drop-down's entries
    int listIndex = 0;
    int width = 0;
    std::vector<SControlState> children;  // a popup's controls
  };
  struct SBarState {
    std::string name;
    long position = 0;
    bool visible = false;
    bool enabled = true;
    long protection = 0;
    std::vector<SControlState> controls;
  };
  struct SToolWindowState {
    std::string progId;
    std::string caption;
    std::string guid;
    bool visible = false;
    HWND frame = nullptr;
    HWND control = nullptr;  // the control's own window
  };

  CHeadlessVsNet();
  ~CHeadlessVsNet();
  CHeadlessVsNet(const CHeadlessVsNet&) = delete;
  CHeadlessVsNet& operator=(const CHeadlessVsNet&) = delete;

  // ---- add-ins
  // Creates the add-in by ProgID and connects it; answers OnConnection's
  // result (or why it could not be created).
  HRESULT loadAddIn(const std::string& progId, long connectMode = ext_cm_AfterStartup);
  // OnDisconnection, then the add-in object is released.
  HRESULT unloadAddIn(long removeMode = ext_dm_UserClosed);
  // The IDE finished starting (DTE events OnStartupComplete) or begins to
  // shut down (OnBeginShutdown).
  void startupComplete();
  void beginShutdown();

  // ---- solution and projects (Windows-form paths)
  void openSolution(const std::string& path, const std::vector<std::string>& projects);
  void addProject(const std::string& path);
  void closeSolution();
  // The projects selected in the solution explorer, by index.
  void selectProjects(const std::vector<int>& indices);
  // The files added to a project through ProjectItems.AddFromFile.
  std::vector<std::string> projectItems(int project) const;

  // ---- documents (the rest are shared)
  // Activates the first tool window (one without a document).
  void activateToolWindow();
  // Opens a window of the IDE's own that shows no document (the solution
  // explorer, the output): WindowCreated and WindowActivated the first
  // time, WindowActivated when it is open already.
  void openToolWindow(const std::string& caption);

  // ---- builds and commands
  void build();
  // Registers a named command of a command group (a GUID in braces).
  void addCommand(const std::string& name, const std::string& guid, long id);
  // BeforeExecute and AfterExecute of the named command.
  void executeCommand(const std::string& name);

  // ---- command bars
  std::optional<SBarState> commandBar(const std::string& name) const;
  // The user clicks the control found by its captions from the bar down
  // ("MenuBar", {"&Zentrik", "&Start Corvexa"}): Click on every events
  // object of the control.
  bool click(const std::string& bar, const std::vector<std::string>& path);
  // The user chooses a drop-down entry (1-based): ListIndex, then Click.
  bool choose(const std::string& bar, const std::vector<std::string>& path, int index);
  // The user moves or hides a toolbar.
  void setBarPosition(const std::string& bar, long position);
  // The IDE closes and starts again: temporary controls go, the rest stays.
  void restart();

  // ---- tool windows (one per GUID: CreateToolWindow with a GUID the IDE
  // knows answers that window and its control again)
  std::vector<SToolWindowState> toolWindows() const;
  // The automation root, as an add-in receives it.
  CComPtr<_DTE> dte() const;
  // Makes every tool window of this size (its control follows).
  void resizeToolWindows(int width, int height);

  struct SState;

 private:
  std::unique_ptr<SState> state_;
};
