// The headless Developer Studio: its add-in object model and the host's side
// of it.
#include "ide/headless_devstudio.h"

#include <algorithm>
#include <map>

#include "headless_objects.h"
#include "ide/failure_table.h"
#include "platform/com_dispatch.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/window.h"

using State = CHeadlessDevStudio::SState;
using SCommand = CHeadlessDevStudio::SCommand;
using SToolbar = CHeadlessDevStudio::SToolbar;

using headless_ide::answerObject;
using headless_ide::answerText;
using headless_ide::CNoDispatch;

namespace {

// An omitted optional argument reaches a COM method as VT_ERROR, so that and VT_EMPTY take the
// fallback, as does a value that will not convert to a long. Anything else goes through
// VariantChangeType, so callers may pass a short, a boolean or a numeric string.
long variantNumber(const VARIANT& v, long fallback) {
  if (v.vt == VT_ERROR || v.vt == VT_EMPTY) return fallback;
  CComVariant number;
  if (VariantChangeType(&number, &v, 0, VT_I4) != S_OK) return fallback;
  return number.lVal;
}

constexpr char kMainClass[] = "PlotraDevStudioMain";
constexpr char kToolbarClass[] = "PlotraDevStudioToolbar";

// The function-local static registers both window classes once per process, however many IDE
// objects are made. The constructor and the first toolbar both call this before CreateWindowEx,
// which fails for an unregistered class.
void registerClasses() {
  static const bool registered =
      headless_ide::registerWindowClasses({{kMainClass, &DefWindowProc}, {kToolbarClass, &DefWindowProc}});
  (void)registered;
}

}  // namespace

// Declared ahead because the state holds pointers to these objects while their methods need the
// complete state.
class CDsDocumentObj;
class CDsWindowObj;
class CDsProjectObj;
class CDsApplicationObj;
class CDsDebuggerObj;

// The windows: one per document.
struct CHeadlessDevStudio::SState : headless_ide::TOpenDocuments<CDsDocumentObj, CDsWindowObj> {
  std::string version;
  CComPtr<CDsApplicationObj> application;
  CComPtr<CDsDebuggerObj> debugger;
  // Affects only what get_Debugger answers. The debugger object stays, so its subscribers are
  // still counted and still receive hitBreakpoint.
  bool debuggerPresent = true;
  // Empty means that no workspace is open; closeWorkspace and openWorkspace decide by it whether
  // there is something to close.
  std::string workspacePath;
  std::vector<CComPtr<CDsProjectObj>> projects;
  // An index into projects, or -1 when no project is active.
  int activeProject = -1;
  // Closing a workspace leaves this name in place, but get_ActiveConfiguration answers it only
  // while a project is active.
  std::string activeConfiguration;

  // One connected add-in. The cookie ties it to the commands and toolbars it registers, while info
  // and commands stay empty until the add-in calls SetAddInInfo.
  struct SAddIn {
    std::string progId;
    CComPtr<IDSAddIn> addIn;
    long cookie = 0;
    std::optional<SAddInInfo> info;
    CComPtr<IDispatch> commands;
  };
  std::vector<SAddIn> addIns;
  // Only ever counts up from 1, so 0 can mean "not connected" in cookieOf, and a cookie is not
  // given out again after its add-in leaves or declines.
  long nextCookie = 1;
  std::vector<SCommand> commands;
  std::vector<SToolbar> toolbars;
  std::vector<std::string> applicationCalls;

  bool injected(const std::string& member, HRESULT* result) const { return failures.injected(member, result); }
  // The result points into the addIns vector and is valid only until an entry is added or removed;
  // callers must not keep it across a call into an add-in.
  SAddIn* addInByCookie(long cookie) {
    for (SAddIn& addIn : addIns)
      if (addIn.cookie == cookie) return &addIn;
    return nullptr;
  }
  // ProgIDs are compared without regard to case, as the registry does with its key names. The
  // pointer has the same short life as that of addInByCookie.
  SAddIn* addInByProgId(const std::string& progId) {
    for (SAddIn& addIn : addIns)
      if (platform::equalsNoCase(addIn.progId, progId)) return &addIn;
    return nullptr;
  }

  void fire(DISPID id, const std::vector<CComVariant>& arguments = {});
  // The common path for the host's openDocument, newDocument and openResource and for the add-in's
  // Documents.Open; they differ in the event fired and in whether the document has text.
  void open(const std::string& path, bool textual, DISPID event);
  void activate(CDsWindowObj* window);
  // The host's document actions: DocumentOpen and WindowActivate for a new
  // document, WindowActivate for one already open (WindowDeactivate for the
  // window that loses the focus); DocumentSave; BeforeDocumentClose, then
  // the last other document becomes active.
  void openDocument(const std::string& path) override;
  void activateDocument(const std::string& path) override;
  void saveDocument(const std::string& path) override;
  void closeDocument(const std::string& path) override;
  void moveCaret(const std::string& path, int line) override;
  std::optional<std::string> activePath() const override;
  size_t subscribedSinkCount() const override;
};

