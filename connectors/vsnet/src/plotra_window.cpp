/*
 * Implements the COM control that stands between the IDE and the engine. Calls from the IDE are
 * turned into engine calls, with paths converted on the way, while the engine's side asks back for
 * captions, caret lines, opened files and menu states. For that the IDE hands over its objects
 * through the setter methods: the documents collection is the root from which the active document
 * and its selection are reached, and the menu and toolbar entries are kept in arrays whose order
 * matters. The diagram itself is drawn by a child window that lets this class take some messages.
 */
#include "vsnet/plotra_window.h"

#include <algorithm>

#include "connectors/engine_path.h"
#include "frontend/element_kinds.h"
#include "host/plotra_api.h"
#include "host/view_names.h"
#include "platform/envdte.h"
#include "platform/office.h"
#include "platform/product.h"
#include "vsnet/options_dialog.h"

// The numbers are the dispatch ids by which late-bound callers reach the methods. Changing one
// would send such a caller to another method, so new members should take new numbers.
PLOTRA_DISPATCH_TABLE(ICPlotraWindow,
                      PLOTRA_DISPATCH_MEMBER(1, ICPlotraWindow, fileClose),
                      PLOTRA_DISPATCH_MEMBER(2, ICPlotraWindow, solutionClose),
                      PLOTRA_DISPATCH_MEMBER(3, ICPlotraWindow, fileActive),
                      PLOTRA_DISPATCH_MEMBER(4, ICPlotraWindow, fileSave),
                      PLOTRA_DISPATCH_MEMBER(5, ICPlotraWindow, fileOpen),
                      PLOTRA_DISPATCH_MEMBER(6, ICPlotraWindow, solutionOpen),
                      PLOTRA_DISPATCH_MEMBER(7, ICPlotraWindow, studioClose),
                      PLOTRA_DISPATCH_MEMBER(8, ICPlotraWindow, studioStart),
                      PLOTRA_DISPATCH_MEMBER(9, ICPlotraWindow, fileCreate),
                      PLOTRA_DISPATCH_MEMBER(10, ICPlotraWindow, openDocument),
                      PLOTRA_DISPATCH_MEMBER(11, ICPlotraWindow, getDocumentName),
                      PLOTRA_DISPATCH_MEMBER(12, ICPlotraWindow, setDocuments),
                      PLOTRA_DISPATCH_MEMBER(13, ICPlotraWindow, rollAll),
                      PLOTRA_DISPATCH_MEMBER(14, ICPlotraWindow, unrollAll),
                      PLOTRA_DISPATCH_MEMBER(15, ICPlotraWindow, defaultRoll),
                      PLOTRA_DISPATCH_MEMBER(16, ICPlotraWindow, defaultUnroll),
                      PLOTRA_DISPATCH_MEMBER(17, ICPlotraWindow, setDrawingContents),
                      PLOTRA_DISPATCH_MEMBER(18, ICPlotraWindow, isDefaultRoll),
                      PLOTRA_DISPATCH_MEMBER(19, ICPlotraWindow, getDrawingContents),
                      PLOTRA_DISPATCH_MEMBER(20, ICPlotraWindow, isToolbarShow),
                      PLOTRA_DISPATCH_MEMBER(21, ICPlotraWindow, setToolbarShow),
                      PLOTRA_DISPATCH_MEMBER(22, ICPlotraWindow, getToolbarPosition),
                      PLOTRA_DISPATCH_MEMBER(23, ICPlotraWindow, setToolbarPosition),
                      PLOTRA_DISPATCH_MEMBER(24, ICPlotraWindow, getToolbarContentsCount),
                      PLOTRA_DISPATCH_MEMBER(25, ICPlotraWindow, clearToolbarContents),
                      PLOTRA_DISPATCH_MEMBER(26, ICPlotraWindow, getToolbarContent),
                      PLOTRA_DISPATCH_MEMBER(27, ICPlotraWindow, setToolbarContent),
                      PLOTRA_DISPATCH_MEMBER(28, ICPlotraWindow, startCorvexa),
                      PLOTRA_DISPATCH_MEMBER(29, ICPlotraWindow, pauseCorvexa),
                      PLOTRA_DISPATCH_MEMBER(30, ICPlotraWindow, stopCorvexa),
                      PLOTRA_DISPATCH_MEMBER(31, ICPlotraWindow, getCorvexaState),
                      PLOTRA_DISPATCH_MEMBER(32, ICPlotraWindow, runOptions),
                      PLOTRA_DISPATCH_MEMBER(33, ICPlotraWindow, getToolbarState),
                      PLOTRA_DISPATCH_MEMBER(34, ICPlotraWindow, setActiveProjectFullName),
                      PLOTRA_DISPATCH_MEMBER(35, ICPlotraWindow, setStartStopUI),
                      PLOTRA_DISPATCH_MEMBER(36, ICPlotraWindow, isCPPFile),
                      PLOTRA_DISPATCH_MEMBER(37, ICPlotraWindow, buildStart),
                      PLOTRA_DISPATCH_MEMBER(38, ICPlotraWindow, buildEnd),
                      PLOTRA_DISPATCH_MEMBER(39, ICPlotraWindow, setElementControl),
                      PLOTRA_DISPATCH_MEMBER(40, ICPlotraWindow, setSelfWindow),
                      PLOTRA_DISPATCH_MEMBER(41, ICPlotraWindow, setActiveTitle),
                      PLOTRA_DISPATCH_MEMBER(42, ICPlotraWindow, getViewType),
                      PLOTRA_DISPATCH_MEMBER(43, ICPlotraWindow, setViewType),
                      PLOTRA_DISPATCH_MEMBER(44, ICPlotraWindow, setViewTypeControl))

