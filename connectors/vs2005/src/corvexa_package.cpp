// The Visual Studio 2005/2008 package.
#include "vs2005/corvexa_package.h"

#include <map>
#include <new>

#include "connectors/engine_path.h"
#include "frontend/element_kinds.h"
#include "host/plotra_api.h"
#include "host/view_names.h"
#include "platform/com_error.h"
#include "platform/engine_error.h"
#include "platform/product.h"
#include "platform/resources.h"
#include "vs2005/corvexa_ids.h"
#include "vs2005/dialog_about.h"
#include "vs2005/dialog_option.h"

// The "Drawing Elements" commands, one a filter item in the filter's order.
static_assert(cmdidElementGlobalFunction - cmdidElementAll + 1 == kElementFilterCount,
              "a command for each element filter item");

namespace {

// These three numbers repeat IDB_TOOLWINDOW, IDB_SPLASH and IDB_LOGO from corvexa_ids.h, so a
// change to one of those ids has to be made here as well.
constexpr int kToolWindowBitmap = 403;
constexpr UINT kSplashBitmap = 406;
constexpr UINT kLogoIcon = 400;

// The package's own string table.
const bool kStringsRegistered = [] {
  // The strings are registered under this module's own handle while the satellite's are looked up
  // through gResources, so IDS_PACKAGE_NAME and the satellite's IDS_OFFICIALNAME can both be 100
  // without clashing.
  platform::registerStringResource(plotraThisModule(), IDS_PACKAGE_NAME, kProductName);
  // This text has to live in the package's own module: SetSite shows it exactly when the satellite
  // library could not be loaded.
  platform::registerStringResource(plotraThisModule(), IDS_NOT_INSTALLED,
                                   "The product is not installed properly.  Please reinstall.");
  // The value itself means nothing; it only gives the constant an initializer, so that the
  // registration runs while the module's statics are set up.
  return true;
}();

// A plain pointer that holds no reference. The constructor sets it and the destructor clears it,
// so users must test instance() for null.
CCorvexaPackage* gPackage = nullptr;
// Set by SetSite once the satellite has loaded; the dialogs and the About box strings read from
// it.
HINSTANCE gResources = nullptr;

// One command of the command set: its OLE command flags and, for the three
// menu commands, the text the menus show.
struct SCommandHandler {
  // The default makes a command supported and enabled but not checked; the refresh methods then
  // change only the enabled and latched bits.
  DWORD flags = OLECMDF_SUPPORTED | OLECMDF_ENABLED;
  bool hasText = false;
  std::string text;
};

// Built on the first lookup; they live until the module unloads.
std::map<ULONG, SCommandHandler>& handlers() {
  // The table belongs to the module rather than to a package, so flags and texts set by one
  // package are still there for the next until afterSiting refreshes them.
  static auto* table = [] {
    auto* made = new std::map<ULONG, SCommandHandler>;
    for (ULONG id : {cmdidStartCorvexa, cmdidPauseCorvexa, cmdidStopCorvexa, cmdidRollAll, cmdidUnrollAll,
                     cmdidShowToolWindow, cmdidOptions, cmdidAbout, cmdidDefaultRoll, cmdidDefaultUnroll})
      (*made)[id] = SCommandHandler{};
    // The two loops rely on the element ids and the view ids each being consecutive: 0x2040 to
    // 0x2047 gives eight entries, 0x2060 to 0x2066 gives seven. A gap in the enum would create
    // entries for ids that have no command.
    for (ULONG id = cmdidElementAll; id <= cmdidElementGlobalFunction; ++id) (*made)[id] = SCommandHandler{};
    for (ULONG id = cmdidViewActiveFile; id <= cmdidViewMacroRelation; ++id) (*made)[id] = SCommandHandler{};
    (*made)[cmdidDefaultDrawingMenu] = SCommandHandler{OLECMDF_SUPPORTED | OLECMDF_ENABLED, true, "&Default Drawing"};
    (*made)[cmdidDrawingElementsMenu] = SCommandHandler{OLECMDF_SUPPORTED | OLECMDF_ENABLED, true, "Drawing &Elements"};
    (*made)[cmdidViewTypeMenu] = SCommandHandler{OLECMDF_SUPPORTED | OLECMDF_ENABLED, true, "&View Type"};
    return made;
  }();
  return *table;
}

// For ids known to be in the table: at() throws std::out_of_range for any other. QueryStatus and
// Exec get their ids from the IDE and therefore use find() instead.
SCommandHandler& handler(ULONG id) { return handlers().at(id); }

// Changes one bit and keeps the rest. With OLECMDF_SUPPORTED (1) and OLECMDF_ENABLED (2) set, the
// flags are 3; latching adds 4 and gives 7, and unlatching returns to 3.
void setFlag(ULONG id, DWORD flag, bool on) {
  DWORD& flags = handler(id).flags;
  flags = on ? flags | flag : flags & ~flag;
}
void setEnabled(ULONG id, bool enabled) { setFlag(id, OLECMDF_ENABLED, enabled); }
void setChecked(ULONG id, bool checked) { setFlag(id, OLECMDF_LATCHED, checked); }

// Returns an empty pointer when the document is null, has no "TextDocument" object (a designer,
// for example) or gives no selection. Callers test the pointer instead of a result code.
CComPtr<TextSelection> selectionOf(Document* document) {
  CComPtr<TextSelection> selection;
  if (document == nullptr) return selection;
  CComPtr<IDispatch> model;
  if (FAILED(document->Object(CComBSTR("TextDocument"), &model)) || !model) return selection;
  CComQIPtr<TextDocument> text(model);
  if (text) text->get_Selection(&selection);
  return selection;
}

}  // namespace