// ---------------------------------------------------------------- editor

// A document: its path and, for the text editor, its text with a caret and
// an anchor (offsets into the text, whose lines end in '\n').
class CDsDocumentObj : public CComObjectImpl<CDsDocumentObj, CNoDispatch<ITextDocument>>,
                       public headless_ide::CEditorText {
 public:
  // The state is a plain pointer that holds no reference, so the document may be used only while
  // the IDE object lives. Only a text document reads its file.
  CDsDocumentObj(State* ide, std::string path, bool textual) : ide_(ide), path_(std::move(path)), textual_(textual) {
    if (textual_) loadFile(path_);
  }

  // A document of another editor is no text document.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!textual_ && iid == uuidof<ITextDocument>()) {
      if (object != nullptr) *object = nullptr;
      return E_NOINTERFACE;
    }
    return CComObjectImpl::QueryInterface(iid, object);
  }
  STDMETHODIMP get_Name(BSTR* name) override { return answerText(platform::fileNamePart(path_), name); }
  STDMETHODIMP get_FullName(BSTR* name) override { return answerText(path_, name); }
  STDMETHODIMP get_Selection(IDispatch** selection) override;

  const std::string& path() const { return path_; }
  bool textual() const { return textual_; }
  State* ide() const { return ide_; }

  // A line before the first counts as the last (the editor scrolls to the
  // end), one past the last as the last.
  void goToLine(long line, bool extend) {
    const int l = line < 1 || line > lineCount() ? lineCount() : static_cast<int>(line);
    caret_ = lineStart(l);
    // Without extend the anchor follows the caret and the selection is empty. With it the anchor
    // stays, so the selection runs from there to the start of the new line.
    if (!extend) anchor_ = caret_;
  }
  // The editor's new line: the indentation of the line before, one tab
  // deeper after an opening brace.
  void newLine() {
    // Only the text between the start of the line and the caret counts, so what stands behind the
    // caret does not change the indentation. With the caret at the end of "\tif (x) {" the
    // indentation is one tab, the brace adds another, and "\n\t\t" is inserted.
    const int line = caretLine();
    const std::string before = text_.substr(lineStart(line), caret_ - lineStart(line));
    // A line with nothing but blanks before the caret has no first other character; all of it is
    // then the indentation.
    std::string indent = before.substr(0, before.find_first_not_of(" \t") == std::string::npos ? before.size()
                                                                                                : before.find_first_not_of(" \t"));
    // Blanks after the brace are skipped, so "{  " deepens the next line just as "{" does.
    const size_t last = before.find_last_not_of(" \t");
    if (last != std::string::npos && before[last] == '{') indent += '\t';
    replaceSelection("\n" + indent);
  }
  // One step is a tab or up to four blanks at the start of each line of the
  // selection.
  void unindent(long steps) {
    // The caret may stand before or after the anchor, so the smaller offset gives the first line
    // and the larger the last.
    const int first = lineOf(std::min(anchor_, caret_));
    const int last = lineOf(std::max(anchor_, caret_));
    // Going from the last line up, a cut leaves the offsets of the lines still to come unchanged.
    // No line break is removed, so first and last stay valid throughout.
    for (int line = last; line >= first; --line) {
      // Each step looks at the line afresh: six blanks with two steps lose four and then two, and
      // a tab followed by two blanks loses the tab and then the blanks.
      for (long step = 0; step < steps; ++step) {
        const size_t start = lineStart(line);
        size_t cut = 0;
        if (start < text_.size() && text_[start] == '\t')
          cut = 1;
        else
          while (cut < 4 && start + cut < text_.size() && text_[start + cut] == ' ') ++cut;
        // A line with no indentation left takes no further steps, which also keeps a large count
        // from looping for nothing.
        if (cut == 0) break;
        text_.erase(start, cut);
        // An offset behind the cut moves back by its length but never before the start of the
        // line. With start 10 and cut 4, a caret at 20 goes to 16 and one at 12 goes to 10.
        if (caret_ > start) caret_ -= std::min(cut, caret_ - start);
        if (anchor_ > start) anchor_ -= std::min(cut, anchor_ - start);
      }
    }
  }

 private:
  State* ide_;
  std::string path_;
  bool textual_;
};

