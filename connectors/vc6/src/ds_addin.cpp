#include "vc6/ds_addin.h"

#include <cstring>

#include "platform/afx/wnd.h"
#include "platform/product.h"
#include "platform/registrar.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "platform/threads.h"
#include "vc6/addin_tool_window.h"
#include "vc6/commands.h"
#include "vc6/vc6_ids.h"
#include "vc6/vc6_resources.h"

namespace {

// The commands in the order they are registered: name, the string that
// follows the name, the method that runs it, its glyph in the toolbar
// bitmaps. "CorvexaShoePlotra" is the command's name as users have it.
struct SCommandRow {
  const char* name;
  int stringId;
  const char* method;
  long button;
};
const SCommandRow kCommandTable[] = {
    {"CorvexaStart", 4, "QVCommandStart", 0},
    {"CorvexaPause", 5, "QVCommandPause", 1},
    {"CorvexaStop", 6, "QVCommandStop", 2},
    {"CorvexaRollAll", 7, "QVCommandRollAll", 3},
    {"CorvexaUnrollAll", 8, "QVCommandUnrollAll", 4},
    {"CorvexaShowAll", 9, "QVCommandShowAll", 5},
    {"CorvexaShowNamespace", 10, "QVCommandNamespace", 6},
    {"CorvexaShowClassStruct", 11, "QVCommandClassStruct", 7},
    {"CorvexaShowClass", 12, "QVCommandClass", 8},
    {"CorvexaShowStruct", 13, "QVCommandStruct", 9},
    {"CorvexaShowUnion", 14, "QVCommandUnion", 10},
    {"CorvexaShowVariable", 15, "QVCommandVariable", 11},
    {"CorvexaShowFunction", 16, "QVCommandFunction", 12},
    {"CorvexaShoePlotra", 19, "QVCommandShowPlotra", 13},
    {"CorvexaOptions", 17, "QVCommandOptions", 14},
    {"CorvexaAlwaysTop", 18, "QVCommandAlwaysTop", 15},
};

constexpr char kToolbarPrefix[] = "Toolbar";

// The add-in whose first-run registration waits for the message loop.
CDSAddIn*& pendingAddIn() {
  static CDSAddIn* addIn = nullptr;
  return addIn;
}

// While the first-run registration runs, the IDE's new toolbar is caught as
// it is made and takes the product's name. The hook watches this thread
// only, and renames through the creation record rather than writing into
// the creator's text.
HHOOK& renameHook() {
  static HHOOK hook = nullptr;
  return hook;
}

LRESULT renameToolbarHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    auto* creation = reinterpret_cast<CBT_CREATEWND*>(lParam);
    LPCSTR name = creation->lpcs->lpszName;
    if (name != nullptr && std::strncmp(name, kToolbarPrefix, std::strlen(kToolbarPrefix)) == 0 &&
        std::strlen(kProductName) <= std::strlen(name))
      creation->lpcs->lpszName = kProductName;
  }
  return CallNextHookEx(renameHook(), code, wParam, lParam);
}

// A window that exists only to be closed by the IDE's message loop: its
// close runs the pending registration. It deletes itself when it is gone.
class CAddInHelperWindow : public CWnd {
 public:
  static CAddInHelperWindow*& pending() {
    static CAddInHelperWindow* window = nullptr;
    return window;
  }

  bool create() {
    // A child of the desktop with no class of its own.
    CWnd desktop;
    desktop.m_hWnd = GetDesktopWindow();
    const BOOL made = CreateEx(0, nullptr, "", WS_CHILD, RECT{0, 0, 1, 1}, &desktop, 0);
    desktop.m_hWnd = nullptr;
    return made != FALSE;
  }

  void OnClose() override {
    if (CDSAddIn* addIn = pendingAddIn()) {
      pendingAddIn() = nullptr;
      addIn->registerCommandsNamingToolbar();
    }
    Default();  // destroys the window
  }
  void PostNcDestroy() override {
    if (pending() == this) pending() = nullptr;
    delete this;
  }
};

}  // namespace

