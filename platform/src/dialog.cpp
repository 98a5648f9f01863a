// Dialog boxes: templates, creation, the dialog window's default procedure,
// the modal loop with its scripts, and the dialog item helpers.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "controls.h"
#include "platform/combo_box_info.h"
#include "fonts.h"
#include "platform/paths.h"
#include "platform/surface.h"

namespace {

using platform::DialogTemplate;

// What the dialog manager keeps of each dialog.
struct DialogRecord {
  HFONT font = nullptr;
  // True while the font is the one createDialog made; the dialog then deletes it when WM_SETFONT
  // replaces it or at WM_NCDESTROY.
  bool ownsFont = false;
  // Pixels to 4 horizontal and 8 vertical dialog units, measured from the dialog's font by
  // baseUnits before anything is placed.
  int baseX = 6;
  int baseY = 13;
  bool modal = false;
  // Set by EndDialog for modal dialogs, or by runModal when nothing else ended the run; the window
  // itself may still exist.
  bool ended = false;
  INT_PTR result = 0;
  int defaultId = IDOK;
  HWND owner = nullptr;
};

// The state shared by all dialogs, under one mutex. The mutex is not recursive, so it is held just
// for the table access and released before messages are sent or scripts run, as those can come
// back here.
struct Dialogs {
  std::mutex mutex;
  std::map<HWND, std::shared_ptr<DialogRecord>> records;
  std::map<std::pair<HINSTANCE, int>, DialogTemplate> templates;
  std::deque<platform::ModalScript> scripts;
  platform::ModalScript hook;
  std::vector<platform::ModalRun> runs;
};

// Made on first use and never deleted, so that it can still be used while other static objects are
// destroyed at exit.
Dialogs& dialogs() {
  static auto* state = new Dialogs;
  return *state;
}

// The caller shares ownership, so the record outlives its removal at WM_NCDESTROY. Null for a
// window that has no record.
std::shared_ptr<DialogRecord> recordOf(HWND dialog) {
  std::lock_guard<std::mutex> guard(dialogs().mutex);
  auto it = dialogs().records.find(dialog);
  return it == dialogs().records.end() ? nullptr : it->second;
}

// Messages whose answer the dialog procedure returns itself rather than
// through DWLP_MSGRESULT.
bool answersDirectly(UINT message) {
  switch (message) {
    case WM_INITDIALOG:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_QUERYDRAGICON:
      return true;
    default:
      return false;
  }
}

// The dialog base units of a font: the average width of the Latin letters,
// and the height of its character cell with the ascent and the descent each
// rounded up to whole pixels, so that a line of the dialog's text (8 dialog
// units, the height of a static text or a check box) holds every pixel its
// glyphs may reach. An 8-point "MS Shell Dlg" measures 6 x 13 at 96 DPI.
void baseUnits(HFONT font, int& x, int& y) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE size{0, 0};
  GetTextExtentPoint32(dc, letters, 52, &size);
  TEXTMETRIC metrics{};
  GetTextMetrics(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Total width over 52, rounded to nearest: a width of 312 gives 312 / 26 = 12, then 13 / 2 = 6;
  // 338 gives 13, then 14 / 2 = 7 for an average of 6.5. Never below 1, as mapUnits multiplies by
  // it.
  x = std::max<int>(1, (static_cast<int>(size.cx) / 26 + 1) / 2);
  LOGFONT description{};
  GetObject(font, sizeof description, &description);
  auto realized = platform::realizeFont(description);
  // Without a realized font the cell counts as 0 and the text metrics decide the height.
  const int cell = realized ? realized->cellHeight() : 0;
  y = std::max<int>({1, static_cast<int>(metrics.tmHeight), cell});
}

// Maps the edges, not the sizes, so that items which touch in dialog units also touch in pixels.
// The width can therefore differ by a pixel from the width mapped alone: at baseX 6, x 1 and cx 1
// give the edges 2 (1.5 rounded) and 3, one pixel wide, where cx alone would give 2.
RECT mapUnits(const DialogRecord& record, int x, int y, int cx, int cy) {
  return RECT{MulDiv(x, record.baseX, 4), MulDiv(y, record.baseY, 8), MulDiv(x + cx, record.baseX, 4),
              MulDiv(y + cy, record.baseY, 8)};
}

HWND firstTabStop(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    if ((platform::styleOf(child) & WS_TABSTOP) && IsWindowVisible(child) && IsWindowEnabled(child))
      return child;
  return nullptr;
}

// Builds the dialog hidden, in a fixed order: window, record, procedure, font, controls,
// WM_INITDIALOG, and showing it last. Messages sent while CreateWindowEx runs find neither record
// nor procedure and get the defaults of DefDlgProc. Gives null when there is no template, when the
// window or one of its controls cannot be made, or when the procedure destroys the dialog in
// WM_INITDIALOG.
HWND createDialog(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND parent,
                  DLGPROC procedure, LPARAM parameter, bool modal) {
  if (dialogTemplate == nullptr) return nullptr;
  platform::ensureSystemClasses();
  auto record = std::make_shared<DialogRecord>();
  record->font = CreateFont(platform::pointSizeToHeight(dialogTemplate->pointSize * 10), 0, 0, 0,
                            FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY,
                            DEFAULT_PITCH, dialogTemplate->fontName.c_str());
  record->ownsFont = true;
  baseUnits(record->font, record->baseX, record->baseY);
  record->modal = modal;
  DWORD style = dialogTemplate->style;
  // A modal dialog is never a child, whatever its template says: its parent becomes its owner
  // instead.
  bool child = (style & WS_CHILD) && !modal;
  if (!child) style &= ~static_cast<DWORD>(WS_CHILD);
  // The template's size is the client area's; the frame and caption go
  // round it.
  DWORD exStyle = (style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
  // At base units 6 x 13 a template of 200 x 100 has a client area of 300 x 163 pixels (162.5
  // rounded up), before the frame is added.
  RECT size = mapUnits(*record, 0, 0, dialogTemplate->cx, dialogTemplate->cy);
  AdjustWindowRectEx(&size, style, FALSE, exStyle);
  const int width = size.right - size.left, height = size.bottom - size.top;
  RECT place = mapUnits(*record, dialogTemplate->x, dialogTemplate->y, 0, 0);
  if (!child && parent != nullptr) {
    // A popup stands over the middle of its owner.
    RECT owner;
    GetWindowRect(parent, &owner);
    // An owner from 100 to 900 and a dialog 300 wide give 100 + (800 - 300) / 2 = 350. The
    // template's own position counts only for children and for dialogs without an owner.
    place.left = owner.left + (owner.right - owner.left - width) / 2;
    place.top = owner.top + (owner.bottom - owner.top - height) / 2;
  }
  // WS_VISIBLE is held back so that the dialog does not appear before its controls exist and
  // WM_INITDIALOG has filled them.
  HWND dialog = CreateWindowEx(exStyle, WC_DIALOG, dialogTemplate->caption.c_str(), style & ~static_cast<DWORD>(WS_VISIBLE),
                               place.left, place.top, width, height, child ? parent : nullptr,
                               nullptr, instance, nullptr);
  if (dialog == nullptr) {
    // The record is not in the table yet, so WM_NCDESTROY could not free the font. Once it is,
    // DestroyWindow is enough, as in the failure of a control below.
    DeleteObject(record->font);
    return nullptr;
  }
  if (!child) {
    record->owner = parent;
    platform::setWindowOwner(dialog, parent);
  }
  // The first default push button gives the default id; without one it stays IDOK. The button type
  // is a number in the low style bits, so it is compared under the mask, not tested as a flag.
  for (const platform::DialogItem& item : dialogTemplate->items)
    if (platform::toLowerAscii(item.className) == "button" &&
        (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      record->defaultId = item.id;
      break;
    }
  {
    // Must come before WM_SETFONT and the controls, since DefDlgProc answers font and default
    // button messages from this record.
    std::lock_guard<std::mutex> guard(dialogs().mutex);
    dialogs().records[dialog] = record;
  }
  SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
  // This is the handle the record already holds, so DefDlgProc keeps the font and its ownership.
  // The dialog procedure is set by now and sees the message first.
  SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(record->font), FALSE);
  for (const platform::DialogItem& item : dialogTemplate->items) {
    RECT r = mapUnits(*record, item.x, item.y, item.cx, item.cy);
    DWORD itemStyle = item.style | WS_CHILD | (item.hidden ? 0 : WS_VISIBLE);
    HWND control = CreateWindowEx(item.exStyle, item.className.c_str(), item.text.c_str(), itemStyle, r.left,
                                  r.top, r.right - r.left, r.bottom - r.top, dialog,
                                  reinterpret_cast<HMENU>(static_cast<intptr_t>(item.id)), instance, nullptr);
    if (control == nullptr) {
      DestroyWindow(dialog);
      return nullptr;
    }
    SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(record->font), FALSE);
  }
  HWND focus = firstTabStop(dialog);
  LRESULT setFocus = SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), parameter);
  // The procedure may have destroyed the dialog while it was being initialised.
  if (!IsWindow(dialog)) return nullptr;
  // A nonzero answer asks for the default focus; zero means that the procedure has placed the
  // focus itself.
  if (setFocus && focus != nullptr && IsWindow(focus)) SetFocus(focus);
  // A modal dialog ended during WM_INITDIALOG is never shown. A modeless one appears here only if
  // its template has WS_VISIBLE; otherwise showing it is left to the caller.
  if (!record->ended && (modal || (dialogTemplate->style & WS_VISIBLE))) ShowWindow(dialog, SW_SHOW);
  return dialog;
}

