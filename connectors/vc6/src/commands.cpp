/*
 * Runs the add-in's commands and keeps its connection to the IDE's events. The commands act on the
 * engine and, where it exists, on the current tool window; all but the show/hide command go
 * through one wrapper that holds the IDE's modeless windows off meanwhile. connectEvents supplies
 * the application pointer and the two event sinks, and disconnectEvents gives them back.
 */
#include "vc6/commands.h"

#include "frontend/element_kinds.h"
#include "platform/product.h"
#include "vc6/addin_tool_window.h"
#include "vc6/application_events.h"
#include "vc6/studio_option_dialog.h"

// The ids follow the order in which ICommands declares its methods; a new method belongs at the
// end of both, so that the existing ids keep their meaning.
PLOTRA_DISPATCH_TABLE(ICommands,
                      PLOTRA_DISPATCH_MEMBER(1, ICommands, CorvexaVC6CommandMethod),
                      PLOTRA_DISPATCH_MEMBER(2, ICommands, QVCommandStart),
                      PLOTRA_DISPATCH_MEMBER(3, ICommands, QVCommandPause),
                      PLOTRA_DISPATCH_MEMBER(4, ICommands, QVCommandStop),
                      PLOTRA_DISPATCH_MEMBER(5, ICommands, QVCommandRollAll),
                      PLOTRA_DISPATCH_MEMBER(6, ICommands, QVCommandUnrollAll),
                      PLOTRA_DISPATCH_MEMBER(7, ICommands, QVCommandShowAll),
                      PLOTRA_DISPATCH_MEMBER(8, ICommands, QVCommandNamespace),
                      PLOTRA_DISPATCH_MEMBER(9, ICommands, QVCommandClassStruct),
                      PLOTRA_DISPATCH_MEMBER(10, ICommands, QVCommandClass),
                      PLOTRA_DISPATCH_MEMBER(11, ICommands, QVCommandStruct),
                      PLOTRA_DISPATCH_MEMBER(12, ICommands, QVCommandUnion),
                      PLOTRA_DISPATCH_MEMBER(13, ICommands, QVCommandVariable),
                      PLOTRA_DISPATCH_MEMBER(14, ICommands, QVCommandFunction),
                      PLOTRA_DISPATCH_MEMBER(15, ICommands, QVCommandOptions),
                      PLOTRA_DISPATCH_MEMBER(16, ICommands, QVCommandAlwaysTop),
                      PLOTRA_DISPATCH_MEMBER(17, ICommands, QVCommandShowPlotra))

CCommands::CCommands(IConnectorEngine& engine) : engine_(engine) {}

// CDSAddIn::release has usually disconnected already; the second pass then finds both sinks empty
// and does nothing.
CCommands::~CCommands() { disconnectEvents(); }

// Returns no result: if a connection fails, the commands still work, only without those events.
void CCommands::connectEvents(IApplication* application) {
  application_ = application;
  applicationEvents_.Attach(CApplicationEvents::createObject(this, application));
  // A cookie of 0 stands for "not connected", which disconnectEvents tests before it unadvises.
  if (FAILED(AtlAdvise(application, static_cast<IApplicationEvents*>(applicationEvents_.p), uuidof<IApplicationEvents>(),
                       &applicationCookie_)))
    applicationCookie_ = 0;
  // The debugger comes second, so an IDE that gives none still has its application events
  // connected.
  CComPtr<IDispatch> debugger;
  if (FAILED(application->get_Debugger(&debugger)) || !debugger) return;
  debuggerEvents_.Attach(CDebuggerEvents::createObject(this));
  if (FAILED(AtlAdvise(debugger, static_cast<IDebuggerEvents*>(debuggerEvents_.p), uuidof<IDebuggerEvents>(),
                       &debuggerCookie_)))
    debuggerCookie_ = 0;
}

// The sinks were given a pointer to this object, so they must be taken off the IDE before it goes.
// Cookies and pointers are cleared on the way, which lets this run more than once.
void CCommands::disconnectEvents() {
  if (applicationEvents_) {
    if (application_ && applicationCookie_ != 0) AtlUnadvise(application_, uuidof<IApplicationEvents>(), applicationCookie_);
    applicationCookie_ = 0;
    applicationEvents_.Release();
  }
  if (debuggerEvents_) {
    // The debugger is asked for again: the one of the connection may be gone.
    CComPtr<IDispatch> debugger;
    if (application_ && SUCCEEDED(application_->get_Debugger(&debugger)) && debugger && debuggerCookie_ != 0)
      AtlUnadvise(debugger, uuidof<IDebuggerEvents>(), debuggerCookie_);
    debuggerCookie_ = 0;
    debuggerEvents_.Release();
  }
  // Released last, because both disconnections above need it.
  application_.Release();
}