// The caret and the anchor live in the document, not here, so every selection object made for one
// document sees and moves the same selection.
class CDsSelectionObj : public headless_ide::TTextSelectionObj<CDsSelectionObj, ITextSelection, CDsDocumentObj> {
 public:
  using TTextSelectionObj::TTextSelectionObj;
  STDMETHODIMP get_CurrentLine(long* line) override {
    if (line == nullptr) return E_POINTER;
    HRESULT failure = S_OK;
    if (document_->ide()->injected("Selection.CurrentLine", &failure)) return failure;
    *line = document_->caretLine();
    return S_OK;
  }
  STDMETHODIMP GoToLine(long line, VARIANT select) override {
    // An omitted argument means 0, a plain move. The call is logged before it is carried out and
    // with the line as asked for, so GoToLine 99 reads "GoToLine 99,0" even in a document of ten
    // lines.
    const long extend = variantNumber(select, 0);
    log("GoToLine " + std::to_string(line) + "," + std::to_string(extend));
    document_->goToLine(line, extend != 0);
    return S_OK;
  }
  STDMETHODIMP NewLine(VARIANT) override {
    log("NewLine");
    document_->newLine();
    return S_OK;
  }
  STDMETHODIMP Unindent(VARIANT count) override {
    // An omitted count means one step, and the log then reads "Unindent 1".
    const long steps = variantNumber(count, 1);
    log("Unindent " + std::to_string(steps));
    document_->unindent(steps);
    return S_OK;
  }
};

// Each call makes a new selection object, whose first reference goes to the caller. A document
// without text clears the result and answers E_NOINTERFACE.
STDMETHODIMP CDsDocumentObj::get_Selection(IDispatch** selection) {
  if (selection == nullptr) return E_POINTER;
  *selection = nullptr;
  if (!textual_) return E_NOINTERFACE;
  *selection = CDsSelectionObj::createObject(this);
  return S_OK;
}

// The window keeps its document alive through a counted pointer, while the document holds nothing
// of its window, so the two form no reference cycle.
class CDsWindowObj : public CComObjectImpl<CDsWindowObj, CNoDispatch<IGenericWindow>> {
 public:
  explicit CDsWindowObj(CDsDocumentObj* document) : document_(document) {}
  STDMETHODIMP get_Caption(BSTR* caption) override { return answerText(platform::fileNamePart(document_->path()), caption); }
  STDMETHODIMP get_Parent(IDispatch** document) override {
    return answerObject(static_cast<IGenericDocument*>(document_.p), document);
  }
  CDsDocumentObj* document() const { return document_; }

 private:
  CComPtr<CDsDocumentObj> document_;
};

class CDsProjectObj : public CComObjectImpl<CDsProjectObj, CNoDispatch<IGenericProject>> {
 public:
  explicit CDsProjectObj(std::string path) : path_(std::move(path)) {}
  STDMETHODIMP get_Name(BSTR* name) override {
    const std::string file = platform::fileNamePart(path_);
    // Only the last extension goes: "app.dsp" gives "app" and "my.app.dsp" gives "my.app". Without
    // a dot rfind answers npos and the whole name stays.
    return answerText(file.substr(0, file.rfind('.')), name);
  }
  STDMETHODIMP get_FullName(BSTR* name) override { return answerText(path_, name); }

 private:
  std::string path_;
};

using CDsConfigurationObj = headless_ide::TNamedObj<IConfiguration>;

class CDsDocumentsObj : public CComObjectImpl<CDsDocumentsObj, CNoDispatch<IDocuments>> {
 public:
  explicit CDsDocumentsObj(State* ide) : ide_(ide) {}
  // An add-in's own open takes the same path as the host's, so it fires the same events. The
  // result is cleared first, so a refused open leaves no stale pointer with the caller.
  STDMETHODIMP Open(BSTR path, VARIANT, VARIANT, IDispatch** document) override {
    if (document != nullptr) *document = nullptr;
    std::string name;
    if (const HRESULT refused = headless_ide::startDocumentOpen(*ide_, path, name); refused != S_OK) return refused;
    ide_->open(name, true, DISPID_DocumentOpen);
    // The document is looked up by its path because open answers nothing and may have activated
    // one already there instead of making a new one.
    return answerObject(static_cast<IGenericDocument*>(ide_->findDocument(name)), document);
  }

 private:
  State* ide_;
};

// An object whose events come from connection points.
template <class Derived, class I>
class CDsEventSourceImpl : public CComObjectImpl<Derived, CNoDispatch<I>, IConnectionPointContainer> {
 public:
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override { return points_.find(iid, point); }
  CConnectionPoints& points() { return points_; }

 protected:
  CConnectionPoints points_;
};

class CDsDebuggerObj : public CDsEventSourceImpl<CDsDebuggerObj, IDebugger> {
 public:
  // The event interface must be added here, since hitBreakpoint and subscribedSinkCount ask for
  // its connection point without checking that it exists.
  CDsDebuggerObj() { points_.add(this, uuidof<IDebuggerEvents>()); }
};

