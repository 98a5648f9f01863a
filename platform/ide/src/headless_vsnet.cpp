// The headless Visual Studio .NET: its automation objects and the host's
// side of them.
#include "ide/headless_vsnet.h"

#include <algorithm>
#include <type_traits>

#include "headless_objects.h"
#include "ide/failure_table.h"
#include "platform/com_control.h"
#include "platform/com_dispatch.h"
#include "platform/paths.h"
#include "platform/window.h"

using State = CHeadlessVsNet::SState;
using headless_ide::answerObject;
using headless_ide::answerText;
using headless_ide::CNoDispatch;

namespace {

constexpr char kAllCommands[] = "{00000000-0000-0000-0000-000000000000}";

// COM guarantees that asking one object for IID_IUnknown gives the same pointer whichever
// interface the question is put to, while its other interface pointers may differ. Two references
// therefore name the same object exactly when their results here are equal. Null stays null. The
// result carries no reference, so it is for comparing and not for calling through.
IUnknown* identityOf(IUnknown* object) {
  if (object == nullptr) return nullptr;
  IUnknown* unknown = nullptr;
  object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unknown));
  if (unknown != nullptr) unknown->Release();  // identity only; the caller holds the object
  return unknown;
}

// Reads a text argument passed by value or by reference. Any other type gives an empty string, so
// a caller that must tell text from a number looks at vt first, as the two get_Item methods do.
std::string variantText(const VARIANT& v) {
  if (v.vt == VT_BSTR) return platform::narrow(v.bstrVal);
  if (v.vt == (VT_BYREF | VT_BSTR)) return platform::narrow(*v.pbstrVal);
  return std::string();
}

// An omitted optional argument arrives as VT_ERROR, and it has to come out as "no number" instead
// of a position. A VT_BSTR is turned away before the conversion because VariantChangeType would
// otherwise read the text "3" as 3, and get_Item would mix up a caption with an index.
std::optional<long> variantNumber(const VARIANT& v) {
  if (v.vt == VT_ERROR || v.vt == VT_EMPTY || v.vt == VT_BSTR) return std::nullopt;
  CComVariant number;
  if (VariantChangeType(&number, &v, 0, VT_I4) != S_OK) return std::nullopt;
  return number.lVal;
}

// ---------------------------------------------------------------- events

template <class I>
class CEventSource : public CComObjectImpl<CEventSource<I>, CNoDispatch<I>, IConnectionPointContainer> {
 public:
  // One source serves one event interface: diid names its single connection point, and fire() and
  // sinkCount() look the point up by the same id. The filter matters for command events, where
  // fireCommand compares it with the command being run; the other sources leave it empty.
  explicit CEventSource(REFIID diid, std::string filter = std::string()) : diid_(diid), filter_(std::move(filter)) {
    points_.add(this, diid);
  }
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override { return points_.find(iid, point); }
  void fire(DISPID id, const std::vector<CComVariant>& arguments) { points_.point(diid_)->fire(id, arguments); }
  size_t sinkCount() { return points_.point(diid_)->sinkCount(); }
  const std::string& filter() const { return filter_; }

 private:
  IID diid_;
  std::string filter_;
  CConnectionPoints points_;
};

}  // namespace

// ---------------------------------------------------------------- the state

class CDocumentObj;
class CWindowObj;
class CProjectObj;
class CControlNode;
class CControlsObj;
class CCommandBarObj;
class CDteObj;

// The windows: document and tool windows.
struct CHeadlessVsNet::SState : headless_ide::TOpenDocuments<CDocumentObj, CWindowObj> {
  // The automation objects made for this state keep a plain State pointer back to it and hold no
  // reference. They can be used only while the state lives, so whoever keeps one has to let go of
  // it before the host is destroyed.
  CComPtr<CDteObj> dte;
  // Activating a tool window leaves this alone, so it can name a document while activeWindow is a
  // tool window.
  CComPtr<CDocumentObj> activeDocument;
  std::string solutionPath;
  std::vector<CComPtr<CProjectObj>> projects;
  // Indices into projects, in selection order. get_ActiveSolutionProjects uses them without a
  // range check, so code that shortens or replaces projects has to reset this list as well.
  std::vector<int> selected;
  // The name is what executeCommand looks up; the GUID and id together are what Commands.Item and
  // the command event filters match.
  struct SCommand {
    std::string name;
    std::string guid;
    long id;
  };
  std::vector<SCommand> commands;
  std::vector<CComPtr<CCommandBarObj>> bars;

  CComPtr<CEventSource<_DTEEvents>> dteEvents;
  CComPtr<CEventSource<_BuildEvents>> buildEvents;
  CComPtr<CEventSource<_SolutionEvents>> solutionEvents;
  CComPtr<CEventSource<_DocumentEvents>> documentEvents;
  CComPtr<CEventSource<_WindowEvents>> windowEvents;
  // Each get_CommandEvents call adds a source of its own, and it stays here until the host is
  // destroyed, even after its sinks have disconnected.
  std::vector<CComPtr<CEventSource<_CommandEvents>>> commandEvents;
  // The first member is compared and not called through, and it holds no reference on the control.
  // One control may appear several times, once for each get_CommandBarEvents call made for it.
  std::vector<std::pair<IUnknown*, CComPtr<CEventSource<IDispatch>>>> clickEvents;  // by control identity

  // Set while an add-in is loaded. loadAddIn refuses a second one by it, and the startup and
  // shutdown calls skip the add-in when it is null.
  CComPtr<IDTExtensibility2> addIn;
  CComPtr<IDispatch> addInInstance;

  // Members ask this under their dotted name, such as "Controls.Add", after clearing their out
  // parameter and before changing anything. When it answers true they return the result at once,
  // so an injected failure leaves the model as it was.
  bool injected(const char* member, HRESULT* result) const { return failures.injected(member, result); }

  // The pointer returned is borrowed: the documents list holds the reference.
  CDocumentObj* open(const std::string& path);
  void activate(CWindowObj* window);
  // The host's document actions: DocumentOpened, WindowCreated and
  // WindowActivated for a new document, WindowActivated for one already
  // open; DocumentSaved; WindowClosing and DocumentClosing.
  void openDocument(const std::string& path) override;
  void activateDocument(const std::string& path) override;
  void saveDocument(const std::string& path) override;
  void closeDocument(const std::string& path) override;
  void moveCaret(const std::string& path, int line) override;
  std::optional<std::string> activePath() const override;
  size_t subscribedSinkCount() const override;
  CControlNode* findControl(const std::string& bar, const std::vector<std::string>& path) const;
  void fireCommand(DISPID id, const SCommand& command);
};

// ---------------------------------------------------------------- editor

class CDocumentObj : public CComObjectImpl<CDocumentObj, CNoDispatch<Document>>, public headless_ide::CEditorText {
 public:
  CDocumentObj(State* ide, std::string path) : ide_(ide), path_(std::move(path)) { loadFile(path_); }

  STDMETHODIMP get_FullName(BSTR* name) override { return answerText(path_, name); }
  STDMETHODIMP get_Name(BSTR* name) override { return answerText(platform::fileNamePart(path_), name); }
  STDMETHODIMP Object(BSTR kind, IDispatch** model) override;

  const std::string& path() const { return path_; }
  State* ide() const { return ide_; }

  // The editor treats a line or column outside the text as its nearest end.
  void moveTo(long line, long column, bool extend) {
    const int l = static_cast<int>(std::clamp<long>(line, 1, lineCount()));
    // Columns count from 1, and one more than the line's length is allowed, which puts the caret
    // behind the last character. For a line of length 10 the range is 1 to 11: column 99 becomes
    // 11 and the caret lands at lineStart + 10, while column 0 becomes 1.
    const long c = std::clamp<long>(column, 1, static_cast<long>(lineEnd(l) - lineStart(l)) + 1);
    caret_ = lineStart(l) + static_cast<size_t>(c - 1);
    // An extending move leaves the anchor where it was, so the selection reaches from there to the
    // new caret. A plain move brings both together and so drops the selection.
    if (!extend) anchor_ = caret_;
  }

 private:
  State* ide_;
  std::string path_;
};