// ---------------------------------------------------------------- the package

CCorvexaPackage::CCorvexaPackage(IConnectorEngine* engine) : engine_(*engine), eventHub_(this) {
  (void)kStringsRegistered;
  // The last package constructed is the one instance() names.
  gPackage = this;
}

// The event sinks go first, so that no IDE event can reach the package while its tool window is
// being released.
CCorvexaPackage::~CCorvexaPackage() {
  eventHub_.unadviseSinks();
  toolWindow_.release();
  // The tool window may outlive the package; from now on it reaches none.
  if (gPackage == this) gPackage = nullptr;
}

CCorvexaPackage* CCorvexaPackage::instance() { return gPackage; }

// Returns a reference to one module-wide value, so a step written through it outlives the dialog
// that wrote it, and also the package.
int& CCorvexaPackage::dragStep() {
  static int step = 24;
  return step;
}

HINSTANCE CCorvexaPackage::resourceInstance() { return gResources; }

// The site is stored before the satellite is loaded and released again on failure, so a package
// that failed to load keeps no reference to the IDE. A null site only drops the reference; the
// subscriptions stay until the destructor ends them.
STDMETHODIMP CCorvexaPackage::SetSite(IServiceProvider* site) {
  if (site == nullptr) {
    site_.Release();
    return S_OK;
  }
  site_ = site;
  CComPtr<IVsShell> shell;
  HRESULT result = site->QueryService(SID_SVsShell, uuidof<IVsShell>(), reinterpret_cast<void**>(&shell));
  // A service that reports success but hands back a null pointer counts as a failure, so the next
  // step can use shell unchecked. The library handle gets the same treatment below.
  if (SUCCEEDED(result) && !shell) result = E_FAIL;
  HINSTANCE resources = nullptr;
  if (SUCCEEDED(result)) result = shell->LoadUILibrary(CLSID_CorvexaPackage, 0, &resources);
  if (SUCCEEDED(result) && resources == nullptr) result = E_FAIL;
  if (FAILED(result)) {
    site_.Release();
    char text[256] = "";
    LoadString(plotraThisModule(), IDS_NOT_INSTALLED, text, sizeof text);
    return platform::reportError(text, uuidof<IVsPackage>(), result);
  }
  // Must come before afterSiting, which starts the events; from then on the package can be asked
  // for its resources.
  gResources = resources;
  afterSiting();
  return S_OK;
}

