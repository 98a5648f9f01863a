// The IDE event hub of the Visual Studio 2005/2008 package.
#include "vs2005/dte_event_hub.h"

#include "connectors/diagram_tool_window.h"
#include "connectors/engine_path.h"
#include "host/plotra_api.h"
#include "platform/product.h"
#include "vs2005/corvexa_package.h"

namespace {

// Passes the IDE's automation events on to the engine. The hub gets the automation object from the
// package's site, connects one sink for each event source, and the sinks turn what arrives into
// engine calls with engine-style paths. Solution, document, window and command sinks reach the
// engine and the caption through their hub pointer, which must be set before they are connected.
// Solutions are imported and captions refreshed by the hub itself, so several sinks share that
// work.
constexpr char kNewProjectCommand[] = "File.NewProject";

// What the hub's caption rule needs of a window: the package's frame and
// the IDE's active document.
class CPackageCaptionHost : public IToolWindowHost {
 public:
  explicit CPackageCaptionHost(CCorvexaPackage& package) : package_(package) {}
  void openSourceLine(const std::string&, int, bool) override {}
  void openPartnerFile() override {}
  void insertBuilderCode() override {}
  void addBuilderFiles() override {}
  std::optional<std::string> activeDocumentName() override { return package_.activeDocumentName(); }
  void setCaption(const std::string& caption) override { package_.setCaption(caption); }
  std::optional<int> caretLine() override { return std::nullopt; }

 private:
  CCorvexaPackage& package_;
};

// Gives nullopt for a missing document or a failed name query, so callers need a single test
// before they tell the engine.
std::optional<std::string> fullNameOf(Document* document) {
  if (document == nullptr) return std::nullopt;
  CComBSTR name;
  if (FAILED(document->get_FullName(&name))) return std::nullopt;
  return enginePath(name);
}

// A null window or a failed query gives an empty pointer, which fullNameOf accepts.
CComPtr<Document> documentOf(Window* window) {
  CComPtr<Document> document;
  if (window != nullptr) window->get_Document(&document);
  return document;
}

}  // namespace

// ---------------------------------------------------------------- sinks

HRESULT DTEEventsSink::onStartupComplete() {
  engine_.studioStart();
  return S_OK;
}

HRESULT DTEEventsSink::onBeginShutdown() {
  engine_.studioClose();
  return S_OK;
}

HRESULT BuildEventsSink::onBuildBegin(long, long) {
  engine_.buildStart();
  return S_OK;
}

HRESULT BuildEventsSink::onBuildDone(long, long) {
  engine_.buildEnd();
  return S_OK;
}

// The engine hears of the solution before its contents are imported into it.
HRESULT SolutionEventsSink::opened() {
  hub->engine().solutionOpen();
  hub->importSolution();
  return S_OK;
}

HRESULT SolutionEventsSink::afterClosing() {
  hub->engine().solutionClose();
  // With no solution open the caption falls back to the bare product name.
  hub->owner().setCaption(kProductName);
  return S_OK;
}

HRESULT DocumentEventsSink::documentOpened(Document* document) {
  if (std::optional<std::string> path = fullNameOf(document)) hub->engine().fileOpen(path->c_str());
  return S_OK;
}

HRESULT DocumentEventsSink::documentSaved(Document* document) {
  std::optional<std::string> path = fullNameOf(document);
  if (!path) return S_OK;
  hub->engine().fileSave(path->c_str());
  // The caption is refreshed only while the engine is running; the save itself is reported in any
  // state.
  if (hub->engine().getCorvexaState() == RUN_RUNNING) hub->updateCaption();
  return S_OK;
}

HRESULT WindowEventsSink::windowActivated(Window* gotFocus, Window*) {
  // A tool window has no document: nothing to tell.
  CComPtr<Document> document = documentOf(gotFocus);
  std::optional<std::string> path = fullNameOf(document);
  if (!path) return S_OK;
  hub->engine().fileActive(path->c_str());
  // Only a C++ file changes the caption, though each activated document is reported. A path was
  // found, so document cannot be null here.
  if (hub->engine().isCPP(path->c_str())) {
    CComBSTR name;
    if (SUCCEEDED(document->get_Name(&name))) hub->updateCaption(name.narrow());
  }
  return S_OK;
}

HRESULT WindowEventsSink::windowCreated(Window* window) {
  // The temporary pointer from documentOf lives until the end of this statement, so the document
  // stays valid while its name is read.
  std::optional<std::string> path = fullNameOf(documentOf(window));
  if (!path) return S_OK;
  hub->engine().fileCreate(path->c_str());
  if (hub->engine().getCorvexaState() == RUN_RUNNING) hub->updateCaption();
  return S_OK;
}

HRESULT WindowEventsSink::windowClosing(Window*) {
  hub->engine().fileClose();
  return S_OK;
}