namespace {

constexpr int kMarkFace = 990;
constexpr int kHiddenButton = 201;
constexpr int kHiddenButtonLeft = 12;
constexpr int kHiddenButtonTop = 13;
constexpr int kHiddenButtonWidth = 88;
constexpr int kHiddenButtonHeight = 26;
// The control's own dialog is 262 by 116 dialog units in a 9-point face:
// 7 by 15 pixels of base unit.
constexpr int kExtentWidth = 262 * 7 / 4;
// Multiplying before dividing keeps the fraction until the end: 262 * 7 / 4 gives 458 and 116 * 15
// / 8 gives 217, whereas 7 / 4 alone would already be cut to 1.
constexpr int kExtentHeight = 116 * 15 / 8;

// The handle the engine reads through the address it was given: it lives as
// long as the module, so the address stays good after a control goes.
HWND& handleCell() {
  // There is one cell for the whole module, so controls made in the same module share it.
  static HWND cell = nullptr;
  return cell;
}

// Runs while the control is still being constructed, so it may only take the reference and must
// not use the control's members. The hook keeps that reference, which is good as long as the
// window object is a member of the control.
CDiagramToolWindow::SOptions windowOptions(CPlotraWindow& control) {
  CDiagramToolWindow::SOptions options;
  options.jumpFirstFor202 = false;
  options.keepScrollAfterMiss = true;
  options.viewTypeUiBeforeCaption = true;
  options.handleCell = &handleCell();
  options.messageHook = [&control](HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result) {
    return control.keepsMessage(window, message, wParam, result);
  };
  return options;
}

// Answers a question through the return code. S_FALSE is a success code too, so a caller must
// compare with S_OK; SUCCEEDED is true for both answers.
HRESULT yes(bool answer) { return answer ? S_OK : S_FALSE; }

}  // namespace

// The engine is dereferenced at once and kept by reference: it must not be null and must outlive
// the control.
CPlotraWindow::CPlotraWindow(IConnectorEngine* engine) : engine_(*engine), window_(*engine, *this, windowOptions(*this)) {}

