// The Visual Studio .NET add-in: on connection it has the IDE create
// PlotraMain's control in a tool window, hands it the IDE objects it needs,
// subscribes to the IDE's events and builds its menu and toolbar; every
// event and command then becomes calls of the control's ICPlotraWindow. It
// never calls the engine itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/com_dispatch.h"
#include "platform/envdte.h"
#include "platform/office.h"
#include "vsnet/addin_ids.h"
#include "vsnet/plotra_window_interface.h"

class Connect : public CComObjectImpl<Connect, CNoMembersDispatch<IConnect>, CNoMembersDispatch<IDTExtensibility2>> {
 public:
  Connect();
  ~Connect() override;

  // IDTExtensibility2
  STDMETHODIMP OnConnection(IDispatch* application, long connectMode, IDispatch* addInInstance,
                            SAFEARRAY** custom) override;
  STDMETHODIMP OnDisconnection(long removeMode, SAFEARRAY** custom) override;
  STDMETHODIMP OnAddInsUpdate(SAFEARRAY** custom) override;
  STDMETHODIMP OnStartupComplete(SAFEARRAY** custom) override;
  STDMETHODIMP OnBeginShutdown(SAFEARRAY** custom) override;

  // What the command bars' Click handlers do.
  enum class EAction {
    kNone,
    kStart,
    kPause,
    kStop,
    kRollAll,
    kUnrollAll,
    kViewType,
    kDefaultRoll,
    kDefaultUnroll,
    kElement,
    kShowHide,
    kOptions,
    kViewTypeDropDown,
    kRollDropDown,
    kElementDropDown,
  };
  void onClick(EAction action, int value, IDispatch* control);

  // The IDE's events, as the sinks receive them.
  void onStartupComplete();
  void onBeginShutdown();
  void onBuildBegin();
  void onBuildDone();
  void onDocumentSaved(Document* document);
  void onDocumentOpened(Document* document);
  void onWindowClosing();
  void onWindowActivated(Window* gotFocus);
  void onWindowCreated(Window* window);
  void onSolutionOpened();
  void onSolutionClosed();
  void onAfterExecute(BSTR guid, long id);

  // The full name of the one project selected in the IDE, else the empty
  // text; the caller owns the result.
  BSTR getActiveProjectFullName();

 private:
  struct SSinks;
  struct SCommandUi;

  void releaseAll();
  void setCaption(const char* caption);
  CComBSTR fullNameOf(Document* document);

  // The menu and toolbar.
  HRESULT buildCommandUi();
  void teardownCommandUi();
  void syncCommandUi();
  void showRunState(int runState);
  void markViewType(int type);
  void markDefaultRoll(bool roll);
  void markElements(int index);
  void selectViewTypeDropDown(int type);
  void selectDefaultRollDropDown(bool roll);
  void selectElementDropDown(int index);
  void applyToolbarContents();
  void saveToolbarState();
  void restoreToolbarState();
  void toggleToolWindow();
  void removeToolbar();
  void disableAllControls();
  void reportActiveWindowDocument();

  CComPtr<_DTE> dte_;
  CComPtr<AddIn> addIn_;
  CComPtr<Window> toolWindow_;
  CComPtr<ICPlotraWindow> control_;
  CComPtr<Documents> documents_;
  CComPtr<Commands> commands_;
  CComPtr<CommandBars> commandBars_;
  CComPtr<Events> events_;
  std::unique_ptr<SSinks> sinks_;
  // The menu and toolbar live in command_ui.cpp, which also frees them.
  static void destroyCommandUi(SCommandUi* ui);
  std::unique_ptr<SCommandUi, void (*)(SCommandUi*)> ui_{nullptr, &Connect::destroyCommandUi};
};

// AddIn's registration: the Connect class, its ProgIDs and its type library.
HRESULT updateAddInRegistry(bool registering, const std::string& modulePath);
