/*
 * Ties the add-in to the IDE and passes the IDE's events on to the diagram control. OnConnection
 * collects the IDE's objects, has it create the tool window, gets the control's interface and
 * attaches the event sinks before the menu and toolbar are built. From then on an event runs from
 * its sink through a handler of Connect to control_, and the handlers do nothing while that
 * pointer is empty. Disconnection and destruction go the other way: the subscriptions end first,
 * then the command bars go, then the pointers. The last part registers and unregisters the
 * add-in's class and type library.
 */
#include "vsnet/connect.h"

#include "host/plotra_api.h"
#include "platform/product.h"
#include "platform/registrar.h"

namespace {

constexpr char kAllCommands[] = "{00000000-0000-0000-0000-000000000000}";
// The command's name as the IDE reports it; onAfterExecute compares against it after each executed
// command.
constexpr char kNewProject[] = "File.NewProject";

// One sink per event source; each forwards to the add-in.
class CDteEventsSink : public CDispEventSink<CDteEventsSink> {
 public:
  explicit CDteEventsSink(Connect* owner) : owner_(owner) {}
  void startupComplete() { owner_->onStartupComplete(); }
  void beginShutdown() { owner_->onBeginShutdown(); }
  PLOTRA_EVENT_TABLE(CDteEventsSink, PLOTRA_DISPATCH_MEMBER(DISPID_OnStartupComplete, CDteEventsSink, startupComplete),
                     PLOTRA_DISPATCH_MEMBER(DISPID_OnBeginShutdown, CDteEventsSink, beginShutdown))

 private:
  // Not a reference of its own. The sinks sit in SSinks, which Connect owns, so the pointer stays
  // valid as long as the sink; this holds for the other sinks here too.
  Connect* owner_;
};

class CBuildEventsSink : public CDispEventSink<CBuildEventsSink> {
 public:
  explicit CBuildEventsSink(Connect* owner) : owner_(owner) {}
  // The build's scope and action are dropped, since the engine is told only that a build begins or
  // ends.
  void buildBegin(long, long) { owner_->onBuildBegin(); }
  void buildDone(long, long) { owner_->onBuildDone(); }
  PLOTRA_EVENT_TABLE(CBuildEventsSink, PLOTRA_DISPATCH_MEMBER(DISPID_OnBuildBegin, CBuildEventsSink, buildBegin),
                     PLOTRA_DISPATCH_MEMBER(DISPID_OnBuildDone, CBuildEventsSink, buildDone))

 private:
  Connect* owner_;
};

class CSolutionEventsSink : public CDispEventSink<CSolutionEventsSink> {
 public:
  explicit CSolutionEventsSink(Connect* owner) : owner_(owner) {}
  void opened() { owner_->onSolutionOpened(); }
  void afterClosing() { owner_->onSolutionClosed(); }
  // An added project is handled like an opened solution, so that the engine is also given the
  // active project again.
  void projectAdded(IDispatch*) { owner_->onSolutionOpened(); }
  PLOTRA_EVENT_TABLE(CSolutionEventsSink, PLOTRA_DISPATCH_MEMBER(DISPID_Opened, CSolutionEventsSink, opened),
                     PLOTRA_DISPATCH_MEMBER(DISPID_AfterClosing, CSolutionEventsSink, afterClosing),
                     PLOTRA_DISPATCH_MEMBER(DISPID_ProjectAdded, CSolutionEventsSink, projectAdded))

 private:
  Connect* owner_;
};

class CDocumentEventsSink : public CDispEventSink<CDocumentEventsSink> {
 public:
  explicit CDocumentEventsSink(Connect* owner) : owner_(owner) {}
  void saved(Document* document) { owner_->onDocumentSaved(document); }
  void opened(Document* document) { owner_->onDocumentOpened(document); }
  PLOTRA_EVENT_TABLE(CDocumentEventsSink, PLOTRA_DISPATCH_MEMBER(DISPID_DocumentSaved, CDocumentEventsSink, saved),
                     PLOTRA_DISPATCH_MEMBER(DISPID_DocumentOpened, CDocumentEventsSink, opened))

