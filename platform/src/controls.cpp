// What the standard controls share, the registration of their classes and the
// user's actions on them.
#include "controls.h"
#include "window_manager.h"

#include <algorithm>
#include <mutex>

#include "platform/paths.h"

namespace platform {

// The pointer sits in the window extra bytes that ensureSystemClasses reserves through cbWndExtra,
// so the result has a meaning only for those control classes. It is null before attachState and
// after freeState.
ControlState* controlState(HWND window) {
  return reinterpret_cast<ControlState*>(GetWindowLongPtr(window, 0));
}

// The window owns the state from here on. A pointer already in the slot is overwritten without
// being deleted, so attach once per window.
void attachState(HWND window, ControlState* state) {
  SetWindowLongPtr(window, 0, reinterpret_cast<LONG_PTR>(state));
}

// The slot is zeroed so that messages arriving after the delete find null instead of a dangling
// pointer.
void freeState(HWND window) {
  delete controlState(window);
  SetWindowLongPtr(window, 0, 0);
}

LRESULT controlDefault(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ControlState* state = controlState(window);
  switch (message) {
    case WM_NCDESTROY:
      freeState(window);
      return 0;
    case WM_SETFONT:
      if (state) state->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_ENABLE:
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      // A nonzero answer says that the background needs no more erasing, so a control must fill
      // its whole area when it paints.
      return 1;
    default:
      return DefWindowProc(window, message, wParam, lParam);
  }
}

DWORD styleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtr(window, GWL_STYLE)); }
int idOf(HWND window) { return GetDlgCtrlID(window); }

void notifyParent(HWND window, UINT code) {
  HWND parent = GetParent(window);
  if (parent == nullptr) return;
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(idOf(window)), static_cast<WORD>(code)),
              reinterpret_cast<LPARAM>(window));
}

HFONT fontOf(HWND window) {
  ControlState* state = controlState(window);
  if (state != nullptr && state->font != nullptr) return state->font;
  return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Measures on the screen's DC, so no window is needed. The old font is selected back before the DC
// is released, so that the measured font does not stay in use there.
TEXTMETRIC metricsOf(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return metrics;
}

// Default colours are set before the parent is asked, so that whatever the parent sets on dc in
// its handler wins. The caller must not delete the brush: it is the parent's or a system brush.
HBRUSH controlColors(HWND window, HDC dc, UINT message) {
  bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(field ? COLOR_WINDOW : COLOR_3DFACE));
  HBRUSH brush = nullptr;
  if (HWND parent = GetParent(window))
    brush = reinterpret_cast<HBRUSH>(
        SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)));
  return brush != nullptr ? brush : GetSysColorBrush(field ? COLOR_WINDOW : COLOR_3DFACE);
}

