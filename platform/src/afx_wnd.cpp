// CWnd: binding objects to windows, message dispatch, reflection, data
// exchange and message boxes.
#include "platform/afx/wnd.h"

#include <mutex>

#include "platform/product.h"
#include "platform/threads.h"

namespace {

std::mutex& mapMutex() {
  // Never freed, like the map and the name below, so objects destroyed at program exit can still
  // use it.
  static auto* mutex = new std::mutex;
  return *mutex;
}

// Holds the bound objects only. Callers must hold mapMutex while they use it.
std::map<HWND, CWnd*>& handleMap() {
  static auto* map = new std::map<HWND, CWnd*>;
  return *map;
}

// A null object removes the entry; otherwise the entry is set or replaced.
void mapWindow(HWND window, CWnd* object) {
  std::lock_guard<std::mutex> guard(mapMutex());
  if (object != nullptr)
    handleMap()[window] = object;
  else
    handleMap().erase(window);
}

std::string& appName() {
  // The product name stands until AfxSetAppName replaces it.
  static auto* name = new std::string(kProductName);
  return *name;
}

constexpr LPCSTR kPlainClass = "AfxWnd";

void registerPlainClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASS c{};
    // Without CS_DBLCLKS the window would get no double click messages.
    c.style = CS_DBLCLKS;
    // The class itself knows nothing of objects; bindCreatedWindow puts AfxWndProc on each window,
    // and DefWindowProc becomes what Default calls.
    c.lpfnWndProc = DefWindowProc;
    c.hCursor = LoadCursor(nullptr, IDC_ARROW);
    c.lpszClassName = kPlainClass;
    RegisterClass(&c);
  });
}

// The macros keep the sign, which matters left of or above the client area during mouse capture: a
// low word of 0xFFFF is -1, where LOWORD would give 65535.
POINT pointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

}  // namespace

LRESULT AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CWnd* object = CWnd::FromHandlePermanent(window);
  // Messages for a window that is no longer bound get the standard treatment.
  if (object == nullptr) return DefWindowProc(window, message, wParam, lParam);
  // Handlers can cause further messages to the same window, and each call overwrites current_.
  // Putting the old one back lets Default, called after such a nested message, still pass on the
  // outer one.
  CWnd::Current saved = object->current_;
  object->current_ = CWnd::Current{message, wParam, lParam};
  LRESULT result = object->WindowProc(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The window is gone: unbind, then let the object end itself.
    if (CWnd::FromHandlePermanent(window) == object) {
      // PostNcDestroy must come last because it may delete the object, as CView does.
      object->m_hWnd = nullptr;
      mapWindow(window, nullptr);
      object->PostNcDestroy();
    }
    return result;
  }
  // A handler may have destroyed the window, and an object that ends itself
  // with its window is gone then: it is touched only while still bound.
  if (CWnd::FromHandlePermanent(window) == object) object->current_ = saved;
  return result;
}