// The object has no position of its own: it moves the caret and replaces the text of the document
// it was made for. Two selections taken from one document therefore affect each other.
class CTextSelectionObj : public headless_ide::TTextSelectionObj<CTextSelectionObj, TextSelection, CDocumentObj> {
 public:
  using TTextSelectionObj::TTextSelectionObj;
  STDMETHODIMP get_CurrentLine(long* line) override {
    if (line == nullptr) return E_POINTER;
    *line = document_->caretLine();
    return S_OK;
  }
  STDMETHODIMP NewLine(long count) override {
    // The call is logged with the arguments as they came in, before any clamping, so the log shows
    // what the client asked for and not what the editor made of it.
    log("NewLine " + std::to_string(count));
    // A count of 2 inserts two line breaks in place of the selection. A negative count is raised
    // to 0 first, because the cast to size_t would otherwise turn it into an enormous length.
    document_->replaceSelection(std::string(static_cast<size_t>(std::max(0L, count)), '\n'));
    return S_OK;
  }
  STDMETHODIMP MoveToLineAndOffset(long line, long offset, VARIANT_BOOL extend) override {
    log("MoveToLineAndOffset " + std::to_string(line) + "," + std::to_string(offset));
    document_->moveTo(line, offset, extend == VARIANT_TRUE);
    return S_OK;
  }
  STDMETHODIMP MoveTo(long line, long column, VARIANT_BOOL extend) override {
    log("MoveTo " + std::to_string(line) + "," + std::to_string(column));
    document_->moveTo(line, column, extend == VARIANT_TRUE);
    return S_OK;
  }
};

class CTextDocumentObj : public CComObjectImpl<CTextDocumentObj, CNoDispatch<TextDocument>> {
 public:
  explicit CTextDocumentObj(CDocumentObj* document) : document_(document) {}
  // createObject returns an object that already carries one reference, and that reference passes
  // to the caller, so no AddRef follows. Each call makes a new selection object over the same
  // caret.
  STDMETHODIMP get_Selection(TextSelection** selection) override {
    if (selection == nullptr) return E_POINTER;
    *selection = CTextSelectionObj::createObject(document_);
    return S_OK;
  }

 private:
  // A real reference, so a client that keeps the text document also keeps the document behind it
  // alive after it has been closed.
  CComPtr<CDocumentObj> document_;
};

// Defined here and not in the class because it needs the complete CTextDocumentObj. The kind is
// compared with case, and any kind but "TextDocument" is answered with E_INVALIDARG and a null
// model.
STDMETHODIMP CDocumentObj::Object(BSTR kind, IDispatch** model) {
  if (model == nullptr) return E_POINTER;
  *model = nullptr;
  if (platform::narrow(kind) != "TextDocument") return E_INVALIDARG;
  *model = CTextDocumentObj::createObject(this);
  return S_OK;
}

// ---------------------------------------------------------------- windows

class CWindowObj : public CComObjectImpl<CWindowObj, CNoDispatch<Window>> {
 public:
  // A null document is what marks a tool window. The searches in this code tell the two sorts of
  // window apart by that alone, so a document window must be given its document here.
  CWindowObj(CDocumentObj* document, std::string caption) : document_(document), caption_(std::move(caption)) {}
  // A client may hold the window object longer than the list does. destroyFrame can run twice,
  // since the first run clears the handles, so an earlier call from the host's destructor does no
  // harm.
  ~CWindowObj() override { destroyFrame(); }

  STDMETHODIMP get_Visible(VARIANT_BOOL* visible) override {
    if (visible == nullptr) return E_POINTER;
    *visible = visible_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  STDMETHODIMP put_Visible(VARIANT_BOOL visible) override {
    visible_ = visible != VARIANT_FALSE;
    // Windows made for documents, or by openToolWindow, have no frame; for them the flag is all
    // that changes.
    if (frame_ != nullptr) ShowWindow(frame_, visible_ ? SW_SHOW : SW_HIDE);
    return S_OK;
  }
  STDMETHODIMP get_Caption(BSTR* caption) override { return answerText(caption_, caption); }
  STDMETHODIMP put_Caption(BSTR caption) override {
    caption_ = platform::narrow(caption);
    if (frame_ != nullptr) SetWindowText(frame_, caption_.c_str());
    return S_OK;
  }
  STDMETHODIMP get_Document(Document** document) override {
    if (document == nullptr) return E_POINTER;
    *document = document_;
    // For a tool window the answer is S_OK with a null document, so callers have to check the
    // pointer as well as the result.
    if (document_) document_->AddRef();
    return S_OK;
  }

  CDocumentObj* document() const { return document_; }
  CHeadlessVsNet::SToolWindowState toolState() const {
    // The values are matched to SToolWindowState by position, so a change to the order of its
    // fields has to be made here too. The two handles are null for a tool window without a frame.
    return CHeadlessVsNet::SToolWindowState{progId_, caption_, guid_, visible_, frame_, controlWindow_};
  }
  // Turns a plain window object into the owner of a hosted control: from here on destroyFrame
  // destroys the frame, and control_ holds a reference on the control.
  void makeTool(const std::string& progId, const std::string& guid, HWND frame, IUnknown* control, HWND controlWindow) {
    progId_ = progId;
    guid_ = guid;
    frame_ = frame;
    control_ = control;
    controlWindow_ = controlWindow;
  }
  HWND frame() const { return frame_; }
  IUnknown* control() const { return control_; }
  void destroyFrame() {
    // Destroying the frame also destroys the control's child window, so this comes before control_
    // is released: the control is still there to handle its window's last messages. The frame may
    // be gone already if its parent was destroyed first, hence the IsWindow test.
    if (frame_ != nullptr && IsWindow(frame_)) DestroyWindow(frame_);
    frame_ = nullptr;
    controlWindow_ = nullptr;
    control_.Release();
  }

 private:
  CComPtr<CDocumentObj> document_;
  std::string caption_;
  bool visible_ = false;
  std::string progId_;
  std::string guid_;
  HWND frame_ = nullptr;
  HWND controlWindow_ = nullptr;
  CComPtr<IUnknown> control_;
};

namespace {

constexpr char kFrameClass[] = "PlotraIdeToolFrame";
constexpr char kMainClass[] = "PlotraIdeMain";

// A tool window's frame keeps the control's window filling it.
LRESULT frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    // The user data is null until CreateToolWindow stores the control's window there, so size
    // messages that arrive while the frame is being created find no child and do nothing.
    // Afterwards a frame with a 480 by 360 client area gives the child exactly that size.
    auto child = reinterpret_cast<HWND>(GetWindowLongPtr(window, GWLP_USERDATA));
    if (child != nullptr && IsWindow(child)) MoveWindow(child, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
    return 0;
  }
  // DefWindowProc would destroy the window on WM_CLOSE. Hiding it keeps the frame and the control
  // in it valid, so the tool window can be shown again later.
  if (message == WM_CLOSE) {
    ShowWindow(window, SW_HIDE);
    return 0;
  }
  return DefWindowProc(window, message, wParam, lParam);
}

// Called before windows are created, from the constructor and from CreateToolWindow. The
// function's static variable makes the registration run once per process, however many hosts are
// made.
void registerClasses() {
  static const bool registered =
      headless_ide::registerWindowClasses({{kFrameClass, &frameProcedure}, {kMainClass, &DefWindowProc}});
  (void)registered;
}

}  // namespace

// ---------------------------------------------------------------- solution

using CProjectItemObj = headless_ide::TNamedObj<ProjectItem>;

class CProjectItemsObj : public CComObjectImpl<CProjectItemsObj, CNoDispatch<ProjectItems>> {
 public:
  CProjectItemsObj(State* ide, std::string project) : ide_(ide), project_(std::move(project)) {}
  STDMETHODIMP get_Count(long* count) override {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<long>(files.size());
    return S_OK;
  }
  // The full path is kept in files, while the returned item carries only the file name. Adding the
  // same file twice lists it twice. The caller may pass a null item if it has no use for it.
  STDMETHODIMP AddFromFile(BSTR file, ProjectItem** item) override {
    const std::string name = platform::narrow(file);
    ide_->editorCalls.push_back("AddFromFile " + project_ + " " + name);
    files.push_back(name);
    if (item != nullptr) *item = CProjectItemObj::createObject(platform::fileNamePart(name));
    return S_OK;
  }
  // Read by projectItems, in the order in which the files were added.
  std::vector<std::string> files;

 private:
  State* ide_;
  std::string project_;
};