class CDsApplicationObj : public CDsEventSourceImpl<CDsApplicationObj, IApplication> {
 public:
  explicit CDsApplicationObj(State* ide) : ide_(ide) {
    points_.add(this, uuidof<IApplicationEvents>());
    // createObject hands over an object that already counts one reference, so Attach takes it
    // over; a plain assignment would add a second one that nobody releases.
    documents_.Attach(CDsDocumentsObj::createObject(ide));
  }

  // The failure switch can make the application refuse IApplication.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    HRESULT failure = S_OK;
    // The injected result serves only as a switch here: whatever value the test gave, the caller
    // gets E_NOINTERFACE.
    if (iid == uuidof<IApplication>() && ide_->injected("Application.IApplication", &failure)) {
      if (object != nullptr) *object = nullptr;
      return E_NOINTERFACE;
    }
    return CDsEventSourceImpl::QueryInterface(iid, object);
  }

  STDMETHODIMP get_Documents(IDispatch** out) override {
    return member("Application.Documents", static_cast<IDocuments*>(documents_.p), out);
  }
  STDMETHODIMP get_ActiveDocument(IDispatch** out) override {
    // With every window closed there is no active one, and member is then given a null document.
    IGenericDocument* active = ide_->activeWindow ? static_cast<IGenericDocument*>(ide_->activeWindow->document()) : nullptr;
    return member("Application.ActiveDocument", active, out);
  }
  STDMETHODIMP get_ActiveProject(IDispatch** out) override {
    IGenericProject* project = ide_->activeProject >= 0 && ide_->activeProject < static_cast<int>(ide_->projects.size())
                                   ? static_cast<IGenericProject*>(ide_->projects[static_cast<size_t>(ide_->activeProject)].p)
                                   : nullptr;
    return member("Application.ActiveProject", project, out);
  }
  STDMETHODIMP get_ActiveConfiguration(IDispatch** out) override {
    CComPtr<CDsConfigurationObj> configuration;
    // The configuration object is made for this call alone; the local pointer drops its reference
    // on return.
    if (!ide_->activeConfiguration.empty() && ide_->activeProject >= 0)
      configuration.Attach(CDsConfigurationObj::createObject(ide_->activeConfiguration));
    return member("Application.ActiveConfiguration", static_cast<IConfiguration*>(configuration.p), out);
  }
  STDMETHODIMP get_Debugger(IDispatch** out) override {
    return member("Application.Debugger", ide_->debuggerPresent ? static_cast<IDebugger*>(ide_->debugger.p) : nullptr, out);
  }
  STDMETHODIMP SetAddInInfo(long instance, IDispatch* commands, long smallBitmap, long largeBitmap, long cookie) override {
    // The call is recorded before its cookie is checked, so a refused call shows in
    // applicationCalls too.
    ide_->applicationCalls.push_back("SetAddInInfo");
    State::SAddIn* addIn = ide_->addInByCookie(cookie);
    if (addIn == nullptr) return E_INVALIDARG;
    addIn->info = SAddInInfoOf(instance, commands != nullptr, smallBitmap, largeBitmap, cookie);
    // The entry holds a reference to the command object until the add-in is unloaded; runCommand
    // needs it to reach the add-in's methods.
    addIn->commands = commands;
    return S_OK;
  }
  STDMETHODIMP AddCommand(BSTR text, BSTR method, long button, long cookie, VARIANT_BOOL* added) override {
    const std::string full = platform::narrow(text);
    // The text is split at its first line feed only: "Start\nMenu\nHelp" gives the name "Start"
    // and the description "Menu\nHelp". Without a line feed the whole text is the name and the
    // description is empty.
    const size_t split = full.find('\n');
    const std::string name = full.substr(0, split);
    ide_->applicationCalls.push_back("AddCommand " + name);
    // Stays false on every way out but the last, so the caller can tell a new command from one
    // that was already there although both answer S_OK.
    if (added != nullptr) *added = VARIANT_FALSE;
    HRESULT failure = S_OK;
    // A failure set for this one command is looked up first and wins over one set for AddCommand
    // in general.
    if (ide_->injected("AddCommand:" + name, &failure) || ide_->injected("AddCommand", &failure)) return failure;
    if (name.empty() || ide_->addInByCookie(cookie) == nullptr) return E_INVALIDARG;
    // Names are unique over all add-ins, not just within one; runCommand and the toolbar buttons
    // rely on this because they find a command by name alone.
    for (const SCommand& known : ide_->commands)
      if (known.name == name) return S_OK;  // there already: not added
    ide_->commands.push_back(
        SCommand{name, split == std::string::npos ? std::string() : full.substr(split + 1), platform::narrow(method), button, cookie});
    if (added != nullptr) *added = VARIANT_TRUE;
    return S_OK;
  }
  STDMETHODIMP AddCommandBarButton(long, BSTR command, long cookie) override {
    const std::string name = platform::narrow(command);
    ide_->applicationCalls.push_back("AddCommandBarButton " + name);
    HRESULT failure = S_OK;
    if (ide_->injected("AddCommandBarButton:" + name, &failure) || ide_->injected("AddCommandBarButton", &failure))
      return failure;
    // A button can only stand for a registered command, so AddCommand must come before this call.
    if (std::none_of(ide_->commands.begin(), ide_->commands.end(), [&](const SCommand& c) { return c.name == name; }))
      return E_INVALIDARG;
    // The cookie identifies the toolbar: all buttons added under one cookie go onto the same one,
    // in the order of the calls.
    SToolbar* toolbar = nullptr;
    for (SToolbar& known : ide_->toolbars)
      if (known.cookie == cookie) toolbar = &known;
    if (toolbar == nullptr) {
      // The IDE makes the add-in's toolbar with its first button.
      registerClasses();
      // Numbered by the toolbars present at this moment, so the first is "Toolbar1". The add-in
      // may give the window another text later, which toolbars() then reads.
      const std::string title = "Toolbar" + std::to_string(ide_->toolbars.size() + 1);
      HWND window = CreateWindowEx(0, kToolbarClass, title.c_str(), WS_CHILD | WS_VISIBLE, 0, 0, 400, 26,
                                   ide_->mainWindow, nullptr, nullptr, nullptr);
      // Nothing has been added to the list yet, so a failed window leaves no toolbar behind and
      // the next button tries again.
      if (window == nullptr) return E_FAIL;
      ide_->toolbars.push_back(SToolbar{window, title, {}, cookie});
      toolbar = &ide_->toolbars.back();
    }
    toolbar->buttons.push_back(name);
    return S_OK;
  }
  STDMETHODIMP EnableModeless(VARIANT_BOOL enable) override {
    ide_->applicationCalls.push_back(std::string("EnableModeless ") + (enable != VARIANT_FALSE ? "true" : "false"));
    return S_OK;
  }

  void fire(DISPID id, const std::vector<CComVariant>& arguments) { points_.point(uuidof<IApplicationEvents>())->fire(id, arguments); }
  size_t sinkCount() { return points_.point(uuidof<IApplicationEvents>())->sinkCount(); }

 private:
  static CHeadlessDevStudio::SAddInInfo SAddInInfoOf(long instance, bool commands, long small, long large, long cookie) {
    CHeadlessDevStudio::SAddInInfo info;
    info.instance = instance;
    info.commandObject = commands;
    info.smallBitmap = small;
    info.largeBitmap = large;
    info.cookie = cookie;
    return info;
  }
  // The common end of the object properties. The result is cleared before the failure table is
  // asked, so an injected S_OK means success with a null object, which is how a test has the
  // application answer nothing.
  template <class T>
  HRESULT member(const char* name, T* object, IDispatch** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    HRESULT failure = S_OK;
    if (ide_->injected(name, &failure)) return failure;
    return answerObject(object, out);
  }

  State* ide_;
  CComPtr<CDsDocumentsObj> documents_;
};