// RestoreDC undoes the font, colours and clip set here along with the parent's own changes, so one
// item's drawing settings do not reach the next. drawnIn is the window whose client area bounds
// the drawing vertically, or null for the control itself; parent and font still come from window.
void sendDrawItem(HWND window, DRAWITEMSTRUCT& item, HWND drawnIn) {
  HWND parent = GetParent(window);
  if (parent == nullptr) return;
  int saved = SaveDC(item.hDC);
  // The item draws within its columns: a long text stops before the combo
  // box's arrow (a text reaching below its row keeps its descenders).
  RECT client{};
  GetClientRect(drawnIn != nullptr ? drawnIn : window, &client);
  IntersectClipRect(item.hDC, item.rcItem.left, client.top, item.rcItem.right, client.bottom);
  SelectObject(item.hDC, fontOf(window));
  SetTextColor(item.hDC, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(item.hDC, GetSysColor(COLOR_WINDOW));
  SendMessage(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
  RestoreDC(item.hDC, saved);
}

// FillRect leaves out the right and bottom edges, so a rectangle from right - 1 to right paints a
// line one pixel wide.
void fillSolid(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void frameSolid(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &rect, brush);
  DeleteObject(brush);
}

namespace {

enum class Arrow { Up, Down, Left, Right };

// A small filled triangle centred in rect: rows of 7, 5, 3 and 1 pixels.
void drawArrow(HDC dc, const RECT& rect, COLORREF color, Arrow arrow) {
  int cx = (rect.left + rect.right) / 2;
  int cy = (rect.top + rect.bottom) / 2;
  // Row 0 is the base of 7 pixels and row 3 the tip. In a 17 by 17 square at the origin cx and cy
  // are 8: the down arrow has its base on y = 6 from x = 5 to 11 and its tip at (8, 9).
  for (int row = 0; row < 4; ++row)
    for (int across = -3 + row; across <= 3 - row; ++across) switch (arrow) {
        case Arrow::Down: SetPixelV(dc, cx + across, cy - 2 + row, color); break;
        case Arrow::Up: SetPixelV(dc, cx + across, cy + 1 - row, color); break;
        case Arrow::Right: SetPixelV(dc, cx - 2 + row, cy + across, color); break;
        case Arrow::Left: SetPixelV(dc, cx + 1 - row, cy + across, color); break;
      }
}

}  // namespace

void drawDropArrow(HDC dc, const RECT& rect, COLORREF color) { drawArrow(dc, rect, color, Arrow::Down); }

// start, length and span describe the bar along its own axis, so both directions share the
// arithmetic. A vertical bar 17 wide and 200 high with range 0 to 99, page 20 and position 40 gets
// buttons of 17, a track of 166, a thumb of 33 and an offset of 66; the knob runs from 83 to 116
// below the top.
void drawScrollBar(HDC dc, const RECT& area, bool vertical, int minimum, int maximum, UINT page,
                   int position, bool enabled) {
  const int start = vertical ? area.top : area.left;
  const int length = vertical ? area.bottom - area.top : area.right - area.left;
  const int thickness = vertical ? area.right - area.left : area.bottom - area.top;
  if (length <= 0 || thickness <= 0) return;
  fillSolid(dc, area, RGB(240, 240, 240));
  auto span = [&](int from, int to) {
    return vertical ? RECT{area.left, from, area.right, to} : RECT{from, area.top, to, area.bottom};
  };
  // At most half the length, so that the buttons of a very short bar do not overlap: length 20 and
  // thickness 17 give two buttons of 10 and no track.
  const int button = std::min(thickness, length / 2);
  // maximum is itself a position, hence the + 1; 64 bits keep extreme limits from overflowing.
  const int64_t range = static_cast<int64_t>(maximum) - minimum + 1;
  // With a page of 0, any range of more than one position scrolls. A page that covers the range,
  // such as 10 for 0 to 9, leaves pale arrows and no thumb.
  const bool scrolls = enabled && maximum > minimum && (page == 0 || page < range);
  const COLORREF arrowColor = scrolls ? RGB(96, 96, 96) : RGB(191, 191, 191);
  drawArrow(dc, span(start, start + button), arrowColor, vertical ? Arrow::Up : Arrow::Left);
  drawArrow(dc, span(start + length - button, start + length), arrowColor, vertical ? Arrow::Down : Arrow::Right);
  const int track = length - 2 * button;
  if (!scrolls || track <= 0) return;
  int thumb = page > 0 ? static_cast<int>(std::min<int64_t>(track, track * static_cast<int64_t>(page) / range))
                       : GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
  // The thumb gets at least 8 pixels, but the lower bound shrinks with the track because
  // std::clamp needs its bounds in order.
  thumb = std::clamp(thumb, std::min(8, track), track);
  // The last position is the one that shows the final full page: 99 - 19 = 80 for a page of 20. A
  // position outside is limited, so the thumb stays within the track.
  const int64_t last = static_cast<int64_t>(maximum) - std::max<int64_t>(static_cast<int64_t>(page) - 1, 0);
  const int64_t steps = last - minimum;
  const int64_t at = std::clamp<int64_t>(static_cast<int64_t>(position) - minimum, 0, std::max<int64_t>(steps, 0));
  const int offset = steps > 0 ? static_cast<int>((track - thumb) * at / steps) : 0;
  RECT knob = span(start + button + offset, start + button + offset + thumb);
  if (vertical) {
    knob.left += 1;
    knob.right -= 1;
  } else {
    knob.top += 1;
    knob.bottom -= 1;
  }
  fillSolid(dc, knob, RGB(205, 205, 205));
}

// Font, background mode and text colour are put back, so callers can go on drawing with their own
// settings. rect is a copy because DrawText takes a pointer it may write through. The length -1
// makes the text end at its first zero character.
void drawControlText(HDC dc, HFONT font, const std::string& text, RECT rect, UINT format,
                     COLORREF color) {
  HGDIOBJ old = SelectObject(dc, font);
  int mode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(dc, color);
  DrawText(dc, text.c_str(), -1, &rect, format);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, mode);
  SelectObject(dc, old);
}

// Window class names ignore case, so the name is lowered once here; the comparisons below need
// lower-case literals.
std::string classNameOf(HWND window) {
  char name[64] = {};
  GetClassName(window, name, sizeof name);
  return toLowerAscii(name);
}

// May be called repeatedly: call_once runs the registration one time, and other threads calling
// meanwhile wait until it is complete.
void ensureSystemClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct Entry {
      LPCSTR name;
      WNDPROC procedure;
      int background;
      UINT style;
    };
    // As Win32 registers them: buttons (group boxes among them), combo boxes
    // and progress bars paint themselves whole after a size change.
    const Entry entries[] = {
        {WC_BUTTON, buttonProcedure, -1, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW},
        {WC_STATIC, staticProcedure, -1, CS_DBLCLKS},
        {WC_EDIT, editProcedure, -1, CS_DBLCLKS},
        {PROGRESS_CLASS, progressProcedure, -1, CS_HREDRAW | CS_VREDRAW},
        {WC_LISTBOX, listBoxProcedure, -1, CS_DBLCLKS},
        {WC_COMBOBOX, comboBoxProcedure, -1, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW},
        {WC_LISTVIEW, listViewProcedure, -1, CS_DBLCLKS},
    };
    for (const Entry& e : entries) {
      WNDCLASS c{};
      c.style = e.style;
      c.lpfnWndProc = e.procedure;
      c.cbWndExtra = static_cast<int>(sizeof(LONG_PTR));
      c.hCursor = LoadCursor(nullptr, IDC_ARROW);
      c.lpszClassName = e.name;
      RegisterClass(&c);
      setClassOwnFrame(e.name);
    }
    // The dropped list has a thin border and a scroll bar of its own round
    // its items, drawn by the window manager.
    WNDCLASS dropList{};
    dropList.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    dropList.lpfnWndProc = dropListProcedure;
    dropList.hCursor = LoadCursor(nullptr, IDC_ARROW);
    dropList.lpszClassName = kDropListClass;
    RegisterClass(&dropList);
    WNDCLASS dialog{};
    dialog.style = CS_DBLCLKS;
    dialog.lpfnWndProc = DefDlgProc;
    // DefDlgProc keeps its own data in these extra bytes, so a dialog class must reserve them.
    dialog.cbWndExtra = DLGWINDOWEXTRA;
    dialog.hCursor = LoadCursor(nullptr, IDC_ARROW);
    dialog.lpszClassName = WC_DIALOG;
    RegisterClass(&dialog);
  });
}

