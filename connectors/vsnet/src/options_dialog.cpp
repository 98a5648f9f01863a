/*
 * Builds the options dialog from a template made in memory, runs it modally and ties its controls
 * to the engine. Check boxes and combo boxes write to the engine as soon as the user changes them,
 * so Cancel has to write back values that were saved when the dialog opened. The toolbar choice
 * works the other way: it lives only in the two list boxes, and the engine gets it when OK is
 * pressed. Messages find their object through the pointer that run passes in and WM_INITDIALOG
 * stores in the dialog.
 */
#include "vsnet/options_dialog.h"

#include <vector>

#include "connectors/open_delay_list.h"
#include "connectors/option_defaults.h"

namespace {

// These ids link the template's items to the cases in onCommand. kDefault is 3 because IDOK and
// IDCANCEL already take 1 and 2 in the same switch.
enum : int {
  kMoveToDisabled = 201,
  kReset = 202,
  kEnabledList = 203,
  kMoveToEnabled = 204,
  kDisabledList = 205,
  kFixedSize = 206,
  kSortBy = 207,
  kCommonWords = 208,
  kPauseOnBuild = 209,
  kProjectWords = 210,
  kOpenDelay = 214,
  kDefault = 3,
};

// Bounds the loops that index kToolbarNames, so it must stay equal to the length of that array.
constexpr int kToolbarContents = 10;

platform::DialogTemplate makeTemplate() {
  // LBS_EXTENDEDSEL is needed by moveSelected, since LB_GETSELCOUNT and LB_GETSELITEMS fail on a
  // single-selection list. LBS_SORT is left out, so names stay in the order they were added.
  constexpr DWORD kList = LBS_EXTENDEDSEL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
  constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
  // An automatic check box flips itself before it sends BN_CLICKED, which lets onCommand simply
  // read the new state.
  constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
  platform::DialogTemplate t;
  t.caption = "Corvexa Options";
  t.fontName = "MS Shell Dlg";
  t.pointSize = 9;
  // DS_SETFONT is what makes a dialog use the font name and point size given in its template.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  t.cx = 267;
  t.cy = 216;
  // The last four numbers are x, y, width and height in dialog units, not pixels: OK covers x 34
  // to 84 and y 193 to 209, inside the 267 by 216 dialog. Labels and group boxes take -1 because
  // no code addresses them.
  t.items = {
      {IDOK, "BUTTON", "&OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 34, 193, 50, 16},
      {IDCANCEL, "BUTTON", "&Cancel", kButton, 109, 193, 50, 16},
      {-1, "BUTTON", "Toolbox Options", BS_GROUPBOX, 7, 120, 253, 66},
      {kMoveToDisabled, "BUTTON", ">>", kButton, 105, 144, 18, 11},
      {kReset, "BUTTON", "&Reset", kButton, 221, 159, 32, 14},
      {-1, "STATIC", "Enable List", SS_CENTER, 15, 129, 87, 8},
      {-1, "STATIC", "Reset Toolbox", SS_CENTER, 219, 137, 34, 17},
      {kEnabledList, "LISTBOX", "", kList, 15, 140, 87, 40},
      {kMoveToEnabled, "BUTTON", "<<", kButton, 105, 165, 18, 11},
      {kDisabledList, "LISTBOX", "", kList, 126, 140, 87, 40},
      {-1, "STATIC", "Disable List", SS_CENTER, 126, 129, 87, 8},
      {-1, "BUTTON", "Visual Options", BS_GROUPBOX, 143, 7, 117, 57},
      {kFixedSize, "BUTTON", "Use fixed size arrangement", kCheck, 150, 19, 100, 10},
      {-1, "STATIC", "Element sort by", SS_LEFT, 150, 35, 51, 8},
      {kSortBy, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 204, 33, 48, 31},
      {-1, "BUTTON", "Predefined Word", BS_GROUPBOX, 7, 66, 253, 53},
      {kCommonWords, "BUTTON", "Co&mmon", kButton, 15, 79, 50, 14},
      {-1, "STATIC", "Adjust common predefined word", SS_LEFT, 73, 81, 113, 8},
      {kProjectWords, "BUTTON", "&Project", kButton, 15, 99, 50, 14},
      {-1, "STATIC", "Adjust active project predefined word", SS_LEFT, 73, 102, 139, 8},
      {kDefault, "BUTTON", "&Default", kButton, 181, 193, 50, 16},
      {-1, "BUTTON", "Analysis Options", BS_GROUPBOX, 7, 7, 131, 57},
      {-1, "STATIC", "Solution open idle time(sec.)", SS_LEFT, 15, 20, 90, 8},
      {kOpenDelay, "COMBOBOX", "", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 108, 18, 24, 86},
      {-1, "STATIC", "(Recommend idle time is 1 - 2 sec.)", SS_LEFT, 15, 35, 112, 8},
      {kPauseOnBuild, "BUTTON", "Analysis pause on build", kCheck, 15, 48, 86, 10},
  };
  return t;
}

}  // namespace

// The position of a name is the engine's index for that toolbar item, so the order must not change
// on its own. The text is also the search key in onOk, which matches by prefix: no name may begin
// with the whole of another one.
const char* const COptionsDialog::kToolbarNames[10] = {
    "Start Corvexa", "Pause Corvexa", "Stop Corvexa",    "Roll All",                 "Unroll All",
    "View Type",     "Default Drawing", "Drawing Elements", "Show/Hide Corvexa Window", "Corvexa Options...",
};

const platform::DialogTemplate& COptionsDialog::dialogTemplate() {
  // Built on the first call and kept from then on, so the reference handed out stays good.
  static const platform::DialogTemplate t = makeTemplate();
  return t;
}

// Blocks until onOk or onCancel calls EndDialog and returns the id given there. This object
// therefore outlives the window that holds a pointer to it.
INT_PTR COptionsDialog::run(HWND owner) {
  return DialogBoxIndirectParam(nullptr, &dialogTemplate(), owner, &COptionsDialog::procedure,
                                reinterpret_cast<LPARAM>(this));
}

INT_PTR COptionsDialog::procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* self = reinterpret_cast<COptionsDialog*>(lParam);
    // Must come first: later messages have no other way to reach the object. dialog_ is also set
    // before onInitDialog, which sends to the controls through it.
    SetWindowLongPtr(dialog, DWLP_USER, lParam);
    self->dialog_ = dialog;
    self->onInitDialog();
    return TRUE;
  }
  auto* self = reinterpret_cast<COptionsDialog*>(GetWindowLongPtr(dialog, DWLP_USER));
  // Messages sent before WM_INITDIALOG find a null pointer here and go to the default handling.
  // That handling also turns the close box into a WM_COMMAND with IDCANCEL, so closing the window
  // ends in onCancel.
  if (self == nullptr || message != WM_COMMAND) return FALSE;
  self->onCommand(LOWORD(wParam), HIWORD(wParam));
  return TRUE;
}