class CProjectObj : public CComObjectImpl<CProjectObj, CNoDispatch<Project>> {
 public:
  CProjectObj(State* ide, std::string path) : path_(std::move(path)) {
    // Attach takes over the reference that createObject returned; a plain assignment would add a
    // second one that nobody releases. The items object gets the file name with its extension, so
    // the log reads "AddFromFile app.vcproj main.cpp" where get_Name answers "app".
    items_.Attach(CProjectItemsObj::createObject(ide, platform::fileNamePart(path_)));
  }
  STDMETHODIMP get_FullName(BSTR* name) override { return answerText(path_, name); }
  STDMETHODIMP get_Name(BSTR* name) override {
    std::string file = platform::fileNamePart(path_);
    // Cuts at the last dot: "app.test.vcproj" becomes "app.test". Without a dot, rfind gives npos
    // and substr keeps the whole name.
    return answerText(file.substr(0, file.rfind('.')), name);
  }
  STDMETHODIMP get_ProjectItems(ProjectItems** items) override { return answerObject<ProjectItems>(items_, items); }
  CProjectItemsObj* items() const { return items_; }

 private:
  std::string path_;
  CComPtr<CProjectItemsObj> items_;
};

class CSolutionObj : public CComObjectImpl<CSolutionObj, CNoDispatch<Solution>> {
 public:
  explicit CSolutionObj(State* ide) : ide_(ide) {}
  STDMETHODIMP get_FullName(BSTR* name) override { return answerText(ide_->solutionPath, name); }

 private:
  State* ide_;
};

// ---------------------------------------------------------------- command bars

class CControlsObj;

// What every kind of control holds, and how the host reads it.
class CControlNode {
 public:
  virtual ~CControlNode() = default;
  // The COM side of the same object, with no reference added. Callers that hand it out have to add
  // one, as get_Item does.
  virtual CommandBarControl* control() = 0;
  // Null for a control that cannot contain others. findControl ends its descent on it, and
  // dropTemporary uses it to find the popups to go into.
  virtual CControlsObj* children() { return nullptr; }
  virtual CHeadlessVsNet::SControlState state() const = 0;

  // The live values that the COM properties read and write. The children member is not maintained
  // here: a popup fills it in on the copy that state() returns.
  CHeadlessVsNet::SControlState fields;
};

// The properties that buttons, combo boxes and popups have in common, all stored in the node's
// fields. What an add-in sets through COM is thus what the host reads through state(), with no
// copying between them. Derived is passed on to CComObjectImpl so that it can implement the
// concrete class.
template <class Derived, class I>
class CControlImpl : public CComObjectImpl<Derived, CNoDispatch<I>>, public CControlNode {
 public:
  CommandBarControl* control() override { return this; }
  STDMETHODIMP get_Type(long* type) override {
    if (type == nullptr) return E_POINTER;
    *type = fields.type;
    return S_OK;
  }
  STDMETHODIMP get_Caption(BSTR* text) override { return answerText(fields.caption, text); }
  STDMETHODIMP put_Caption(BSTR text) override { return set(fields.caption, text); }
  STDMETHODIMP get_DescriptionText(BSTR* text) override { return answerText(fields.description, text); }
  STDMETHODIMP put_DescriptionText(BSTR text) override { return set(fields.description, text); }
  STDMETHODIMP get_TooltipText(BSTR* text) override { return answerText(fields.tooltip, text); }
  STDMETHODIMP put_TooltipText(BSTR text) override { return set(fields.tooltip, text); }
  STDMETHODIMP get_Tag(BSTR* text) override { return answerText(fields.tag, text); }
  STDMETHODIMP put_Tag(BSTR text) override { return set(fields.tag, text); }
  STDMETHODIMP get_Visible(VARIANT_BOOL* value) override { return get(fields.visible, value); }
  STDMETHODIMP put_Visible(VARIANT_BOOL value) override { return set(fields.visible, value); }
  STDMETHODIMP get_Enabled(VARIANT_BOOL* value) override { return get(fields.enabled, value); }
  STDMETHODIMP put_Enabled(VARIANT_BOOL value) override { return set(fields.enabled, value); }
  STDMETHODIMP get_BeginGroup(VARIANT_BOOL* value) override { return get(fields.beginGroup, value); }
  STDMETHODIMP put_BeginGroup(VARIANT_BOOL value) override { return set(fields.beginGroup, value); }

 protected:
  static HRESULT set(std::string& field, BSTR text) {
    field = platform::narrow(text);
    return S_OK;
  }
  // Any value other than VARIANT_FALSE counts as true, so a client that passes 1 instead of -1 is
  // understood. Reading the property back gives VARIANT_TRUE in either case.
  static HRESULT set(bool& field, VARIANT_BOOL value) {
    field = value != VARIANT_FALSE;
    return S_OK;
  }
  static HRESULT get(bool field, VARIANT_BOOL* value) {
    if (value == nullptr) return E_POINTER;
    *value = field ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
};

class CButtonObj : public CControlImpl<CButtonObj, CommandBarButton> {
 public:
  STDMETHODIMP get_FaceId(int* face) override {
    if (face == nullptr) return E_POINTER;
    *face = fields.faceId;
    return S_OK;
  }
  STDMETHODIMP put_FaceId(int face) override {
    fields.faceId = face;
    return S_OK;
  }
  CHeadlessVsNet::SControlState state() const override { return fields; }
};

class CComboObj : public CControlImpl<CComboObj, CommandBarComboBox> {
 public:
  STDMETHODIMP AddItem(BSTR text, VARIANT index) override {
    const std::string item = platform::narrow(text);
    const std::optional<long> at = variantNumber(index);
    // Positions count from 1, and the new item takes the given place. With three items, index 2
    // puts it between the first and the second; index 4, index 0 or an omitted index appends it.
    if (at && *at >= 1 && *at <= static_cast<long>(fields.items.size()))
      fields.items.insert(fields.items.begin() + (*at - 1), item);
    else
      fields.items.push_back(item);
    return S_OK;
  }
  STDMETHODIMP get_ListCount(int* count) override {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<int>(fields.items.size());
    return S_OK;
  }
  STDMETHODIMP get_List(int index, BSTR* text) override {
    if (index < 1 || index > static_cast<int>(fields.items.size())) return E_INVALIDARG;
    return answerText(fields.items[static_cast<size_t>(index - 1)], text);
  }
  STDMETHODIMP get_ListIndex(int* index) override {
    if (index == nullptr) return E_POINTER;
    *index = fields.listIndex;
    return S_OK;
  }
  STDMETHODIMP put_ListIndex(int index) override {
    // Zero is accepted here, though not by get_List, because it stands for no selection. With
    // three items the valid range is 0 to 3.
    if (index < 0 || index > static_cast<int>(fields.items.size())) return E_INVALIDARG;
    fields.listIndex = index;
    return S_OK;
  }
  STDMETHODIMP get_Width(int* width) override {
    if (width == nullptr) return E_POINTER;
    *width = fields.width;
    return S_OK;
  }
  STDMETHODIMP put_Width(int width) override {
    fields.width = width;
    return S_OK;
  }
  CHeadlessVsNet::SControlState state() const override { return fields; }
};

class CControlsObj : public CComObjectImpl<CControlsObj, CNoDispatch<CommandBarControls>> {
 public:
  explicit CControlsObj(State* ide) : ide_(ide) {}

  STDMETHODIMP get_Count(int* count) override {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<int>(controls_.size());
    return S_OK;
  }
  // Accepts a caption or a position counted from 1. The caption has to match exactly, with case
  // and the ampersand, so the file menu is found as "&File" and not as "File". On failure the out
  // pointer is left null.
  STDMETHODIMP get_Item(VARIANT index, CommandBarControl** control) override {
    if (control == nullptr) return E_POINTER;
    *control = nullptr;
    CControlNode* found = nullptr;
    if (index.vt == VT_BSTR || index.vt == (VT_BYREF | VT_BSTR)) {
      found = byCaption(variantText(index));
    } else if (std::optional<long> at = variantNumber(index)) {
      if (*at >= 1 && *at <= static_cast<long>(controls_.size())) found = controls_[static_cast<size_t>(*at - 1)].second;
    }
    if (found == nullptr) return E_INVALIDARG;
    *control = found->control();
    (*control)->AddRef();
    return S_OK;
  }
  STDMETHODIMP Add(VARIANT type, VARIANT id, VARIANT parameter, VARIANT before, VARIANT temporary,
                   CommandBarControl** control) override;