namespace {

// A hidden or disabled control gets no input from a real user, so the user actions below refuse it
// and return false. IsWindowVisible also fails when a parent is hidden.
bool usable(HWND control) {
  return control != nullptr && IsWindowVisible(control) && IsWindowEnabled(control);
}

}  // namespace

bool userClick(HWND control, bool twice) {
  if (!usable(control)) return false;
  std::string kind = classNameOf(control);
  if (kind == "button") {
    // A double click counts as an ordinary click first; BN_DOUBLECLICKED follows only if that
    // click was accepted and the button has BS_NOTIFY.
    if (!buttonUserClick(control)) return false;
    if (twice && (styleOf(control) & BS_NOTIFY)) notifyParent(control, BN_DOUBLECLICKED);
    return true;
  }
  if (kind == "static") return staticUserClick(control, twice);
  return false;
}

bool userSelect(HWND control, int index) {
  if (!usable(control)) return false;
  std::string kind = classNameOf(control);
  if (kind == "combobox") return comboUserSelect(control, index);
  if (kind == "listbox") return listUserSelect(control, index, false);
  if (kind == "syslistview32") return listViewUserSelect(control, index, false, false);
  return false;
}

bool userToggle(HWND control, int index) {
  if (!usable(control)) return false;
  std::string kind = classNameOf(control);
  if (kind == "listbox") return listUserSelect(control, index, true);
  if (kind == "syslistview32") return listViewUserSelect(control, index, true, false);
  return false;
}

