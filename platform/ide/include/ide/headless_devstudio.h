// A headless Developer Studio (Visual C++ 5 or 6): its add-in object model
// over an in-process editor, workspace and window set, for tests and the
// headless host to drive an add-in as the IDE would.
//
// The IDE loads the add-ins switched on under its add-in key
// (HKEY_CURRENT_USER\Software\Microsoft\DevStudio\<version>\Addins\<ProgID>,
// default value "1") through the COM registry and calls IDSAddIn; the add-in
// sees the IDE only through the application object. The host drives the IDE
// through this class: it opens and closes workspaces, opens, activates,
// saves and closes documents, moves the caret, builds, runs commands by
// name and clicks toolbar buttons, and every such action fires the events
// the IDE fires. What the add-in did is read back: the commands and toolbars
// it registered, the calls it made on the application and on the editor,
// and the editor's documents and caret.
//
// The documents and the editor (ide/headless_ide_documents.h): opening a
// new text document fires DocumentOpen and WindowActivate, one already open
// WindowActivate (WindowDeactivate for the window that loses the focus); a
// save DocumentSave; a close BeforeDocumentClose, after which the last other
// document becomes active. The editor calls are "Open <path>", "GoToLine
// <line>,<select>", "SelectLine", "NewLine", "Unindent <count>" and "Text
// <text>" (a write). Members that fail on request:
// "Application.IApplication" (the application does not answer
// IApplication), "Application.ActiveDocument", "Application.ActiveProject",
// "Application.ActiveConfiguration", "Application.Documents",
// "Application.Debugger", "Documents.Open",
// "Selection.CurrentLine", "AddCommand", "AddCommand:<name>",
// "AddCommandBarButton", "AddCommandBarButton:<name>".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ide/headless_ide_documents.h"
#include "platform/com_object.h"
#include "platform/devstudio.h"

class CHeadlessDevStudio : public CHeadlessIdeDocuments {
 public:
  // A command an add-in registered.
  struct SCommand {
    std::string name;
    std::string description;  // what followed the name (each part after a line feed)
    std::string method;
    long button = 0;
    long cookie = 0;
  };
  // The toolbar the IDE made for an add-in's buttons.
  struct SToolbar {
    HWND window = nullptr;
    std::string name;                  // the toolbar window's text
    std::vector<std::string> buttons;  // command names, in order
    long cookie = 0;
  };
  // What an add-in gave SetAddInInfo.
  struct SAddInInfo {
    long instance = 0;
    bool commandObject = false;
    long smallBitmap = 0;
    long largeBitmap = 0;
    long cookie = 0;
  };

  // version: "5.0" or "6.0", the add-in key's version folder.
  explicit CHeadlessDevStudio(const std::string& version = "6.0");
  // Shuts the IDE down (as shutDown) when add-ins are still connected.
  ~CHeadlessDevStudio();
  CHeadlessDevStudio(const CHeadlessDevStudio&) = delete;
  CHeadlessDevStudio& operator=(const CHeadlessDevStudio&) = delete;

  // ---- add-ins
  // The add-in key of this version.
  std::string addInKey() const;
  // The user ticks the add-in in the IDE's list: its key with the value "1".
  void enableAddIn(const std::string& progId);
  // Loads every add-in whose key holds "1", in the order of the keys;
  // answers how many connected.
  int loadAddIns(bool firstTime = false);
  // Creates the add-in by ProgID and connects it: S_OK when it took the
  // connection, S_FALSE when it declined, else why it could not be made.
  HRESULT loadAddIn(const std::string& progId, bool firstTime = false);
  // OnDisconnection, then the add-in object is released.
  HRESULT unloadAddIn(const std::string& progId, bool lastTime = false);
  std::vector<std::string> connectedAddIns() const;
  // The IDE closes: BeforeApplicationShutDown, then every add-in is
  // disconnected for the last time.
  void shutDown();
  std::optional<SAddInInfo> addInInfo(const std::string& progId) const;
  // The cookie the IDE gave the add-in (0 when it is not connected).
  long cookieOf(const std::string& progId) const;

  // ---- commands and toolbars
  std::vector<SCommand> commands() const;
  std::vector<SToolbar> toolbars() const;
  // Runs the command through its add-in's command object, by method name.
  HRESULT runCommand(const std::string& name);
  // The user clicks a toolbar button: its command runs.
  HRESULT clickToolbarButton(size_t toolbar, size_t button);
  // Calls add-ins made on the application, in order: "SetAddInInfo",
  // "AddCommand <name>", "AddCommandBarButton <name>", "EnableModeless
  // true|false".
  const std::vector<std::string>& applicationCalls() const;
  void clearApplicationCalls();

  // ---- workspace (Windows-form paths)
  // Closes an open workspace first; the projects' files (.dsp), the active
  // one by index (-1: none).
  void openWorkspace(const std::string& path, const std::vector<std::string>& projects, int active = 0);
  // The active project's configuration, as the project file names it
  // ("app - Win32 Release"); empty: none (the IDE's object answers null).
  void setActiveConfiguration(const std::string& name);
  void closeWorkspace();
  // A new, empty workspace (the open one closes first).
  void newWorkspace(const std::string& path);

  // ---- documents (the rest are shared)
  // A document the user makes in the IDE: NewDocument and WindowActivate.
  void newDocument(const std::string& path);
  // A document of a non-text editor (a resource script in the resource
  // editor): as openDocument, but it has no text or selection.
  void openResource(const std::string& path);

  // ---- builds and the debugger
  void build(long errors = 0, long warnings = 0);
  // Whether the application has a debugger (it has one at the start).
  void setDebugger(bool present);
  void hitBreakpoint();

  // ---- the rest
  CComPtr<IApplication> application() const;

  struct SState;

 private:
  std::unique_ptr<SState> state_;
};