// ---------------------------------------------------------------- state operations

void State::fire(DISPID id, const std::vector<CComVariant>& arguments) { application->fire(id, arguments); }

// An open path is only activated: the event and the textual flag passed in then have no effect,
// and no second document is made.
void State::open(const std::string& path, bool textual, DISPID event) {
  if (CDsDocumentObj* known = findDocument(path)) {
    activate(windowOf(known));
    return;
  }
  CComPtr<CDsDocumentObj> document;
  document.Attach(CDsDocumentObj::createObject(this, path, textual));
  CComPtr<CDsWindowObj> window;
  window.Attach(CDsWindowObj::createObject(document));
  // Document and window are listed before the event fires, so an add-in that handles it can
  // already find the document. It is not yet active at that point; the activation follows as a
  // separate step.
  documents.push_back(document);
  windows.push_back(window);
  fire(event, {CComVariant(static_cast<IDispatch*>(static_cast<IGenericDocument*>(document.p)))});
  activate(window);
}

// Activating the window that is already active fires nothing. The new window is stored before
// either event, so a handler that asks for ActiveDocument gets the new document even during
// WindowDeactivate.
void State::activate(CDsWindowObj* window) {
  if (window == activeWindow.p) return;
  // This reference keeps the old window alive for its own deactivation event after activeWindow
  // has let go of it.
  CComPtr<CDsWindowObj> previous = activeWindow;
  activeWindow = window;
  if (previous) fire(DISPID_WindowDeactivate, {CComVariant(static_cast<IDispatch*>(previous.p))});
  if (window != nullptr) fire(DISPID_WindowActivate, {CComVariant(static_cast<IDispatch*>(window))});
}

// ---------------------------------------------------------------- CHeadlessDevStudio