bool userType(HWND control, const std::string& text) {
  if (!usable(control)) return false;
  std::string kind = classNameOf(control);
  if (kind == "edit") return editUserType(control, text);
  if (kind == "combobox") return comboUserType(control, text);
  return false;
}

bool userRightClick(HWND control, int x, int y) {
  if (!usable(control)) return false;
  RECT client;
  GetClientRect(control, &client);
  // One negative coordinate is enough to choose the centre: (-1, 20) in a client area of 200 by
  // 100 becomes (100, 50).
  if (x < 0 || y < 0) {
    x = client.right / 2;
    y = client.bottom / 2;
  }
  SetFocus(control);
  LPARAM point = MAKELPARAM(x, y);
  SendMessage(control, WM_RBUTTONDOWN, MK_RBUTTON, point);
  SendMessage(control, WM_RBUTTONUP, 0, point);
  return true;
}

int controlSelection(HWND control) {
  std::string kind = classNameOf(control);
  if (kind == "combobox") return static_cast<int>(SendMessage(control, CB_GETCURSEL, 0, 0));
  if (kind == "listbox") {
    // In a multiple-selection box LB_GETCURSEL gives the item with the caret, selected or not, so
    // the first selected item is looked up instead. controlSelections does not call back here for
    // list boxes, so the two cannot recurse endlessly.
    if (styleOf(control) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) {
      std::vector<int> all = controlSelections(control);
      return all.empty() ? LB_ERR : all.front();
    }
    return static_cast<int>(SendMessage(control, LB_GETCURSEL, 0, 0));
  }
  if (kind == "syslistview32")
    return static_cast<int>(SendMessage(control, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  return -1;
}

std::vector<int> controlSelections(HWND control) {
  std::vector<int> out;
  std::string kind = classNameOf(control);
  if (kind == "listbox") {
    int count = static_cast<int>(SendMessage(control, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
      if (SendMessage(control, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) out.push_back(i);
  } else if (kind == "syslistview32") {
    // Each answer is the start of the next search: with rows 1 and 4 selected, i goes from -1 to
    // 1, to 4, and to -1, which ends the loop.
    for (int i = -1;;) {
      i = static_cast<int>(SendMessage(control, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED));
      if (i < 0) break;
      out.push_back(i);
    }
  } else {
    int one = controlSelection(control);
    if (one >= 0) out.push_back(one);
  }
  return out;
}

std::vector<std::string> controlItems(HWND control) {
  std::vector<std::string> out;
  std::string kind = classNameOf(control);
  bool combo = kind == "combobox";
  if (!combo && kind != "listbox") {
    if (kind == "syslistview32") {
      int count = static_cast<int>(SendMessage(control, LVM_GETITEMCOUNT, 0, 0));
      for (int i = 0; i < count; ++i) out.push_back(listViewRow(control, i).at(0));
    }
    return out;
  }
  int count = static_cast<int>(SendMessage(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    auto length = SendMessage(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    // One byte more than the reported length holds the terminating zero, and a negative error
    // answer counts as length 0. The string is cut at that zero afterwards.
    std::string text(static_cast<size_t>(std::max<LRESULT>(length, 0)) + 1, '\0');
    SendMessage(control, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::char_traits<char>::length(text.c_str()));
    out.push_back(text);
  }
  return out;
}

// ---- CDialogUser ----

namespace {

void afterAction() { pumpMessages(); }

}  // namespace

bool CDialogUser::click(int id) {
  HWND control = item(id);
  bool done = classNameOf(control) == "syslistview32" ? userSelect(control, 0) : userClick(control, false);
  afterAction();
  return done;
}

bool CDialogUser::doubleClick(int id) {
  bool done = userClick(item(id), true);
  afterAction();
  return done;
}

bool CDialogUser::select(int id, int index) {
  bool done = userSelect(item(id), index);
  afterAction();
  return done;
}

// The match is exact and case-sensitive, and the first of equal texts wins: "b" among "a", "b",
// "b" selects index 1. In a list view only the first column is compared. Without a match nothing
// is sent to change the selection.
bool CDialogUser::selectText(int id, const std::string& text) {
  std::vector<std::string> all = controlItems(item(id));
  auto it = std::find(all.begin(), all.end(), text);
  if (it == all.end()) return false;
  return select(id, static_cast<int>(it - all.begin()));
}

bool CDialogUser::toggleSelection(int id, int index) {
  bool done = userToggle(item(id), index);
  afterAction();
  return done;
}

bool CDialogUser::type(int id, const std::string& text) {
  bool done = userType(item(id), text);
  afterAction();
  return done;
}

bool CDialogUser::rightClick(int id, int x, int y) {
  bool done = userRightClick(item(id), x, y);
  afterAction();
  return done;
}

// The dialog names its default button in the low word when the high word is DC_HASDEFID; otherwise
// IDOK is used. A disabled button swallows the key, but if there is no such button the command is
// still sent, with a null handle.
void CDialogUser::pressEnter() {
  LRESULT answer = SendMessage(dialog_, DM_GETDEFID, 0, 0);
  int id = HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : IDOK;
  HWND button = item(id);
  if (button == nullptr || IsWindowEnabled(button))
    SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  afterAction();
}

void CDialogUser::pressEscape() {
  HWND button = item(IDCANCEL);
  if (button == nullptr || IsWindowEnabled(button))
    SendMessage(dialog_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  afterAction();
}

void CDialogUser::close() {
  SendMessage(dialog_, WM_CLOSE, 0, 0);
  afterAction();
}

std::string CDialogUser::text(int id) const {
  HWND control = item(id);
  int length = GetWindowTextLength(control);
  std::string out(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
  GetWindowText(control, out.data(), static_cast<int>(out.size()));
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

bool CDialogUser::checked(int id) const {
  // The third state of a check box, BST_INDETERMINATE, counts as not checked.
  return SendMessage(item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool CDialogUser::enabled(int id) const { return IsWindowEnabled(item(id)) != FALSE; }
bool CDialogUser::visible(int id) const { return IsWindowVisible(item(id)) != FALSE; }
int CDialogUser::selection(int id) const { return controlSelection(item(id)); }
std::vector<int> CDialogUser::selections(int id) const { return controlSelections(item(id)); }
std::vector<std::string> CDialogUser::items(int id) const { return controlItems(item(id)); }
std::vector<std::string> CDialogUser::row(int id, int index) const {
  return listViewRow(item(id), index);
}

}  // namespace platform