// Runs a modal dialog to its end without waiting for input: the next script or the hook acts on
// it, the posted messages are handled, and a dialog still open after that is cancelled. The result
// is the one given to EndDialog, IDCANCEL when nothing ended it, or -1 when the dialog could not
// be made.
INT_PTR runModal(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND owner,
                 DLGPROC procedure, LPARAM parameter) {
  // An owner that was already disabled, for instance by an outer modal dialog, must stay so
  // afterwards; only the one disabled here is enabled again.
  bool ownerWasEnabled = owner != nullptr && IsWindowEnabled(owner);
  if (ownerWasEnabled) EnableWindow(owner, FALSE);
  HWND dialog = createDialog(instance, dialogTemplate, owner, procedure, parameter, true);
  auto restoreOwner = [&] {
    if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  };
  if (dialog == nullptr) {
    restoreOwner();
    return -1;
  }
  // Held for the whole run, so that the end and the result can be read even after a script or the
  // procedure destroyed the window.
  auto record = recordOf(dialog);
  platform::ModalRun run;
  run.caption = dialogTemplate->caption;
  {
    // Read from the window, because WM_INITDIALOG may have changed the template's caption.
    // GetWindowText also writes a terminating null, hence the extra character that is cut off
    // afterwards.
    int length = GetWindowTextLength(dialog);
    std::string caption(static_cast<size_t>(length) + 1, '\0');
    GetWindowText(dialog, caption.data(), length + 1);
    caption.resize(static_cast<size_t>(length));
    run.caption = caption;
  }
  // A dialog that ended in WM_INITDIALOG uses up no script, but its run is still recorded.
  if (!record->ended) {
    platform::updateWindowTree(dialog);
    platform::ModalScript script;
    {
      std::lock_guard<std::mutex> guard(dialogs().mutex);
      if (!dialogs().scripts.empty()) {
        // A queued script serves one dialog and leaves the queue; the hook is copied and serves
        // every dialog that finds the queue empty. Either runs after the lock is released, since
        // it may open another dialog, which takes a script in turn.
        script = std::move(dialogs().scripts.front());
        dialogs().scripts.pop_front();
      } else {
        script = dialogs().hook;
      }
    }
    if (script) {
      run.scripted = true;
      script(dialog);
    }
    platform::pumpMessages();
    if (!record->ended && IsWindow(dialog)) {
      // Marks a script that ran without closing its dialog; a dialog without any script is
      // cancelled the same way but not marked.
      run.leftOpen = run.scripted;
      // As a user pressing Escape.
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      platform::pumpMessages();
    }
    // Reached when the procedure did not end the dialog on Cancel, or when the window was
    // destroyed without EndDialog.
    if (!record->ended) {
      record->ended = true;
      record->result = IDCANCEL;
    }
  }
  run.result = record->result;
  // The owner is enabled before the dialog goes, as the system cannot activate a disabled window
  // and would pass the activation to another one.
  restoreOwner();
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (owner != nullptr && IsWindow(owner)) SetActiveWindow(owner);
  {
    std::lock_guard<std::mutex> guard(dialogs().mutex);
    // Runs are listed in the order they finish, so a dialog opened from another one's script comes
    // before it.
    dialogs().runs.push_back(run);
  }
  return run.result;
}