  // Captions need not be unique; the first control with a matching one is returned. The pointer is
  // borrowed and lasts as long as the control's entry in the list.
  CControlNode* byCaption(const std::string& caption) const {
    for (const auto& [pointer, node] : controls_)
      if (node->fields.caption == caption) return node;
    return nullptr;
  }
  std::vector<CHeadlessVsNet::SControlState> states() const {
    std::vector<CHeadlessVsNet::SControlState> result;
    for (const auto& [pointer, node] : controls_) result.push_back(node->state());
    return result;
  }
  void dropTemporary();

 private:
  State* ide_;
  // Both members refer to the same object: the CComPtr keeps it alive, and the plain pointer gives
  // the host its CControlNode side without a QueryInterface. They have to be added, moved and
  // removed together.
  std::vector<std::pair<CComPtr<CommandBarControl>, CControlNode*>> controls_;
};

class CPopupObj : public CControlImpl<CPopupObj, CommandBarPopup> {
 public:
  explicit CPopupObj(State* ide) { controls_.Attach(CControlsObj::createObject(ide)); }
  STDMETHODIMP get_Controls(CommandBarControls** controls) override {
    return answerObject<CommandBarControls>(controls_, controls);
  }
  CControlsObj* children() override { return controls_; }
  CHeadlessVsNet::SControlState state() const override {
    // The children are collected afresh for each call, and states() calls state() on nested popups
    // in turn. The result is a copy of the whole subtree that later changes to the controls do not
    // touch.
    CHeadlessVsNet::SControlState copy = fields;
    copy.children = controls_->states();
    return copy;
  }