// CreateEx hands this to the creation hook, so the window is bound while CreateWindowEx is still
// running and OnCreate can be reached. The window's former procedure is kept for Default.
void bindCreatedWindow(HWND window, void* context) {
  auto* object = static_cast<CWnd*>(context);
  object->m_hWnd = window;
  mapWindow(window, object);
  object->m_pfnSuper = reinterpret_cast<WNDPROC>(SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
}

CWnd::CWnd() = default;

CWnd::~CWnd() {
  if (m_hWnd != nullptr && IsWindow(m_hWnd)) {
    HWND window = m_hWnd;
    if (FromHandlePermanent(window) == this) {
      // Destroying from the destructor: the derived parts are gone, so the
      // window is unbound first and then destroyed with its own procedure.
      UnsubclassWindow();
    }
    ::DestroyWindow(window);
  }
}

// Finds only objects entered by mapWindow; temporaries made by GetDlgItem and GetParent are not in
// the map.
CWnd* CWnd::FromHandlePermanent(HWND window) {
  std::lock_guard<std::mutex> guard(mapMutex());
  auto it = handleMap().find(window);
  return it == handleMap().end() ? nullptr : it->second;
}

BOOL CWnd::Attach(HWND window) {
  // A window has at most one bound object and an object at most one window. Attaching changes only
  // the map: without AfxWndProc installed as well, the object receives no messages.
  if (window == nullptr || m_hWnd != nullptr || FromHandlePermanent(window) != nullptr) return FALSE;
  m_hWnd = window;
  mapWindow(window, this);
  return TRUE;
}

// The window procedure is left as it is; UnsubclassWindow is the call that restores it too.
HWND CWnd::Detach() {
  HWND window = m_hWnd;
  if (window != nullptr) mapWindow(window, nullptr);
  m_hWnd = nullptr;
  return window;
}

BOOL CWnd::SubclassWindow(HWND window) {
  if (!Attach(window)) return FALSE;
  // Here the handle is bound but the old procedure is still in place, so messages sent from
  // PreSubclassWindow do not reach this object's handlers. In CreateEx the same call comes with
  // AfxWndProc already installed.
  PreSubclassWindow();
  m_pfnSuper = reinterpret_cast<WNDPROC>(SetWindowLongPtr(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AfxWndProc)));
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
  if (parent == nullptr) return FALSE;
  HWND control = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
  return control != nullptr && SubclassWindow(control);
}

HWND CWnd::UnsubclassWindow() {
  if (m_hWnd == nullptr) return nullptr;
  // The procedure must be restored before Detach clears the handle. A null m_pfnSuper means there
  // is nothing to put back.
  if (m_pfnSuper != nullptr) SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
  m_pfnSuper = nullptr;
  // The caller gets the handle, as the object no longer has it.
  return Detach();
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect,
                    CWnd* parent, UINT id, LPVOID parameter) {
  if (m_hWnd != nullptr) return FALSE;
  if (className == nullptr) {
    registerPlainClass();
    className = kPlainClass;
  }
  // The hook is set just around the creation and cleared right after, so windows made later are
  // not bound to this object.
  platform::setCreationHook(bindCreatedWindow, this);
  // The rectangle holds corners while the call takes sizes: 10, 20, 110, 70 makes a window 100 by
  // 50. For a child window the menu argument carries its id.
  HWND window = CreateWindowEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top, parent != nullptr ? parent->m_hWnd : nullptr,
                               reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, parameter);
  platform::setCreationHook(nullptr, nullptr);
  if (window == nullptr) {
    if (m_hWnd != nullptr) Detach();
    return FALSE;
  }
  // Runs after WM_CREATE has been handled, so OnCreate cannot rely on what it sets up.
  PreSubclassWindow();
  return TRUE;
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::DestroyWindow() {
  if (m_hWnd == nullptr) return FALSE;
  // The handle is cleared by AfxWndProc on WM_NCDESTROY, not here. An object that deletes itself
  // in PostNcDestroy is gone when this returns.
  return ::DestroyWindow(m_hWnd);
}

// Passes on the message now being handled, with its original parameters from current_, so it makes
// sense only inside a handler. A window that was not subclassed falls back to DefWindowProc.
LRESULT CWnd::Default() {
  WNDPROC procedure = m_pfnSuper != nullptr ? m_pfnSuper : DefWindowProc;
  return CallWindowProc(procedure, m_hWnd, current_.message, current_.wParam, current_.lParam);
}