// Templates are kept by number, so only names made with MAKEINTRESOURCE can be found; a string
// name gives null.
const DialogTemplate* templateNamed(HINSTANCE instance, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return nullptr;
  return platform::findDialogTemplate(instance, static_cast<int>(reinterpret_cast<uintptr_t>(name)));
}

}  // namespace

namespace platform {

void registerDialogTemplate(HINSTANCE module, int id, const DialogTemplate& dialogTemplate) {
  std::lock_guard<std::mutex> guard(dialogs().mutex);
  dialogs().templates[{module, id}] = dialogTemplate;
}

// The pointer leads into the map and is used after the lock is released. Map entries do not move
// when others are added, but registering the same id again changes the template it points to.
const DialogTemplate* findDialogTemplate(HINSTANCE module, int id) {
  std::lock_guard<std::mutex> guard(dialogs().mutex);
  auto it = dialogs().templates.find({module, id});
  return it == dialogs().templates.end() ? nullptr : &it->second;
}

void queueModalScript(ModalScript script) {
  std::lock_guard<std::mutex> guard(dialogs().mutex);
  dialogs().scripts.push_back(std::move(script));
}

// An empty function switches the hook off.
void setModalHook(ModalScript hook) {
  std::lock_guard<std::mutex> guard(dialogs().mutex);
  dialogs().hook = std::move(hook);
}

size_t queuedModalScripts() {
  std::lock_guard<std::mutex> guard(dialogs().mutex);
  return dialogs().scripts.size();
}

std::vector<ModalRun> modalRuns() {
  std::lock_guard<std::mutex> guard(dialogs().mutex);
  return dialogs().runs;
}

// Registered templates and the records of open dialogs stay.
void clearModalState() {
  std::lock_guard<std::mutex> guard(dialogs().mutex);
  dialogs().scripts.clear();
  dialogs().hook = nullptr;
  dialogs().runs.clear();
}

// Paints what is pending in a window, then in its children, then in the popups it owns, each with
// its own tree. A hidden window ends the walk for everything below it, its owned popups included.
void updateWindowTree(HWND window) {
  if (!IsWindowVisible(window)) return;
  RECT dirty;
  if (GetUpdateRect(window, &dirty, FALSE)) UpdateWindow(window);
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    updateWindowTree(child);
  // The popups it owns, such as a combo box's dropped list.
  std::vector<HWND> owned{window};
  // The window itself stands first in the list, where the callback finds the owner to compare
  // with; the loop below therefore starts at 1. The popups are collected first and painted once
  // the enumeration is over.
  EnumWindows(
      [](HWND popup, LPARAM list) {
        auto* found = reinterpret_cast<std::vector<HWND>*>(list);
        if (GetWindow(popup, GW_OWNER) == found->front()) found->push_back(popup);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&owned));
  for (size_t i = 1; i < owned.size(); ++i) updateWindowTree(owned[i]);
}

bool writeDialogPng(HWND dialog, const std::string& path) {
  updateWindowTree(dialog);
  return writeWindowPng(dialog, path);
}

}  // namespace platform

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const platform::DialogTemplate* dialogTemplate,
                               HWND owner, DLGPROC procedure, LPARAM parameter) {
  return runModal(instance, dialogTemplate, owner, procedure, parameter);
}