 private:
  CComPtr<CControlsObj> controls_;
};

STDMETHODIMP CControlsObj::Add(VARIANT type, VARIANT, VARIANT, VARIANT before, VARIANT temporary,
                               CommandBarControl** control) {
  if (control == nullptr) return E_POINTER;
  *control = nullptr;
  HRESULT failure = S_OK;
  if (ide_->injected("Controls.Add", &failure)) return failure;
  // An omitted type gives a button. A number that is none of the four kinds handled below is
  // refused before anything has been created.
  const long kind = variantNumber(type).value_or(msoControlButton);
  // The same new object is kept under two of its base types, which are not related to each other.
  // Both have to be taken while its concrete class is known, since CControlsObj stores the pair.
  CControlNode* node = nullptr;
  CommandBarControl* made = nullptr;
  if (kind == msoControlPopup) {
    auto* popup = CPopupObj::createObject(ide_);
    node = popup;
    made = popup;
  } else if (kind == msoControlDropdown || kind == msoControlComboBox) {
    auto* combo = CComboObj::createObject();
    node = combo;
    made = combo;
  } else if (kind == msoControlButton) {
    auto* button = CButtonObj::createObject();
    node = button;
    made = button;
  } else {
    return E_INVALIDARG;
  }
  node->fields.type = kind;
  // An omitted argument is a VT_ERROR variant, which does not convert to VT_BOOL, so the control
  // counts as permanent. This flag decides whether restart() removes it.
  CComVariant isTemporary;
  node->fields.temporary =
      VariantChangeType(&isTemporary, &temporary, 0, VT_BOOL) == S_OK && isTemporary.boolVal != VARIANT_FALSE;
  // Past the end (or no position) means after the last control.
  const std::optional<long> at = variantNumber(before);
  auto where = controls_.end();
  // Inserting at begin() + (at - 1) puts the new control in front of the one now at that position.
  // With three controls, 2 places it between the first and the second, while 4, 0 or an omitted
  // value leaves it at the end.
  if (at && *at >= 1 && *at <= static_cast<long>(controls_.size())) where = controls_.begin() + (*at - 1);
  CComPtr<CommandBarControl> held;
  // held takes over the creation reference, and the list entry adds its own. When held goes out of
  // scope, the list's reference keeps the control alive.
  held.Attach(made);
  controls_.insert(where, {held, node});
  return answerObject(made, control);
}

void CControlsObj::dropTemporary() {
  // Removing a temporary popup takes its whole subtree out of the bar, so only the popups that
  // stay are searched afterwards. A permanent popup keeps its place and loses just its temporary
  // children, at any depth. Controls that a client still holds live on outside the bar.
  controls_.erase(std::remove_if(controls_.begin(), controls_.end(),
                                 [](const auto& entry) { return entry.second->fields.temporary; }),
                  controls_.end());
  for (const auto& [pointer, node] : controls_)
    if (CControlsObj* children = node->children()) children->dropTemporary();
}

class CCommandBarObj : public CComObjectImpl<CCommandBarObj, CNoDispatch<CommandBar>> {
 public:
  CCommandBarObj(State* ide, std::string name) : name_(std::move(name)) {
    controls_.Attach(CControlsObj::createObject(ide));
  }
  STDMETHODIMP get_Name(BSTR* name) override { return answerText(name_, name); }
  STDMETHODIMP get_Controls(CommandBarControls** controls) override {
    return answerObject<CommandBarControls>(controls_, controls);
  }
  STDMETHODIMP get_Position(long* position) override {
    if (position == nullptr) return E_POINTER;
    *position = position_;
    return S_OK;
  }
  STDMETHODIMP put_Position(long position) override {
    position_ = position;
    return S_OK;
  }
  STDMETHODIMP get_Visible(VARIANT_BOOL* visible) override {
    if (visible == nullptr) return E_POINTER;
    *visible = visible_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  STDMETHODIMP put_Visible(VARIANT_BOOL visible) override {
    visible_ = visible != VARIANT_FALSE;
    return S_OK;
  }
  STDMETHODIMP get_Enabled(VARIANT_BOOL* enabled) override {
    if (enabled == nullptr) return E_POINTER;
    *enabled = enabled_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  STDMETHODIMP put_Enabled(VARIANT_BOOL enabled) override {
    enabled_ = enabled != VARIANT_FALSE;
    return S_OK;
  }
  STDMETHODIMP get_Protection(long* protection) override {
    if (protection == nullptr) return E_POINTER;
    *protection = protection_;
    return S_OK;
  }
  STDMETHODIMP put_Protection(long protection) override {
    protection_ = protection;
    return S_OK;
  }

  const std::string& name() const { return name_; }
  CControlsObj* controls() const { return controls_; }
  CHeadlessVsNet::SBarState state() const {
    // Matched to SBarState by position, so the order here has to follow its fields.
    return CHeadlessVsNet::SBarState{name_, position_, visible_, enabled_, protection_, controls_->states()};
  }

 private:
  std::string name_;
  CComPtr<CControlsObj> controls_;
  long position_ = msoBarTop;
  // A bar starts out visible, which is what the constructor's menu bar relies on; AddCommandBar
  // hides the toolbars it makes.
  bool visible_ = true;
  bool enabled_ = true;
  long protection_ = msoBarNoProtection;
};

class CCommandBarsObj : public CComObjectImpl<CCommandBarsObj, CNoDispatch<CommandBars>> {
 public:
  explicit CCommandBarsObj(State* ide) : ide_(ide) {}
  STDMETHODIMP get_Count(int* count) override {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<int>(ide_->bars.size());
    return S_OK;
  }
  STDMETHODIMP get_Item(VARIANT index, CommandBar** bar) override {
    if (bar == nullptr) return E_POINTER;
    *bar = nullptr;
    // Bar names are compared without regard to case, unlike the captions of controls. Anything
    // that is not text is read as a position counted from 1.
    if (index.vt == VT_BSTR || index.vt == (VT_BYREF | VT_BSTR)) {
      const std::string name = variantText(index);
      for (const auto& candidate : ide_->bars)
        if (platform::equalsNoCase(candidate->name(), name)) return answerObject<CommandBar>(candidate, bar);
    } else if (std::optional<long> at = variantNumber(index)) {
      if (*at >= 1 && *at <= static_cast<long>(ide_->bars.size()))
        return answerObject<CommandBar>(ide_->bars[static_cast<size_t>(*at - 1)], bar);
    }
    return E_INVALIDARG;
  }

 private:
  State* ide_;
};

// ---------------------------------------------------------------- the rest of the model

class CCommandObj : public CComObjectImpl<CCommandObj, CNoDispatch<Command>> {
 public:
  explicit CCommandObj(std::string name) : name_(std::move(name)) {}
  STDMETHODIMP get_Name(BSTR* name) override { return answerText(name_, name); }

 private:
  std::string name_;
};

class CCommandsObj : public CComObjectImpl<CCommandsObj, CNoDispatch<Commands>> {
 public:
  explicit CCommandsObj(State* ide) : ide_(ide) {}
  STDMETHODIMP Item(VARIANT index, long id, Command** command) override {
    if (command == nullptr) return E_POINTER;
    *command = nullptr;
    const std::string guid = variantText(index);
    for (const auto& known : ide_->commands)
      if (known.id == id && platform::equalsNoCase(known.guid, guid)) {
        *command = CCommandObj::createObject(known.name);
        return S_OK;
      }
    return E_INVALIDARG;
  }
  STDMETHODIMP AddCommandBar(BSTR name, long type, IDispatch*, long, IDispatch** bar) override {
    if (bar == nullptr) return E_POINTER;
    *bar = nullptr;
    HRESULT failure = S_OK;
    if (ide_->injected("Commands.AddCommandBar", &failure)) return failure;
    // Only toolbars can be added this way. The check comes before the bar is created, so a refused
    // type leaves the list unchanged.
    if (type != vsCommandBarTypeToolbar) return E_INVALIDARG;
    CComPtr<CCommandBarObj> made;
    made.Attach(CCommandBarObj::createObject(ide_, platform::narrow(name)));
    // A new toolbar stays hidden until the client shows it, which gives it time to add its
    // controls.
    made->put_Visible(VARIANT_FALSE);
    ide_->bars.push_back(made);
    *bar = made;
    made->AddRef();
    return S_OK;
  }
  STDMETHODIMP RemoveCommandBar(IDispatch* bar) override {
    // The client passes some IDispatch pointer to the bar, which need not equal the pointer in the
    // list, so both sides are reduced to their identity. A null bar has a null identity, matches
    // no entry and ends in E_INVALIDARG.
    IUnknown* identity = identityOf(bar);
    for (auto it = ide_->bars.begin(); it != ide_->bars.end(); ++it)
      if (identityOf(static_cast<CommandBar*>(*it)) == identity) {
        ide_->bars.erase(it);
        return S_OK;
      }
    return E_INVALIDARG;
  }

 private:
  State* ide_;
};

class CEventsObj : public CComObjectImpl<CEventsObj, CNoDispatch<Events>> {
 public:
  explicit CEventsObj(State* ide) : ide_(ide) {}
  // The DTE, build, solution, document and window events each have one source, shared by all
  // clients that ask. The command and command bar events below make a new source for every call.
  STDMETHODIMP get_DTEEvents(_DTEEvents** events) override { return source("Events.DTEEvents", ide_->dteEvents.p, events); }
  STDMETHODIMP get_BuildEvents(_BuildEvents** events) override {
    return source("Events.BuildEvents", ide_->buildEvents.p, events);
  }
  STDMETHODIMP get_SolutionEvents(_SolutionEvents** events) override {
    return source("Events.SolutionEvents", ide_->solutionEvents.p, events);
  }
  // The document argument is not used as a filter: a sink connected here hears about all
  // documents. The same holds for the window argument of get_WindowEvents.
  STDMETHODIMP get_DocumentEvents(Document*, _DocumentEvents** events) override {
    return source("Events.DocumentEvents", ide_->documentEvents.p, events);
  }
  STDMETHODIMP get_WindowEvents(Window*, _WindowEvents** events) override {
    return source("Events.WindowEvents", ide_->windowEvents.p, events);
  }
  STDMETHODIMP get_CommandEvents(BSTR guid, long id, _CommandEvents** events) override {
    if (events == nullptr) return E_POINTER;
    *events = nullptr;
    HRESULT failure = S_OK;
    if (ide_->injected("Events.CommandEvents", &failure)) return failure;
    // Builds the text that fireCommand compares: the GUID, a colon and the id, so id 882 gives a
    // filter ending in ":882". kAllCommands together with id 0 becomes the empty filter, which
    // lets all commands through.
    std::string filter = platform::narrow(guid);
    if (platform::equalsNoCase(filter, kAllCommands) && id == 0)
      filter.clear();
    else
      filter += ":" + std::to_string(id);
    CComPtr<CEventSource<_CommandEvents>> made;
    made.Attach(CEventSource<_CommandEvents>::createObject(DIID__dispCommandEvents, filter));
    // The list keeps the source alive, so a client that connects its sink and then releases the
    // events object goes on receiving events.
    ide_->commandEvents.push_back(made);
    return answerObject<_CommandEvents>(made, events);
  }
  STDMETHODIMP get_CommandBarEvents(IDispatch* control, IDispatch** events) override {
    if (events == nullptr) return E_POINTER;
    *events = nullptr;
    HRESULT failure = S_OK;
    if (ide_->injected("Events.CommandBarEvents", &failure)) return failure;
    // Without a control there would be no identity for click() to match, so the request is refused
    // instead of being stored.
    if (control == nullptr) return E_INVALIDARG;
    CComPtr<CEventSource<IDispatch>> made;
    made.Attach(CEventSource<IDispatch>::createObject(DIID__CommandBarControlEvents));
    ide_->clickEvents.emplace_back(identityOf(control), made);
    return answerObject<IDispatch>(made, events);
  }

 private:
  template <class I>
  HRESULT source(const char* member, std::type_identity_t<I>* events, I** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    HRESULT failure = S_OK;
    if (ide_->injected(member, &failure)) return failure;
    return answerObject<I>(events, out);
  }
  State* ide_;
};

class CDocumentsObj : public CComObjectImpl<CDocumentsObj, CNoDispatch<Documents>> {
 public:
  explicit CDocumentsObj(State* ide) : ide_(ide) {}
  STDMETHODIMP get_DTE(_DTE** dte) override;
  STDMETHODIMP get_Count(long* count) override {
    if (count == nullptr) return E_POINTER;
    *count = static_cast<long>(ide_->documents.size());
    return S_OK;
  }
  STDMETHODIMP Open(BSTR path, BSTR, VARIANT_BOOL, Document** document) override {
    if (document != nullptr) *document = nullptr;
    std::string name;
    // Anything but S_OK ends the call here, before open() runs, so a refused document is not
    // listed and fires no events.
    if (const HRESULT refused = headless_ide::startDocumentOpen(*ide_, path, name); refused != S_OK) return refused;
    CDocumentObj* opened = ide_->open(name);
    return answerObject<Document>(opened, document);
  }

 private:
  State* ide_;
};

class CWindowsObj : public CComObjectImpl<CWindowsObj, CNoDispatch<Windows>> {
 public:
  explicit CWindowsObj(State* ide) : ide_(ide) {}
  STDMETHODIMP CreateToolWindow(AddIn*, BSTR progId, BSTR caption, BSTR guid, IDispatch** docObj,
                                Window** window) override {
    if (docObj != nullptr) *docObj = nullptr;
    if (window != nullptr) *window = nullptr;
    HRESULT failure = S_OK;
    if (ide_->injected("Windows.CreateToolWindow", &failure)) return failure;
    // The IDE keeps one tool window per GUID: asked again, it answers the one
    // it has.
    const std::string position = platform::narrow(guid);
    // The search comes before the ProgID is looked up, so a match ignores the ProgID and the
    // caption passed in. Tool windows made by openToolWindow have no GUID, and a call without one
    // skips the search and makes a new window.
    for (const auto& known : ide_->windows)
      if (known->document() == nullptr && !position.empty() && platform::equalsNoCase(known->toolState().guid, position)) {
        if (docObj != nullptr && known->control() != nullptr)
          known->control()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(docObj));
        return answerObject<Window>(known, window);
      }
    CLSID clsid{};
    HRESULT result = CLSIDFromProgID(progId, &clsid);
    if (FAILED(result)) return result;
    CComPtr<IUnknown> control;
    result = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&control));
    if (FAILED(result)) return result;
    // The control has to be able to create its window inside the given frame, and IControlWindow
    // is how it is asked. Checking for it before the frame exists means that there is nothing to
    // undo on this path.
    CComQIPtr<IControlWindow> site(control);
    if (!site) return E_NOINTERFACE;
    registerClasses();
    const std::string title = platform::narrow(caption);
    // The frame is created without WS_VISIBLE, in step with the window object's visible_, which
    // starts as false. The client shows both through put_Visible. Being a child of the main
    // window, the frame goes when that window does.
    HWND frame = CreateWindowEx(0, kFrameClass, title.c_str(), WS_CHILD | WS_CLIPCHILDREN, 0, 0, 480, 360,
                                ide_->mainWindow, nullptr, nullptr, nullptr);
    if (frame == nullptr) return E_FAIL;
    RECT area{0, 0, 480, 360};
    HWND controlWindow = nullptr;
    result = site->CreateControlWindow(frame, &area, &controlWindow);
    // No window object owns the frame yet, so it has to be destroyed here. The control itself is
    // released by its CComPtr.
    if (FAILED(result)) {
      DestroyWindow(frame);
      return result;
    }
    // From now on frameProcedure finds the control's window and resizes it along with the frame.
    SetWindowLongPtr(frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(controlWindow));
    CComPtr<CWindowObj> made;
    made.Attach(CWindowObj::createObject(nullptr, title));
    made->makeTool(platform::narrow(progId), platform::narrow(guid), frame, control, controlWindow);
    ide_->windows.push_back(made);
    // The result is not checked because a control without IDispatch is still a valid tool window;
    // QueryInterface then leaves docObj null.
    if (docObj != nullptr) control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(docObj));
    return answerObject<Window>(made, window);
  }

 private:
  State* ide_;
};