// A parent window destroys its children, so the handle may be stale by now; IsWindow is asked
// before destroying it.
CPlotraWindow::~CPlotraWindow() {
  // The window goes while every member it may reach is still here.
  if (window_.handle() != nullptr && IsWindow(window_.handle())) DestroyWindow(window_.handle());
}

// ---------------------------------------------------------------- ICPlotraWindow

STDMETHODIMP CPlotraWindow::fileClose() {
  engine_.fileClose();
  return S_OK;
}
STDMETHODIMP CPlotraWindow::solutionClose() {
  engine_.solutionClose();
  return S_OK;
}
STDMETHODIMP CPlotraWindow::fileActive(BSTR* name) {
  // A name that yields no path is dropped and the caller still gets S_OK. The other methods that
  // pass a file name on to the engine do the same.
  if (const std::optional<std::string> path = enginePath(name)) engine_.fileActive(path->c_str());
  return S_OK;
}
STDMETHODIMP CPlotraWindow::fileSave(BSTR* name) {
  if (const std::optional<std::string> path = enginePath(name)) engine_.fileSave(path->c_str());
  return S_OK;
}
STDMETHODIMP CPlotraWindow::fileOpen(BSTR* name) {
  if (const std::optional<std::string> path = enginePath(name)) engine_.fileOpen(path->c_str());
  return S_OK;
}
STDMETHODIMP CPlotraWindow::solutionOpen() {
  engine_.solutionOpen();
  return S_OK;
}
STDMETHODIMP CPlotraWindow::studioClose() {
  engine_.studioClose();
  return S_OK;
}
STDMETHODIMP CPlotraWindow::studioStart() {
  engine_.studioStart();
  return S_OK;
}
STDMETHODIMP CPlotraWindow::fileCreate(BSTR* name) {
  if (const std::optional<std::string> path = enginePath(name)) engine_.fileCreate(path->c_str());
  return S_OK;
}
STDMETHODIMP CPlotraWindow::openDocument() { return S_OK; }
STDMETHODIMP CPlotraWindow::getDocumentName(BSTR* name) {
  if (name == nullptr) return E_POINTER;
  *name = SysAllocString(u"i:\\a.cpp");
  return S_OK;
}
STDMETHODIMP CPlotraWindow::setDocuments(IDispatch* documents) {
  // Everything that needs the IDE's object model starts from this collection, as dte() shows.
  documents_ = documents;
  return S_OK;
}
STDMETHODIMP CPlotraWindow::rollAll() {
  engine_.rollAll();
  return S_OK;
}
STDMETHODIMP CPlotraWindow::unrollAll() {
  engine_.unrollAll();
  return S_OK;
}
STDMETHODIMP CPlotraWindow::defaultRoll() {
  engine_.setDefaultRoll(true);
  return S_OK;
}
STDMETHODIMP CPlotraWindow::defaultUnroll() {
  engine_.setDefaultRoll(false);
  return S_OK;
}
STDMETHODIMP CPlotraWindow::setDrawingContents(unsigned long type) {
  // The type is set first so that the redraw already works with it.
  engine_.setDrawingContents(static_cast<int>(type));
  engine_.redrawSelectionOnly();
  return S_OK;
}
STDMETHODIMP CPlotraWindow::isDefaultRoll() { return yes(engine_.isDefaultRoll()); }
STDMETHODIMP CPlotraWindow::getDrawingContents(unsigned long* result) {
  // A null out pointer is refused before the engine is asked, as in the other getters here.
  if (result == nullptr) return E_POINTER;
  *result = static_cast<unsigned long>(engine_.getDrawingContents());
  return S_OK;
}
STDMETHODIMP CPlotraWindow::isToolbarShow() { return yes(engine_.isToolbarShow()); }
STDMETHODIMP CPlotraWindow::setToolbarShow(VARIANT_BOOL show) {
  // VARIANT_TRUE is -1, so only that exact value counts as true; a plain 1 from a C++ caller would
  // turn the toolbar off.
  engine_.setToolbarShow(show == VARIANT_TRUE);
  return S_OK;
}
STDMETHODIMP CPlotraWindow::getToolbarPosition(unsigned long* position) {
  if (position == nullptr) return E_POINTER;
  *position = static_cast<unsigned long>(engine_.getToolbarPosition());
  return S_OK;
}
STDMETHODIMP CPlotraWindow::setToolbarPosition(unsigned long position) {
  engine_.setToolbarPosition(static_cast<int>(position));
  return S_OK;
}
STDMETHODIMP CPlotraWindow::getToolbarContentsCount(unsigned long* count) {
  if (count == nullptr) return E_POINTER;
  *count = static_cast<unsigned long>(engine_.getToolbarContentsCount());
  return S_OK;
}
STDMETHODIMP CPlotraWindow::clearToolbarContents() {
  engine_.clearToolbarContents();
  return S_OK;
}
STDMETHODIMP CPlotraWindow::getToolbarContent(unsigned short nth, VARIANT_BOOL* show) {
  if (show == nullptr) return E_POINTER;
  *show = engine_.getToolbarContent(nth) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
STDMETHODIMP CPlotraWindow::setToolbarContent(VARIANT_BOOL show) {
  engine_.setToolbarContent(show == VARIANT_TRUE);
  return S_OK;
}
STDMETHODIMP CPlotraWindow::startCorvexa() {
  // The engine is started before the active document is announced, so a file that was already open
  // is reported to a started engine.
  engine_.startCorvexa();
  announceActiveDocument();
  return S_OK;
}
STDMETHODIMP CPlotraWindow::pauseCorvexa() {
  engine_.pauseCorvexa();
  return S_OK;
}
STDMETHODIMP CPlotraWindow::stopCorvexa() {
  engine_.stopCorvexa();
  return S_OK;
}
STDMETHODIMP CPlotraWindow::getCorvexaState(unsigned long* state) {
  if (state == nullptr) return E_POINTER;
  *state = static_cast<unsigned long>(engine_.getCorvexaState());
  return S_OK;
}
// Gives the flag as S_OK or S_FALSE. An index at or past the count also gives S_FALSE: with 10
// items, 10 is answered without reading a flag.
STDMETHODIMP CPlotraWindow::getToolbarState(long nth) {
  // The flag is read only for an index below the count.
  if (nth >= engine_.getToolbarContentsCount()) return S_FALSE;
  return yes(engine_.getToolbarContent(static_cast<int>(nth)));
}
STDMETHODIMP CPlotraWindow::setActiveProjectFullName(BSTR* name) {
  if (const std::optional<std::string> path = enginePath(name)) engine_.vcprojToListAndDefine(path->c_str());
  return S_OK;
}
STDMETHODIMP CPlotraWindow::setStartStopUI(IDispatch* menuStart, IDispatch* menuPause, IDispatch* menuStop,
                                           IDispatch* toolStart, IDispatch* toolPause, IDispatch* toolStop) {
  // The order start, pause, stop, first for the menu and then for the toolbar, is what
  // refreshRunStateUi relies on when it takes the index modulo 3.
  IDispatch* controls[] = {menuStart, menuPause, menuStop, toolStart, toolPause, toolStop};
  std::copy(std::begin(controls), std::end(controls), startStop_);
  return S_OK;
}
STDMETHODIMP CPlotraWindow::isCPPFile(BSTR* name) {
  const std::optional<std::string> path = enginePath(name);
  // A name without a usable path is answered with S_FALSE, just like a file of another kind.
  return yes(path && engine_.isCPP(path->c_str()));
}
STDMETHODIMP CPlotraWindow::buildStart() {
  engine_.buildStart();
  return S_OK;
}
STDMETHODIMP CPlotraWindow::buildEnd() {
  engine_.buildEnd();
  return S_OK;
}
STDMETHODIMP CPlotraWindow::setElementControl(IDispatch* tool, IDispatch* all, IDispatch* namespaces,
                                              IDispatch* classToUnion, IDispatch* classes, IDispatch* structs,
                                              IDispatch* unions, IDispatch* variables, IDispatch* functions) {
  elementComboBox_ = tool;
  // markGroup uses the drawing contents value as an index here, so the order must follow those
  // values: 0 is all, 3 is classes, 7 is functions.
  IDispatch* entries[] = {all, namespaces, classToUnion, classes, structs, unions, variables, functions};
  // Catches a wrong number of entries at compile time, but not a wrong order.
  static_assert(std::size(entries) == kElementFilterCount, "a menu entry for each element filter item");
  std::copy(std::begin(entries), std::end(entries), elementEntries_);
  return S_OK;
}
STDMETHODIMP CPlotraWindow::setSelfWindow(IDispatch* window) {
  toolWindow_ = window;
  return S_OK;
}
STDMETHODIMP CPlotraWindow::setActiveTitle(BSTR* name) {
  // Null asks for the caption to be refreshed without a title. A name that cannot be converted
  // leaves the caption as it is.
  if (name == nullptr)
    window_.updateCaption();
  else if (const std::optional<std::string> title = enginePath(name))
    window_.updateCaption(*title);
  return S_OK;
}
STDMETHODIMP CPlotraWindow::getViewType(long* type) {
  if (type == nullptr) return E_POINTER;
  *type = engine_.getActiveType();
  return S_OK;
}
STDMETHODIMP CPlotraWindow::setViewType(long type) {
  engine_.setActiveType(static_cast<int>(type));
  return S_OK;
}
STDMETHODIMP CPlotraWindow::setViewTypeControl(IDispatch* tool, IDispatch* activeFile, IDispatch* macroFile,
                                               IDispatch* macroProject, IDispatch* functionFlow,
                                               IDispatch* functionNsd, IDispatch* magicBuilder,
                                               IDispatch* macroRelation) {
  viewTypeComboBox_ = tool;
  // Indexed by the engine's active type in refreshViewTypeUi, so activeFile must stay at 0 and
  // macroRelation at 6.
  IDispatch* entries[] = {activeFile, macroFile, macroProject, functionFlow, functionNsd, magicBuilder, macroRelation};
  static_assert(std::size(entries) == kActiveTypeCount, "a menu entry for each view type");
  std::copy(std::begin(entries), std::end(entries), viewTypeEntries_);
  return S_OK;
}

// ---------------------------------------------------------------- the window

STDMETHODIMP CPlotraWindow::CreateControlWindow(HWND parent, const RECT* position, HWND* window) {
  if (window == nullptr) return E_POINTER;
  // The window is made once. A later call returns the same handle and ignores its parent and
  // position.
  if (window_.handle() == nullptr) {
    // Without a position the control starts at 0, 0 with the size GetExtent reports, 458 by 217. A
    // given rectangle holds edges, so width and height are found by subtraction.
    const RECT area = position != nullptr ? *position : RECT{0, 0, kExtentWidth, kExtentHeight};
    HWND made = window_.create(parent, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, area.left, area.top,
                               area.right - area.left, area.bottom - area.top);
    // Leaves before the button is made, as it needs this window for its parent.
    if (made == nullptr) return E_FAIL;
    // The control's own dialog holds one push button that is never shown;
    // its click is answered and does nothing.
    CreateWindowEx(0, "BUTTON", "Button1", WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON, kHiddenButtonLeft, kHiddenButtonTop,
                   kHiddenButtonWidth, kHiddenButtonHeight, made,
                   reinterpret_cast<HMENU>(static_cast<intptr_t>(kHiddenButton)), nullptr, nullptr);
  }
  *window = window_.handle();
  return S_OK;
}

// Reports a constant size in pixels, whatever size the window has at the moment.
STDMETHODIMP CPlotraWindow::GetExtent(SIZE* size) {
  if (size == nullptr) return E_POINTER;
  *size = SIZE{kExtentWidth, kExtentHeight};
  return S_OK;
}

// True means the message ends here with result 0; false leaves it to the diagram window. The
// result is cleared up front so that each kept message has a defined answer.
bool CPlotraWindow::keepsMessage(HWND window, UINT message, WPARAM wParam, LRESULT& result) {
  result = 0;
  switch (message) {
    case WM_PAINT: {
      // The control's drawing: once at a time, with the device context given
      // or the paint's.
      PAINTSTRUCT paint{};
      // A sender may pass its own device context in wParam. Only when there is none does
      // BeginPaint supply one, which also marks the area as painted, so Windows does not keep
      // sending WM_PAINT.
      HDC dc = reinterpret_cast<HDC>(wParam);
      if (dc == nullptr) dc = BeginPaint(window, &paint);
      // While handleMessage is drawing, a nested paint is accepted but draws nothing, so drawing
      // cannot start inside itself.
      if (dc != nullptr && !paintingGuard_) {
        paintingGuard_ = true;
        LRESULT ignored = 0;
        window_.handleMessage(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0, ignored);
        paintingGuard_ = false;
      }
      // EndPaint belongs only to a BeginPaint made above; a device context passed in stays with
      // its sender.
      if (wParam == 0 && dc != nullptr) EndPaint(window, &paint);
      return true;
    }
    case WM_CLOSE:
      return true;  // the tool window closes the control, not the control itself
    case WM_COMMAND:
      // A high word of 0 is a click. Commands from other controls are not kept and go on to the
      // diagram window.
      return LOWORD(wParam) == kHiddenButton && HIWORD(wParam) == 0;
    default:
      return false;
  }
}

// ---------------------------------------------------------------- the IDE's part

CComPtr<_DTE> CPlotraWindow::dte() const {
  // Comes back empty if the documents object is missing or does not answer as Documents, so
  // callers have to test it.
  CComPtr<_DTE> root;
  CComQIPtr<Documents> documents(documents_);
  if (documents) documents->get_DTE(&root);
  return root;
}

// Empty both when the IDE cannot be reached and when no document is active; callers treat the two
// alike.
CComPtr<Document> CPlotraWindow::activeDocument() const {
  CComPtr<Document> document;
  if (CComPtr<_DTE> root = dte()) root->get_ActiveDocument(&document);
  return document;
}

// Goes from the document to its TextDocument model and from there to the selection. A document
// without a text model gives an empty pointer, as does a null one.
CComPtr<TextSelection> CPlotraWindow::selectionOf(Document* document) const {
  CComPtr<TextSelection> selection;
  if (document == nullptr) return selection;
  CComPtr<IDispatch> model;
  if (document->Object(CComBSTR("TextDocument"), &model) != S_OK || !model) return selection;
  CComQIPtr<TextDocument> text(model);
  if (!text) return selection;
  // Cleared on failure, so callers need only test the pointer and not a second result.
  if (text->get_Selection(&selection) != S_OK) selection.Release();
  return selection;
}

// Opens the file, moves the caret and selects the line. Each step needs the one before, so the
// method gives up quietly where a document or selection cannot be had.
void CPlotraWindow::openSourceLine(const std::string& path, int line, bool jumpFirst) {
  CComQIPtr<Documents> documents(documents_);
  if (!documents) return;
  CComPtr<Document> document;
  if (documents->Open(CComBSTR(path), CComBSTR("Auto"), VARIANT_FALSE, &document) != S_OK) return;
  CComPtr<TextSelection> selection = selectionOf(document);
  if (!selection) return;
  // The extra move comes before the real one, so the caret still ends on the wanted line.
  if (jumpFirst) selection->MoveToLineAndOffset(-1, 0, VARIANT_FALSE);
  selection->MoveToLineAndOffset(line, 0, VARIANT_FALSE);
  selection->SelectLine();
}

// Takes the active document's full name, lets the engine look for the matching file and opens
// that. Without a pair nothing happens.
void CPlotraWindow::openPartnerFile() {
  CComPtr<Document> document = activeDocument();
  if (!document) return;
  CComBSTR fullName;
  if (document->get_FullName(&fullName) != S_OK) return;
  const std::optional<std::string> path = enginePath(fullName.m_str);
  std::string partner;
  if (!path || !engine_.findPair(path->c_str(), &partner)) return;
  CComQIPtr<Documents> documents(documents_);
  CComPtr<Document> opened;
  if (documents) documents->Open(CComBSTR(partner), CComBSTR("Auto"), VARIANT_FALSE, &opened);
}

void CPlotraWindow::insertBuilderCode() {
  CComPtr<TextSelection> selection = selectionOf(activeDocument());
  if (!selection) return;
  CComBSTR text;
  if (selection->get_Text(&text) != S_OK) return;
  // Putting the selected text back in its own place ends the selection, so the new line and the
  // builder code come after that text instead of replacing it.
  selection->put_Text(text);
  selection->NewLine(1);
  selection->put_Text(CComBSTR(engine_.getBuilderCode()));
}

// Adds the generated header and source to the selected project and opens both. It goes on only
// when exactly one project is selected, so there is no doubt where the files belong.
void CPlotraWindow::addBuilderFiles() {
  CComPtr<_DTE> root = dte();
  if (!root) return;
  CComVariant projects;
  // The exact type is checked before parray is touched, because that member means something only
  // for an array.
  if (root->get_ActiveSolutionProjects(&projects) != S_OK || projects.vt != (VT_ARRAY | VT_VARIANT)) return;
  LONG lower = 0;
  LONG upper = -1;
  // Equal bounds mean one element: 0 to 0 is a single project, 0 to -1 is none, and 0 to 1 is two.
  if (SafeArrayGetLBound(projects.parray, 1, &lower) != S_OK || SafeArrayGetUBound(projects.parray, 1, &upper) != S_OK ||
      upper != lower)
    return;  // none, or more than one project selected
  CComVariant element;
  // lower doubles as the index of the only element, which is not assumed to be 0. The type test
  // guards the use of pdispVal below.
  if (SafeArrayGetElement(projects.parray, &lower, &element) != S_OK || element.vt != VT_DISPATCH) return;
  CComQIPtr<Project> project(element.pdispVal);
  if (!project) return;
  CComPtr<ProjectItems> items;
  if (project->get_ProjectItems(&items) != S_OK || !items) return;
  const CComBSTR header(engine_.getBuilderClassHeaderName());
  const CComBSTR source(engine_.getBuilderClassCPPName());
  CComPtr<ProjectItem> added;
  items->AddFromFile(header, &added);
  // The pointer is emptied before its address is passed again; otherwise the reference to the
  // first item would be overwritten and never released. The same goes for opened below.
  added.Release();
  items->AddFromFile(source, &added);
  CComQIPtr<Documents> documents(documents_);
  if (!documents) return;
  CComPtr<Document> opened;
  documents->Open(header, CComBSTR("Auto"), VARIANT_FALSE, &opened);
  opened.Release();
  documents->Open(source, CComBSTR("Auto"), VARIANT_FALSE, &opened);
}

std::optional<std::string> CPlotraWindow::activeDocumentName() {
  CComPtr<Document> document = activeDocument();
  if (!document) return std::nullopt;
  CComBSTR name;
  // This is the short name; the methods that look a file up in the engine ask for the full name
  // instead.
  if (document->get_Name(&name) != S_OK) return std::nullopt;
  return name.narrow();
}

void CPlotraWindow::setCaption(const std::string& caption) {
  // If the stored object does not answer as a Window, the caption is simply left alone.
  CComQIPtr<Window> window(toolWindow_);
  if (window) window->put_Caption(CComBSTR(caption));
}

// No value means there is no text selection to ask, which differs from any line number.
std::optional<int> CPlotraWindow::caretLine() {
  CComPtr<TextSelection> selection = selectionOf(activeDocument());
  if (!selection) return std::nullopt;
  long line = 0;
  if (selection->get_CurrentLine(&line) != S_OK) return std::nullopt;
  return static_cast<int>(line);
}

// Shows one choice in two places: as the selected item of the combo box and as a mark on one menu
// entry. All marks are cleared first, so the previous choice cannot stay marked next to the new
// one.
void CPlotraWindow::markGroup(IDispatch* comboBox, IDispatch* const* entries, int count, int chosen) {
  CComQIPtr<CommandBarComboBox> combo(comboBox);
  // Office counts list items from 1, while chosen is a position counted from 0, hence the
  // conversion.
  if (combo) combo->put_ListIndex(listIndexOfItem(chosen));
  for (int i = 0; i < count; ++i) {
    CComQIPtr<CommandBarButton> entry(entries[i]);
    if (entry) entry->put_FaceId(0);
  }
  // An index outside the array leaves the group without a mark and must not reach entries[chosen].
  if (chosen < 0 || chosen >= count) return;
  CComQIPtr<CommandBarButton> entry(entries[chosen]);
  if (entry) entry->put_FaceId(kMarkFace);
}

void CPlotraWindow::refreshElementUi(int drawingContents) {
  markGroup(elementComboBox_, elementEntries_, static_cast<int>(kElementFilterCount), drawingContents);
}

void CPlotraWindow::refreshViewTypeUi(int activeType) { markGroup(viewTypeComboBox_, viewTypeEntries_, kActiveTypeCount, activeType); }

void CPlotraWindow::refreshRunStateUi(int runState) {
  // Start, Pause and Stop, on the menu and on the toolbar alike.
  const SRunCommands commands = runCommandsIn(runState);
  // Same order as the six controls in startStop_. Index 4, the toolbar's pause, gives 4 % 3 = 1
  // and so follows commands.pause, as index 1 on the menu does.
  const bool enabled[3] = {commands.start, commands.pause, commands.stop};
  for (int i = 0; i < 6; ++i) {
    CComQIPtr<CommandBarControl> control(startStop_[i]);
    if (control) control->put_Enabled(enabled[i % 3] ? VARIANT_TRUE : VARIANT_FALSE);
  }
  // Running announces the active document, paused leaves the caption as it was, and any other
  // state reduces it to the product name.
  if (runState == RUN_RUNNING)
    announceActiveDocument();
  else if (runState != RUN_PAUSED)
    setCaption(kProductName);
}

// Tells the engine which file is active and puts its name in the tool window's caption. It runs
// after a start and whenever the running state is shown.
void CPlotraWindow::announceActiveDocument() {
  CComPtr<Document> document = activeDocument();
  if (!document) return;
  CComBSTR fullName;
  if (document->get_FullName(&fullName) != S_OK) return;
  const std::optional<std::string> path = enginePath(fullName.m_str);
  // Other kinds of file change neither the engine's active file nor the caption.
  if (!path || !engine_.isCPP(path->c_str())) return;
  engine_.fileActive(path->c_str());
  // Checked after fileActive, so the engine learns of the file in this view too; only the caption
  // with a file name is skipped.
  if (engine_.getActiveType() == MACRO_PROJECT) return;
  CComBSTR name;
  document->get_Name(&name);
  setCaption(std::string(kProductName) + " - " + name.narrow());
}

STDMETHODIMP CPlotraWindow::runOptions() {
  COptionsDialog dialog(engine_);
  // The dialog is modal, so this line waits for the user. Cancel gives S_FALSE, as does a dialog
  // that could not be opened, and the windows are resized only after OK.
  if (dialog.run(GetActiveWindow()) != IDOK) return S_FALSE;
  engine_.resizeWindows();
  return S_OK;
}