bool CWnd::reflect(UINT message, HWND child, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Menu and accelerator commands come without a control, and a window is not offered its own
  // message as if it were a child.
  if (child == nullptr || child == m_hWnd) return false;
  CWnd* object = FromHandlePermanent(child);
  // False means that the child is unbound or declined, and the parent handles the message itself.
  return object != nullptr && object->OnChildNotify(message, wParam, lParam, result);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Handlers set with onMessage come before everything below and replace it; one that wants the
  // usual treatment must call Default itself.
  auto raw = messages_.find(message);
  if (raw != messages_.end()) return raw->second(wParam, lParam);
  LRESULT result = 0;
  switch (message) {
    case WM_COMMAND:
      if (OnCommand(wParam, lParam)) return 0;
      break;
    case WM_NOTIFY:
      if (OnNotify(wParam, lParam, &result)) return result;
      break;
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
      // For a menu item hwndItem is a menu handle, which has no bound object, so drawing falls to
      // OnDrawItem.
      if (item != nullptr && reflect(message, item->hwndItem, wParam, lParam, &result)) return TRUE;
      OnDrawItem(static_cast<int>(wParam), item);
      return TRUE;
    }
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
      // Unlike the drawing structure, this one names no window, so the control is found by its id.
      HWND child = item != nullptr ? ::GetDlgItem(m_hWnd, static_cast<int>(item->CtlID)) : nullptr;
      if (reflect(message, child, wParam, lParam, &result)) return TRUE;
      OnMeasureItem(static_cast<int>(wParam), item);
      return TRUE;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      auto child = reinterpret_cast<HWND>(lParam);
      // A control that accepts the message must put its brush in result, since that is what
      // Windows receives.
      if (reflect(message, child, wParam, lParam, &result)) return result;
      return reinterpret_cast<LRESULT>(OnCtlColor(reinterpret_cast<HDC>(wParam), child, message));
    }
    // A result of -1 from OnCreate stops the creation.
    case WM_CREATE: return OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_PAINT: OnPaint(); return 0;
    case WM_ERASEBKGND: return OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
    case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return 0;
    case WM_CLOSE: OnClose(); return 0;
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), pointOf(lParam)); return 0;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), pointOf(lParam)); return 0;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), pointOf(lParam)); return 0;
    case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wParam), pointOf(lParam)); return 0;
    case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wParam), pointOf(lParam)); return 0;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), pointOf(lParam)); return 0;
    case WM_MOUSEACTIVATE:
      // The handler gets no window object, but Default still passes on the original wParam.
      return OnMouseActivate(nullptr, LOWORD(lParam), HIWORD(lParam));
    case WM_HSCROLL: OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)); return 0;
    case WM_VSCROLL: OnVScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)); return 0;
    default:
      break;
  }
  // Commands and notifications nobody took also end here.
  return Default();
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The control's own object is asked first; only if it declines is the map searched by id and
  // code. A click on button 1001 has wParam 0x000003E9 and looks up 1001 with code 0.
  if (reflect(WM_COMMAND, reinterpret_cast<HWND>(lParam), wParam, lParam, &result)) return TRUE;
  auto it = commands_.find({LOWORD(wParam), HIWORD(wParam)});
  if (it == commands_.end()) return FALSE;
  auto handler = it->second;  // a handler may change the map
  handler();
  return TRUE;
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header == nullptr) return FALSE;
  // The same order as for commands. The handler may set result, which WindowProc started at 0 and
  // returns to the sender.
  if (reflect(WM_NOTIFY, header->hwndFrom, wParam, lParam, result)) return TRUE;
  auto it = notifies_.find({static_cast<int>(header->idFrom), header->code});
  if (it == notifies_.end()) return FALSE;
  // Copied so that the handler may change the map while it runs.
  auto handler = it->second;
  handler(header, result);
  return TRUE;
}

// Controls accept nothing by default, which leaves their messages to the parent.
BOOL CWnd::OnChildNotify(UINT, WPARAM, LPARAM, LRESULT*) { return FALSE; }

// These base handlers all end in Default, so an override that wants the standard behaviour calls
// its base. Changed arguments have no effect there, since Default uses the stored message.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(HDC) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnLButtonDown(UINT, POINT) { Default(); }
void CWnd::OnLButtonUp(UINT, POINT) { Default(); }
void CWnd::OnLButtonDblClk(UINT, POINT) { Default(); }
void CWnd::OnRButtonDown(UINT, POINT) { Default(); }
void CWnd::OnRButtonUp(UINT, POINT) { Default(); }
void CWnd::OnMouseMove(UINT, POINT) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnHScroll(UINT, UINT, HWND) { Default(); }
void CWnd::OnVScroll(UINT, UINT, HWND) { Default(); }
HBRUSH CWnd::OnCtlColor(HDC, HWND, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }

