// The package's diagram tool window: the pane and the frame holder.
#include "vs2005/corvexa_tool_window.h"

#include "platform/resources.h"
#include "vs2005/corvexa_ids.h"
#include "vs2005/corvexa_package.h"

namespace {

// Puts the diagram window into the IDE. CCorvexaToolWindow asks the shell for a tool window frame
// and hands it a CorvexaWindowPane; the shell then calls the pane for its child window, which the
// pane builds around a CDiagramToolWindow. What that window wants from the IDE goes through
// CCorvexaWindowHost to the package singleton. The holder keeps the frame, the pane and the
// frame's service provider together: create fills them and release drops them.
constexpr DWORD kCreateFlags = 0x90000;
constexpr int kDefaultWidth = 75;
constexpr int kDefaultHeight = 100;
constexpr int kToolWindowBitmap = 403;

// The engine keeps the address of the window's handle for as long as it
// lives, longer than any pane: the handle lives in the module.
HWND& windowHandleCell() {
  static HWND cell = nullptr;
  return cell;
}

// The window answers WM_CLOSE as handled: only the IDE's frame closes it.
bool keepOpen(HWND, UINT message, WPARAM, LPARAM, LRESULT& result) {
  if (message != WM_CLOSE) return false;
  result = 0;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- host

void CCorvexaWindowHost::openSourceLine(const std::string& path, int line, bool jumpFirst) {
  // When instance() is null the request is dropped without an error; the other forwarding methods
  // of this class follow the same rule.
  if (CCorvexaPackage* package = CCorvexaPackage::instance()) package->openSourceLine(path, line, jumpFirst);
}

void CCorvexaWindowHost::openPartnerFile() {
  if (CCorvexaPackage* package = CCorvexaPackage::instance()) package->openPartnerFile();
}

void CCorvexaWindowHost::insertBuilderCode() {
  if (CCorvexaPackage* package = CCorvexaPackage::instance()) package->insertBuilderCode();
}

void CCorvexaWindowHost::addBuilderFiles() {
  if (CCorvexaPackage* package = CCorvexaPackage::instance()) package->addBuilderFiles();
}

// Without a package the answer is nullopt, the same as from a package that has no name to give, so
// a caller handles one empty case.
std::optional<std::string> CCorvexaWindowHost::activeDocumentName() {
  CCorvexaPackage* package = CCorvexaPackage::instance();
  return package != nullptr ? package->activeDocumentName() : std::nullopt;
}

void CCorvexaWindowHost::setCaption(const std::string& caption) {
  if (CCorvexaPackage* package = CCorvexaPackage::instance()) package->setCaption(caption);
}

std::optional<int> CCorvexaWindowHost::caretLine() {
  CCorvexaPackage* package = CCorvexaPackage::instance();
  return package != nullptr ? package->caretLine() : std::nullopt;
}

void CCorvexaWindowHost::refreshElementUi(int drawingContents) {
  if (CCorvexaPackage* package = CCorvexaPackage::instance()) package->refreshElementUi(drawingContents);
}

void CCorvexaWindowHost::refreshViewTypeUi(int activeType) {
  if (CCorvexaPackage* package = CCorvexaPackage::instance()) package->refreshViewTypeUi(activeType);
}

void CCorvexaWindowHost::refreshRunStateUi(int runState) {
  if (CCorvexaPackage* package = CCorvexaPackage::instance()) package->refreshRunStateUi(runState);
}

// ---------------------------------------------------------------- pane

CorvexaWindowPane::~CorvexaWindowPane() { window_.reset(); }

// Assigning to site_ lets go of a site set earlier, and a null site just empties it.
STDMETHODIMP CorvexaWindowPane::SetSite(IServiceProvider* site) {
  site_ = site;
  return S_OK;
}

STDMETHODIMP CorvexaWindowPane::CreatePaneWindow(HWND parent, int x, int y, int cx, int cy, HWND* window) {
  if (window == nullptr) return E_POINTER;
  *window = nullptr;
  // A repeated call gets the window that already exists; it is neither made again nor moved to the
  // new rectangle.
  if (window_ && window_->handle() != nullptr) {
    *window = window_->handle();
    return S_OK;
  }
  CDiagramToolWindow::SOptions options;
  options.jumpFirstFor202 = false;
  options.dragStep = CCorvexaPackage::dragStep();
  options.handleCell = &windowHandleCell();
  options.messageHook = &keepOpen;
  window_ = std::make_unique<CDiagramToolWindow>(engine_, host_, options);
  HWND made = window_->create(parent, "", WS_CHILD | WS_CLIPCHILDREN, x, y, cx, cy);
  if (made == nullptr) {
    // A window object whose creation failed is not kept, so the next call starts afresh.
    window_.reset();
    return E_FAIL;
  }
  // The style given to create lacks WS_VISIBLE, so the child stays hidden until this call.
  ShowWindow(made, SW_SHOW);
  MoveWindow(made, x, y, cx, cy, TRUE);
  *window = made;
  return S_OK;
}

STDMETHODIMP CorvexaWindowPane::GetDefaultSize(SIZE* size) {
  if (size == nullptr) return E_POINTER;
  size->cx = kDefaultWidth;
  size->cy = kDefaultHeight;
  return S_OK;
}

// The window is destroyed before the site is released. The destructor repeats the reset for a pane
// that was not closed; on an empty pointer that does nothing.
STDMETHODIMP CorvexaWindowPane::ClosePane() {
  window_.reset();
  site_.Release();
  return S_OK;
}

// The pane keeps no view state: loading and saving leave the stream untouched and report success.
STDMETHODIMP CorvexaWindowPane::LoadViewState(IUnknown*) { return S_OK; }

STDMETHODIMP CorvexaWindowPane::SaveViewState(IUnknown*) { return S_OK; }

// S_FALSE says the key was not used here, which leaves it to the shell.
STDMETHODIMP CorvexaWindowPane::TranslateAccelerator(MSG*) { return S_FALSE; }

// ---------------------------------------------------------------- frame holder

HRESULT CCorvexaToolWindow::create(CCorvexaPackage& package) {
  IServiceProvider* site = package.site();
  if (site == nullptr) return E_UNEXPECTED;
  CComPtr<IVsUIShell> shell;
  HRESULT result = site->QueryService(SID_SVsUIShell, uuidof<IVsUIShell>(), reinterpret_cast<void**>(&shell));
  if (FAILED(result)) return result;
  // A success code alone is not enough: the pointer is tested too before it is used.
  if (!shell) return E_FAIL;
  // The caption is read from the satellite once.
  static const std::string caption =
      platform::findStringResource(CCorvexaPackage::resourceInstance(), IDS_TOOLWINDOW_CAPTION).value_or("");
  CComPtr<CorvexaWindowPane> pane;
  // Attach takes the pointer without another AddRef, so the local smart pointer owns the reference
  // createObject hands over and releases it on the early returns below.
  pane.Attach(CorvexaWindowPane::createObject(&package.engine()));
  CComPtr<IVsWindowFrame> frame;
  result = shell->CreateToolWindow(kCreateFlags, 0, pane->unknown(), GUID_NULL, guidCorvexaTool, GUID_NULL, nullptr,
                                   platform::widen(caption).c_str(), nullptr, &frame);
  if (FAILED(result)) return result;
  if (!frame) return E_FAIL;
  // Stored only after both checks, so a failed attempt leaves the members as they were. frame_ has
  // to be set before setBitmapResource, which does nothing without it.
  frame_ = frame;
  pane_ = pane;
  // The frame's service provider is optional: if the property is absent or holds another type,
  // frameServices_ is not filled and create still succeeds.
  CComVariant services;
  if (SUCCEEDED(frame->GetProperty(VSFPROPID_SPFrame, &services)) && services.vt == VT_UNKNOWN &&
      services.punkVal != nullptr)
    services.punkVal->QueryInterface(uuidof<IServiceProvider>(), reinterpret_cast<void**>(&frameServices_));
  setBitmapResource(kToolWindowBitmap);
  return S_OK;
}

// An existing frame is shown with or without activation, as asked. If that fails, the stale frame
// is released and the path for a missing frame runs, which ends in Show whatever activate says.
HRESULT CCorvexaToolWindow::show(CCorvexaPackage& package, bool activate) {
  if (frame_) {
    const HRESULT result = activate ? frame_->Show() : frame_->ShowNoActivate();
    if (SUCCEEDED(result)) return result;
    // The IDE closed the frame for good: it is let go, and a new one is
    // made in its place as when there was none.
    release();
  }
  const HRESULT result = create(package);
  if (FAILED(result)) return result;
  return frame_->Show();
}

HRESULT CCorvexaToolWindow::hide() { return frame_ ? frame_->Hide() : S_FALSE; }

// No frame, a failed query and a hidden frame all read as false.
bool CCorvexaToolWindow::isOnScreen() {
  BOOL onScreen = FALSE;
  return frame_ && SUCCEEDED(frame_->IsOnScreen(&onScreen)) && onScreen;
}

void CCorvexaToolWindow::setCaption(const std::string& caption) {
  if (frame_) frame_->SetProperty(VSFPROPID_Caption, CComVariant(caption.c_str()));
}

void CCorvexaToolWindow::setBitmapResource(int id) {
  if (frame_) frame_->SetProperty(VSFPROPID_BitmapResource, CComVariant(id));
}

void CCorvexaToolWindow::release() {
  frameServices_.Release();
  pane_.Release();
  frame_.Release();
}