class CAddInObj : public CComObjectImpl<CAddInObj, CNoDispatch<AddIn>> {
 public:
  explicit CAddInObj(std::string progId) : progId_(std::move(progId)) {}
  STDMETHODIMP get_ProgID(BSTR* progId) override { return answerText(progId_, progId); }

 private:
  std::string progId_;
};

class CDteObj : public CComObjectImpl<CDteObj, CNoDispatch<_DTE>> {
 public:
  // The child objects are created once, so repeated calls to get_Windows and its siblings answer
  // the same objects. They are given the state and not this object, which avoids a reference cycle
  // between parent and children.
  explicit CDteObj(State* ide) : ide_(ide) {
    documents_.Attach(CDocumentsObj::createObject(ide));
    windows_.Attach(CWindowsObj::createObject(ide));
    commands_.Attach(CCommandsObj::createObject(ide));
    bars_.Attach(CCommandBarsObj::createObject(ide));
    events_.Attach(CEventsObj::createObject(ide));
    solution_.Attach(CSolutionObj::createObject(ide));
  }
  STDMETHODIMP get_Documents(Documents** out) override { return member("DTE.Documents", documents_.p, out); }
  STDMETHODIMP get_ActiveDocument(Document** out) override {
    return member("DTE.ActiveDocument", static_cast<Document*>(ide_->activeDocument.p), out);
  }
  STDMETHODIMP get_ActiveWindow(Window** out) override {
    return member("DTE.ActiveWindow", static_cast<Window*>(ide_->activeWindow.p), out);
  }
  STDMETHODIMP get_ActiveSolutionProjects(VARIANT* projects) override {
    if (projects == nullptr) return E_POINTER;
    // Done before the failure check, so on an injected failure the client gets a VT_EMPTY variant
    // that it can clear as usual.
    VariantInit(projects);
    HRESULT failure = S_OK;
    if (ide_->injected("DTE.ActiveSolutionProjects", &failure)) return failure;
    // With nothing selected this is an array of length zero, not an empty variant, so clients can
    // loop over it without a special case.
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(ide_->selected.size()));
    for (size_t i = 0; i < ide_->selected.size(); ++i) {
      CComVariant project(static_cast<IDispatch*>(ide_->projects[static_cast<size_t>(ide_->selected[i])].p));
      LONG index = static_cast<LONG>(i);
      // SafeArrayPutElement copies the variant and adds a reference for the array; the local
      // variant releases its own at the end of each pass. The caller frees the array by clearing
      // the returned variant.
      SafeArrayPutElement(array, &index, &project);
    }
    projects->vt = VT_ARRAY | VT_VARIANT;
    projects->parray = array;
    return S_OK;
  }
  STDMETHODIMP get_Solution(Solution** out) override { return member("DTE.Solution", solution_.p, out); }
  STDMETHODIMP get_Windows(Windows** out) override { return member("DTE.Windows", windows_.p, out); }
  STDMETHODIMP get_Commands(Commands** out) override { return member("DTE.Commands", commands_.p, out); }
  STDMETHODIMP get_CommandBars(IDispatch** out) override {
    return member("DTE.CommandBars", static_cast<IDispatch*>(bars_.p), out);
  }
  STDMETHODIMP get_Events(Events** out) override { return member("DTE.Events", events_.p, out); }

 private:
  template <class I>
  HRESULT member(const char* name, std::type_identity_t<I>* object, I** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    HRESULT failure = S_OK;
    if (ide_->injected(name, &failure)) return failure;
    return answerObject<I>(object, out);
  }

  State* ide_;
  CComPtr<CDocumentsObj> documents_;
  CComPtr<CWindowsObj> windows_;
  CComPtr<CCommandsObj> commands_;
  CComPtr<CCommandBarsObj> bars_;
  CComPtr<CEventsObj> events_;
  CComPtr<CSolutionObj> solution_;
};

STDMETHODIMP CDocumentsObj::get_DTE(_DTE** dte) { return answerObject<_DTE>(ide_->dte, dte); }

// ---------------------------------------------------------------- state operations

CDocumentObj* State::open(const std::string& path) {
  // A path that is already open is not loaded again: its window is activated, and the same
  // document object is returned.
  if (CDocumentObj* known = findDocument(path)) {
    activate(windowOf(known));
    return known;
  }
  CComPtr<CDocumentObj> document;
  document.Attach(CDocumentObj::createObject(this, path));
  CComPtr<CWindowObj> window;
  window.Attach(CWindowObj::createObject(document, platform::fileNamePart(path)));
  window->put_Visible(VARIANT_TRUE);
  // Both lists are filled before the first event goes out, so a handler that asks the DTE for its
  // documents already finds the new one. The activation comes last, which makes the order
  // DocumentOpened, WindowCreated, WindowActivated.
  documents.push_back(document);
  windows.push_back(window);
  documentEvents->fire(DISPID_DocumentOpened, {CComVariant(static_cast<IDispatch*>(document.p))});
  windowEvents->fire(DISPID_WindowCreated, {CComVariant(static_cast<IDispatch*>(window.p))});
  activate(window);
  return document;
}

void State::activate(CWindowObj* window) {
  // Keeps the old window alive over the assignment below, which may drop a reference to it,
  // because the event passes it as the window that lost the focus.
  CComPtr<CWindowObj> previous = activeWindow;
  activeWindow = window;
  // The document is set before the event fires, so a handler that reads ActiveDocument sees the
  // new one.
  if (window != nullptr && window->document() != nullptr) activeDocument = window->document();
  windowEvents->fire(DISPID_WindowActivated,
                     {CComVariant(static_cast<IDispatch*>(window)), CComVariant(static_cast<IDispatch*>(previous.p))});
}

// Picks the bar by name, ignoring case, and then follows the exact captions one level at a time.
// For a path of a popup and a button, the popup is found on the bar and the button among the
// popup's children. A path that goes on below a button gives null, and so does an empty path.
CControlNode* State::findControl(const std::string& bar, const std::vector<std::string>& path) const {
  CControlsObj* controls = nullptr;
  for (const auto& candidate : bars)
    if (platform::equalsNoCase(candidate->name(), bar)) controls = candidate->controls();
  CControlNode* node = nullptr;
  for (const std::string& caption : path) {
    if (controls == nullptr) return nullptr;
    node = controls->byCaption(caption);
    if (node == nullptr) return nullptr;
    controls = node->children();
  }
  return node;
}

void State::fireCommand(DISPID id, const SCommand& command) {
  for (const auto& source : commandEvents) {
    // An empty filter hears all commands; any other has to equal the "guid:id" text that
    // get_CommandEvents built, so the two places must keep the same format.
    if (!source->filter().empty() && !platform::equalsNoCase(source->filter(), command.guid + ":" + std::to_string(command.id)))
      continue;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    CComVariant cancelArgument;
    // The variant holds the address of the local flag, and copying it into the arguments copies
    // that address. A handler thus writes to cancel itself, which has to outlive the fire() call.
    cancelArgument.vt = VT_BYREF | VT_BOOL;
    cancelArgument.pboolVal = &cancel;
    std::vector<CComVariant> arguments = {CComVariant(command.guid.c_str()), CComVariant(command.id), CComVariant(),
                                          CComVariant()};
    // BeforeExecute takes the cancel flag as a fifth argument and AfterExecute does not, so the
    // list is lengthened for the first one only.
    if (id == DISPID_BeforeExecute) arguments.push_back(cancelArgument);
    source->fire(id, arguments);
  }
}