// An action may return early: that leaves only the lambda, and the modeless windows are still
// enabled again afterwards. Without an application the action runs all the same.
template <class Action>
HRESULT CCommands::modal(Action action) {
  if (application_) application_->EnableModeless(VARIANT_FALSE);
  action();
  if (application_) application_->EnableModeless(VARIANT_TRUE);
  return S_OK;
}

STDMETHODIMP CCommands::CorvexaVC6CommandMethod() {
  return modal([] { MessageBox(nullptr, "CorvexaVC6 Command invoked.", "CorvexaVC6", MB_OK | MB_ICONINFORMATION); });
}

STDMETHODIMP CCommands::QVCommandStart() {
  return modal([this] {
    engine_.startCorvexa();
    // The engine hears of the active text document at once.
    if (!application_) return;
    // WindowActivate passes nothing on while the engine is not running, so without this the file
    // in front would wait for the next change of window. A document that is not text is left out.
    CComPtr<IDispatch> document;
    if (FAILED(application_->get_ActiveDocument(&document)) || !CComQIPtr<ITextDocument>(document)) return;
    const std::optional<std::string> path = CAddInToolWindow::fullNameOf(document);
    if (!path) return;
    engine_.fileActive(path->c_str());
    if (CAddInToolWindow* window = CAddInToolWindow::current()) window->updateCaption();
  });
}

STDMETHODIMP CCommands::QVCommandPause() {
  return modal([this] { engine_.pauseCorvexa(); });
}

STDMETHODIMP CCommands::QVCommandStop() {
  return modal([this] {
    engine_.stopCorvexa();
    if (CAddInToolWindow* window = CAddInToolWindow::current()) window->setCaption(kProductName);
  });
}

STDMETHODIMP CCommands::QVCommandRollAll() {
  return modal([this] { engine_.rollAll(); });
}

STDMETHODIMP CCommands::QVCommandUnrollAll() {
  return modal([this] { engine_.unrollAll(); });
}

// The engine's filter is an index rather than a UNIT_ kind, hence the conversion. It is set before
// the redraw, which is to show it.
HRESULT CCommands::showOnly(int kind) {
  return modal([this, kind] {
    engine_.setDrawingContents(elementFilterIndexOf(kind));
    engine_.redrawSelectionOnly();
  });
}

STDMETHODIMP CCommands::QVCommandShowAll() { return showOnly(UNIT_ALL); }
STDMETHODIMP CCommands::QVCommandNamespace() { return showOnly(UNIT_NAMESPACE); }
STDMETHODIMP CCommands::QVCommandClassStruct() { return showOnly(UNIT_CLASS_STRUCT_UNION); }
STDMETHODIMP CCommands::QVCommandClass() { return showOnly(UNIT_CLASS); }
STDMETHODIMP CCommands::QVCommandStruct() { return showOnly(UNIT_STRUCT); }
STDMETHODIMP CCommands::QVCommandUnion() { return showOnly(UNIT_UNION); }
STDMETHODIMP CCommands::QVCommandVariable() { return showOnly(UNIT_GLOBAL_VARIABLE); }
STDMETHODIMP CCommands::QVCommandFunction() { return showOnly(UNIT_GLOBAL_FUNCTION); }

STDMETHODIMP CCommands::QVCommandOptions() {
  return modal([this] {
    CDialogStudioOption dialog(engine_);
    // The dialog applies its options as the user clicks, so OK has only the windows left to
    // resize.
    if (dialog.DoModal() == IDOK) engine_.resizeWindows();
  });
}

// The engine's setting decides, not the window's style. If it is false, top becomes true, the
// window goes topmost and true is stored; the next call turns both back. It is stored even with no
// window, as create() reads it for a new one.
STDMETHODIMP CCommands::QVCommandAlwaysTop() {
  return modal([this] {
    const bool top = !engine_.isTopWindow();
    if (CAddInToolWindow* window = CAddInToolWindow::current()) window->setTopmost(top);
    engine_.setTopWindow(top);
  });
}

// Visibility is asked of the window itself, since its close box hides it without telling this
// class: after such a close IsWindowVisible is false and the command shows it again. A minimised
// window still counts as visible, so it is hidden.
STDMETHODIMP CCommands::QVCommandShowPlotra() {
  CAddInToolWindow* window = CAddInToolWindow::current();
  if (window == nullptr || window->handle() == nullptr) return S_OK;
  ShowWindow(window->handle(), IsWindowVisible(window->handle()) ? SW_HIDE : SW_SHOW);
  return S_OK;
}