// Shows the engine's present settings and keeps the check box and sort values in members, from
// which onCancel restores them.
void COptionsDialog::onInitDialog() {
  fixedSize_ = engine_.isOptionFixedSize();
  CheckDlgButton(dialog_, kFixedSize, fixedSize_ ? BST_CHECKED : BST_UNCHECKED);
  pauseOnBuild_ = engine_.isPauseOnBuild();
  CheckDlgButton(dialog_, kPauseOnBuild, pauseOnBuild_ ? BST_CHECKED : BST_UNCHECKED);

  fillOpenDelayList(dialog_, kOpenDelay, engine_.getOpenDelay());

  // This combo box is unsorted, so the order of adding fixes the indexes: Size is 0 and Name is 1,
  // the same numbers the engine uses as sort type.
  for (const char* text : {"Size", "Name"}) SendDlgItemMessage(dialog_, kSortBy, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  fillLists();
  // Any sort type but 0 is taken as 1, so the selection below always names an entry that exists.
  sortType_ = engine_.getOptionSortType() == 0 ? 0 : 1;
  SendDlgItemMessage(dialog_, kSortBy, CB_SETCURSEL, static_cast<WPARAM>(sortType_), 0);
}

// Puts each name in the list that matches its engine flag. The loop stops at the smaller of the
// two counts: with an engine count of 7, names 0 to 6 are listed.
void COptionsDialog::fillLists() {
  const int count = engine_.getToolbarContentsCount();
  for (int i = 0; i < kToolbarContents && i < count; ++i)
    SendDlgItemMessage(dialog_, engine_.getToolbarContent(i) ? kEnabledList : kDisabledList, LB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(kToolbarNames[i]));
}

// Puts the listed names back as enabled without asking for their flags. The engine is not told;
// onOk does that later from what the list then holds.
void COptionsDialog::resetLists() {
  SendDlgItemMessage(dialog_, kEnabledList, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessage(dialog_, kDisabledList, LB_RESETCONTENT, 0, 0);
  const int count = engine_.getToolbarContentsCount();
  for (int i = 0; i < kToolbarContents && i < count; ++i)
    SendDlgItemMessage(dialog_, kEnabledList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kToolbarNames[i]));
}

// Works in two passes: texts are copied to the other list first, and entries are deleted only
// afterwards, because the indexes hold only while the source is unchanged. With A, B, C, D and 1
// and 3 selected, B and D are appended to the target, then 3 and 1 are deleted, leaving A and C.
void COptionsDialog::moveSelected(int from, int to) {
  const LRESULT count = SendDlgItemMessage(dialog_, from, LB_GETSELCOUNT, 0, 0);
  // Covers both an empty selection (0) and LB_ERR, which is negative and would give a huge vector
  // size.
  if (count <= 0) return;
  std::vector<int> selected(static_cast<size_t>(count));
  const LRESULT got = SendDlgItemMessage(dialog_, from, LB_GETSELITEMS, static_cast<WPARAM>(count),
                                         reinterpret_cast<LPARAM>(selected.data()));
  if (got <= 0) return;
  selected.resize(static_cast<size_t>(got));
  for (int index : selected) {
    const LRESULT length = SendDlgItemMessage(dialog_, from, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) continue;
    // One character more than the length, since LB_GETTEXT also writes the terminating zero: "Roll
    // All" needs 9. The resize below drops it again.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendDlgItemMessage(dialog_, from, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    SendDlgItemMessage(dialog_, to, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // From the highest index down, so that the others keep theirs.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    SendDlgItemMessage(dialog_, from, LB_DELETESTRING, static_cast<WPARAM>(*it), 0);
}

// Hands the four option controls and the engine to the shared helper, then resets the toolbar
// lists, which the helper is not given.
void COptionsDialog::onDefault() {
  restoreDefaultOptions(dialog_, {kFixedSize, kPauseOnBuild, kSortBy, kOpenDelay}, engine_);
  resetLists();
}

// Only the toolbar lists are left to store here, as the other controls have written their values
// already. An item counts as enabled when its name is found in the enabled list, wherever moves
// have put it.
void COptionsDialog::onOk() {
  for (int i = 0; i < kToolbarContents; ++i) {
    // A start of -1 searches the whole list from the top.
    const LRESULT found = SendDlgItemMessage(dialog_, kEnabledList, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                             reinterpret_cast<LPARAM>(kToolbarNames[i]));
    engine_.setToolbarNthContent(i, found != LB_ERR);
  }
  EndDialog(dialog_, IDOK);
}

// Undoes check box and sort changes, which onCommand has by now passed to the engine. The toolbar
// flags need no undoing, since moves between the lists never reached it.
void COptionsDialog::onCancel() {
  engine_.setPauseOnBuild(pauseOnBuild_);
  engine_.setOptionFixedSize(fixedSize_);
  engine_.setOptionSortType(sortType_);
  EndDialog(dialog_, IDCANCEL);
}

void COptionsDialog::onCommand(int id, int code) {
  if (id == kSortBy || id == kOpenDelay) {
    // Acts only once the user has accepted an entry; other combo box notifications, such as
    // opening the list, end here.
    if (code != CBN_SELENDOK) return;
    const LRESULT index = SendDlgItemMessage(dialog_, id, CB_GETCURSEL, 0, 0);
    // The sort index is the engine's value as it stands. The delay list is sorted by its text, so
    // its index is only a position and has to be translated.
    if (id == kSortBy)
      engine_.setOptionSortType(static_cast<int>(index));
    else
      engine_.setOpenDelay(openDelayOfEntry(index));
    return;
  }
  // BN_CLICKED is 0, which is also the code that comes with Enter and Escape, so the keyboard
  // reaches IDOK and IDCANCEL through the same switch.
  if (code != BN_CLICKED) return;
  switch (id) {
    case kFixedSize:
      engine_.setOptionFixedSize(IsDlgButtonChecked(dialog_, kFixedSize) == BST_CHECKED);
      break;
    case kPauseOnBuild:
      engine_.setPauseOnBuild(IsDlgButtonChecked(dialog_, kPauseOnBuild) == BST_CHECKED);
      break;
    case kCommonWords:
      engine_.runGlobalDefineDialog();
      break;
    case kProjectWords:
      engine_.runProjectDefineDialog();
      break;
    case kMoveToDisabled:
      moveSelected(kEnabledList, kDisabledList);
      break;
    case kMoveToEnabled:
      moveSelected(kDisabledList, kEnabledList);
      break;
    case kReset:
      resetLists();
      break;
    case kDefault:
      onDefault();
      break;
    case IDOK:
      onOk();
      break;
    case IDCANCEL:
      onCancel();
      break;
    default:
      break;
  }
}
