// The package's IDE event hub: it listens to the IDE's automation events
// and turns each into calls of the engine: start-up and shutdown, solution
// opened and closed, documents opened and saved, windows activated, created
// and closing, builds beginning and ending, and the command that makes a new
// project. It also sets the tool window's caption by the tool window's rule
// and imports the open solution. It works whether or not the tool window
// exists.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "connectors/connector_engine.h"
#include "platform/com_dispatch.h"
#include "platform/envdte.h"

class CCorvexaPackage;
class CDteEventHub;

class DTEEventsSink : public CDispEventSink<DTEEventsSink> {
 public:
  explicit DTEEventsSink(IConnectorEngine& engine) : engine_(engine) {}
  HRESULT onStartupComplete();
  HRESULT onBeginShutdown();
  PLOTRA_EVENT_TABLE(DTEEventsSink, PLOTRA_DISPATCH_MEMBER(1, DTEEventsSink, onStartupComplete),
                     PLOTRA_DISPATCH_MEMBER(2, DTEEventsSink, onBeginShutdown))

 private:
  IConnectorEngine& engine_;
};

class BuildEventsSink : public CDispEventSink<BuildEventsSink> {
 public:
  explicit BuildEventsSink(IConnectorEngine& engine) : engine_(engine) {}
  HRESULT onBuildBegin(long scope, long action);
  HRESULT onBuildDone(long scope, long action);
  PLOTRA_EVENT_TABLE(BuildEventsSink, PLOTRA_DISPATCH_MEMBER(3, BuildEventsSink, onBuildBegin),
                     PLOTRA_DISPATCH_MEMBER(4, BuildEventsSink, onBuildDone))

 private:
  IConnectorEngine& engine_;
};

class SolutionEventsSink : public CDispEventSink<SolutionEventsSink> {
 public:
  HRESULT opened();
  HRESULT afterClosing();
  PLOTRA_EVENT_TABLE(SolutionEventsSink, PLOTRA_DISPATCH_MEMBER(1, SolutionEventsSink, opened),
                     PLOTRA_DISPATCH_MEMBER(3, SolutionEventsSink, afterClosing))
  CDteEventHub* hub = nullptr;
};

class DocumentEventsSink : public CDispEventSink<DocumentEventsSink> {
 public:
  HRESULT documentSaved(Document* document);
  HRESULT documentOpened(Document* document);
  PLOTRA_EVENT_TABLE(DocumentEventsSink, PLOTRA_DISPATCH_MEMBER(1, DocumentEventsSink, documentSaved),
                     PLOTRA_DISPATCH_MEMBER(4, DocumentEventsSink, documentOpened))
  CDteEventHub* hub = nullptr;
};

class WindowEventsSink : public CDispEventSink<WindowEventsSink> {
 public:
  HRESULT windowClosing(Window* window);
  HRESULT windowActivated(Window* gotFocus, Window* lostFocus);
  HRESULT windowCreated(Window* window);
  PLOTRA_EVENT_TABLE(WindowEventsSink, PLOTRA_DISPATCH_MEMBER(1, WindowEventsSink, windowClosing),
                     PLOTRA_DISPATCH_MEMBER(3, WindowEventsSink, windowActivated),
                     PLOTRA_DISPATCH_MEMBER(4, WindowEventsSink, windowCreated))
  CDteEventHub* hub = nullptr;
};

class CommandEventsSink : public CDispEventSink<CommandEventsSink> {
 public:
  HRESULT afterExecute(BSTR guid, long id, VARIANT customIn, VARIANT customOut);
  PLOTRA_EVENT_TABLE(CommandEventsSink, PLOTRA_DISPATCH_MEMBER(2, CommandEventsSink, afterExecute))
  CDteEventHub* hub = nullptr;
};

class CDteEventHub {
 public:
  explicit CDteEventHub(CCorvexaPackage* owner);
  ~CDteEventHub();
  CDteEventHub(const CDteEventHub&) = delete;
  CDteEventHub& operator=(const CDteEventHub&) = delete;

  // Subscribes the six sinks, once; every source whose getter fails is left
  // out.
  void adviseSinks();
  // Ends every subscription.
  void unadviseSinks();
  // The open solution's file list and defines go to the engine.
  void importSolution();
  // The tool window's caption rule, with the package's frame as the window.
  void updateCaption(const std::optional<std::string>& name = std::nullopt);

  IConnectorEngine& engine();
  CCorvexaPackage& owner() { return *owner_; }
  Commands* commands() const { return commands_; }
  bool isAdvisePending() const { return advisePending_; }

 private:
  CComPtr<Commands> commands_;
  std::unique_ptr<DTEEventsSink> dteSink_;
  std::unique_ptr<BuildEventsSink> buildSink_;
  std::unique_ptr<SolutionEventsSink> solutionSink_;
  std::unique_ptr<DocumentEventsSink> documentSink_;
  std::unique_ptr<WindowEventsSink> windowSink_;
  std::unique_ptr<CommandEventsSink> commandSink_;
  CCorvexaPackage* owner_;
  CComPtr<_DTE> dte_;
  CComPtr<Events> events_;
  bool advisePending_ = true;
};