CDSAddIn::CDSAddIn(IConnectorEngine* engine) : engine_(*engine) {}

CDSAddIn::~CDSAddIn() { release(); }

STDMETHODIMP CDSAddIn::OnConnection(IApplication* application, VARIANT_BOOL firstTime, long cookie,
                                    VARIANT_BOOL* connected) {
  if (connected != nullptr) *connected = VARIANT_FALSE;
  CComQIPtr<IApplication> ide(application);
  if (!ide) return S_OK;  // declined; nothing made
  application_ = ide;
  cookie_ = cookie;
  commands_.Attach(CCommands::createObject(engine_));
  commands_->connectEvents(application_);
  application_->SetAddInInfo(static_cast<long>(reinterpret_cast<intptr_t>(plotraThisModule())), commands_,
                             vc6::kSmallToolbarBitmap, vc6::kLargeToolbarBitmap, cookie_);
  CComPtr<IDispatch> documents;
  if (SUCCEEDED(application_->get_Documents(&documents)) && documents)
    documents->QueryInterface(uuidof<IDocuments>(), reinterpret_cast<void**>(&documents_));

  // The diagram window where it was left, shown or hidden as it was.
  window_ = std::make_unique<CAddInToolWindow>(engine_);
  if (window_->create()) {
    const int left = engine_.getCorvexaWindowPositionLeft();
    const int top = engine_.getCorvexaWindowPositionTop();
    const int right = engine_.getCorvexaWindowPositionRight();
    const int bottom = engine_.getCorvexaWindowPositionBottom();
    MoveWindow(window_->handle(), left, top, right - left, bottom - top, FALSE);
    ShowWindow(window_->handle(), engine_.isShowCorvexaWindow() ? SW_SHOWNORMAL : SW_HIDE);
  }
  window_->setIde(application_, documents_);
  CAddInToolWindow::setCurrent(window_.get());
  engine_.studioStart();
  if (connected != nullptr) *connected = VARIANT_TRUE;

  if (engine_.isFirstRunVisualC()) {
    // The first run registers once the IDE's message loop delivers the
    // helper's close, after this call has returned.
    engine_.setisFirstRunVisualC(false);
    pendingAddIn() = this;
    auto* helper = new CAddInHelperWindow;
    if (helper->create()) {
      CAddInHelperWindow::pending() = helper;
      helper->PostMessage(WM_CLOSE);
    } else {
      delete helper;
      pendingAddIn() = nullptr;
      registerCommands(VARIANT_TRUE);
    }
  } else {
    registerCommands(firstTime);
  }
  return S_OK;
}

bool CDSAddIn::registerCommands(VARIANT_BOOL firstTime) {
  for (const SCommandRow& row : kCommandTable)
    if (!addOneCommand(row.name, row.stringId, row.method, row.button, firstTime)) return false;
  return true;
}

bool CDSAddIn::registerCommandsNamingToolbar() {
  renameHook() = SetWindowsHookEx(WH_CBT, &renameToolbarHook, plotraThisModule(), GetCurrentThreadId());
  const bool registered = registerCommands(VARIANT_TRUE);
  if (renameHook() != nullptr) UnhookWindowsHookEx(renameHook());
  renameHook() = nullptr;
  return registered;
}

bool CDSAddIn::addOneCommand(const char* name, int stringId, const char* method, long button, VARIANT_BOOL firstTime) {
  if (!application_) return false;
  const std::string text = std::string(name) + vc6::resourceString(stringId);
  VARIANT_BOOL added = VARIANT_FALSE;
  if (FAILED(application_->AddCommand(CComBSTR(text), CComBSTR(method), button, cookie_, &added))) return false;
  if (added != VARIANT_FALSE && firstTime != VARIANT_FALSE) {
    if (FAILED(application_->AddCommandBarButton(dsGlyph, CComBSTR(name), cookie_))) return false;
  }
  return true;
}

