/*
 * Passes the IDE's application events on to the connector engine, which the handlers reach through
 * the command object they were given. An event about a document is first turned into that
 * document's path; when no path can be had, the engine hears nothing. Window activation is passed
 * on only while the engine runs, and opening a workspace also hands over its active project and
 * configuration. The handlers answer S_OK whatever happened, so the IDE never learns of a failure
 * here.
 */
#include "vc6/application_events.h"

#include "connectors/engine_path.h"
#include "host/plotra_api.h"
#include "platform/product.h"
#include "vc6/addin_tool_window.h"
#include "vc6/commands.h"

PLOTRA_DISPATCH_TABLE(IApplicationEvents,
                      PLOTRA_DISPATCH_MEMBER(DISPID_BeforeBuildStart, IApplicationEvents, BeforeBuildStart),
                      PLOTRA_DISPATCH_MEMBER(DISPID_BuildFinish, IApplicationEvents, BuildFinish),
                      PLOTRA_DISPATCH_MEMBER(DISPID_BeforeApplicationShutDown, IApplicationEvents, BeforeApplicationShutDown),
                      PLOTRA_DISPATCH_MEMBER(DISPID_DocumentOpen, IApplicationEvents, DocumentOpen),
                      PLOTRA_DISPATCH_MEMBER(DISPID_BeforeDocumentClose, IApplicationEvents, BeforeDocumentClose),
                      PLOTRA_DISPATCH_MEMBER(DISPID_DocumentSave, IApplicationEvents, DocumentSave),
                      PLOTRA_DISPATCH_MEMBER(DISPID_NewDocument, IApplicationEvents, NewDocument),
                      PLOTRA_DISPATCH_MEMBER(DISPID_WindowActivate, IApplicationEvents, WindowActivate),
                      PLOTRA_DISPATCH_MEMBER(DISPID_WindowDeactivate, IApplicationEvents, WindowDeactivate),
                      PLOTRA_DISPATCH_MEMBER(DISPID_WorkspaceOpen, IApplicationEvents, WorkspaceOpen),
                      PLOTRA_DISPATCH_MEMBER(DISPID_WorkspaceClose, IApplicationEvents, WorkspaceClose),
                      PLOTRA_DISPATCH_MEMBER(DISPID_NewWorkspace, IApplicationEvents, NewWorkspace))

PLOTRA_DISPATCH_TABLE(IDebuggerEvents, PLOTRA_DISPATCH_MEMBER(DISPID_BreakpointHit, IDebuggerEvents, BreakpointHit))

CApplicationEvents::CApplicationEvents(CCommands* commands, IApplication* application)
    : commands_(commands), application_(application) {}

STDMETHODIMP CApplicationEvents::BeforeBuildStart() {
  commands_->engine().buildStart();
  return S_OK;
}

// The end is reported whatever the outcome: the error and warning counts that come with the event
// are dropped.
STDMETHODIMP CApplicationEvents::BuildFinish(long, long) {
  commands_->engine().buildEnd();
  return S_OK;
}

// OnDisconnection sends studioClose as well, so the engine can hear it twice in one session.
STDMETHODIMP CApplicationEvents::BeforeApplicationShutDown() {
  commands_->engine().studioClose();
  return S_OK;
}

// fullNameOf gives no path for an object that is not a generic document or whose name cannot be
// read; saving and creating follow the same rule.
STDMETHODIMP CApplicationEvents::DocumentOpen(IDispatch* document) {
  if (std::optional<std::string> path = CAddInToolWindow::fullNameOf(document)) commands_->engine().fileOpen(path->c_str());
  return S_OK;
}

// fileClose takes no path, so the engine is not told which document is closing.
STDMETHODIMP CApplicationEvents::BeforeDocumentClose(IDispatch*) {
  commands_->engine().fileClose();
  return S_OK;
}

STDMETHODIMP CApplicationEvents::DocumentSave(IDispatch* document) {
  if (std::optional<std::string> path = CAddInToolWindow::fullNameOf(document)) commands_->engine().fileSave(path->c_str());
  return S_OK;
}

STDMETHODIMP CApplicationEvents::NewDocument(IDispatch* document) {
  if (std::optional<std::string> path = CAddInToolWindow::fullNameOf(document)) commands_->engine().fileCreate(path->c_str());
  return S_OK;
}

// The event brings a window, so the document has to be asked for as the window's parent.
STDMETHODIMP CApplicationEvents::WindowActivate(IDispatch* window) {
  CComQIPtr<IGenericWindow> generic(window);
  if (!generic) return S_OK;
  CComPtr<IDispatch> document;
  if (FAILED(generic->get_Parent(&document))) return S_OK;
  const std::optional<std::string> path = CAddInToolWindow::fullNameOf(document);
  if (!path) return S_OK;
  // Only a running engine hears of it; a paused or stopped one keeps its
  // view and the window its caption.
  IConnectorEngine& engine = commands_->engine();
  if (engine.getCorvexaState() != RUN_RUNNING) return S_OK;
  engine.fileActive(path->c_str());
  if (CAddInToolWindow* tool = CAddInToolWindow::current()) tool->updateCaption();
  return S_OK;
}

STDMETHODIMP CApplicationEvents::WindowDeactivate(IDispatch*) { return S_OK; }

// solutionOpen goes out before the project is looked for, so a workspace with no readable project
// is still reported as open.
STDMETHODIMP CApplicationEvents::WorkspaceOpen() {
  IConnectorEngine& engine = commands_->engine();
  engine.solutionOpen();
  // The active project's file is read; a workspace without one is not.
  CComPtr<IDispatch> project;
  if (application_ == nullptr || FAILED(application_->get_ActiveProject(&project))) return S_OK;
  CComQIPtr<IGenericProject> generic(project);
  if (!generic) return S_OK;
  CComBSTR name;
  if (FAILED(generic->get_FullName(&name))) return S_OK;
  std::optional<std::string> path = enginePath(name);
  if (!path) return S_OK;
  // The configuration the IDE builds is the one the views analyse; without
  // one, the project's default.
  std::string configuration;
  CComPtr<IDispatch> active;
  if (SUCCEEDED(application_->get_ActiveConfiguration(&active)) && active != nullptr) {
    CComQIPtr<IConfiguration> named(active);
    CComBSTR text;
    // A configuration with no name, or one that enginePath turns down, leaves the string empty.
    if (named && SUCCEEDED(named->get_Name(&text)) && text != nullptr) configuration = enginePath(text).value_or("");
  }
  // The configuration is set before the project is read, since the reading call is given only the
  // path. An empty one is sent too, so that it replaces the name set for an earlier workspace.
  engine.setProjectConfiguration(configuration.c_str());
  engine.workspaceToListAndDefine(path->c_str());
  return S_OK;
}

// The caption may still name a document of the closed workspace, so it goes back to the bare
// product name.
STDMETHODIMP CApplicationEvents::WorkspaceClose() {
  commands_->engine().solutionClose();
  if (CAddInToolWindow* tool = CAddInToolWindow::current()) tool->setCaption(kProductName);
  return S_OK;
}

// The engine sees a new workspace as the close of the current one; solutionOpen comes from
// WorkspaceOpen.
STDMETHODIMP CApplicationEvents::NewWorkspace() {
  commands_->engine().solutionClose();
  return S_OK;
}

STDMETHODIMP CDebuggerEvents::BreakpointHit(IDispatch*) { return S_OK; }
