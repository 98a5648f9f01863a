// PlotraMain's tool-window control: the diagram tool window as an ActiveX
// control that the IDE creates in a tool window for the add-in, driven
// through ICPlotraWindow. Because the add-in has no link to the engine, the
// control also does the editor and menu work itself, through the IDE objects
// the add-in hands it (which it keeps without a reference of its own).
#pragma once

#include <string>

#include "connectors/connector_engine.h"
#include "connectors/diagram_tool_window.h"
#include "frontend/element_kinds.h"
#include "host/plotra_api.h"
#include "platform/com_control.h"
#include "platform/com_dispatch.h"
#include "platform/envdte.h"
#include "vsnet/plotra_window_interface.h"

class CPlotraWindow : public CComObjectImpl<CPlotraWindow, CDispatchImpl<ICPlotraWindow>, IControlWindow>,
                      private IToolWindowHost {
 public:
  explicit CPlotraWindow(IConnectorEngine* engine);
  ~CPlotraWindow() override;

  // ICPlotraWindow
  STDMETHODIMP fileClose() override;
  STDMETHODIMP solutionClose() override;
  STDMETHODIMP fileActive(BSTR* name) override;
  STDMETHODIMP fileSave(BSTR* name) override;
  STDMETHODIMP fileOpen(BSTR* name) override;
  STDMETHODIMP solutionOpen() override;
  STDMETHODIMP studioClose() override;
  STDMETHODIMP studioStart() override;
  STDMETHODIMP fileCreate(BSTR* name) override;
  STDMETHODIMP openDocument() override;
  STDMETHODIMP getDocumentName(BSTR* name) override;
  STDMETHODIMP setDocuments(IDispatch* documents) override;
  STDMETHODIMP rollAll() override;
  STDMETHODIMP unrollAll() override;
  STDMETHODIMP defaultRoll() override;
  STDMETHODIMP defaultUnroll() override;
  STDMETHODIMP setDrawingContents(unsigned long type) override;
  STDMETHODIMP isDefaultRoll() override;
  STDMETHODIMP getDrawingContents(unsigned long* result) override;
  STDMETHODIMP isToolbarShow() override;
  STDMETHODIMP setToolbarShow(VARIANT_BOOL show) override;
  STDMETHODIMP getToolbarPosition(unsigned long* position) override;
  STDMETHODIMP setToolbarPosition(unsigned long position) override;
  STDMETHODIMP getToolbarContentsCount(unsigned long* count) override;
  STDMETHODIMP clearToolbarContents() override;
  STDMETHODIMP getToolbarContent(unsigned short nth, VARIANT_BOOL* show) override;
  STDMETHODIMP setToolbarContent(VARIANT_BOOL show) override;
  STDMETHODIMP startCorvexa() override;
  STDMETHODIMP pauseCorvexa() override;
  STDMETHODIMP stopCorvexa() override;
  STDMETHODIMP getCorvexaState(unsigned long* state) override;
  STDMETHODIMP runOptions() override;
  STDMETHODIMP getToolbarState(long nth) override;
  STDMETHODIMP setActiveProjectFullName(BSTR* name) override;
  STDMETHODIMP setStartStopUI(IDispatch* menuStart, IDispatch* menuPause, IDispatch* menuStop, IDispatch* toolStart,
                              IDispatch* toolPause, IDispatch* toolStop) override;
  STDMETHODIMP isCPPFile(BSTR* name) override;
  STDMETHODIMP buildStart() override;
  STDMETHODIMP buildEnd() override;
  STDMETHODIMP setElementControl(IDispatch* tool, IDispatch* all, IDispatch* namespaces, IDispatch* classToUnion,
                                 IDispatch* classes, IDispatch* structs, IDispatch* unions, IDispatch* variables,
                                 IDispatch* functions) override;
  STDMETHODIMP setSelfWindow(IDispatch* window) override;
  STDMETHODIMP setActiveTitle(BSTR* name) override;
  STDMETHODIMP getViewType(long* type) override;
  STDMETHODIMP setViewType(long type) override;
  STDMETHODIMP setViewTypeControl(IDispatch* tool, IDispatch* activeFile, IDispatch* macroFile, IDispatch* macroProject,
                                  IDispatch* functionFlow, IDispatch* functionNsd, IDispatch* magicBuilder,
                                  IDispatch* macroRelation) override;

  // IControlWindow: the control's window in the IDE's tool window.
  STDMETHODIMP CreateControlWindow(HWND parent, const RECT* position, HWND* window) override;
  STDMETHODIMP GetExtent(SIZE* size) override;

  HWND window() const { return window_.handle(); }
  // The messages the control answers before the diagram window: it paints
  // once at a time, stays open on WM_CLOSE (its tool window closes it) and
  // ignores its hidden button.
  bool keepsMessage(HWND window, UINT message, WPARAM wParam, LRESULT& result);

 private:
  // IToolWindowHost: what the diagram window asks of the IDE.
  void openSourceLine(const std::string& path, int line, bool jumpFirst) override;
  void openPartnerFile() override;
  void insertBuilderCode() override;
  void addBuilderFiles() override;
  std::optional<std::string> activeDocumentName() override;
  void setCaption(const std::string& caption) override;
  std::optional<int> caretLine() override;
  void refreshElementUi(int drawingContents) override;
  void refreshViewTypeUi(int activeType) override;
  void refreshRunStateUi(int runState) override;

  void announceActiveDocument();
  CComPtr<_DTE> dte() const;
  CComPtr<Document> activeDocument() const;
  CComPtr<TextSelection> selectionOf(Document* document) const;
  void markGroup(IDispatch* comboBox, IDispatch* const* entries, int count, int chosen);

  IConnectorEngine& engine_;
  CDiagramToolWindow window_;
  bool paintingGuard_ = false;

  // Borrowed from the add-in: no reference is taken.
  IDispatch* documents_ = nullptr;
  IDispatch* toolWindow_ = nullptr;
  IDispatch* startStop_[6] = {};  // menu Start, Pause, Stop, toolbar Start, Pause, Stop
  IDispatch* viewTypeComboBox_ = nullptr;
  IDispatch* viewTypeEntries_[kActiveTypeCount] = {};
  IDispatch* elementComboBox_ = nullptr;
  IDispatch* elementEntries_[kElementFilterCount] = {};
};

// PlotraMain's registration: its AppID, the control class with its ProgIDs
// and its type library; modulePath is the module's Windows-form path.
HRESULT updatePlotraMainRegistry(bool registering, const std::string& modulePath);