 private:
  Connect* owner_;
};

class CWindowEventsSink : public CDispEventSink<CWindowEventsSink> {
 public:
  explicit CWindowEventsSink(Connect* owner) : owner_(owner) {}
  // The window is not passed on: the engine hears that one is closing, but not which.
  void closing(Window*) { owner_->onWindowClosing(); }
  // Only the window that gains focus matters; the one losing it is ignored.
  void activated(Window* gotFocus, Window*) { owner_->onWindowActivated(gotFocus); }
  void created(Window* window) { owner_->onWindowCreated(window); }
  PLOTRA_EVENT_TABLE(CWindowEventsSink, PLOTRA_DISPATCH_MEMBER(DISPID_WindowClosing, CWindowEventsSink, closing),
                     PLOTRA_DISPATCH_MEMBER(DISPID_WindowActivated, CWindowEventsSink, activated),
                     PLOTRA_DISPATCH_MEMBER(DISPID_WindowCreated, CWindowEventsSink, created))

 private:
  Connect* owner_;
};

class CCommandEventsSink : public CDispEventSink<CCommandEventsSink> {
 public:
  explicit CCommandEventsSink(Connect* owner) : owner_(owner) {}
  // The command's guid and id are enough to look up its name; its input and output values are not
  // used.
  void afterExecute(BSTR guid, long id, VARIANT, VARIANT) { owner_->onAfterExecute(guid, id); }
  PLOTRA_EVENT_TABLE(CCommandEventsSink, PLOTRA_DISPATCH_MEMBER(DISPID_AfterExecute, CCommandEventsSink, afterExecute))

 private:
  Connect* owner_;
};

}  // namespace

// Holds the sinks together with the event objects they listen to. The event objects are kept
// because the IDE stops delivering events once the add-in lets go of them.
struct Connect::SSinks {
  explicit SSinks(Connect* owner) : dte(owner), build(owner), solution(owner), document(owner), window(owner), command(owner) {}

  // Ends the subscriptions before releasing their sources. It runs a second time when destruction
  // follows a disconnection, so unadvise has to accept a sink that has no subscription.
  void unadviseAll() {
    dte.unadvise();
    build.unadvise();
    solution.unadvise();
    document.unadvise();
    window.unadvise();
    command.unadvise();
    dteEvents.Release();
    buildEvents.Release();
    solutionEvents.Release();
    documentEvents.Release();
    windowEvents.Release();
    commandEvents.Release();
  }

  CDteEventsSink dte;
  CBuildEventsSink build;
  CSolutionEventsSink solution;
  CDocumentEventsSink document;
  CWindowEventsSink window;
  CCommandEventsSink command;
  CComPtr<_DTEEvents> dteEvents;
  CComPtr<_BuildEvents> buildEvents;
  CComPtr<_SolutionEvents> solutionEvents;
  CComPtr<_DocumentEvents> documentEvents;
  CComPtr<_WindowEvents> windowEvents;
  CComPtr<_CommandEvents> commandEvents;
};

Connect::Connect() : sinks_(std::make_unique<SSinks>(this)) {}

Connect::~Connect() {
  // First of all, so that no IDE event enters a handler while the members are being taken down.
  sinks_->unadviseAll();
  teardownCommandUi();
  releaseAll();
  control_.Release();
  toolWindow_.Release();
  documents_.Release();
}

