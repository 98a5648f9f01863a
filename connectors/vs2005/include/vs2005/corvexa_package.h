// The Visual Studio 2005/2008 package: what the IDE loads. Sited by the
// IDE, it loads its satellite resource library, tells the engine it runs
// inside Visual Studio 2005/2008, sets its menu states from the engine and
// has its event hub forward the IDE's events, before any tool window
// exists. It answers the IDE's command routing for its command set, keeps
// the menu states and texts in step with the engine, makes and shows the
// diagram tool window, opens the options and About dialogs, carries out the
// editor actions the tool window asks for, and answers the About box.
//
// The tool window and the dialogs reach the package through the
// package-wide pointer (instance()), which names the package while it lives.
#pragma once

#include <optional>
#include <string>

#include "connectors/connector_engine.h"
#include "platform/com_object.h"
#include "platform/envdte.h"
#include "platform/vsshell.h"
#include "vs2005/corvexa_tool_window.h"
#include "vs2005/dte_event_hub.h"

class CCorvexaPackage : public CComObjectImpl<CCorvexaPackage, IVsPackage, IOleCommandTarget, IVsInstalledProduct> {
 public:
  explicit CCorvexaPackage(IConnectorEngine* engine);
  ~CCorvexaPackage() override;

  // The package that lives now, or null.
  static CCorvexaPackage* instance();
  // The tool window's drag-scroll step in pixels (24 when the module
  // loads), set by the options dialog.
  static int& dragStep();
  // The satellite library the package reads its templates, strings and
  // bitmaps from (null until sited).
  static HINSTANCE resourceInstance();

  // ---- IVsPackage
  STDMETHODIMP SetSite(IServiceProvider* site) override;
  STDMETHODIMP QueryClose(BOOL* canClose) override;
  STDMETHODIMP Close() override;
  STDMETHODIMP GetAutomationObject(LPCOLESTR propertyName, IDispatch** object) override;
  STDMETHODIMP CreateTool(REFGUID persistenceSlot) override;
  STDMETHODIMP ResetDefaults(ULONG flags) override;
  STDMETHODIMP GetPropertyPage(REFGUID page, void* pageInfo) override;

  // ---- IOleCommandTarget
  STDMETHODIMP QueryStatus(const GUID* group, ULONG count, OLECMD commands[], OLECMDTEXT* text) override;
  STDMETHODIMP Exec(const GUID* group, DWORD id, DWORD options, VARIANT* in, VARIANT* out) override;

  // ---- IVsInstalledProduct
  STDMETHODIMP IdBmpSplash(UINT* id) override;
  STDMETHODIMP OfficialName(BSTR* name) override;
  STDMETHODIMP ProductID(BSTR* id) override;
  STDMETHODIMP ProductDetails(BSTR* details) override;
  STDMETHODIMP IdIcoLogoForAboutbox(UINT* id) override;

  // ---- menu states (what QueryStatus then reports)
  void refreshRunStateUi(int runState);
  void refreshViewTypeUi(int activeType);
  void refreshRollUi(bool roll);
  void refreshElementUi(int drawingContents);

  // ---- what the tool window asks of the IDE, through the IDE's objects
  void openSourceLine(const std::string& path, int line, bool jumpFirst);
  void openPartnerFile();
  void insertBuilderCode();
  void addBuilderFiles();
  // The caret line of the active document, when the editor gives one.
  std::optional<int> caretLine();
  // Tells the engine about the active document when it is a C/C++ source,
  // and shows its name in the caption (except in the Macro Project view).
  void announceActiveDocument();
  // The name (not the path) of the active document.
  std::optional<std::string> activeDocumentName();
  // The tool window's caption; dropped while there is no tool window.
  void setCaption(const std::string& caption);

  IConnectorEngine& engine() { return engine_; }
  IServiceProvider* site() const { return site_; }
  CCorvexaToolWindow& toolWindow() { return toolWindow_; }
  CDteEventHub& eventHub() { return eventHub_; }

 private:
  void afterSiting();
  void runCommand(ULONG id);
  std::optional<std::string> activeDocumentFullName();
  CComPtr<TextSelection> activeSelection();
  HRESULT loadResourceString(UINT id, BSTR* text);

  IConnectorEngine& engine_;
  CComPtr<IServiceProvider> site_;
  CCorvexaToolWindow toolWindow_;
  CComPtr<_DTE> dte_;
  CComPtr<Documents> documents_;
  CDteEventHub eventHub_;
};