STDMETHODIMP CDSAddIn::OnDisconnection(VARIANT_BOOL) {
  engine_.studioClose();
  if (window_ && window_->handle() != nullptr) {
    // The place it has when shown normally: a minimised window keeps it.
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    RECT place{};
    if (GetWindowPlacement(window_->handle(), &placement))
      place = placement.rcNormalPosition;
    else
      GetWindowRect(window_->handle(), &place);
    engine_.setCorvexaWindowPosition(place.top, place.bottom, place.left, place.right);
    engine_.setShowCorvexaWindow(IsWindowVisible(window_->handle()) != FALSE);
  }
  release();
  return S_OK;
}

void CDSAddIn::release() {
  // A first-run registration that has not run yet no longer will.
  if (pendingAddIn() == this) {
    pendingAddIn() = nullptr;
    if (CAddInHelperWindow* helper = CAddInHelperWindow::pending()) helper->DestroyWindow();
  }
  if (window_) {
    if (CAddInToolWindow::current() == window_.get()) CAddInToolWindow::setCurrent(nullptr);
    window_->destroy();
    window_.reset();
  }
  if (commands_) {
    commands_->disconnectEvents();
    commands_.Release();
  }
  documents_.Release();
  application_.Release();
}

// ---------------------------------------------------------------- registration

namespace {

// The class with its ProgID and version-independent ProgID, as the class
// library registers a class.
const char kClassScript[] = R"(
HKCR
{
  CorvexaVC6.DSAddIn.1 = s '%DESCRIPTION%'
  {
    CLSID = s '%CLSID%'
  }
  'CORVEXAVC6 Developer Studio Add-in' = s '%DESCRIPTION%'
  {
    CLSID = s '%CLSID%'
    CurVer = s 'CorvexaVC6.DSAddIn.1'
  }
  NoRemove CLSID
  {
    ForceRemove '%CLSID%' = s '%DESCRIPTION%'
    {
      ProgID = s 'CorvexaVC6.DSAddIn.1'
      VersionIndependentProgID = s 'CORVEXAVC6 Developer Studio Add-in'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'both'
      }
    }
  }
}
)";

platform::STypeLibInfo typeLibrary() {
  return platform::STypeLibInfo{kLibidCorvexaVC6, 1, 0, "Corvexa for Visual C++ 5 and 6 add-in", {{uuidof<ICommands>(), "ICommands"}}};
}

}  // namespace

HRESULT updateCorvexaVC6Registry(bool registering, const std::string& modulePath) {
  CRegistrar registrar;
  registrar.addReplacement("MODULE", modulePath);
  registrar.addReplacement("CLSID", platform::guidToString(kClsidDSAddIn));
  registrar.addReplacement("DESCRIPTION", vc6::resourceString(vc6::kClassDescriptionString));
  if (!registering) {
    // The class goes whole (its Description with it), and the type library
    // that named this module.
    const HRESULT libraryResult = platform::unregisterTypeLib(typeLibrary());
    const HRESULT classResult = registrar.unregisterScript(kClassScript);
    return FAILED(classResult) ? classResult : libraryResult;
  }
  HRESULT result = registrar.registerScript(kClassScript);
  if (SUCCEEDED(result)) result = platform::registerTypeLib(typeLibrary(), modulePath);
  if (FAILED(result)) return result;
  // The description the IDE lists for the add-in.
  HKEY classKey = nullptr;
  LONG status = RegOpenKeyEx(HKEY_CLASSES_ROOT, ("CLSID\\" + platform::guidToString(kClsidDSAddIn)).c_str(), 0,
                             KEY_ALL_ACCESS, &classKey);
  if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
  HKEY description = nullptr;
  status = RegCreateKeyEx(classKey, "Description", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &description, nullptr);
  if (status == ERROR_SUCCESS) {
    const std::string text = vc6::resourceString(vc6::kAddInDescriptionString);
    status = RegSetValueEx(description, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1));
    RegCloseKey(description);
  }
  RegCloseKey(classKey);
  return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status);
}