// Drops what belongs to one connection. It leaves control_, toolWindow_ and documents_ alone:
// OnDisconnection keeps them, while OnConnection and the destructor release them themselves.
void Connect::releaseAll() {
  // The control keeps the command-bar controls without a reference: it
  // forgets them before they go.
  if (control_) {
    control_->setStartStopUI(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    control_->setViewTypeControl(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    control_->setElementControl(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  // Must come after the calls above, since this releases the very controls the engine was pointing
  // to.
  ui_.reset();
  dte_.Release();
  addIn_.Release();
  commands_.Release();
  commandBars_.Release();
  events_.Release();
}

// ---------------------------------------------------------------- IDTExtensibility2

STDMETHODIMP Connect::OnConnection(IDispatch* application, long, IDispatch* addInInstance, SAFEARRAY**) {
  // Clears what an earlier connection, or one that failed halfway, left behind, so that the
  // pointers below are filled from empty.
  releaseAll();
  // A connection after a disconnection starts with a tool window of its own.
  control_.Release();
  toolWindow_.Release();
  documents_.Release();
  if (application == nullptr || addInInstance == nullptr) return E_POINTER;
  HRESULT result = application->QueryInterface(uuidof<_DTE>(), reinterpret_cast<void**>(&dte_));
  // This and the later steps return on the first failure and leave the pointers gained so far in
  // place; the next connection or the destructor releases them.
  if (FAILED(result)) return result;
  result = addInInstance->QueryInterface(uuidof<AddIn>(), reinterpret_cast<void**>(&addIn_));
  if (FAILED(result)) return result;

  CComPtr<Windows> windows;
  result = dte_->get_Windows(&windows);
  if (FAILED(result)) return result;
  // Success with an empty result is possible for an out-parameter, so it is tested apart from the
  // HRESULT, here and below.
  if (!windows) return E_FAIL;
  result = dte_->get_Documents(&documents_);
  if (FAILED(result)) return result;

  CComBSTR progId(kPlotraWindowProgId);
  CComBSTR caption(kProductName);
  CComBSTR guid(kToolWindowGuid);
  // An empty string object here means that its allocation failed.
  if (!progId || !caption || !guid) return E_OUTOFMEMORY;
  CComPtr<IDispatch> controlObject;
  // The IDE creates the control from its ProgID, so the control's class must be registered. The
  // call returns both the control's object and the window around it; the guid identifies the
  // window to the IDE.
  result = windows->CreateToolWindow(addIn_, progId, caption, guid, &controlObject, &toolWindow_);
  if (FAILED(result)) return result;
  if (!toolWindow_ || !controlObject) return E_FAIL;
  toolWindow_->put_Visible(VARIANT_TRUE);

  result = dte_->get_Commands(&commands_);
  if (FAILED(result)) return result;
  if (!commands_) return E_FAIL;
  CComPtr<IDispatch> bars;
  result = dte_->get_CommandBars(&bars);
  if (FAILED(result)) return result;
  if (!bars) return E_FAIL;
  result = bars->QueryInterface(uuidof<CommandBars>(), reinterpret_cast<void**>(&commandBars_));
  if (FAILED(result)) return result;
  result = dte_->get_Events(&events_);
  if (FAILED(result)) return result;
  if (!events_) return E_FAIL;

  // control_ is set late on purpose of order: the handlers test it, so they stay idle until the
  // window, the commands and the events object are all at hand.
  result = controlObject->QueryInterface(uuidof<ICPlotraWindow>(), reinterpret_cast<void**>(&control_));
  if (FAILED(result)) return result;
  // The control has the documents before any event can reach it.
  control_->setDocuments(documents_);

  SSinks& s = *sinks_;
  // An event source that cannot be had is passed over, here and below. The connection goes on
  // without those events.
  if (SUCCEEDED(events_->get_DTEEvents(&s.dteEvents)) && s.dteEvents) s.dte.advise(s.dteEvents, DIID__dispDTEEvents);
  if (SUCCEEDED(events_->get_BuildEvents(&s.buildEvents)) && s.buildEvents)
    s.build.advise(s.buildEvents, DIID__dispBuildEvents);
  if (SUCCEEDED(events_->get_SolutionEvents(&s.solutionEvents)) && s.solutionEvents)
    s.solution.advise(s.solutionEvents, DIID__dispSolutionEvents);
  // The null argument sets no filter, so the events of all documents arrive; the window events
  // below are asked for in the same way.
  if (SUCCEEDED(events_->get_DocumentEvents(nullptr, &s.documentEvents)) && s.documentEvents)
    s.document.advise(s.documentEvents, DIID__dispDocumentEvents);
  if (SUCCEEDED(events_->get_WindowEvents(nullptr, &s.windowEvents)) && s.windowEvents)
    s.window.advise(s.windowEvents, DIID__dispWindowEvents);
  if (SUCCEEDED(events_->get_CommandEvents(CComBSTR(kAllCommands), 0, &s.commandEvents)) && s.commandEvents)
    s.command.advise(s.commandEvents, DIID__dispCommandEvents);

  // The result decides the whole connection; it fails when the menu popup can be neither found nor
  // added.
  return buildCommandUi();
}

// The subscriptions end first, then the command bars go while control_ and dte_ are still set, and
// releaseAll comes last. The tool window and control_ stay until the next connection or the
// destructor.
STDMETHODIMP Connect::OnDisconnection(long, SAFEARRAY**) {
  sinks_->unadviseAll();
  teardownCommandUi();
  releaseAll();
  return S_OK;
}

STDMETHODIMP Connect::OnAddInsUpdate(SAFEARRAY**) { return S_OK; }
// Startup and shutdown are acted on through the sink of the DTE events, which calls
// onStartupComplete and onBeginShutdown, so these two methods have nothing to add.
STDMETHODIMP Connect::OnStartupComplete(SAFEARRAY**) { return S_OK; }
STDMETHODIMP Connect::OnBeginShutdown(SAFEARRAY**) { return S_OK; }

// ---------------------------------------------------------------- IDE events

void Connect::onStartupComplete() {
  if (control_) control_->studioStart();
}

void Connect::onBeginShutdown() {
  if (control_) control_->studioClose();
}

void Connect::onBuildBegin() {
  if (control_) control_->buildStart();
}

void Connect::onBuildDone() {
  if (control_) control_->buildEnd();
}

CComBSTR Connect::fullNameOf(Document* document) {
  CComBSTR name;
  // A failed query or a null document gives an empty name, and the handlers pass it on without a
  // further test.
  if (document != nullptr && FAILED(document->get_FullName(&name))) name.Empty();
  return name;
}

void Connect::onDocumentSaved(Document* document) {
  if (!control_) return;
  CComBSTR name = fullNameOf(document);
  control_->fileSave(&name.m_str);
  unsigned long state = 0;
  control_->getCorvexaState(&state);
  // The title is reset only while the engine runs. The state starts at 0 in case the query gives
  // no answer.
  if (state == RUN_RUNNING) control_->setActiveTitle(nullptr);
}

void Connect::onDocumentOpened(Document* document) {
  if (!control_) return;
  CComBSTR name = fullNameOf(document);
  control_->fileOpen(&name.m_str);
}

void Connect::onWindowClosing() {
  if (control_) control_->fileClose();
}

void Connect::onWindowActivated(Window* gotFocus) {
  if (!control_ || gotFocus == nullptr) return;
  CComPtr<Document> document;
  if (FAILED(gotFocus->get_Document(&document)) || !document) return;  // a tool window
  CComBSTR fullName = fullNameOf(document);
  // The engine is told of each activated document, but the title changes only for one that
  // isCPPFile accepts.
  control_->fileActive(&fullName.m_str);
  if (control_->isCPPFile(&fullName.m_str) != S_OK) return;
  CComBSTR name;
  // The title uses the short name, whereas the engine is given the full path above.
  if (FAILED(document->get_Name(&name))) name.Empty();
  control_->setActiveTitle(&name.m_str);
}

void Connect::onWindowCreated(Window* window) {
  if (!control_ || window == nullptr) return;
  CComPtr<Document> document;
  // Windows without a document, such as tool windows, are no file to report.
  if (FAILED(window->get_Document(&document)) || !document) return;
  CComBSTR fullName = fullNameOf(document);
  control_->fileCreate(&fullName.m_str);
  unsigned long state = 0;
  control_->getCorvexaState(&state);
  if (state == RUN_RUNNING) control_->setActiveTitle(nullptr);
}

void Connect::onSolutionOpened() {
  if (!control_) return;
  control_->solutionOpen();
  CComBSTR project;
  // The new string is put straight into the empty member, so project takes it over and frees it;
  // no copy is made.
  project.m_str = getActiveProjectFullName();
  control_->setActiveProjectFullName(&project.m_str);
}

void Connect::onSolutionClosed() {
  if (!control_) return;
  control_->solutionClose();
  setCaption(kProductName);
}

void Connect::onAfterExecute(BSTR guid, long id) {
  if (!commands_ || !control_) return;
  CComPtr<Command> command;
  // The event carries only guid and id, so the command is looked up to get its name. A command
  // that cannot be found is ignored.
  if (FAILED(commands_->Item(CComVariant(guid), id, &command)) || !command) return;
  CComBSTR name;
  if (FAILED(command->get_Name(&name)) || name.narrow() != kNewProject) return;
  // A new project is treated as a change of solution: the engine closes the old one and the
  // caption is reset before the opening is reported, followed by the active project.
  control_->solutionClose();
  setCaption(kProductName);
  control_->solutionOpen();
  CComBSTR project;
  project.m_str = getActiveProjectFullName();
  control_->setActiveProjectFullName(&project.m_str);
}

// Returns a string the caller must free, in all cases newly allocated or detached. A project's
// name is given only when exactly one project is active.
BSTR Connect::getActiveProjectFullName() {
  CComVariant projects;
  if (dte_ && SUCCEEDED(dte_->get_ActiveSolutionProjects(&projects)) && projects.vt == (VT_ARRAY | VT_VARIANT)) {
    LONG lower = 0;
    // Together with the lower bound of 0 this describes an empty range, should the queries not
    // fill it.
    LONG upper = -1;
    if (SafeArrayGetLBound(projects.parray, 1, &lower) == S_OK && SafeArrayGetUBound(projects.parray, 1, &upper) == S_OK &&
        upper == lower) {
      CComVariant element;
      if (SafeArrayGetElement(projects.parray, &lower, &element) == S_OK && element.vt == VT_DISPATCH &&
          element.pdispVal != nullptr) {
        CComQIPtr<Project> project(element.pdispVal);
        CComBSTR name;
        // Detach hands the string over; otherwise name would free it on return.
        if (project && SUCCEEDED(project->get_FullName(&name)) && name) return name.Detach();
      }
    }
  }
  return SysAllocString(u"");
}

void Connect::setCaption(const char* caption) {
  if (toolWindow_) toolWindow_->put_Caption(CComBSTR(caption));
}

// ---------------------------------------------------------------- registration

namespace {

// The registry script for the class. The %...% marks are filled by the replacements in
// updateAddInRegistry. NoRemove keeps the shared CLSID key when the add-in is unregistered, and
// ForceRemove clears the class's own key before it is written anew. Apartment threading keeps
// calls on the thread that created the object.
const char kScript[] = R"(
HKCR
{
  Corvexa.Connect.1 = s 'Connect Class'
  {
    CLSID = s '%CLSID%'
  }
  Corvexa.Connect = s 'Connect Class'
  {
    CLSID = s '%CLSID%'
    CurVer = s 'Corvexa.Connect.1'
  }
  NoRemove CLSID
  {
    ForceRemove '%CLSID%' = s 'Connect Class'
    {
      ProgID = s 'Corvexa.Connect.1'
      VersionIndependentProgID = s 'Corvexa.Connect'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
      'TypeLib' = s '%LIBID%'
    }
  }
}
)";

}  // namespace

HRESULT updateAddInRegistry(bool registering, const std::string& modulePath) {
  CRegistrar registrar;
  // The replacements are set before the branch, because unregistering reads the same script and
  // needs the same values.
  registrar.addReplacement("MODULE", modulePath);
  registrar.addReplacement("CLSID", platform::guidToString(kClsidConnect));
  registrar.addReplacement("LIBID", platform::guidToString(kLibidVCEvents));
  const platform::STypeLibInfo library{kLibidVCEvents, 1, 0, "AddIn 1.0 Type Library",
                                       {{uuidof<IConnect>(), "IConnect"}}};
  if (registering) {
    HRESULT result = registrar.registerScript(kScript);
    // The type library is registered only after the script has succeeded, and the first failure is
    // returned.
    if (SUCCEEDED(result)) result = platform::registerTypeLib(library, modulePath);
    return result;
  }
  // Both removals run even if the first fails, so that as much as possible is taken out. When both
  // fail, the type library's error is the one returned.
  const HRESULT libraryResult = platform::unregisterTypeLib(library);
  const HRESULT classResult = registrar.unregisterScript(kScript);
  return FAILED(libraryResult) ? libraryResult : classResult;
}