CHeadlessDevStudio::CHeadlessDevStudio(const std::string& version) : state_(std::make_unique<SState>()) {
  // The shared document methods of the base class work through this pointer and can be called only
  // once it is set.
  attach(state_.get());
  SState& s = *state_;
  s.version = version;
  registerClasses();
  s.mainWindow = CreateWindowEx(0, kMainClass, "Developer Studio", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1280,
                                900, nullptr, nullptr, nullptr, nullptr);
  // The application object must exist before any event fires, because State::fire goes through it.
  s.application.Attach(CDsApplicationObj::createObject(&s));
  s.debugger.Attach(CDsDebuggerObj::createObject());
}

CHeadlessDevStudio::~CHeadlessDevStudio() {
  SState& s = *state_;
  // Runs first, while the application, the documents and the main window still exist, since
  // add-ins may use them during OnDisconnection.
  if (!s.addIns.empty()) shutDown();
  for (const SToolbar& toolbar : s.toolbars)
    if (IsWindow(toolbar.window)) DestroyWindow(toolbar.window);
  s.closeAll();
  s.projects.clear();
  s.debugger.Release();
  s.application.Release();
  // IsWindow skips a handle whose window has been destroyed in the meantime.
  if (s.mainWindow != nullptr && IsWindow(s.mainWindow)) DestroyWindow(s.mainWindow);
}

std::string CHeadlessDevStudio::addInKey() const { return "Software\\Microsoft\\DevStudio\\" + state_->version + "\\Addins"; }

void CHeadlessDevStudio::enableAddIn(const std::string& progId) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_CURRENT_USER, (addInKey() + "\\" + progId).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                     nullptr) != ERROR_SUCCESS)
    return;
  static const char kOn[] = "1";
  // The size is 2 because a REG_SZ value counts its terminating null.
  RegSetValueEx(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kOn), sizeof kOn);
  RegCloseKey(key);
}

// Works in two passes: the names are gathered and the key is closed before the first add-in loads,
// so one that writes to the registry while connecting cannot disturb the enumeration. A missing
// key means that no add-in is loaded.
int CHeadlessDevStudio::loadAddIns(bool firstTime) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, addInKey().c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  std::vector<std::string> switchedOn;
  for (DWORD index = 0;; ++index) {
    char name[256] = {};
    DWORD size = sizeof name;
    if (RegEnumKeyEx(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    HKEY addIn = nullptr;
    if (RegOpenKeyEx(key, name, 0, KEY_READ, &addIn) != ERROR_SUCCESS) continue;
    char value[16] = {};
    DWORD valueSize = sizeof value;
    DWORD type = 0;
    // Only a string value of exactly "1" counts. A number, another text, a missing default value
    // or one too long for the buffer leaves the add-in switched off.
    if (RegQueryValueEx(addIn, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &valueSize) == ERROR_SUCCESS &&
        type == REG_SZ && std::string(value) == "1")
      switchedOn.push_back(name);
    RegCloseKey(addIn);
  }
  RegCloseKey(key);
  int connected = 0;
  // S_FALSE, an add-in that declined, is not counted, and neither a refusal nor a failure keeps
  // the others from loading.
  for (const std::string& progId : switchedOn)
    if (loadAddIn(progId, firstTime) == S_OK) ++connected;
  return connected;
}

HRESULT CHeadlessDevStudio::loadAddIn(const std::string& progId, bool firstTime) {
  SState& s = *state_;
  // An add-in can be connected once at a time; a second load is refused before any object is made.
  if (s.addInByProgId(progId) != nullptr) return E_UNEXPECTED;
  CLSID clsid{};
  HRESULT result = CLSIDFromProgID(platform::widen(progId).c_str(), &clsid);
  if (FAILED(result)) return result;
  CComPtr<IDSAddIn> addIn;
  result = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, uuidof<IDSAddIn>(), reinterpret_cast<void**>(&addIn));
  if (FAILED(result)) return result;
  const long cookie = s.nextCookie++;
  SState::SAddIn entry;
  entry.progId = progId;
  entry.addIn = addIn;
  entry.cookie = cookie;
  // The entry must be listed before OnConnection, since the add-in calls SetAddInInfo and
  // AddCommand from within it and both look up the cookie in this list.
  s.addIns.push_back(entry);
  VARIANT_BOOL connected = VARIANT_FALSE;
  result = addIn->OnConnection(s.application, firstTime ? VARIANT_TRUE : VARIANT_FALSE, cookie, &connected);
  if (FAILED(result) || connected == VARIANT_FALSE) {
    // The entry is found again by its cookie, as the list may have changed while the add-in ran
    // and positions from before the call could be stale.
    s.addIns.erase(std::remove_if(s.addIns.begin(), s.addIns.end(), [cookie](const SState::SAddIn& a) { return a.cookie == cookie; }),
                   s.addIns.end());
    return FAILED(result) ? result : S_FALSE;
  }
  return S_OK;
}

