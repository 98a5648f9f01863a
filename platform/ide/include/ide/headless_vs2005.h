// A headless Visual Studio 2005/2008: the shell that sites a package (its
// services, satellite resource library, tool-window frames and command
// routing) over the same automation model as the headless Visual Studio
// .NET, which this IDE keeps for its documents, solution, events and
// commands (automation()).
//
// The IDE finds a package under its registry root (HKEY_LOCAL_MACHINE\<root>,
// "Software\Microsoft\VisualStudio\9.0" unless given): Packages\{guid} names
// the module (its value InprocServer32) and the satellite library (the
// values Path and DllName of its key SatelliteDll). Loading a package creates it through the module's class
// factory and sites it; a host may also site a package object it made
// itself. Frames made by CreateToolWindow are children of the main window,
// hidden until shown; the first Show or ShowNoActivate sites the pane and
// has it make its window at the frame's size. The host restores a tool
// window as the IDE does from its window layout (CreateTool), runs and
// queries commands as menus do, reads what the frames show, and closes the
// package as the IDE does when it shuts down.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ide/failure_table.h"
#include "ide/headless_vsnet.h"
#include "platform/com_object.h"
#include "platform/vsshell.h"

class CHeadlessVs2005 {
 public:
  static constexpr const char* kDefaultRoot = "Software\\Microsoft\\VisualStudio\\9.0";

  // One tool-window frame, as the host reads it.
  struct SFrameState {
    DWORD flags = 0;
    DWORD toolWindowId = 0;
    GUID persistenceSlot{};
    std::string createCaption;  // the caption CreateToolWindow was given
    std::string caption;        // VSFPROPID_Caption now
    int bitmapResource = 0;     // VSFPROPID_BitmapResource
    bool onScreen = false;
    bool closed = false;
    HWND frame = nullptr;
    HWND pane = nullptr;  // the pane's window, once made
  };

  // What a command reports to the IDE's menus.
  struct SCommandState {
    HRESULT result = S_OK;
    DWORD flags = 0;
    std::string text;  // the command's text, when it gives one
  };

  explicit CHeadlessVs2005(std::string registryRoot = kDefaultRoot);
  ~CHeadlessVs2005();
  CHeadlessVs2005(const CHeadlessVs2005&) = delete;
  CHeadlessVs2005& operator=(const CHeadlessVs2005&) = delete;

  // The automation model: documents, solution, builds, commands and their
  // events (DTE).
  CHeadlessVsNet& automation() { return automation_; }
  const std::string& registryRoot() const { return root_; }
  HWND mainWindow() const { return automation_.mainWindow(); }

  // ---- packages (one at a time)
  // Creates the package registered under the root and sites it; answers
  // SetSite's result, or why it could not be created.
  HRESULT loadPackage(REFCLSID package);
  // Sites a package object the host made.
  HRESULT sitePackage(REFCLSID package, IVsPackage* object);
  // What the package said about why it refused its site (its error object);
  // the IDE would show it.
  const std::string& siteError() const { return siteError_; }
  // The IDE restores a tool window of its layout: CreateTool of the package.
  HRESULT restoreToolWindow(REFGUID persistenceSlot);
  // Shutting down: QueryClose, every frame closed, Close, and the IDE lets
  // go of the package. Answers QueryClose's answer (S_OK when it may close).
  HRESULT closePackage();
  IVsPackage* package() const { return package_; }

  // ---- commands, as the IDE's menus run and show them
  SCommandState queryCommand(REFGUID group, ULONG id);
  HRESULT executeCommand(REFGUID group, ULONG id);

  // ---- tool windows
  std::vector<SFrameState> toolWindows() const;
  // Makes every frame (and the pane window it holds) this size.
  void resizeToolWindows(int width, int height);
  // The user closes a frame from its caption: the frame hides, and keeps
  // its pane and the pane's window for the next Show.
  void closeToolWindow(size_t index);
  // The IDE closes a frame for good (CloseFrame): its pane closes, its
  // window goes, and the frame fails every later Show.
  void destroyToolWindow(size_t index);

  // ---- what the package asked of the shell, in order: "QueryService
  // <service>", "LoadUILibrary", "CreateToolWindow <caption>"
  const std::vector<std::string>& shellCalls() const { return shellCalls_; }

  // ---- failures: a service ("SVsShell", "SVsUIShell", "SDTE") or a member
  // ("LoadUILibrary", "CreateToolWindow") fails with the result, or (S_OK)
  // answers no object.
  void setFailure(const std::string& member, HRESULT result) { failures_.set(member, result); }
  void clearFailures() { failures_.clear(); }

  struct SState;

 private:
  CHeadlessVsNet automation_;
  std::string root_;
  CFailureTable failures_;
  std::vector<std::string> shellCalls_;
  std::string siteError_;
  std::unique_ptr<SState> state_;
  CComPtr<IVsPackage> package_;
  GUID packageId_{};
};
