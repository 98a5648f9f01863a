#include "vc6/addin_tool_window.h"

#include <vector>

#include "connectors/engine_path.h"
#include "host/plotra_api.h"
#include "platform/product.h"
#include "vc6/vc6_resources.h"

namespace {

// The handle the engine reads through the address it was given: it lives as
// long as the module, so the address stays good when the add-in is switched
// off and its window goes while the engine stays loaded.
HWND& handleCell() {
  static HWND cell = nullptr;
  return cell;
}

CAddInToolWindow*& currentWindow() {
  static CAddInToolWindow* window = nullptr;
  return window;
}

CDiagramToolWindow::SOptions windowOptions(CAddInToolWindow& window) {
  CDiagramToolWindow::SOptions options;
  options.jumpFirstFor202 = true;  // 202 opens its line as 2 does
  options.dragStep = 24;
  options.handleCell = &handleCell();
  options.messageHook = [&window](HWND handle, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    return window.keepsMessage(handle, message, wParam, result);
  };
  return options;
}

CComVariant autoType() { return CComVariant("Auto"); }

}  // namespace

CAddInToolWindow::CAddInToolWindow(IConnectorEngine& engine) : engine_(engine), window_(engine, *this, windowOptions(*this)) {}

CAddInToolWindow::~CAddInToolWindow() {
  destroy();
  if (currentWindow() == this) currentWindow() = nullptr;
}

CAddInToolWindow* CAddInToolWindow::current() { return currentWindow(); }
void CAddInToolWindow::setCurrent(CAddInToolWindow* window) { currentWindow() = window; }

bool CAddInToolWindow::create() {
  if (window_.handle() != nullptr) return true;
  // A popup owned by no window: caption, sizing border, system menu,
  // minimise and maximise boxes.
  const DWORD style = WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  HWND made = window_.create(nullptr, kProductName, style, 0, 0, vc6::kToolWindowWidth, vc6::kToolWindowHeight);
  if (made == nullptr) return false;
  setTopmost(engine_.isTopWindow());
  return true;
}

void CAddInToolWindow::destroy() {
  if (window_.handle() != nullptr && IsWindow(window_.handle())) DestroyWindow(window_.handle());
}

void CAddInToolWindow::setIde(IApplication* application, IDocuments* documents) {
  application_ = application;
  documents_ = documents;
}