void CCorvexaPackage::afterSiting() {
  if (!eventHub_.isAdvisePending()) return;  // once
  // The result is not tested: without the automation object dte_ and documents_ stay null, and the
  // editor methods below return without doing anything.
  site_->QueryService(SID_SDTE, uuidof<_DTE>(), reinterpret_cast<void**>(&dte_));
  if (dte_) dte_->get_Documents(&documents_);
  // The engine learns its host before its state is read. The four refreshes then copy that state
  // into the command table, so the first QueryStatus after siting already reports it.
  engine_.set20052008addin();
  refreshViewTypeUi(engine_.getActiveType());
  refreshRollUi(engine_.isDefaultRoll());
  refreshElementUi(engine_.getDrawingContents());
  refreshRunStateUi(engine_.getCorvexaState());
  // From now on the IDE's events reach the engine, tool window or not.
  eventHub_.adviseSinks();
}

STDMETHODIMP CCorvexaPackage::QueryClose(BOOL* canClose) {
  if (canClose == nullptr) return E_POINTER;
  *canClose = TRUE;
  return S_OK;
}

STDMETHODIMP CCorvexaPackage::Close() {
  site_.Release();
  return S_OK;
}

STDMETHODIMP CCorvexaPackage::GetAutomationObject(LPCOLESTR, IDispatch** object) {
  if (object != nullptr) *object = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP CCorvexaPackage::CreateTool(REFGUID) {
  // The slot is not examined, because the package has a single tool window. The bitmap is set
  // after show(), which is what makes the frame it belongs to.
  toolWindow_.show(*this, true);
  toolWindow_.setBitmapResource(kToolWindowBitmap);
  return S_OK;
}

STDMETHODIMP CCorvexaPackage::ResetDefaults(ULONG) { return S_OK; }

STDMETHODIMP CCorvexaPackage::GetPropertyPage(REFGUID, void*) { return E_NOTIMPL; }

// ---------------------------------------------------------------- commands

STDMETHODIMP CCorvexaPackage::QueryStatus(const GUID* group, ULONG count, OLECMD commands[], OLECMDTEXT* text) {
  if (group == nullptr || commands == nullptr) return E_POINTER;
  if (*group != guidCorvexaCmdSet) return OLECMDERR_E_UNKNOWNGROUP;
  HRESULT result = S_OK;
  for (ULONG i = 0; i < count; ++i) {
    auto it = handlers().find(commands[i].cmdID);
    if (it == handlers().end()) {
      commands[i].cmdf = 0;
      // An unknown id does not end the loop: the remaining commands still get their flags, but the
      // call as a whole returns OLECMDERR_E_NOTSUPPORTED.
      result = OLECMDERR_E_NOTSUPPORTED;
      continue;
    }
    commands[i].cmdf = it->second.flags;
    // There is one text buffer for the whole call, so only the first command may fill it, and only
    // when the caller asked for the name.
    if (i > 0 || text == nullptr || text->cmdtextf != OLECMDTEXTF_NAME) continue;
    text->cwActual = 0;
    if (!it->second.hasText || text->cwBuf == 0) continue;
    const std::u16string wide = platform::widen(it->second.text);
    // Leaves room for the terminating zero, which cwActual counts. For "Unroll" and a buffer of 5,
    // four characters are copied, the zero goes to index 4 and cwActual is 5. The check for cwBuf
    // == 0 above keeps the subtraction from wrapping round.
    const size_t copied = std::min<size_t>(wide.size(), text->cwBuf - 1);
    std::copy(wide.begin(), wide.begin() + static_cast<long>(copied), text->rgwz);
    text->rgwz[copied] = 0;
    text->cwActual = static_cast<ULONG>(copied + 1);
  }
  return result;
}

// Tests the group, then the id, then the enabled flag, and only then runs the command. The flag is
// the one QueryStatus reports, so refreshRunStateUi also decides which run commands can execute.
STDMETHODIMP CCorvexaPackage::Exec(const GUID* group, DWORD id, DWORD, VARIANT*, VARIANT*) {
  if (group == nullptr) return E_POINTER;
  if (*group != guidCorvexaCmdSet) return OLECMDERR_E_UNKNOWNGROUP;
  auto it = handlers().find(id);
  if (it == handlers().end()) return OLECMDERR_E_NOTSUPPORTED;
  // A command the menus show disabled does not run.
  if ((it->second.flags & OLECMDF_ENABLED) == 0) return OLECMDERR_E_DISABLED;
  // Nothing a command throws goes on into the IDE.
  try {
    runCommand(id);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    logCaught("Command " + std::to_string(id));
    return E_UNEXPECTED;
  }
  return S_OK;
}

void CCorvexaPackage::runCommand(ULONG id) {
  switch (id) {
    case cmdidStartCorvexa:
      engine_.startCorvexa();
      announceActiveDocument();
      refreshRunStateUi(RUN_RUNNING);
      // Comes last, so the hub's caption rule has the final word over the caption set by the two
      // calls before it.
      eventHub_.updateCaption();
      return;
    case cmdidPauseCorvexa:
      engine_.pauseCorvexa();
      refreshRunStateUi(RUN_PAUSED);
      return;
    case cmdidStopCorvexa:
      engine_.stopCorvexa();
      refreshRunStateUi(RUN_STOPPED);
      return;
    case cmdidRollAll:
      engine_.rollAll();
      return;
    case cmdidUnrollAll:
      engine_.unrollAll();
      return;
    case cmdidShowToolWindow:
      // Three cases: no frame yet makes one and activates it, a visible frame is hidden, and a
      // hidden frame is shown without taking the focus from the editor.
      if (!toolWindow_.exists())
        toolWindow_.show(*this, true);
      else if (toolWindow_.isOnScreen())
        toolWindow_.hide();
      else
        toolWindow_.show(*this, false);
      return;
    case cmdidOptions: {
      CDialogOption dialog(engine_, gResources);
      // The dialog has already changed the engine's options by itself; what remains after OK is to
      // hand the drag step to an existing window and have the engine resize.
      if (dialog.DoModal() == IDOK) {
        if (CorvexaWindowPane* pane = toolWindow_.pane(); pane != nullptr && pane->window() != nullptr)
          pane->window()->setDragStep(dragStep());
        engine_.resizeWindows();
      }
      return;
    }
    case cmdidAbout: {
      CDialogAbout dialog(engine_, gResources);
      dialog.DoModal();
      return;
    }
    case cmdidDefaultRoll:
      engine_.setDefaultRoll(true);
      refreshRollUi(true);
      return;
    case cmdidDefaultUnroll:
      engine_.setDefaultRoll(false);
      refreshRollUi(false);
      return;
    default:
      break;
  }
  // The distance from the first id is the filter index: cmdidElementStruct (0x2044) minus 0x2040
  // is 4. The view commands work the same way, so cmdidViewMacroProject (0x2062) gives type 2.
  if (id >= cmdidElementAll && id <= cmdidElementGlobalFunction) {
    const int index = static_cast<int>(id - cmdidElementAll);
    refreshElementUi(index);
    engine_.setDrawingContents(index);
    engine_.redrawSelectionOnly();
  } else if (id >= cmdidViewActiveFile && id <= cmdidViewMacroRelation) {
    // The menu shows the new type even when the engine ignores the switch.
    const int type = static_cast<int>(id - cmdidViewActiveFile);
    refreshViewTypeUi(type);
    engine_.setActiveType(type);
  }
  // The three menu commands only carry texts.
}

// ---------------------------------------------------------------- menu states

void CCorvexaPackage::refreshRunStateUi(int runState) {
  const SRunCommands enabled = runCommandsIn(runState);
  setEnabled(cmdidStartCorvexa, enabled.start);
  setEnabled(cmdidPauseCorvexa, enabled.pause);
  setEnabled(cmdidStopCorvexa, enabled.stop);
  if (runState == RUN_RUNNING)
    announceActiveDocument();
  else if (runState != RUN_PAUSED)
    setCaption(kProductName);
}

// Clears every check mark before setting one, so at most one view is checked. A type out of range
// leaves none checked and the menu's text unchanged.
void CCorvexaPackage::refreshViewTypeUi(int activeType) {
  for (ULONG id = cmdidViewActiveFile; id <= cmdidViewMacroRelation; ++id) setChecked(id, false);
  if (activeType < ACTIVE_FILE || activeType >= kActiveTypeCount) return;
  setChecked(cmdidViewActiveFile + static_cast<ULONG>(activeType), true);
  handler(cmdidViewTypeMenu).text = kViewTypeNames[static_cast<size_t>(activeType)].caption;
}

void CCorvexaPackage::refreshRollUi(bool roll) {
  setChecked(cmdidDefaultRoll, roll);
  setChecked(cmdidDefaultUnroll, !roll);
  // The menu's title shows the current choice in place of the initial "&Default Drawing"; the
  // other two menus are retitled by their refresh methods in the same way.
  handler(cmdidDefaultDrawingMenu).text = roll ? "Roll" : "Unroll";
}

void CCorvexaPackage::refreshElementUi(int drawingContents) {
  for (ULONG id = cmdidElementAll; id <= cmdidElementGlobalFunction; ++id) setChecked(id, false);
  // Guards the index into kElementFilter; an index out of range leaves no item checked and the old
  // title in place.
  if (drawingContents < 0 || drawingContents >= static_cast<int>(kElementFilterCount)) return;
  setChecked(cmdidElementAll + static_cast<ULONG>(drawingContents), true);
  handler(cmdidDrawingElementsMenu).text = kElementFilter[static_cast<size_t>(drawingContents)]->filterCaption;
}

// ---------------------------------------------------------------- the editor

void CCorvexaPackage::openSourceLine(const std::string& path, int line, bool jumpFirst) {
  if (!documents_) return;
  CComPtr<Document> document;
  if (FAILED(documents_->Open(CComBSTR(path), CComBSTR("Auto"), VARIANT_FALSE, &document)) || !document) return;
  CComPtr<TextSelection> selection = selectionOf(document);
  if (!selection) return;
  // The optional jump must precede the move to the wanted line, because SelectLine takes the line
  // where the last move left the caret.
  if (jumpFirst) selection->MoveTo(-1, 0, VARIANT_FALSE);
  selection->MoveTo(line, 0, VARIANT_FALSE);
  selection->SelectLine();
}

std::optional<std::string> CCorvexaPackage::activeDocumentFullName() {
  if (!dte_) return std::nullopt;
  CComPtr<Document> document;
  if (FAILED(dte_->get_ActiveDocument(&document)) || !document) return std::nullopt;
  CComBSTR name;
  if (FAILED(document->get_FullName(&name))) return std::nullopt;
  // The engine gets its own form of the path, while activeDocumentName below returns the bare name
  // for captions.
  return enginePath(name);
}

std::optional<std::string> CCorvexaPackage::activeDocumentName() {
  if (!dte_) return std::nullopt;
  CComPtr<Document> document;
  if (FAILED(dte_->get_ActiveDocument(&document)) || !document) return std::nullopt;
  CComBSTR name;
  if (FAILED(document->get_Name(&name))) return std::nullopt;
  return name.narrow();
}

// With no automation object or no active document, the null document passes through selectionOf
// and comes out as an empty pointer.
CComPtr<TextSelection> CCorvexaPackage::activeSelection() {
  CComPtr<Document> document;
  if (dte_) dte_->get_ActiveDocument(&document);
  return selectionOf(document);
}

void CCorvexaPackage::openPartnerFile() {
  if (!documents_) return;
  std::optional<std::string> path = activeDocumentFullName();
  if (!path) return;
  std::string partner;
  // Without a partner known to the engine nothing is opened.
  if (!engine_.findPair(path->c_str(), &partner)) return;
  CComPtr<Document> opened;
  documents_->Open(CComBSTR(partner), CComBSTR("Auto"), VARIANT_FALSE, &opened);
}

void CCorvexaPackage::insertBuilderCode() {
  CComPtr<TextSelection> selection = activeSelection();
  if (!selection) return;
  CComBSTR selected;
  if (FAILED(selection->get_Text(&selected))) return;
  // Writing the selected text back over itself keeps it and leaves the caret behind it. Without
  // this step the new line would replace the selection; with it, the builder's code lands on a
  // line after the selected text.
  selection->put_Text(selected);
  selection->NewLine(1);
  selection->put_Text(CComBSTR(engine_.getBuilderCode()));
}

void CCorvexaPackage::addBuilderFiles() {
  if (!dte_) return;
  CComVariant projects;
  if (FAILED(dte_->get_ActiveSolutionProjects(&projects)) || projects.vt != (VT_ARRAY | VT_VARIANT)) return;
  // These starting bounds describe an empty array, so if the bounds cannot be read, the comparison
  // below fails and nothing is added. One selected project gives equal bounds, such as 0 and 0.
  LONG lower = 0;
  LONG upper = -1;
  SafeArrayGetLBound(projects.parray, 1, &lower);
  SafeArrayGetUBound(projects.parray, 1, &upper);
  // Exactly one project selected in the solution explorer.
  if (upper != lower) return;
  CComVariant element;
  // The element is a copy with its own reference, which the CComVariant releases.
  if (FAILED(SafeArrayGetElement(projects.parray, &lower, &element)) || element.vt != VT_DISPATCH) return;
  CComQIPtr<Project> project(element.pdispVal);
  if (!project) return;
  CComPtr<ProjectItems> items;
  if (FAILED(project->get_ProjectItems(&items)) || !items || !documents_) return;
  // Both names are fetched once, before the project changes, and both files are added before
  // either is opened.
  const std::string header = engine_.getBuilderClassHeaderName();
  const std::string source = engine_.getBuilderClassCPPName();
  for (const std::string& file : {header, source}) {
    CComPtr<ProjectItem> item;
    items->AddFromFile(CComBSTR(file), &item);  // a failure still opens the files
  }
  for (const std::string& file : {header, source}) {
    CComPtr<Document> opened;
    documents_->Open(CComBSTR(file), CComBSTR("Auto"), VARIANT_FALSE, &opened);
  }
}

// Empty means that no line is known, which callers must keep apart from a line number.
std::optional<int> CCorvexaPackage::caretLine() {
  CComPtr<TextSelection> selection = activeSelection();
  if (!selection) return std::nullopt;
  long line = 0;
  if (FAILED(selection->get_CurrentLine(&line))) return std::nullopt;
  return static_cast<int>(line);
}

void CCorvexaPackage::announceActiveDocument() {
  std::optional<std::string> path = activeDocumentFullName();
  // A document that is not C/C++ changes neither the engine's file nor the caption, so the last
  // source file stays shown while, say, a text file is active.
  if (!path || !engine_.isCPP(path->c_str())) return;
  engine_.fileActive(path->c_str());
  // The view type is checked only after fileActive, so the engine learns of the file in the Macro
  // Project view too; just the caption is left alone.
  if (engine_.getActiveType() == MACRO_PROJECT) return;
  if (std::optional<std::string> name = activeDocumentName()) setCaption(std::string(kProductName) + " - " + *name);
}

void CCorvexaPackage::setCaption(const std::string& caption) { toolWindow_.setCaption(caption); }

// ---------------------------------------------------------------- About box

HRESULT CCorvexaPackage::loadResourceString(UINT id, BSTR* text) {
  if (text == nullptr) return E_POINTER;
  *text = nullptr;
  std::optional<std::string> found = platform::findStringResource(gResources, id);
  if (!found) return E_OUTOFMEMORY;
  *text = CComBSTR(*found).Detach();
  return S_OK;
}

STDMETHODIMP CCorvexaPackage::IdBmpSplash(UINT* id) {
  if (id == nullptr) return E_POINTER;
  *id = kSplashBitmap;
  return S_OK;
}

STDMETHODIMP CCorvexaPackage::OfficialName(BSTR* name) { return loadResourceString(IDS_OFFICIALNAME, name); }

STDMETHODIMP CCorvexaPackage::ProductID(BSTR* id) { return loadResourceString(IDS_PID, id); }

STDMETHODIMP CCorvexaPackage::ProductDetails(BSTR* details) { return loadResourceString(IDS_PRODUCTDETAILS, details); }

STDMETHODIMP CCorvexaPackage::IdIcoLogoForAboutbox(UINT* id) {
  if (id == nullptr) return E_POINTER;
  *id = kLogoIcon;
  return S_OK;
}