// Runs after each command the IDE reports, so whatever cannot be looked up or is not the
// new-project command is passed over with S_OK.
HRESULT CommandEventsSink::afterExecute(BSTR guid, long id, VARIANT, VARIANT) {
  Commands* commands = hub->commands();
  if (commands == nullptr) return S_OK;
  CComPtr<Command> command;
  // The group may come as null; an empty string stands in for it, since the lookup needs a text.
  CComVariant group(static_cast<LPCOLESTR>(guid != nullptr ? guid : u""));
  if (FAILED(commands->Item(group, id, &command)) || !command) return S_OK;
  CComBSTR name;
  if (FAILED(command->get_Name(&name))) return S_OK;
  // A new project closes the old solution and opens the one the command
  // left open.
  if (name.narrow() != kNewProjectCommand) return S_OK;
  // The same steps as the solution sink takes for a close followed by an open, in that order, so
  // the engine drops the old solution before it takes the new one.
  hub->engine().solutionClose();
  hub->owner().setCaption(kProductName);
  hub->engine().solutionOpen();
  hub->importSolution();
  return S_OK;
}

// ---------------------------------------------------------------- the hub

CDteEventHub::CDteEventHub(CCorvexaPackage* owner)
    : dteSink_(std::make_unique<DTEEventsSink>(owner->engine())),
      buildSink_(std::make_unique<BuildEventsSink>(owner->engine())),
      solutionSink_(std::make_unique<SolutionEventsSink>()),
      documentSink_(std::make_unique<DocumentEventsSink>()),
      windowSink_(std::make_unique<WindowEventsSink>()),
      commandSink_(std::make_unique<CommandEventsSink>()),
      owner_(owner) {}

// The sinks are disconnected while they and the hub still exist; an event arriving later would
// follow a dangling hub pointer.
CDteEventHub::~CDteEventHub() { unadviseSinks(); }

IConnectorEngine& CDteEventHub::engine() { return owner_->engine(); }

// The pending flag is taken down first, so a repeated call does not connect the sinks twice. Each
// event source is optional: one that cannot be had leaves its sink unconnected and the others go
// on.
void CDteEventHub::adviseSinks() {
  if (!advisePending_) return;
  advisePending_ = false;
  IServiceProvider* site = owner_->site();
  if (site == nullptr) return;
  site->QueryService(SID_SDTE, uuidof<_DTE>(), reinterpret_cast<void**>(&dte_));
  if (!dte_) return;
  // The result is not tested here; CommandEventsSink checks for null commands before using them.
  dte_->get_Commands(&commands_);
  dte_->get_Events(&events_);
  if (!events_) return;

  CComPtr<_DTEEvents> dteEvents;
  if (SUCCEEDED(events_->get_DTEEvents(&dteEvents)) && dteEvents) dteSink_->advise(dteEvents, DIID__dispDTEEvents);
  CComPtr<_BuildEvents> buildEvents;
  if (SUCCEEDED(events_->get_BuildEvents(&buildEvents)) && buildEvents)
    buildSink_->advise(buildEvents, DIID__dispBuildEvents);
  CComPtr<_SolutionEvents> solutionEvents;
  if (SUCCEEDED(events_->get_SolutionEvents(&solutionEvents)) && solutionEvents) {
    // Set before advise, because an event may arrive as soon as the sink is connected and its
    // handlers use hub without a test.
    solutionSink_->hub = this;
    solutionSink_->advise(solutionEvents, DIID__dispSolutionEvents);
  }
  CComPtr<_DocumentEvents> documentEvents;
  // The null filter asks for the events of all documents, not of a single one.
  if (SUCCEEDED(events_->get_DocumentEvents(nullptr, &documentEvents)) && documentEvents) {
    documentSink_->hub = this;
    documentSink_->advise(documentEvents, DIID__dispDocumentEvents);
  }
  CComPtr<_WindowEvents> windowEvents;
  if (SUCCEEDED(events_->get_WindowEvents(nullptr, &windowEvents)) && windowEvents) {
    windowSink_->hub = this;
    windowSink_->advise(windowEvents, DIID__dispWindowEvents);
  }
  CComPtr<_CommandEvents> commandEvents;
  CComBSTR allCommands("{00000000-0000-0000-0000-000000000000}");
  if (SUCCEEDED(events_->get_CommandEvents(allCommands, 0, &commandEvents)) && commandEvents) {
    commandSink_->hub = this;
    commandSink_->advise(commandEvents, DIID__dispCommandEvents);
  }
}

// Also runs for sinks that were not connected, so unadvise has to accept those.
void CDteEventHub::unadviseSinks() {
  dteSink_->unadvise();
  buildSink_->unadvise();
  solutionSink_->unadvise();
  documentSink_->unadvise();
  windowSink_->unadvise();
  commandSink_->unadvise();
}

// Does nothing until adviseSinks has obtained the automation object. A solution whose name cannot
// be read or turned into a path is not imported.
void CDteEventHub::importSolution() {
  if (!dte_) return;
  CComPtr<Solution> solution;
  if (FAILED(dte_->get_Solution(&solution)) || !solution) return;
  CComBSTR name;
  if (FAILED(solution->get_FullName(&name))) return;
  if (std::optional<std::string> path = enginePath(name)) engine().solutionToListAndDefine(path->c_str());
}

// The host lives on the stack for this one call, so updateCaption must not keep its address.
void CDteEventHub::updateCaption(const std::optional<std::string>& name) {
  CPackageCaptionHost host(*owner_);
  CDiagramToolWindow::updateCaption(engine(), host, name);
}
