// The headless Visual Studio 2005/2008: its shell services, frames and
// package loading.
#include "ide/headless_vs2005.h"

#include <vector>

#include "platform/com_error.h"
#include "platform/registry.h"

using State = CHeadlessVs2005::SState;

namespace {

constexpr char kFrameClass[] = "PlotraVsToolFrame";
constexpr int kFrameWidth = 400;
constexpr int kFrameHeight = 300;
constexpr DWORD kModuleNotFound = 126;  // ERROR_MOD_NOT_FOUND
// Counted in WCHARs, not bytes: queryCommand multiplies it by sizeof(WCHAR) for its storage but
// passes it as it is in cwBuf.
constexpr ULONG kCommandTextSize = 256;

// A frame keeps its pane's window filling it, and only hides when the user
// closes it from its caption: the IDE keeps a tool window of one instance,
// its pane and the pane's window until the frame is closed for good.
LRESULT frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    // The user data is zero until makePane stores the pane's window there, so sizes that arrive
    // while the frame is being created, or before it first shows, move nothing. IsWindow covers a
    // pane that has destroyed its window itself, since the stored handle is not reset.
    auto pane = reinterpret_cast<HWND>(GetWindowLongPtr(window, GWLP_USERDATA));
    if (pane != nullptr && IsWindow(pane)) MoveWindow(pane, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    return 0;
  }
  // DefWindowProc would answer WM_CLOSE by destroying the window, so the message must not reach
  // it. CVsFrameObj::close() calls DestroyWindow directly and does not pass through here.
  if (message == WM_CLOSE) {
    ShowWindow(window, SW_HIDE);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// Each frame's constructor calls this; the local static makes the registration run once per
// process, as registering the same class name again would fail.
void registerFrameClass() {
  static const bool registered = [] {
    WNDCLASS frame{};
    frame.lpfnWndProc = &frameProcedure;
    frame.lpszClassName = kFrameClass;
    return RegisterClass(&frame) != 0;
  }();
  (void)registered;
}

// A string value of a key under HKEY_LOCAL_MACHINE; empty when missing.
std::string machineValue(const std::string& key, const char* name) {
  HKEY handle = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return std::string();
  std::vector<char> buffer(4096, 0);
  // One byte less than the buffer, so the last zero is never overwritten and a value stored
  // without its terminator still ends. A value of 4095 bytes fits; a longer one makes the query
  // fail and reads as empty.
  DWORD size = static_cast<DWORD>(buffer.size() - 1);
  DWORD type = 0;
  const LONG status = RegQueryValueEx(handle, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
  RegCloseKey(handle);
  // Only REG_SZ counts: a value of another type, REG_EXPAND_SZ included, reads as missing.
  return status == ERROR_SUCCESS && type == REG_SZ ? std::string(buffer.data()) : std::string();
}

}  // namespace

class CVsSiteObj;
class CVsShellObj;
class CVsUIShellObj;
class CVsFrameObj;

// What the shell objects share. The IDE owns it and it owns them; they point back with plain State
// pointers that hold no reference, so their methods may use it only while the IDE lives.
struct CHeadlessVs2005::SState {
  CHeadlessVs2005* ide = nullptr;
  CComPtr<CVsSiteObj> site;
  CComPtr<CVsShellObj> shell;
  CComPtr<CVsUIShellObj> uiShell;
  std::vector<CComPtr<CVsFrameObj>> frames;

  // The member fails (true) with *result, or answers no object (true with
  // S_OK).
  bool injected(const std::string& member, HRESULT* result) const { return ide->failures_.injected(member, result); }
  void record(const std::string& call) { ide->shellCalls_.push_back(call); }
  HWND mainWindow() const { return ide->mainWindow(); }
  IUnknown* dte() const { return ide->automation_.dte().p; }
  // The package's key under HKEY_LOCAL_MACHINE: a root R and a package {G} give R\Packages\{G}.
  // loadPackage reads its InprocServer32 value and LoadUILibrary its SatelliteDll subkey.
  std::string packageKey(REFGUID package) const {
    return ide->root_ + "\\Packages\\" + platform::guidToString(package);
  }
  IServiceProvider* services() const;
};

// ---------------------------------------------------------------- services

class CVsSiteObj : public CComObjectImpl<CVsSiteObj, IServiceProvider> {
 public:
  explicit CVsSiteObj(State* ide) : ide_(ide) {}

  STDMETHODIMP QueryService(REFGUID service, REFIID iid, void** object) override;

 private:
  State* ide_;
};

// Defined here because turning the site into an IServiceProvider pointer needs the complete
// CVsSiteObj. The pointer carries no reference of its own; GetProperty adds one before giving it
// out.
IServiceProvider* State::services() const { return site; }

class CVsShellObj : public CComObjectImpl<CVsShellObj, IVsShell> {
 public:
  explicit CVsShellObj(State* ide) : ide_(ide) {}

  STDMETHODIMP LoadUILibrary(REFGUID package, DWORD, HINSTANCE* module) override {
    if (module == nullptr) return E_POINTER;
    *module = nullptr;
    // Recorded before an injected failure is looked up, so a call that is made to fail still shows
    // in the log.
    ide_->record("LoadUILibrary");
    HRESULT failure = S_OK;
    if (ide_->injected("LoadUILibrary", &failure)) return failure;
    const std::string key = ide_->packageKey(package) + "\\SatelliteDll";
    // Path and DllName are joined with nothing between them, so Path has to end in a backslash:
    // "C:\App\1033\" and "AppUI.dll" give "C:\App\1033\AppUI.dll". Without a Path the bare name
    // goes through the loader's search order.
    const std::string folder = machineValue(key, "Path");
    const std::string name = machineValue(key, "DllName");
    if (name.empty()) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    // The satellite stays loaded for as long as the IDE runs: its resources
    // are read from where it was loaded.
    *module = LoadLibrary((folder + name).c_str());
    // Whatever the reason the load failed, the caller gets the same code, 0x8007007E.
    return *module != nullptr ? S_OK : HRESULT_FROM_WIN32(kModuleNotFound);
  }

 private:
  State* ide_;
};

// ---------------------------------------------------------------- frames

class CVsFrameObj : public CComObjectImpl<CVsFrameObj, IVsWindowFrame> {
 public:
  CVsFrameObj(State* ide, CHeadlessVs2005::SFrameState state, IVsWindowPane* pane)
      : ide_(ide), state_(std::move(state)), pane_(pane) {
    // The class must exist before CreateWindowEx names it. The window is created without
    // WS_VISIBLE and the pane is not touched yet: both wait for Show or ShowNoActivate.
    registerFrameClass();
    state_.caption = state_.createCaption;
    state_.frame = CreateWindowEx(0, kFrameClass, state_.caption.c_str(), WS_CHILD | WS_CLIPCHILDREN, 0, 0, kFrameWidth,
                                  kFrameHeight, ide_->mainWindow(), nullptr, nullptr, nullptr);
  }
  // Does nothing when the frame was closed before, so a frame that a client releases after the IDE
  // is gone no longer reaches ide_.
  ~CVsFrameObj() override { close(); }

  STDMETHODIMP Show() override {
    if (state_.closed) return E_UNEXPECTED;
    // The pane's window has to exist before the frame is shown and the focus is set; on later
    // calls makePane returns at once.
    makePane();
    ShowWindow(state_.frame, SW_SHOW);
    if (state_.pane != nullptr) SetFocus(state_.pane);
    return S_OK;
  }
  STDMETHODIMP Hide() override {
    if (state_.closed) return E_UNEXPECTED;
    ShowWindow(state_.frame, SW_HIDE);
    return S_OK;
  }
  // IsWindowVisible also looks at the parents, so a shown frame still answers S_FALSE while the
  // main window is hidden. S_FALSE is a success code: callers must compare with S_OK, not use
  // SUCCEEDED.
  STDMETHODIMP IsVisible() override { return !state_.closed && IsWindowVisible(state_.frame) ? S_OK : S_FALSE; }
  STDMETHODIMP ShowNoActivate() override {
    if (state_.closed) return E_UNEXPECTED;
    makePane();
    ShowWindow(state_.frame, SW_SHOWNA);
    return S_OK;
  }
  STDMETHODIMP CloseFrame(DWORD) override {
    close();
    return S_OK;
  }
  STDMETHODIMP GetProperty(int property, VARIANT* value) override {
    if (value == nullptr) return E_POINTER;
    // VariantInit only marks the variant empty and frees nothing, so whatever it held before stays
    // the caller's to clear.
    VariantInit(value);
    switch (property) {
      case VSFPROPID_SPFrame:
        value->vt = VT_UNKNOWN;
        value->punkVal = ide_->services();
        // The caller's VariantClear releases this reference; without it the site would lose one
        // that its owner still counts on.
        value->punkVal->AddRef();
        return S_OK;
      case VSFPROPID_Caption:
        value->vt = VT_BSTR;
        value->bstrVal = CComBSTR(state_.caption).Detach();
        return S_OK;
      case VSFPROPID_BitmapResource:
        value->vt = VT_I4;
        value->lVal = state_.bitmapResource;
        return S_OK;
      default:
        return E_INVALIDARG;
    }
  }
  STDMETHODIMP SetProperty(int property, VARIANT value) override {
    switch (property) {
      case VSFPROPID_Caption: {
        CComVariant text;
        // Other types are converted, so a VT_I4 of 7 becomes the caption "7". When the conversion
        // fails the old caption stays. A closed frame still takes a new caption, but only in its
        // state.
        if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
        state_.caption = platform::narrow(text.bstrVal);
        if (!state_.closed) SetWindowText(state_.frame, state_.caption.c_str());
        return S_OK;
      }
      case VSFPROPID_BitmapResource: {
        CComVariant number;
        if (FAILED(VariantChangeType(&number, &value, 0, VT_I4))) return DISP_E_TYPEMISMATCH;
        state_.bitmapResource = number.lVal;
        return S_OK;
      }
      default:
        return E_INVALIDARG;
    }
  }
  STDMETHODIMP IsOnScreen(BOOL* onScreen) override {
    if (onScreen == nullptr) return E_POINTER;
    *onScreen = !state_.closed && IsWindowVisible(state_.frame);
    return S_OK;
  }

  // A snapshot: onScreen is worked out at the time of the call, and the copy does not follow later
  // changes.
  CHeadlessVs2005::SFrameState state() const {
    CHeadlessVs2005::SFrameState now = state_;
    now.onScreen = !state_.closed && IsWindowVisible(state_.frame);
    return now;
  }
  void resize(int width, int height) {
    // Moving the frame sends it WM_SIZE, through which frameProcedure fits the pane's window to
    // the new size.
    if (!state_.closed) MoveWindow(state_.frame, 0, 0, width, height, TRUE);
  }
  void close() {
    if (state_.closed) return;
    // Set before the pane is called, so a pane that closes its frame from ClosePane or SetSite
    // comes back here and returns at once.
    state_.closed = true;
    // ClosePane goes only to a pane that makePane has reached, while the site is taken back from
    // every pane. The frame's window is destroyed last, so the pane can still clean up its own
    // child window.
    if (paneMade_ && pane_) pane_->ClosePane();
    if (pane_) pane_->SetSite(nullptr);
    pane_.Release();
    if (state_.frame != nullptr && IsWindow(state_.frame)) DestroyWindow(state_.frame);
    state_.pane = nullptr;
  }

 private:
  // The pane is sited and makes its window when the frame first shows.
  void makePane() {
    if (paneMade_ || !pane_) return;
    // Set before the pane is called, so a nested Show does not make a second window. It also means
    // that a pane whose CreatePaneWindow fails is not asked again.
    paneMade_ = true;
    // The site comes first, so the pane can query services while it creates its window.
    pane_->SetSite(ide_->services());
    RECT client{};
    GetClientRect(state_.frame, &client);
    HWND window = nullptr;
    if (SUCCEEDED(pane_->CreatePaneWindow(state_.frame, 0, 0, client.right, client.bottom, &window)) &&
        window != nullptr) {
      state_.pane = window;
      // From here on frameProcedure finds the pane's window and resizes it with the frame.
      SetWindowLongPtr(state_.frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
  }

  State* ide_;
  CHeadlessVs2005::SFrameState state_;
  CComPtr<IVsWindowPane> pane_;
  bool paneMade_ = false;
};

class CVsUIShellObj : public CComObjectImpl<CVsUIShellObj, IVsUIShell> {
 public:
  explicit CVsUIShellObj(State* ide) : ide_(ide) {}

  STDMETHODIMP CreateToolWindow(DWORD flags, DWORD toolWindowId, IUnknown* pane, REFCLSID, REFGUID persistenceSlot,
                                REFGUID, IServiceProvider*, LPCOLESTR caption, int*, IVsWindowFrame** frame) override {
    if (frame == nullptr) return E_POINTER;
    *frame = nullptr;
    const std::string title = platform::narrow(caption);
    ide_->record("CreateToolWindow " + title);
    HRESULT failure = S_OK;
    if (ide_->injected("CreateToolWindow", &failure)) return failure;
    // A null pane and an object without IVsWindowPane both end as E_NOINTERFACE, before a frame is
    // made.
    CComQIPtr<IVsWindowPane> windowPane(pane);
    if (!windowPane) return E_NOINTERFACE;
    CHeadlessVs2005::SFrameState state;
    state.flags = flags;
    state.toolWindowId = toolWindowId;
    state.persistenceSlot = persistenceSlot;
    state.createCaption = title;
    CComPtr<CVsFrameObj> made;
    // Attach takes over the reference createObject returns. The list adds its own and the caller
    // gets the one from AddRef, so the frame outlives this local pointer.
    made.Attach(CVsFrameObj::createObject(ide_, state, windowPane));
    // Frames stay in the list after they are closed, until the IDE is destroyed, so the indexes
    // the tool window methods take do not shift.
    ide_->frames.push_back(made);
    *frame = made;
    made->AddRef();
    return S_OK;
  }
  STDMETHODIMP GetDialogOwnerHwnd(HWND* owner) override {
    if (owner == nullptr) return E_POINTER;
    *owner = ide_->mainWindow();
    return S_OK;
  }

 private:
  State* ide_;
};

STDMETHODIMP CVsSiteObj::QueryService(REFGUID service, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  // The name serves both as the log entry and as the key for injected failures. A service outside
  // these three is refused without being logged.
  const char* name = service == SID_SVsShell     ? "SVsShell"
                     : service == SID_SVsUIShell ? "SVsUIShell"
                     : service == SID_SDTE       ? "SDTE"
                                                 : nullptr;
  if (name == nullptr) return E_NOINTERFACE;
  ide_->record(std::string("QueryService ") + name);
  HRESULT failure = S_OK;
  if (ide_->injected(name, &failure)) return failure;
  IUnknown* provider = service == SID_SVsShell     ? static_cast<IUnknown*>(static_cast<IVsShell*>(ide_->shell.p))
                       : service == SID_SVsUIShell ? static_cast<IUnknown*>(static_cast<IVsUIShell*>(ide_->uiShell.p))
                                                   : ide_->dte();
  // QueryInterface checks the interface asked for and adds the caller's reference. An IDE without
  // an automation object answers E_NOINTERFACE for SDTE.
  return provider != nullptr ? provider->QueryInterface(iid, object) : E_NOINTERFACE;
}

// ---------------------------------------------------------------- the IDE

CHeadlessVs2005::CHeadlessVs2005(std::string registryRoot)
    : root_(std::move(registryRoot)), state_(std::make_unique<SState>()) {
  SState& s = *state_;
  // Set before the shell objects are made, since each of them reaches the IDE through this
  // pointer.
  s.ide = this;
  s.site.Attach(CVsSiteObj::createObject(&s));
  s.shell.Attach(CVsShellObj::createObject(&s));
  s.uiShell.Attach(CVsUIShellObj::createObject(&s));
  SetActiveWindow(mainWindow());
}

CHeadlessVs2005::~CHeadlessVs2005() {
  // The package goes first, while its site and the shell still answer. The frames are closed next,
  // for those made without a package, and the state goes last because closing uses it.
  if (package_) closePackage();
  for (auto& frame : state_->frames) frame->close();
  state_->frames.clear();
  state_.reset();
}

// Loads the package without COM's own activation: the module path comes from the IDE's registry
// root, the factory from the module's DllGetClassObject, and sitePackage takes the object over.
// Each step that fails has its own result.
HRESULT CHeadlessVs2005::loadPackage(REFCLSID package) {
  if (package_) return E_UNEXPECTED;
  const std::string modulePath = machineValue(state_->packageKey(package), "InprocServer32");
  if (modulePath.empty()) return REGDB_E_CLASSNOTREG;
  // The package's module stays loaded for as long as the IDE runs.
  HMODULE module = LoadLibrary(modulePath.c_str());
  if (module == nullptr) return CO_E_DLLNOTFOUND;
  auto getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
  if (getClassObject == nullptr) return CO_E_ERRORINDLL;
  CComPtr<IClassFactory> factory;
  HRESULT result = getClassObject(package, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(result)) return result;
  CComPtr<IVsPackage> made;
  result = factory->CreateInstance(nullptr, uuidof<IVsPackage>(), reinterpret_cast<void**>(&made));
  if (FAILED(result)) return result;
  return sitePackage(package, made);
}

HRESULT CHeadlessVs2005::sitePackage(REFCLSID package, IVsPackage* object) {
  if (package_) return E_UNEXPECTED;
  if (object == nullptr) return E_POINTER;
  // Kept before SetSite is called, so the package already counts as loaded if its siting calls
  // back into the IDE, and a nested load is refused.
  package_ = object;
  packageId_ = package;
  siteError_.clear();
  // Drops an error description left on the thread by an earlier call, so siteError_ can only
  // describe this SetSite.
  SetErrorInfo(0, nullptr);
  const HRESULT result = object->SetSite(state_->site);
  // A package that refuses its site is not kept.
  if (FAILED(result)) {
    siteError_ = platform::takeErrorDescription();
    package_.Release();
  }
  return result;
}

HRESULT CHeadlessVs2005::restoreToolWindow(REFGUID persistenceSlot) {
  if (!package_) return E_UNEXPECTED;
  // No frame is made here: one appears in toolWindows() only if the package calls CreateToolWindow
  // in turn.
  return package_->CreateTool(persistenceSlot);
}

HRESULT CHeadlessVs2005::closePackage() {
  if (!package_) return S_FALSE;
  BOOL canClose = TRUE;
  // The answer only decides the result: the package is closed even when it says no, and S_FALSE
  // then tells the caller. S_FALSE also stands for no package at all.
  const HRESULT answer = package_->QueryClose(&canClose);
  // Before the package's Close, so the panes are closed while their package is still working.
  for (auto& frame : state_->frames) frame->close();
  package_->Close();
  package_.Release();
  return SUCCEEDED(answer) && canClose ? S_OK : S_FALSE;
}

CHeadlessVs2005::SCommandState CHeadlessVs2005::queryCommand(REFGUID group, ULONG id) {
  SCommandState state;
  CComQIPtr<IOleCommandTarget> target(package_);
  if (!target) {
    state.result = E_NOINTERFACE;
    return state;
  }
  // OLECMDTEXT ends in a one-character array that the text runs past, so the room for the text is
  // allocated behind the structure. The zero fill leaves cwActual at 0 if the target writes no
  // text.
  std::vector<unsigned char> storage(sizeof(OLECMDTEXT) + kCommandTextSize * sizeof(WCHAR), 0);
  auto* text = reinterpret_cast<OLECMDTEXT*>(storage.data());
  text->cmdtextf = OLECMDTEXTF_NAME;
  text->cwBuf = kCommandTextSize;
  OLECMD command{id, 0};
  // The result may be a failure and the fields are still read: flags stays 0 unless the target set
  // it.
  state.result = target->QueryStatus(&group, 1, &command, text);
  state.flags = command.cmdf;
  if (text->cwActual > 0) state.text = platform::narrow(text->rgwz);
  return state;
}

// The command's status is not asked first, so whether a disabled command runs is up to the
// package.
HRESULT CHeadlessVs2005::executeCommand(REFGUID group, ULONG id) {
  CComQIPtr<IOleCommandTarget> target(package_);
  if (!target) return E_NOINTERFACE;
  return target->Exec(&group, id, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
}

// Frames come in the order they were created, closed ones included, so a position here is the
// index closeToolWindow and destroyToolWindow take.
std::vector<CHeadlessVs2005::SFrameState> CHeadlessVs2005::toolWindows() const {
  std::vector<SFrameState> frames;
  for (const auto& frame : state_->frames) frames.push_back(frame->state());
  return frames;
}

void CHeadlessVs2005::resizeToolWindows(int width, int height) {
  for (auto& frame : state_->frames) frame->resize(width, height);
}

void CHeadlessVs2005::closeToolWindow(size_t index) {
  // Acts as the user's click on the caption's close button: the frame hides and keeps its pane,
  // and Show brings it back. SendMessage returns only after that is done. An index past the end
  // does nothing.
  if (index < state_->frames.size()) SendMessage(state_->frames[index]->state().frame, WM_CLOSE, 0, 0);
}

void CHeadlessVs2005::destroyToolWindow(size_t index) {
  // Closes for good: the pane is released and a later Show answers E_UNEXPECTED, though the frame
  // keeps its place in the list.
  if (index < state_->frames.size()) state_->frames[index]->close();
}
