// The add-in's event sinks: the application's events become calls of the
// engine's flat API; the debugger's are heard and left alone.
#pragma once

#include "platform/com_dispatch.h"
#include "platform/devstudio.h"

class CCommands;

class CApplicationEvents : public CComObjectImpl<CApplicationEvents, CDispatchImpl<IApplicationEvents>> {
 public:
  CApplicationEvents(CCommands* commands, IApplication* application);

  STDMETHODIMP BeforeBuildStart() override;
  STDMETHODIMP BuildFinish(long errors, long warnings) override;
  STDMETHODIMP BeforeApplicationShutDown() override;
  STDMETHODIMP DocumentOpen(IDispatch* document) override;
  STDMETHODIMP BeforeDocumentClose(IDispatch* document) override;
  STDMETHODIMP DocumentSave(IDispatch* document) override;
  STDMETHODIMP NewDocument(IDispatch* document) override;
  STDMETHODIMP WindowActivate(IDispatch* window) override;
  STDMETHODIMP WindowDeactivate(IDispatch* window) override;
  STDMETHODIMP WorkspaceOpen() override;
  STDMETHODIMP WorkspaceClose() override;
  STDMETHODIMP NewWorkspace() override;

 private:
  // The sink lives no longer than the command object that made it, which
  // holds it; neither is held here.
  CCommands* commands_;
  IApplication* application_;
};

class CDebuggerEvents : public CComObjectImpl<CDebuggerEvents, CDispatchImpl<IDebuggerEvents>> {
 public:
  explicit CDebuggerEvents(CCommands* commands) : commands_(commands) {}
  STDMETHODIMP BreakpointHit(IDispatch* breakpoint) override;

 private:
  CCommands* commands_;
};
