// The add-in's diagram window: a top-level popup owned by no window, kept on
// top of all windows when the engine's "Always on Top" option says so. The
// close box, Enter and Esc only hide it; the add-in destroys it at
// disconnection. What the diagram asks of the IDE (open a line, open the
// partner file, insert the class builder's code, open its files, read the
// caret line) it does through Developer Studio's object model, with the
// application and documents collection the add-in lends it.
#pragma once

#include <optional>
#include <string>

#include "connectors/connector_engine.h"
#include "connectors/diagram_tool_window.h"
#include "platform/com_object.h"
#include "platform/devstudio.h"

class CAddInToolWindow : private IToolWindowHost {
 public:
  explicit CAddInToolWindow(IConnectorEngine& engine);
  ~CAddInToolWindow() override;
  CAddInToolWindow(const CAddInToolWindow&) = delete;
  CAddInToolWindow& operator=(const CAddInToolWindow&) = delete;

  // Makes the window, hidden, and puts it on top when the option says so.
  bool create();
  void destroy();
  HWND handle() const { return window_.handle(); }
  CDiagramToolWindow& diagram() { return window_; }

  // The IDE objects the window works with; the add-in's, not released here.
  void setIde(IApplication* application, IDocuments* documents);

  // On top of all windows, or released from it.
  void setTopmost(bool top);
  // The caption rule of the diagram window, with the active document's name.
  void updateCaption() { window_.updateCaption(); }
  void setCaption(const std::string& caption) override;
  // The engine hears of the active document and, for a C/C++ source, the
  // caption names it.
  void announceActiveDocument();

  // The messages the add-in answers before the diagram window: the close
  // box, Enter and Esc hide the window, the right button does nothing.
  bool keepsMessage(HWND window, UINT message, WPARAM wParam, LRESULT& result);

  // The window of the add-in while it is connected (null otherwise).
  static CAddInToolWindow* current();
  static void setCurrent(CAddInToolWindow* window);

  // The full name of a document (IGenericDocument), when it can be read.
  static std::optional<std::string> fullNameOf(IDispatch* document);

 private:
  // IToolWindowHost
  void openSourceLine(const std::string& path, int line, bool jumpFirst) override;
  void openPartnerFile() override;
  void insertBuilderCode() override;
  void addBuilderFiles() override;
  std::optional<std::string> activeDocumentName() override;
  std::optional<int> caretLine() override;
  void refreshRunStateUi(int runState) override;

  CComPtr<IDispatch> activeDocument() const;
  static CComPtr<ITextSelection> selectionOf(IDispatch* document);
  CComPtr<IDispatch> open(const std::string& path) const;

  IConnectorEngine& engine_;
  CDiagramToolWindow window_;
  IApplication* application_ = nullptr;
  IDocuments* documents_ = nullptr;
};