HRESULT CHeadlessDevStudio::unloadAddIn(const std::string& progId, bool lastTime) {
  SState& s = *state_;
  SState::SAddIn* found = s.addInByProgId(progId);
  if (found == nullptr) return S_FALSE;
  // The object and the cookie are copied out because found may no longer be valid after
  // OnDisconnection. The copy also keeps the add-in alive until this method returns, past the
  // removal of its entry.
  CComPtr<IDSAddIn> addIn = found->addIn;
  const long cookie = found->cookie;
  // The result is only passed on: even if OnDisconnection fails, the add-in's commands, toolbar
  // and entry are removed.
  const HRESULT result = addIn->OnDisconnection(lastTime ? VARIANT_TRUE : VARIANT_FALSE);
  // The add-in's commands and toolbar go with it.
  s.commands.erase(std::remove_if(s.commands.begin(), s.commands.end(), [cookie](const SCommand& c) { return c.cookie == cookie; }),
                   s.commands.end());
  for (auto it = s.toolbars.begin(); it != s.toolbars.end();) {
    if (it->cookie != cookie) {
      ++it;
      continue;
    }
    if (IsWindow(it->window)) DestroyWindow(it->window);
    it = s.toolbars.erase(it);
  }
  s.addIns.erase(std::remove_if(s.addIns.begin(), s.addIns.end(), [cookie](const SState::SAddIn& a) { return a.cookie == cookie; }),
                 s.addIns.end());
  return result;
}

std::vector<std::string> CHeadlessDevStudio::connectedAddIns() const {
  std::vector<std::string> names;
  for (const SState::SAddIn& addIn : state_->addIns) names.push_back(addIn.progId);
  return names;
}

void CHeadlessDevStudio::shutDown() {
  state_->fire(DISPID_BeforeApplicationShutDown);
  // The loop runs over a copy of the names, because unloadAddIn takes entries out of the list it
  // came from. The add-ins leave in the order in which they were connected.
  for (const std::string& progId : connectedAddIns()) unloadAddIn(progId, true);
}

std::optional<CHeadlessDevStudio::SAddInInfo> CHeadlessDevStudio::addInInfo(const std::string& progId) const {
  const SState::SAddIn* addIn = state_->addInByProgId(progId);
  // Empty both for an add-in that is not connected and for one that has not called SetAddInInfo.
  return addIn != nullptr ? addIn->info : std::nullopt;
}

long CHeadlessDevStudio::cookieOf(const std::string& progId) const {
  const SState::SAddIn* addIn = state_->addInByProgId(progId);
  return addIn != nullptr ? addIn->cookie : 0;
}

std::vector<CHeadlessDevStudio::SCommand> CHeadlessDevStudio::commands() const { return state_->commands; }

std::vector<CHeadlessDevStudio::SToolbar> CHeadlessDevStudio::toolbars() const {
  // The names are refreshed in a copy from the window texts, since an add-in renames its toolbar
  // by setting that text; the stored name remains the title given at creation.
  std::vector<SToolbar> bars = state_->toolbars;
  for (SToolbar& bar : bars) {
    char text[256] = {};
    GetWindowText(bar.window, text, sizeof text);
    bar.name = text;
  }
  return bars;
}

HRESULT CHeadlessDevStudio::runCommand(const std::string& name) {
  SState& s = *state_;
  for (const SCommand& command : s.commands) {
    if (command.name != name) continue;
    SState::SAddIn* addIn = s.addInByCookie(command.cookie);
    // An add-in that passed no command object to SetAddInInfo can register commands but not run
    // them.
    if (addIn == nullptr || !addIn->commands) return E_FAIL;
    // The IDE knows the method by its name only.
    const std::u16string method = platform::widen(command.method);
    const DISPID id = platform::dispatchIdOf(addIn->commands, method.c_str());
    if (id == DISPID_UNKNOWN) return DISP_E_UNKNOWNNAME;
    // Holds the command object for the length of the call, in case the command leads to its add-in
    // being unloaded, which drops the entry's reference.
    CComPtr<IDispatch> target = addIn->commands;
    return platform::invokeDispatch(target, id, {});
  }
  return E_INVALIDARG;
}

HRESULT CHeadlessDevStudio::clickToolbarButton(size_t toolbar, size_t button) {
  // Both indexes count as in the list from toolbars(). Unloading an add-in removes its toolbar and
  // moves the later ones down by one.
  if (toolbar >= state_->toolbars.size() || button >= state_->toolbars[toolbar].buttons.size()) return E_INVALIDARG;
  return runCommand(state_->toolbars[toolbar].buttons[button]);
}

const std::vector<std::string>& CHeadlessDevStudio::applicationCalls() const { return state_->applicationCalls; }
void CHeadlessDevStudio::clearApplicationCalls() { state_->applicationCalls.clear(); }