// ---------------------------------------------------------------- CHeadlessVsNet

CHeadlessVsNet::CHeadlessVsNet() : state_(std::make_unique<SState>()) {
  attach(state_.get());
  SState& s = *state_;
  registerClasses();
  s.mainWindow = CreateWindowEx(0, kMainClass, "Headless IDE", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                1280, 900, nullptr, nullptr, nullptr, nullptr);
  // The sources have to exist before a document, solution or window is touched, because the
  // operations fire on them without checking for null.
  s.dteEvents.Attach(CEventSource<_DTEEvents>::createObject(DIID__dispDTEEvents));
  s.buildEvents.Attach(CEventSource<_BuildEvents>::createObject(DIID__dispBuildEvents));
  s.solutionEvents.Attach(CEventSource<_SolutionEvents>::createObject(DIID__dispSolutionEvents));
  s.documentEvents.Attach(CEventSource<_DocumentEvents>::createObject(DIID__dispDocumentEvents));
  s.windowEvents.Attach(CEventSource<_WindowEvents>::createObject(DIID__dispWindowEvents));
  s.dte.Attach(CDteObj::createObject(&s));

  // The menu bar as the IDE starts with it.
  CComPtr<CCommandBarObj> menu;
  menu.Attach(CCommandBarObj::createObject(&s, "MenuBar"));
  for (const char* caption : {"&File", "&Edit", "&View", "&Project", "&Build", "&Debug", "&Tools", "&Window", "&Help"}) {
    CComPtr<CommandBarControl> popup;
    // The menus are added through the same Controls.Add that an add-in uses, with temporary set to
    // false so that restart() leaves them in place. Add creates the control without a caption,
    // which is why it is set afterwards.
    menu->controls()->Add(CComVariant(static_cast<long>(msoControlPopup)), CComVariant::missing(),
                          CComVariant::missing(), CComVariant::missing(), CComVariant(false), &popup);
    popup->put_Caption(CComBSTR(caption));
  }
  s.bars.push_back(menu);
  // The commands known from the start: Commands.Item can find them, and executeCommand can run
  // them.
  addCommand("File.NewProject", "{5EFC7975-14BC-11CF-9B2B-00AA00573819}", 216);
  addCommand("File.OpenFile", "{5EFC7975-14BC-11CF-9B2B-00AA00573819}", 222);
  addCommand("Build.BuildSolution", "{5EFC7975-14BC-11CF-9B2B-00AA00573819}", 882);
}

CHeadlessVsNet::~CHeadlessVsNet() {
  SState& s = *state_;
  // The add-in goes first, while the DTE, its bars and its event sources still work, because it
  // will usually disconnect its sinks and remove its controls in OnDisconnection.
  if (s.addIn) unloadAddIn(ext_dm_HostShutdown);
  for (auto& window : s.windows) window->destroyFrame();
  s.closeAll();
  s.activeDocument.Release();
  s.clickEvents.clear();
  s.commandEvents.clear();
  s.bars.clear();
  s.projects.clear();
  s.dte.Release();
  // The main window is the parent of the tool frames, so it goes after they have been destroyed
  // one by one above.
  if (s.mainWindow != nullptr && IsWindow(s.mainWindow)) DestroyWindow(s.mainWindow);
}

HRESULT CHeadlessVsNet::loadAddIn(const std::string& progId, long connectMode) {
  SState& s = *state_;
  if (s.addIn) return E_UNEXPECTED;
  CLSID clsid{};
  HRESULT result = CLSIDFromProgID(platform::widen(progId).c_str(), &clsid);
  if (FAILED(result)) return result;
  CComPtr<IDTExtensibility2> addIn;
  result = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, uuidof<IDTExtensibility2>(),
                            reinterpret_cast<void**>(&addIn));
  if (FAILED(result)) return result;
  CComPtr<CAddInObj> instance;
  instance.Attach(CAddInObj::createObject(progId));
  // Stored before OnConnection is called and kept whatever that call answers. After a failed
  // connection, a further loadAddIn is therefore refused with E_UNEXPECTED until unloadAddIn has
  // run.
  s.addIn = addIn;
  s.addInInstance = static_cast<IDispatch*>(instance.p);
  // The add-in interface expects an array of custom arguments, so an empty one is passed by
  // address instead of null. It belongs to the host, which destroys it after the call.
  SAFEARRAY* custom = SafeArrayCreateVector(VT_VARIANT, 0, 0);
  result = addIn->OnConnection(static_cast<IDispatch*>(s.dte.p), connectMode, s.addInInstance, &custom);
  SafeArrayDestroy(custom);
  return result;
}

HRESULT CHeadlessVsNet::unloadAddIn(long removeMode) {
  SState& s = *state_;
  // S_FALSE tells the caller that there was nothing to unload, without making it an error.
  if (!s.addIn) return S_FALSE;
  SAFEARRAY* custom = SafeArrayCreateVector(VT_VARIANT, 0, 0);
  const HRESULT result = s.addIn->OnDisconnection(removeMode, &custom);
  SafeArrayDestroy(custom);
  // Released only after OnDisconnection has returned, and whatever it answered, so an add-in that
  // reports a failure is still unloaded.
  s.addIn.Release();
  s.addInInstance.Release();
  return result;
}

void CHeadlessVsNet::startupComplete() {
  // Sinks connected to the DTE events hear of it first, then the add-in through its own interface.
  // beginShutdown keeps the same order.
  state_->dteEvents->fire(DISPID_OnStartupComplete, {});
  if (state_->addIn) {
    SAFEARRAY* custom = SafeArrayCreateVector(VT_VARIANT, 0, 0);
    state_->addIn->OnStartupComplete(&custom);
    SafeArrayDestroy(custom);
  }
}

void CHeadlessVsNet::beginShutdown() {
  state_->dteEvents->fire(DISPID_OnBeginShutdown, {});
  if (state_->addIn) {
    SAFEARRAY* custom = SafeArrayCreateVector(VT_VARIANT, 0, 0);
    state_->addIn->OnBeginShutdown(&custom);
    SafeArrayDestroy(custom);
  }
}

void CHeadlessVsNet::openSolution(const std::string& path, const std::vector<std::string>& projects) {
  SState& s = *state_;
  // Closes the old solution with its own events first. Projects added while no solution was open
  // are not cleared by this, and the new ones are listed after them.
  if (!s.solutionPath.empty()) closeSolution();
  s.solutionPath = path;
  for (const std::string& project : projects) {
    CComPtr<CProjectObj> made;
    made.Attach(CProjectObj::createObject(&s, project));
    s.projects.push_back(made);
  }
  s.selected.clear();
  if (!s.projects.empty()) s.selected.push_back(0);
  // Fired once the path, the projects and the selection are in place, since a handler is likely to
  // read them straight away.
  s.solutionEvents->fire(DISPID_Opened, {});
}

void CHeadlessVsNet::addProject(const std::string& path) {
  SState& s = *state_;
  CComPtr<CProjectObj> made;
  made.Attach(CProjectObj::createObject(&s, path));
  s.projects.push_back(made);
  // The new project becomes the whole selection: added as the third project, it leaves selected as
  // {2}.
  s.selected = {static_cast<int>(s.projects.size()) - 1};
  s.solutionEvents->fire(DISPID_ProjectAdded, {CComVariant(static_cast<IDispatch*>(made.p))});
}

void CHeadlessVsNet::closeSolution() {
  SState& s = *state_;
  // Handlers of BeforeClosing can still read the path and the projects; by the time AfterClosing
  // fires, both are empty.
  s.solutionEvents->fire(DISPID_BeforeClosing, {});
  s.solutionPath.clear();
  s.projects.clear();
  s.selected.clear();
  s.solutionEvents->fire(DISPID_AfterClosing, {});
}

void CHeadlessVsNet::selectProjects(const std::vector<int>& indices) {
  state_->selected.clear();
  for (int index : indices)
    if (index >= 0 && index < static_cast<int>(state_->projects.size())) state_->selected.push_back(index);
}