void CWnd::onCommand(int id, UINT code, std::function<void()> handler) {
  // The id is cut to 16 bits to match LOWORD in OnCommand: -1 is stored as 65535. A second handler
  // for the same id and code replaces the first.
  commands_[{static_cast<int>(static_cast<WORD>(id)), code}] = std::move(handler);
}

void CWnd::onNotify(int id, UINT code, std::function<void(NMHDR*, LRESULT*)> handler) {
  // Here the id stays whole, as OnNotify looks it up from the full idFrom.
  notifies_[{id, code}] = std::move(handler);
}

void CWnd::onMessage(UINT message, std::function<LRESULT(WPARAM, LPARAM)> handler) {
  messages_[message] = std::move(handler);
}

BOOL CWnd::UpdateData(BOOL saveAndValidate) {
  if (m_hWnd == nullptr) return FALSE;
  // TRUE moves values from the controls to the variables, FALSE the other way. The result tells
  // only whether there was a window, not whether the values were acceptable.
  CDataExchange exchange(this, saveAndValidate);
  DoDataExchange(&exchange);
  return TRUE;
}

CWnd* CWnd::GetDlgItem(int id) const {
  HWND child = ::GetDlgItem(m_hWnd, id);
  if (child == nullptr) return nullptr;
  // A bound object is preferred, so the caller gets the real control object with its overrides.
  if (CWnd* bound = FromHandlePermanent(child)) return bound;
  // One temporary is kept for each handle, so repeated calls give the same pointer. It belongs to
  // this object and the caller must not delete it.
  auto& slot = temporaries_[child];
  if (!slot) {
    slot = std::make_unique<CWnd>();
    slot->m_hWnd = child;  // not bound: the temporary only wraps the handle
  }
  return slot.get();
}

CWnd* CWnd::GetParent() const {
  HWND parent = ::GetParent(m_hWnd);
  // The system call gives no owner for an overlapped window, so that is asked for separately.
  if (parent == nullptr) parent = ::GetWindow(m_hWnd, GW_OWNER);
  if (parent == nullptr) return nullptr;
  if (CWnd* bound = FromHandlePermanent(parent)) return bound;
  auto& slot = temporaries_[parent];
  if (!slot) {
    slot = std::make_unique<CWnd>();
    slot->m_hWnd = parent;
  }
  return slot.get();
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  DWORD style = GetStyle();
  // Removal comes before adding, so a bit named in both ends up set: style 5 with 4 removed and 2
  // added gives 3.
  DWORD next = (style & ~remove) | add;
  if (next == style) return FALSE;
  SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>(next));
  // Windows keeps frame data cached, so a frame style shows only after a call with
  // SWP_FRAMECHANGED in flags. Size, place and order are left alone.
  if (flags != 0) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER);
  return TRUE;
}

std::string CWnd::GetWindowText() const {
  int length = ::GetWindowTextLength(m_hWnd);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  ::GetWindowText(m_hWnd, text.data(), length + 1);
  // The reported length can be larger than the text, so the padding is cut off.
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

CWnd* CWnd::SetFocus() {
  HWND old = ::SetFocus(m_hWnd);
  // Null also when the window that had the focus has no bound object; no temporary is made for it.
  return old != nullptr ? FromHandlePermanent(old) : nullptr;
}

HFONT CWnd::GetFont() const {
  auto font = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
  // A control answers null while it uses the system font.
  return font != nullptr ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

void CWnd::SetFont(HFONT font, BOOL redraw) {
  ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), redraw);
}