// An unknown template gives -1, the same answer as a dialog that could not be made.
INT_PTR DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC procedure,
                       LPARAM parameter) {
  const DialogTemplate* found = templateNamed(instance, templateName);
  return found == nullptr ? -1 : runModal(instance, found, owner, procedure, parameter);
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const platform::DialogTemplate* dialogTemplate,
                               HWND parent, DLGPROC procedure, LPARAM parameter) {
  return createDialog(instance, dialogTemplate, parent, procedure, parameter, false);
}

// An unknown template arrives at createDialog as null and gives null.
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC procedure,
                       LPARAM parameter) {
  return createDialog(instance, templateNamed(instance, templateName), parent, procedure, parameter, false);
}

// Does not destroy the window. For a modal dialog it stores the result that runModal reads; a
// modeless one is only hidden, its result is dropped, and its creator still has to destroy it.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  auto record = recordOf(dialog);
  if (record == nullptr) return FALSE;
  if (!record->modal) {
    ShowWindow(dialog, SW_HIDE);
    return TRUE;
  }
  record->ended = true;
  record->result = result;
  // The modal loop destroys the window once the procedure has returned.
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

// The dialog procedure sees each message first, and the defaults below apply when it leaves the
// message unanswered. For most messages its return value only says whether it handled them, and
// the real answer is in DWLP_MSGRESULT.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC));
  if (procedure != nullptr) {
    // Cleared beforehand, so that a procedure which handles a message without setting a result
    // answers 0 and not the result of an earlier message.
    SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
    INT_PTR answer = procedure(dialog, message, wParam, lParam);
    if (answersDirectly(message)) {
      // A zero for a colour message means no brush and goes on to the defaults. For WM_INITDIALOG
      // zero is an answer of its own (leave the focus alone) and must be returned.
      if (answer != 0 || message == WM_INITDIALOG) return answer;
    } else if (answer) {
      return GetWindowLongPtr(dialog, DWLP_MSGRESULT);
    }
  }
  auto record = recordOf(dialog);
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_SETFONT:
      if (record) {
        // Another font ends the dialog's ownership: the old one is deleted here, and the new one
        // stays with whoever sent it.
        if (record->ownsFont && record->font != reinterpret_cast<HFONT>(wParam)) {
          DeleteObject(record->font);
          record->ownsFont = false;
        }
        record->font = reinterpret_cast<HFONT>(wParam);
      }
      return 0;
    case WM_GETFONT:
      return record ? reinterpret_cast<LRESULT>(record->font) : 0;
    case DM_GETDEFID:
      // The id is in the low word and the DC_HASDEFID mark in the high word.
      return record ? MAKELRESULT(record->defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID: {
      if (!record) return FALSE;
      HWND old = GetDlgItem(dialog, record->defaultId);
      HWND next = GetDlgItem(dialog, static_cast<int>(wParam));
      // Only plain and default push buttons swap their looks, so a check box or another type keeps
      // its style even when its id becomes the default.
      if (old != nullptr && (platform::styleOf(old) & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
        SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
      if (next != nullptr && (platform::styleOf(next) & BS_TYPEMASK) == BS_PUSHBUTTON)
        SendMessage(next, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
      record->defaultId = static_cast<int>(wParam);
      return TRUE;
    }
    case WM_CLOSE:
      // The close box is the Cancel button.
      PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_ERASEBKGND: {
      auto dc = reinterpret_cast<HDC>(wParam);
      // Sent to the dialog itself so that its procedure can choose the brush; if it does not, the
      // default answer is 0 and the dialog face is used.
      auto brush = reinterpret_cast<HBRUSH>(
          SendMessage(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
      RECT client;
      GetClientRect(dialog, &client);
      FillRect(dc, &client, brush != nullptr ? brush : GetSysColorBrush(COLOR_3DFACE));
      return 1;
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // No brush: controlColors then uses the control's default colours.
      return 0;
    case WM_NCDESTROY: {
      std::shared_ptr<DialogRecord> gone;
      {
        std::lock_guard<std::mutex> guard(dialogs().mutex);
        auto it = dialogs().records.find(dialog);
        if (it != dialogs().records.end()) {
          // Keeps the record past its removal, so that the font is deleted outside the lock.
          gone = it->second;
          dialogs().records.erase(it);
        }
      }
      if (gone && gone->ownsFont) DeleteObject(gone->font);
      return 0;
    }
    default:
      return DefWindowProc(dialog, message, wParam, lParam);
  }
}

// Converts in place from dialog units to pixels: at base units 6 x 13, (4, 8, 8, 16) becomes (6,
// 13, 12, 26).
BOOL MapDialogRect(HWND dialog, LPRECT rect) {
  auto record = recordOf(dialog);
  if (record == nullptr || rect == nullptr) return FALSE;
  *rect = mapUnits(*record, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  return TRUE;
}

// Measured from the GUI font, x in the low word and y in the high word; a dialog with another font
// has its own units, which MapDialogRect uses.
LONG GetDialogBaseUnits() {
  int x, y;
  baseUnits(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), x, y);
  return MAKELONG(x, y);
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR text, int maxCount) {
  // Leaves an empty string, not old contents, when there is no such control.
  if (text != nullptr && maxCount > 0) text[0] = '\0';
  return static_cast<UINT>(GetWindowText(GetDlgItem(dialog, id), text, maxCount));
}

BOOL GetComboBoxInfo(HWND combo, COMBOBOXINFO* info) {
  return SendMessage(combo, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(info)) != 0 ? TRUE : FALSE;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? SetWindowText(item, text) : FALSE;
}

// The whole text must be a decimal number, with spaces allowed around it: " 12 " gives 12, while
// "12a" and an empty text fail. "-5" fails unless isSigned is set, and then comes back as the UINT
// with the same bits, 4294967291. A failure gives 0, so only translated tells it from a real zero.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  char text[64];
  GetDlgItemText(dialog, id, text, sizeof text);
  const char* p = text;
  while (*p == ' ') ++p;
  char* end = nullptr;
  long long value = std::strtoll(p, &end, 10);
  bool ok = end != p && (isSigned || value >= 0);
  while (ok && *end == ' ') ++end;
  ok = ok && *end == '\0';
  if (translated != nullptr) *translated = ok ? TRUE : FALSE;
  return ok ? static_cast<UINT>(value) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The same bits read two ways: 4294967295 is written as "-1" when signed.
  std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
  return SetDlgItemText(dialog, id, text.c_str());
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND item = GetDlgItem(dialog, id);
  if (item == nullptr) return FALSE;
  SendMessage(item, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendMessage(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0));
}

// Both ends of the range are included and ids without a control are skipped. A checkId outside the
// range leaves every button in it unchecked.
BOOL CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id)
    if (HWND item = GetDlgItem(dialog, id)) SendMessage(item, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  return TRUE;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? SendMessage(item, message, wParam, lParam) : 0;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> stops;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT))
    if (child == control || ((platform::styleOf(child) & WS_TABSTOP) && IsWindowVisible(child) && IsWindowEnabled(child)))
      stops.push_back(child);
  if (stops.empty()) return nullptr;
  auto at = std::find(stops.begin(), stops.end(), control);
  if (at == stops.end()) return previous ? stops.back() : stops.front();
  size_t i = static_cast<size_t>(at - stops.begin());
  size_t n = stops.size();
  // Wraps at both ends: of three stops, the one before index 0 is (0 + 3 - 1) % 3 = 2 and the one
  // after index 2 is 0. Adding n keeps the unsigned subtraction from going below zero.
  size_t next = previous ? (i + n - 1) % n : (i + 1) % n;
  return stops[next];
}

// A group runs from a child with WS_GROUP up to the next such child: with A and D so marked among
// A, B, C, D, the group of C is A, B, C. Gives the control itself when it is not a direct child of
// the dialog or no other member can be used.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> group;
  bool inGroup = false;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (platform::styleOf(child) & WS_GROUP) {
      // The group holding the control is complete; a group collected before the control was met is
      // thrown away instead.
      if (inGroup) break;
      group.clear();
    }
    group.push_back(child);
    if (child == control) inGroup = true;
  }
  if (!inGroup || group.empty()) return control;
  auto at = std::find(group.begin(), group.end(), control);
  size_t i = static_cast<size_t>(at - group.begin()), n = group.size();
  // Tries each other member once, nearest first and wrapping: from index 2 of three, forwards
  // visits 0 then 1, backwards 1 then 0.
  for (size_t k = 1; k < n; ++k) {
    HWND candidate = group[previous ? (i + n - k) % n : (i + k) % n];
    if (IsWindowVisible(candidate) && IsWindowEnabled(candidate)) return candidate;
  }
  return control;
}