std::vector<std::string> CHeadlessVsNet::projectItems(int project) const {
  // An unknown index gives an empty list, which looks the same as a project without added files.
  if (project < 0 || project >= static_cast<int>(state_->projects.size())) return {};
  return state_->projects[static_cast<size_t>(project)]->items()->files;
}

void State::openDocument(const std::string& path) { open(path); }

void State::activateDocument(const std::string& path) {
  if (CDocumentObj* document = findDocument(path)) activate(windowOf(document));
}

void CHeadlessVsNet::activateToolWindow() {
  // Takes the first tool window in creation order, shown or hidden. Without one nothing happens
  // and no event fires.
  for (const auto& window : state_->windows)
    if (window->document() == nullptr) {
      state_->activate(window);
      return;
    }
}

void CHeadlessVsNet::openToolWindow(const std::string& caption) {
  SState& s = *state_;
  // A tool window with exactly this caption is activated again instead of being created twice. A
  // new one has no frame and no control, so toolWindows() reports null handles for it and
  // resizeToolWindows passes it over.
  for (const auto& window : s.windows) {
    CComBSTR known;
    if (window->document() == nullptr && SUCCEEDED(window->get_Caption(&known)) && known.narrow() == caption) {
      s.activate(window);
      return;
    }
  }
  CComPtr<CWindowObj> window;
  window.Attach(CWindowObj::createObject(nullptr, caption));
  window->put_Visible(VARIANT_TRUE);
  s.windows.push_back(window);
  s.windowEvents->fire(DISPID_WindowCreated, {CComVariant(static_cast<IDispatch*>(window.p))});
  s.activate(window);
}

// Only tells the sinks that the document was saved; no file is written here. A path that is not
// open is ignored.
void State::saveDocument(const std::string& path) {
  if (CDocumentObj* document = findDocument(path))
    documentEvents->fire(DISPID_DocumentSaved, {CComVariant(static_cast<IDispatch*>(document))});
}

void State::closeDocument(const std::string& path) {
  // These references keep the document and its window alive after remove() has taken them off the
  // lists. The window has to be looked up now, while the document is still listed.
  CComPtr<CDocumentObj> document = findDocument(path);
  if (!document) return;
  CComPtr<CWindowObj> window = windowOf(document);
  // Both closing events fire before the removal, so handlers can still find the document among the
  // open ones.
  windowEvents->fire(DISPID_WindowClosing, {CComVariant(static_cast<IDispatch*>(window.p))});
  documentEvents->fire(DISPID_DocumentClosing, {CComVariant(static_cast<IDispatch*>(document.p))});
  remove(document, window);
  const bool wasActive = activeWindow == window;
  if (activeDocument == document) activeDocument.Release();
  if (wasActive) {
    // Cleared before the next window is activated, so the event that follows names no window as
    // the one that lost the focus. The last document in the list becomes active; if none is left,
    // no WindowActivated fires.
    activeWindow.Release();
    if (!documents.empty()) activate(windowOf(documents.back()));
  }
}

void State::moveCaret(const std::string& path, int line) {
  // Goes to the first column of the line and drops any selection. A line outside the text ends up
  // at its first or last line.
  if (CDocumentObj* document = findDocument(path)) document->moveTo(line, 1, false);
}

std::optional<std::string> State::activePath() const {
  if (!activeDocument) return std::nullopt;
  return activeDocument->path();
}

void CHeadlessVsNet::build() {
  constexpr long kScopeSolution = 1;
  constexpr long kActionBuild = 1;
  // Nothing is compiled: the begin and done events follow each other directly, with the same scope
  // and action.
  state_->buildEvents->fire(DISPID_OnBuildBegin, {CComVariant(kScopeSolution), CComVariant(kActionBuild)});
  state_->buildEvents->fire(DISPID_OnBuildDone, {CComVariant(kScopeSolution), CComVariant(kActionBuild)});
}

void CHeadlessVsNet::addCommand(const std::string& name, const std::string& guid, long id) {
  state_->commands.push_back(SState::SCommand{name, guid, id});
}

void CHeadlessVsNet::executeCommand(const std::string& name) {
  for (const auto& command : state_->commands)
    if (command.name == name) {
      // Both events fire in the same call, before and after a command that does nothing in itself.
      // The name has to match exactly, and an unknown one is ignored.
      state_->fireCommand(DISPID_BeforeExecute, command);
      state_->fireCommand(DISPID_AfterExecute, command);
      return;
    }
}

std::optional<CHeadlessVsNet::SBarState> CHeadlessVsNet::commandBar(const std::string& name) const {
  for (const auto& bar : state_->bars)
    if (platform::equalsNoCase(bar->name(), name)) return bar->state();
  return std::nullopt;
}

bool CHeadlessVsNet::click(const std::string& bar, const std::vector<std::string>& path) {
  CControlNode* node = state_->findControl(bar, path);
  if (node == nullptr) return false;
  IUnknown* identity = identityOf(node->control());
  // The sources of the control as they are now: a handler may subscribe more.
  std::vector<CComPtr<CEventSource<IDispatch>>> sources;
  // Several sources may belong to one control, and each of them is fired. Holding references in
  // the copy keeps a source alive even if a handler changes clickEvents.
  for (const auto& [control, source] : state_->clickEvents)
    if (control == identity) sources.push_back(source);
  for (const auto& source : sources) {
    // Each source gets fresh flags, so what one handler writes into them is not seen by the next.
    VARIANT_BOOL handled = VARIANT_FALSE;
    VARIANT_BOOL cancel = VARIANT_FALSE;
    CComVariant handledArgument;
    handledArgument.vt = VT_BYREF | VT_BOOL;
    handledArgument.pboolVal = &handled;
    CComVariant cancelArgument;
    cancelArgument.vt = VT_BYREF | VT_BOOL;
    cancelArgument.pboolVal = &cancel;
    source->fire(DISPID_Click, {CComVariant(static_cast<IDispatch*>(node->control())), handledArgument, cancelArgument});
  }
  // True means that the control was found, not that a handler was subscribed to it.
  return true;
}

bool CHeadlessVsNet::choose(const std::string& bar, const std::vector<std::string>& path, int index) {
  CControlNode* node = state_->findControl(bar, path);
  if (node == nullptr) return false;
  CComQIPtr<CommandBarComboBox> combo(node->control());
  // The item is selected before the click fires, so the handler reads the new ListIndex. A control
  // that is not a combo box, or an index outside 0 to the item count, gives false, and no event
  // fires.
  if (!combo || FAILED(combo->put_ListIndex(index))) return false;
  return click(bar, path);
}

void CHeadlessVsNet::setBarPosition(const std::string& name, long position) {
  for (const auto& bar : state_->bars)
    if (platform::equalsNoCase(bar->name(), name)) bar->put_Position(position);
}

void CHeadlessVsNet::restart() {
  // Stands for a new session as far as the bars are concerned: temporary controls go at every
  // level, while the bars themselves, the documents and the add-in stay as they are.
  for (const auto& bar : state_->bars) bar->controls()->dropTemporary();
}

size_t State::subscribedSinkCount() const {
  const SState& s = *this;
  size_t count = s.dteEvents->sinkCount() + s.buildEvents->sinkCount() + s.solutionEvents->sinkCount() +
                 s.documentEvents->sinkCount() + s.windowEvents->sinkCount();
  // Sources stay listed after their clients are done with them, so the sinks are counted and not
  // the sources. The sum drops to zero once every sink has disconnected.
  for (const auto& source : s.commandEvents) count += source->sinkCount();
  for (const auto& [control, source] : s.clickEvents) count += source->sinkCount();
  return count;
}

std::vector<CHeadlessVsNet::SToolWindowState> CHeadlessVsNet::toolWindows() const {
  std::vector<SToolWindowState> tools;
  for (const auto& window : state_->windows)
    if (window->document() == nullptr) tools.push_back(window->toolState());
  return tools;
}

// The CComPtr adds a reference of its own for the caller.
CComPtr<_DTE> CHeadlessVsNet::dte() const { return CComPtr<_DTE>(state_->dte.p); }

void CHeadlessVsNet::resizeToolWindows(int width, int height) {
  // When the size changes, the frame receives WM_SIZE, and frameProcedure passes the new client
  // size on to the control's window. Windows without a frame are skipped.
  for (const auto& window : state_->windows)
    if (window->frame() != nullptr) MoveWindow(window->frame(), 0, 0, width, height, TRUE);
}
