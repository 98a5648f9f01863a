// The add-in's command object: the methods its commands name, which the IDE
// calls by name, and the owner of the two event sinks.
#pragma once

#include "connectors/connector_engine.h"
#include "platform/com_dispatch.h"
#include "platform/devstudio.h"
#include "vc6/vc6_ids.h"

class CApplicationEvents;
class CDebuggerEvents;

class CCommands : public CComObjectImpl<CCommands, CDispatchImpl<ICommands>> {
 public:
  explicit CCommands(IConnectorEngine& engine);
  ~CCommands() override;

  IConnectorEngine& engine() { return engine_; }
  IApplication* application() const { return application_; }

  // Subscribes to the application's events and, when there is a debugger,
  // to the debugger's.
  void connectEvents(IApplication* application);
  void disconnectEvents();

  // ICommands
  STDMETHODIMP CorvexaVC6CommandMethod() override;
  STDMETHODIMP QVCommandStart() override;
  STDMETHODIMP QVCommandPause() override;
  STDMETHODIMP QVCommandStop() override;
  STDMETHODIMP QVCommandRollAll() override;
  STDMETHODIMP QVCommandUnrollAll() override;
  STDMETHODIMP QVCommandShowAll() override;
  STDMETHODIMP QVCommandNamespace() override;
  STDMETHODIMP QVCommandClassStruct() override;
  STDMETHODIMP QVCommandClass() override;
  STDMETHODIMP QVCommandStruct() override;
  STDMETHODIMP QVCommandUnion() override;
  STDMETHODIMP QVCommandVariable() override;
  STDMETHODIMP QVCommandFunction() override;
  STDMETHODIMP QVCommandOptions() override;
  STDMETHODIMP QVCommandAlwaysTop() override;
  STDMETHODIMP QVCommandShowPlotra() override;

 private:
  // Runs the action with the IDE's modeless windows held off meanwhile.
  template <class Action>
  HRESULT modal(Action action);
  // Shows only the elements the filter item of the kind keeps.
  HRESULT showOnly(int kind);

  IConnectorEngine& engine_;
  CComPtr<IApplication> application_;
  CComPtr<CApplicationEvents> applicationEvents_;
  DWORD applicationCookie_ = 0;
  CComPtr<CDebuggerEvents> debuggerEvents_;
  DWORD debuggerCookie_ = 0;
};