void CAddInToolWindow::setTopmost(bool top) {
  if (top)
    SetWindowPos(window_.handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
  else
    SetWindowPos(window_.handle(), HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOREDRAW);
}

bool CAddInToolWindow::keepsMessage(HWND window, UINT message, WPARAM wParam, LRESULT& result) {
  result = 0;
  switch (message) {
    case WM_CLOSE:
      // The close box only hides the window; its diagram and timer live on.
      ShowWindow(window, SW_HIDE);
      return true;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {  // Enter and Esc
        ShowWindow(window, SW_HIDE);
        return true;
      }
      return false;
    case WM_RBUTTONDOWN:
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------- the IDE's part

std::optional<std::string> CAddInToolWindow::fullNameOf(IDispatch* document) {
  CComQIPtr<IGenericDocument> generic(document);
  if (!generic) return std::nullopt;
  CComBSTR name;
  if (FAILED(generic->get_FullName(&name))) return std::nullopt;
  return enginePath(name);
}

CComPtr<IDispatch> CAddInToolWindow::activeDocument() const {
  CComPtr<IDispatch> document;
  if (application_ == nullptr || FAILED(application_->get_ActiveDocument(&document))) document.Release();
  return document;
}

CComPtr<ITextSelection> CAddInToolWindow::selectionOf(IDispatch* document) {
  CComPtr<ITextSelection> selection;
  CComQIPtr<ITextDocument> text(document);
  if (!text) return selection;
  CComPtr<IDispatch> object;
  if (FAILED(text->get_Selection(&object)) || !object) return selection;
  object->QueryInterface(uuidof<ITextSelection>(), reinterpret_cast<void**>(&selection));
  return selection;
}

CComPtr<IDispatch> CAddInToolWindow::open(const std::string& path) const {
  CComPtr<IDispatch> document;
  if (documents_ == nullptr) return document;
  if (FAILED(documents_->Open(CComBSTR(path), autoType(), CComVariant(false), &document))) document.Release();
  return document;
}

void CAddInToolWindow::openSourceLine(const std::string& path, int line, bool jumpFirst) {
  CComPtr<ITextSelection> selection = selectionOf(open(path));
  if (!selection) return;
  // The jump to the end first brings the line to the top of the editor.
  if (jumpFirst) selection->GoToLine(-1, CComVariant(0));
  selection->GoToLine(line, CComVariant(0));
  selection->SelectLine();
}

void CAddInToolWindow::openPartnerFile() {
  const std::optional<std::string> path = fullNameOf(activeDocument());
  if (!path) return;
  std::string partner;
  if (!engine_.findPair(path->c_str(), &partner)) return;
  open(partner);
}

void CAddInToolWindow::insertBuilderCode() {
  std::string code = engine_.getBuilderCode();
  CComPtr<ITextSelection> selection = selectionOf(activeDocument());
  if (!selection) return;
  CComBSTR current;
  if (SUCCEEDED(selection->get_Text(&current))) selection->put_Text(current);
  // Line by line, the empty ones left out; from the first opening brace on,
  // each new line is taken out one step, as the editor indents it and the
  // code has its own indentation.
  code += "\r\n\r\n";
  bool braceSeen = false;
  for (size_t start = 0; start < code.size();) {
    size_t end = code.find("\r\n", start);
    if (end == std::string::npos) break;
    const std::string line = code.substr(start, end - start);
    start = end + 2;
    if (line.empty()) continue;
    selection->NewLine(CComVariant(1));
    if (line == "{") braceSeen = true;
    if (braceSeen) selection->Unindent(CComVariant(1));
    selection->put_Text(CComBSTR(line));
  }
}

void CAddInToolWindow::addBuilderFiles() {
  // The generated files are opened; no project is changed.
  const std::string header = engine_.getBuilderClassHeaderName();
  const std::string source = engine_.getBuilderClassCPPName();
  open(header);
  open(source);
}

std::optional<std::string> CAddInToolWindow::activeDocumentName() {
  CComQIPtr<IGenericDocument> document(activeDocument());
  if (!document) return std::nullopt;
  CComBSTR name;
  if (FAILED(document->get_Name(&name))) return std::nullopt;
  return name.narrow();
}

void CAddInToolWindow::setCaption(const std::string& caption) {
  if (window_.handle() != nullptr) SetWindowText(window_.handle(), caption.c_str());
}

std::optional<int> CAddInToolWindow::caretLine() {
  CComPtr<IDispatch> document = activeDocument();
  if (!document) return std::nullopt;
  CComPtr<ITextSelection> selection = selectionOf(document);
  if (!selection) return std::nullopt;  // no text in this editor
  long line = 0;
  if (FAILED(selection->get_CurrentLine(&line))) line = 0;
  return static_cast<int>(line);
}

void CAddInToolWindow::refreshRunStateUi(int runState) {
  // The run state was changed from the diagram's own bar.
  if (runState != RUN_STOPPED)
    announceActiveDocument();
  else
    setCaption(kProductName);
}

void CAddInToolWindow::announceActiveDocument() {
  CComPtr<IDispatch> document = activeDocument();
  const std::optional<std::string> path = fullNameOf(document);
  if (!path) return;
  engine_.fileActive(path->c_str());
  if (!engine_.isCPP(path->c_str())) return;
  CComQIPtr<IGenericDocument> generic(document);
  CComBSTR name;
  generic->get_Name(&name);
  setCaption(std::string(kProductName) + " - " + name.narrow());
}