void CWnd::CenterWindow(CWnd* alternateOwner) {
  // The window to centre on is the alternate, then the owner, then the parent. With none, or a
  // hidden one, the screen is used.
  HWND owner = alternateOwner != nullptr ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
  if (owner == nullptr) owner = ::GetParent(m_hWnd);
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT center = area;
  if (owner != nullptr && ::IsWindowVisible(owner)) ::GetWindowRect(owner, &center);
  RECT me;
  ::GetWindowRect(m_hWnd, &me);
  LONG width = me.right - me.left, height = me.bottom - me.top;
  // An owner from 100 to 500 and a window 200 wide give 100 + (400 - 200) / 2 = 200.
  POINT at{center.left + (center.right - center.left - width) / 2, center.top + (center.bottom - center.top - height) / 2};
  // The window is kept on the screen. The lower limit is applied last, so one larger than the
  // screen keeps its top left corner visible: 2000 wide on 1920 gives -80, raised to 0.
  at.x = std::max(area.left, std::min(at.x, area.right - width));
  at.y = std::max(area.top, std::min(at.y, area.bottom - height));
  if (HWND parent = ::GetParent(m_hWnd)) ::ScreenToClient(parent, &at);
  ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) const {
  return ::MessageBox(m_hWnd, text, caption != nullptr ? caption : AfxGetAppName(), type);
}

void DDX_Control(CDataExchange* exchange, int id, CWnd& control) {
  // DoDataExchange runs on every UpdateData, but a control may be subclassed only once, so one
  // already bound is skipped.
  if (control.m_hWnd == nullptr) control.SubclassDlgItem(static_cast<UINT>(id), exchange->m_pDlgWnd);
}

void DDX_Text(CDataExchange* exchange, int id, std::string& value) {
  HWND control = ::GetDlgItem(exchange->m_pDlgWnd->m_hWnd, id);
  // As in the other exchanges below, a missing control leaves the value unchanged in either
  // direction.
  if (control == nullptr) return;
  if (exchange->m_bSaveAndValidate) {
    int length = ::GetWindowTextLength(control);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    ::GetWindowText(control, text.data(), length + 1);
    text.resize(std::char_traits<char>::length(text.c_str()));
    value = text;
  } else {
    ::SetWindowText(control, value.c_str());
  }
}

// The value is the button's check state: 0 clear, 1 checked, 2 undetermined.
void DDX_Check(CDataExchange* exchange, int id, int& value) {
  HWND control = ::GetDlgItem(exchange->m_pDlgWnd->m_hWnd, id);
  if (control == nullptr) return;
  if (exchange->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessage(control, BM_GETCHECK, 0, 0));
  else
    ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

// No selection reads as -1, and writing -1 clears the selection.
void DDX_CBIndex(CDataExchange* exchange, int id, int& value) {
  HWND control = ::GetDlgItem(exchange->m_pDlgWnd->m_hWnd, id);
  if (control == nullptr) return;
  if (exchange->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessage(control, CB_GETCURSEL, 0, 0));
  else
    ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

// Works as for the combo box, with -1 for no selection; the message used for reading suits
// single-selection lists.
void DDX_LBIndex(CDataExchange* exchange, int id, int& value) {
  HWND control = ::GetDlgItem(exchange->m_pDlgWnd->m_hWnd, id);
  if (control == nullptr) return;
  if (exchange->m_bSaveAndValidate)
    value = static_cast<int>(::SendMessage(control, LB_GETCURSEL, 0, 0));
  else
    ::SendMessage(control, LB_SETCURSEL, static_cast<WPARAM>(value), 0);
}

int AfxMessageBox(LPCSTR text, UINT type) { return ::MessageBox(GetActiveWindow(), text, AfxGetAppName(), type); }
int AfxMessageBox(const std::string& text, UINT type) { return AfxMessageBox(text.c_str(), type); }
void AfxSetAppName(const std::string& name) { appName() = name; }
// The pointer leads into the stored name, so it should not be kept across a call to AfxSetAppName.
const char* AfxGetAppName() { return appName().c_str(); }