void CHeadlessDevStudio::openWorkspace(const std::string& path, const std::vector<std::string>& projects, int active) {
  SState& s = *state_;
  if (!s.workspacePath.empty()) closeWorkspace();
  s.workspacePath = path;
  for (const std::string& project : projects) {
    CComPtr<CDsProjectObj> made;
    made.Attach(CDsProjectObj::createObject(project));
    s.projects.push_back(made);
  }
  // An index outside the list means no active project: with two projects, 0 and 1 are kept while 2
  // and -1 both give -1.
  s.activeProject = active >= 0 && active < static_cast<int>(s.projects.size()) ? active : -1;
  // Fired last, so that a handler already finds the new active project.
  s.fire(DISPID_WorkspaceOpen);
}

void CHeadlessDevStudio::setActiveConfiguration(const std::string& name) { state_->activeConfiguration = name; }

void CHeadlessDevStudio::closeWorkspace() {
  SState& s = *state_;
  if (s.workspacePath.empty()) return;
  // Fired before anything is cleared, so a handler can still read the active project of the
  // workspace being closed. Open documents are left as they are.
  s.fire(DISPID_WorkspaceClose);
  s.workspacePath.clear();
  s.projects.clear();
  s.activeProject = -1;
}

void CHeadlessDevStudio::newWorkspace(const std::string& path) {
  // Does nothing when no workspace is open, so WorkspaceClose fires only if there was one to
  // close.
  closeWorkspace();
  state_->workspacePath = path;
  state_->fire(DISPID_NewWorkspace);
}

void State::openDocument(const std::string& path) { open(path, true, DISPID_DocumentOpen); }
// A path that is already open is activated only, without NewDocument.
void CHeadlessDevStudio::newDocument(const std::string& path) { state_->open(path, true, DISPID_NewDocument); }
void CHeadlessDevStudio::openResource(const std::string& path) { state_->open(path, false, DISPID_DocumentOpen); }

void State::activateDocument(const std::string& path) {
  if (CDsDocumentObj* document = findDocument(path)) activate(windowOf(document));
}

// Only the event is fired; the text is not written to the file. A path that is not open is
// ignored.
void State::saveDocument(const std::string& path) {
  if (CDsDocumentObj* document = findDocument(path))
    fire(DISPID_DocumentSave, {CComVariant(static_cast<IDispatch*>(static_cast<IGenericDocument*>(document)))});
}

void State::closeDocument(const std::string& path) {
  // The local references keep the document and its window alive through the events and after
  // remove has taken them off the lists.
  CComPtr<CDsDocumentObj> document = findDocument(path);
  if (!document) return;
  CComPtr<CDsWindowObj> window = windowOf(document);
  fire(DISPID_BeforeDocumentClose, {CComVariant(static_cast<IDispatch*>(static_cast<IGenericDocument*>(document.p)))});
  // Checked after BeforeDocumentClose, as a handler of that event may have activated another
  // window.
  const bool wasActive = activeWindow == window;
  if (wasActive) {
    fire(DISPID_WindowDeactivate, {CComVariant(static_cast<IDispatch*>(window.p))});
    // Cleared before the next window is activated; otherwise activate would see a previous window
    // and fire a second WindowDeactivate for this one.
    activeWindow.Release();
  }
  remove(document, window);
  // The last window in the list takes over. With A, B and C opened in that order and C active,
  // closing C activates B, while closing A leaves C active and fires no activation.
  if (wasActive && !windows.empty()) activate(windows.back());
}

void State::moveCaret(const std::string& path, int line) {
  // Moving the caret drops the selection and fires no event.
  if (CDsDocumentObj* document = findDocument(path)) document->goToLine(line, false);
}

std::optional<std::string> State::activePath() const {
  if (!activeWindow) return std::nullopt;
  return activeWindow->document()->path();
}

void CHeadlessDevStudio::build(long errors, long warnings) {
  state_->fire(DISPID_BeforeBuildStart);
  // Both events fire before build returns; the counts are passed on as given, errors first.
  state_->fire(DISPID_BuildFinish, {CComVariant(errors), CComVariant(warnings)});
}

void CHeadlessDevStudio::setDebugger(bool present) { state_->debuggerPresent = present; }

void CHeadlessDevStudio::hitBreakpoint() {
  // The breakpoint argument is a null object, so handlers must not rely on one.
  state_->debugger->points().point(uuidof<IDebuggerEvents>())->fire(DISPID_BreakpointHit, {CComVariant(static_cast<IDispatch*>(nullptr))});
}

size_t State::subscribedSinkCount() const {
  return application->sinkCount() + debugger->points().point(uuidof<IDebuggerEvents>())->sinkCount();
}

CComPtr<IApplication> CHeadlessDevStudio::application() const {
  // The returned pointer holds its own reference. It is made by a cast and not by QueryInterface,
  // so an injected "Application.IApplication" failure does not affect it.
  return CComPtr<IApplication>(static_cast<IApplication*>(state_->application.p));
}

