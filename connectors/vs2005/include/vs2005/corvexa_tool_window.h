// The diagram tool window of the Visual Studio 2005/2008 package: the pane
// the IDE's frame hosts (CorvexaWindowPane, whose window is the shared
// diagram tool window) and the package's holder of the frame
// (CCorvexaToolWindow), which asks the IDE for the frame, shows, hides and
// captions it.
#pragma once

#include <memory>
#include <string>

#include "connectors/connector_engine.h"
#include "connectors/diagram_tool_window.h"
#include "platform/com_object.h"
#include "platform/vsshell.h"

class CCorvexaPackage;

// What the window asks of its IDE goes to the package that lives now; while
// there is none, the window does only its own part.
class CCorvexaWindowHost : public IToolWindowHost {
 public:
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
};

class CorvexaWindowPane : public CComObjectImpl<CorvexaWindowPane, IVsWindowPane> {
 public:
  explicit CorvexaWindowPane(IConnectorEngine* engine) : engine_(*engine) {}
  ~CorvexaWindowPane() override;

  STDMETHODIMP SetSite(IServiceProvider* site) override;
  // Makes the window as a child of the parent, shows it and moves it to
  // the rectangle.
  STDMETHODIMP CreatePaneWindow(HWND parent, int x, int y, int cx, int cy, HWND* window) override;
  STDMETHODIMP GetDefaultSize(SIZE* size) override;
  STDMETHODIMP ClosePane() override;
  STDMETHODIMP LoadViewState(IUnknown* stream) override;
  STDMETHODIMP SaveViewState(IUnknown* stream) override;
  STDMETHODIMP TranslateAccelerator(MSG* message) override;

  // The window, while it exists.
  CDiagramToolWindow* window() const { return window_.get(); }

 private:
  IConnectorEngine& engine_;
  CComPtr<IServiceProvider> site_;
  CCorvexaWindowHost host_;
  std::unique_ptr<CDiagramToolWindow> window_;
};

class CCorvexaToolWindow {
 public:
  // Asks the IDE's UI shell for the frame with a new pane.
  HRESULT create(CCorvexaPackage& package);
  // Shows the frame (activated or not). Without a frame, or when the frame
  // fails to show (the IDE closed it for good), a new frame is made and
  // shown activated.
  HRESULT show(CCorvexaPackage& package, bool activate);
  HRESULT hide();
  bool isOnScreen();
  bool exists() const { return static_cast<bool>(frame_); }
  // The frame's caption; dropped while there is no frame.
  void setCaption(const std::string& caption);
  // The bitmap of the frame's tab.
  void setBitmapResource(int id);
  // Lets go of the frame, the pane and the frame's services.
  void release();

  IVsWindowFrame* frame() const { return frame_; }
  CorvexaWindowPane* pane() const { return pane_; }

 private:
  CComPtr<IVsWindowFrame> frame_;
  CComPtr<CorvexaWindowPane> pane_;
  CComPtr<IServiceProvider> frameServices_;
};
