/*
 * Drives dialogs and their controls through a Win32-style API and checks the notifications,
 * results, geometry and pixels that come back. The modal tests queue a script first and then make
 * the blocking dialog call, which hands the dialog's window to the script; a script is expected to
 * close the dialog before it returns. CALLBACK_procedure fills the controls and records what they
 * report in the global `seen`, while the globals `onInit` and `extra` let one test change its
 * behaviour. The fixture resets these globals round each test. Further tests create modeless
 * dialogs, class library windows and scroll views directly and have to destroy them on their own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/afx/common_dialogs.h"
#include "platform/afx/controls.h"
#include "platform/afx/dialog.h"
#include "platform/afx/view.h"
#include "platform/com.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/surface.h"
#include "plotra_test/dialog_check.h"
#include "plotra_test/temp_dir.h"

namespace {

using platform::CDialogUser;
using platform::DialogTemplate;

// One dialog with a control of every kind.
enum {
  // The ids run on from 100, so kNumber is 115. They stay clear of IDOK (1) and IDCANCEL (2),
  // which the dialog procedure treats as the closing buttons.
  kPush = 100, kCheck, kRadio1, kRadio2, kCombo, kEditCombo, kEdit, kList, kMultiList, kView,
  kStatic, kNotifyStatic, kGroup, kProgress, kDisabled, kNumber
};

// Builds a fresh template by value, so a test may hold or change its copy without touching
// another's. Positions and sizes are in dialog units, not pixels.
DialogTemplate everyControl() {
  DialogTemplate t;
  t.caption = "Every control";
  t.cx = 260;
  t.cy = 200;
  // Order matters here: WS_GROUP on kRadio1 opens the radio group and WS_GROUP on kCombo ends it,
  // so the automatic radio buttons clear just one another. An item put between them joins that
  // group. Styles matter as well: kStatic lacks SS_NOTIFY, kDisabled starts disabled and kNumber
  // takes digits, and tests rely on all three.
  t.items = {
      {kGroup, "BUTTON", "&Group", BS_GROUPBOX, 4, 2, 252, 60},
      {kPush, "BUTTON", "&Push", BS_PUSHBUTTON | WS_TABSTOP, 10, 14, 50, 14},
      {kCheck, "BUTTON", "&Check", BS_AUTOCHECKBOX | WS_TABSTOP, 70, 14, 60, 12},
      {kRadio1, "BUTTON", "One", BS_AUTORADIOBUTTON | WS_GROUP, 140, 14, 40, 12},
      {kRadio2, "BUTTON", "Two", BS_AUTORADIOBUTTON, 190, 14, 40, 12},
      {kCombo, "COMBOBOX", "", CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 10, 34, 70, 80},
      {kEditCombo, "COMBOBOX", "", CBS_DROPDOWN | WS_TABSTOP, 90, 34, 60, 80},
      {kEdit, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 160, 34, 60, 14},
      {kList, "LISTBOX", "", LBS_NOTIFY | WS_BORDER | WS_VSCROLL, 10, 70, 60, 50},
      {kMultiList, "LISTBOX", "", LBS_EXTENDEDSEL | LBS_NOTIFY | WS_BORDER, 80, 70, 60, 50},
      {kView, "SysListView32", "", LVS_REPORT | WS_BORDER, 150, 70, 100, 50},
      {kStatic, "STATIC", "A &label", SS_LEFT, 10, 128, 60, 10},
      {kNotifyStatic, "STATIC", "A link", SS_NOTIFY, 80, 128, 60, 10},
      {kProgress, "msctls_progress32", "", WS_BORDER, 10, 142, 120, 10},
      {kDisabled, "BUTTON", "Disabled", BS_PUSHBUTTON | WS_DISABLED, 140, 140, 50, 14},
      {kNumber, "EDIT", "", ES_NUMBER | WS_BORDER, 200, 140, 50, 14},
      {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 140, 178, 50, 14},
      {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 200, 178, 50, 14},
  };
  return t;
}

// What the dialog procedure saw: control notifications (focus changes left
// out) and the state read at the moment of the notification.
struct Seen {
  int id;
  int code;
  // Stays -1 for controls whose state is not read, such as push buttons, edits and kMultiList. For
  // LVN_ITEMCHANGED it holds the row that changed.
  int state;  // check state or selection when notified
};
// Shared by the dialog procedure, which appends, and the tests, which read and clear it. Creating
// a dialog may add entries too, so clear it just before the action under test.
std::vector<Seen> seen;
// Called at the end of WM_INITDIALOG, when the lists are already filled.
std::function<void(HWND)> onInit;
// Sees each message before the procedure's own handling. An answer of -1 lets that handling go on;
// any other value, 0 included, becomes the procedure's result and nothing is recorded.
std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> extra;

// The codes have to be judged by the kind of control, because the numbers overlap: 5 is
// LBN_KILLFOCUS from a list box but CBN_EDITCHANGE from a combo box. One common list of codes
// would drop real changes.
bool isFocusCode(int id, int code) {
  if (id == kEdit || id == kNumber) return code == EN_SETFOCUS || code == EN_KILLFOCUS;
  if (id == kCombo || id == kEditCombo) return code == CBN_SETFOCUS || code == CBN_KILLFOCUS;
  if (id == kList || id == kMultiList) return code == LBN_SETFOCUS || code == LBN_KILLFOCUS;
  return false;
}

// Also serves the small templates built further down, which have few or none of these controls.
INT_PTR CALLBACK_procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (extra) {
    INT_PTR answer = extra(dialog, message, wParam, lParam);
    if (answer != -1) return answer;
  }
  if (message == WM_INITDIALOG) {
    // Added out of order on purpose: CBS_SORT makes them Alpha 0, beta 1, gamma 2, and the tests
    // use those indices. The strings of the loop below go to unsorted lists and keep the order
    // one, two, three.
    SendDlgItemMessage(dialog, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("beta"));
    SendDlgItemMessage(dialog, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Alpha"));
    SendDlgItemMessage(dialog, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("gamma"));
    for (const char* s : {"one", "two", "three"}) {
      SendDlgItemMessage(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      SendDlgItemMessage(dialog, kMultiList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      SendDlgItemMessage(dialog, kEditCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    // The wrapper borrows the list view for the calls below. It has to let go of the handle again
    // before it leaves scope, so that the control stays in the hands of the dialog.
    CListCtrl view;
    view.Attach(GetDlgItem(dialog, kView));
    view.InsertColumn(0, "Name", LVCFMT_LEFT, 80);
    view.InsertColumn(1, "Value", LVCFMT_LEFT, 60);
    view.InsertItem(0, "A");
    view.SetItemText(0, 1, "1");
    view.InsertItem(1, "B");
    view.SetItemText(1, 1, "2");
    view.Detach();
    // The range is left alone, so 40 is a position in the progress bar's default range of 0 to
    // 100.
    SendDlgItemMessage(dialog, kProgress, PBM_SETPOS, 40, 0);
    if (onInit) onInit(dialog);
    // TRUE lets the dialog manager give the focus to the first control that can take it.
    return TRUE;
  }
  if (message == WM_COMMAND) {
    int id = LOWORD(wParam), code = HIWORD(wParam);
    if (isFocusCode(id, code)) return FALSE;
    auto control = reinterpret_cast<HWND>(lParam);
    int state = -1;
    // Read by a direct SendMessage to the sender while its notification is still being handled, so
    // the record shows whether the control changes before or after it notifies.
    if (id == kCheck || id == kRadio1 || id == kRadio2) state = static_cast<int>(SendMessage(control, BM_GETCHECK, 0, 0));
    if (id == kCombo || id == kEditCombo) state = static_cast<int>(SendMessage(control, CB_GETCURSEL, 0, 0));
    if (id == kList) state = static_cast<int>(SendMessage(control, LB_GETCURSEL, 0, 0));
    // Recorded before EndDialog, so a click on OK or Cancel appears in `seen` too. Tests that
    // compare the whole list copy it before they close the dialog.
    seen.push_back({id, code, state});
    // The button's id becomes the result of the modal call, which is why the tests compare that
    // result with IDOK and IDCANCEL.
    if ((id == IDOK || id == IDCANCEL) && code == BN_CLICKED) EndDialog(dialog, id);
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    // The header is common to all WM_NOTIFY messages, but lParam is read as an NMLISTVIEW just for
    // LVN_ITEMCHANGED, since another code may bring a different structure. The unsigned code is
    // cast to int, and expected values need the same cast to compare equal.
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    seen.push_back({static_cast<int>(header->idFrom), static_cast<int>(header->code),
                    header->code == LVN_ITEMCHANGED ? static_cast<int>(reinterpret_cast<NMLISTVIEW*>(lParam)->iItem) : -1});
    return TRUE;
  }
  return FALSE;
}

// Clears the shared globals before and after each test, so that no callback or record passes from
// one test to the next.
class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    seen.clear();
    onInit = nullptr;
    extra = nullptr;
  }
  // The callbacks may hold references to locals of the test body, which are gone by now; `extra`
  // in the nested dialog test captures its `order` that way. They must not be left for a later
  // dialog to call.
  void TearDown() override {
    platform::clearDialogHooks();
    platform::clearRecordedCalls();
    onInit = nullptr;
    extra = nullptr;
  }
  // Runs the dialog with the script; the dialog's result.
  INT_PTR run(std::function<void(CDialogUser&)> script, HWND owner = nullptr) {
    // A local is enough for the template, because the modal call below returns only when the
    // dialog has ended.
    DialogTemplate t = everyControl();
    platform::queueModalScript([script](HWND dialog) {
      CDialogUser user(dialog);
      // Drops what initialisation reported, so a script's checks on `seen` start from an empty
      // list and may use fixed indices.
      seen.clear();
      script(user);
    });
    return DialogBoxIndirectParam(nullptr, &t, owner, CALLBACK_procedure, 0);
  }
};

// Leaves out the state, so a whole sequence of notifications can be compared with a plain list of
// id and code pairs.
std::vector<std::pair<int, int>> codes() {
  std::vector<std::pair<int, int>> out;
  for (const Seen& s : seen) out.emplace_back(s.id, s.code);
  return out;
}

// Runs one action per dialog and compares the exact sequence it causes. Setting a check, a combo
// box item or text, or a list box item from code sends nothing. BM_CLICK, setting an edit's text
// and changing a list view row do notify even from code, and the table pins those exceptions down.
TEST_F(Dialogs, UserActionsNotifyAndCodeActionsStaySilent) {
  using Codes = std::vector<std::pair<int, int>>;
  struct Case {
    const char* what;
    // Tells whether the control took the action. The cases that act from code send a message
    // instead and simply return true.
    std::function<bool(CDialogUser&)> act;
    Codes expected;
  };
  const int changed = static_cast<int>(LVN_ITEMCHANGED), click = static_cast<int>(NM_CLICK);
  std::vector<Case> cases = {
      {"user clicks a button", [](CDialogUser& u) { return u.click(kPush); }, {{kPush, BN_CLICKED}}},
      {"code clicks a button (BM_CLICK)",
       [](CDialogUser& u) { SendMessage(u.item(kPush), BM_CLICK, 0, 0); return true; }, {{kPush, BN_CLICKED}}},
      {"user clicks a check box", [](CDialogUser& u) { return u.click(kCheck); }, {{kCheck, BN_CLICKED}}},
      {"code checks a check box",
       [](CDialogUser& u) { CheckDlgButton(u.dialog(), kCheck, BST_CHECKED); return true; }, {}},
      {"user picks a combo box item", [](CDialogUser& u) { return u.select(kCombo, 2); },
       {{kCombo, CBN_DROPDOWN}, {kCombo, CBN_SELCHANGE}, {kCombo, CBN_SELENDOK}, {kCombo, CBN_CLOSEUP}}},
      {"code selects a combo box item",
       [](CDialogUser& u) { SendMessage(u.item(kCombo), CB_SETCURSEL, 1, 0); return true; }, {}},
      {"user types into an editable combo box", [](CDialogUser& u) { return u.type(kEditCombo, "12"); },
       {{kEditCombo, CBN_EDITUPDATE}, {kEditCombo, CBN_EDITCHANGE}}},
      {"code sets an editable combo box's text",
       [](CDialogUser& u) { SetWindowText(u.item(kEditCombo), "12"); return true; }, {}},
      {"user types into an edit", [](CDialogUser& u) { return u.type(kEdit, "abc"); },
       {{kEdit, EN_UPDATE}, {kEdit, EN_CHANGE}}},
      {"code sets an edit's text",
       [](CDialogUser& u) { SetDlgItemText(u.dialog(), kEdit, "abc"); return true; },
       {{kEdit, EN_UPDATE}, {kEdit, EN_CHANGE}}},
      {"user picks a list box item", [](CDialogUser& u) { return u.select(kList, 1); }, {{kList, LBN_SELCHANGE}}},
      {"code selects a list box item",
       [](CDialogUser& u) { SendMessage(u.item(kList), LB_SETCURSEL, 1, 0); return true; }, {}},
      {"user selects a list view row", [](CDialogUser& u) { return u.select(kView, 1); },
       {{kView, changed}, {kView, changed}, {kView, click}}},
      {"code selects a list view row",
       [](CDialogUser& u) {
         // stateMask names the bits to change and state gives their new values, so both need
         // LVIS_SELECTED; with an empty mask the message would change nothing. The row comes from
         // wParam, here 0.
         LVITEM item{};
         item.state = item.stateMask = LVIS_SELECTED;
         SendMessage(u.item(kView), LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&item));
         return true;
       },
       {{kView, changed}}},
      {"user clicks a static with SS_NOTIFY", [](CDialogUser& u) { return u.click(kNotifyStatic); },
       {{kNotifyStatic, STN_CLICKED}}},
  };
  // Each case gets a new dialog, so a check or selection made by one case cannot silence or alter
  // the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Codes got;
    bool acted = false;
    run([&](CDialogUser& user) {
      acted = c.act(user);
      // Copied before Escape is pressed, because cancelling adds a click of IDCANCEL to `seen`.
      got = codes();
      user.pressEscape();
    });
    EXPECT_TRUE(acted);
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(Dialogs, StateChangesBeforeTheNotificationArrives) {
  run([](CDialogUser& user) {
    user.click(kCheck);
    user.select(kCombo, 2);
    user.select(kList, 1);
    // One entry for the check box, four for the combo box (drop down, change, end, close up) and
    // one for the list box make six, at indices 0, 1 to 4 and 5. A failed ASSERT leaves just the
    // script, and the dialog left open is then cancelled by the modal loop.
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0].state, BST_CHECKED);
    EXPECT_EQ(seen[3].state, 2);  // CBN_SELENDOK: the new selection
    EXPECT_EQ(user.text(kCombo), "gamma");
    EXPECT_EQ(seen[5].state, 1);

    // Radio buttons of one group: the click moves the check.
    user.click(kRadio1);
    user.click(kRadio2);
    EXPECT_FALSE(user.checked(kRadio1));
    EXPECT_TRUE(user.checked(kRadio2));
    // The box was checked at the start of the script, so this second click clears it.
    user.click(kCheck);
    EXPECT_FALSE(user.checked(kCheck));
    user.pressEscape();
  });
}

TEST_F(Dialogs, ActionsTheControlCannotTakeDoNothing) {
  run([](CDialogUser& user) {
    EXPECT_FALSE(user.click(kDisabled));
    EXPECT_FALSE(user.click(kStatic));  // no SS_NOTIFY
    EXPECT_FALSE(user.click(kGroup));
    EXPECT_FALSE(user.select(kCombo, 3));  // out of range
    EXPECT_FALSE(user.type(kCombo, "x"));  // a drop-down list takes no typing
    // Refused as a whole: the digits before the letter are not entered either, as the list of
    // codes at the end shows.
    EXPECT_FALSE(user.type(kNumber, "12a"));
    EXPECT_TRUE(user.type(kNumber, "120"));
    // A hidden control is refused like a disabled one, although its style still says it is
    // enabled.
    ShowWindow(user.item(kPush), SW_HIDE);
    EXPECT_FALSE(user.click(kPush));
    // The refused actions left no trace, and typing three characters reports one update and one
    // change, not three of each.
    EXPECT_EQ(codes(), (std::vector<std::pair<int, int>>{{kNumber, EN_UPDATE}, {kNumber, EN_CHANGE}}));
    user.pressEscape();
  });
}

TEST_F(Dialogs, ListsKeepTheirItemsAsWin32Does) {
  run([](CDialogUser& user) {
    HWND combo = user.item(kCombo);
    // Sorted without regard to case.
    EXPECT_EQ(user.items(kCombo), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    // A start of -1 searches from the first item. FINDSTRING matches a beginning without regard to
    // case, so "GA" finds gamma at 2, whereas FINDSTRINGEXACT below needs the whole text.
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("GA")), 2);
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("x")), CB_ERR);
    EXPECT_EQ(SendMessage(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BETA")), 1);
    // A valid selection has to stand first, or the failed search below could not be seen to keep
    // it.
    SendMessage(combo, CB_SETCURSEL, 1, 0);
    // A failed SELECTSTRING keeps the selection; an out of range SETCURSEL clears it.
    EXPECT_EQ(SendMessage(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("zz")), CB_ERR);
    EXPECT_EQ(user.selection(kCombo), 1);
    EXPECT_EQ(SendMessage(combo, CB_SETCURSEL, 7, 0), CB_ERR);
    EXPECT_EQ(user.selection(kCombo), -1);
    EXPECT_EQ(user.text(kCombo), "");
    // Deleting an item above the selection moves it up.
    SendMessage(combo, CB_SETCURSEL, 2, 0);
    SendMessage(combo, CB_DELETESTRING, 0, 0);
    // Alpha was item 0, so gamma slides from 2 to 1 and stays the selected text.
    EXPECT_EQ(user.selection(kCombo), 1);
    EXPECT_EQ(user.text(kCombo), "gamma");
    // The deletion left two items, so a capacity of 2 means the list is full and the next add
    // fails for lack of space.
    platform::setListCapacity(combo, 2);
    EXPECT_EQ(SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("delta")), CB_ERRSPACE);

    // Extended selection: ctrl-clicks add, the indices come in order.
    user.select(kMultiList, 2);
    user.toggleSelection(kMultiList, 0);
    EXPECT_EQ(user.selections(kMultiList), (std::vector<int>{0, 2}));
    int indices[4] = {};
    // wParam is the room in the array, counted in ints, and the result is how many were written: 2
    // of the 4 possible.
    EXPECT_EQ(SendMessage(user.item(kMultiList), LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(indices)), 2);
    EXPECT_EQ(indices[0], 0);
    EXPECT_EQ(indices[1], 2);
    // The single-selection and multiple-selection messages do not mix: SETCURSEL fails on a
    // multiple-selection list box and GETSELCOUNT on a single-selection one.
    EXPECT_EQ(SendMessage(user.item(kMultiList), LB_SETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessage(user.item(kList), LB_GETSELCOUNT, 0, 0), LB_ERR);

    // List view rows: columns, texts, the selection walked in order.
    EXPECT_EQ(user.row(kView, 1), (std::vector<std::string>{"B", "2"}));
    // A plain select starts a new selection with row 0; the toggle then adds row 1 and keeps the
    // first.
    user.select(kView, 0);
    user.toggleSelection(kView, 1);
    EXPECT_EQ(user.selections(kView), (std::vector<int>{0, 1}));
    user.pressEscape();
  });
}

TEST_F(Dialogs, TheModalLoopRunsOneScriptPerDialog) {
  // Owner disabled for the run, its param given to WM_INITDIALOG, OK ends.
  WNDCLASS c{};
  c.lpfnWndProc = DefWindowProc;
  c.lpszClassName = "DialogTestOwner";
  RegisterClass(&c);
  HWND owner = CreateWindowEx(0, "DialogTestOwner", "", WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  // Starts true, so a script that never ran would fail the check below instead of passing
  // unnoticed.
  bool ownerEnabledInside = true;
  EXPECT_EQ(run([&](CDialogUser& user) {
              ownerEnabledInside = IsWindowEnabled(owner) != FALSE;
              user.click(IDOK);
            }, owner),
            IDOK);
  EXPECT_FALSE(ownerEnabledInside);
  EXPECT_TRUE(IsWindowEnabled(owner));

  // Enter presses the default button; Escape and the close box cancel.
  EXPECT_EQ(run([](CDialogUser& user) { user.pressEnter(); }), IDOK);
  EXPECT_EQ(run([](CDialogUser& user) { user.pressEscape(); }), IDCANCEL);
  EXPECT_EQ(run([](CDialogUser& user) { user.close(); }), IDCANCEL);

  // A script that leaves the dialog open: cancelled and recorded.
  EXPECT_EQ(run([](CDialogUser& user) { user.type(kEdit, "x"); }), IDCANCEL);
  // No script at all: cancelled at once.
  DialogTemplate t = everyControl();
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &t, nullptr, CALLBACK_procedure, 0), IDCANCEL);

  // Runs are listed in the order they were made: 0 with the owner, 1 Enter, 2 Escape, 3 the close
  // box, 4 left open, 5 without a script. Adding a run above shifts these indices.
  std::vector<platform::ModalRun> runs = platform::modalRuns();
  ASSERT_EQ(runs.size(), 6u);
  EXPECT_EQ(runs[0].caption, "Every control");
  EXPECT_TRUE(runs[4].leftOpen);
  EXPECT_FALSE(runs[3].leftOpen);
  EXPECT_FALSE(runs[5].scripted);
  DestroyWindow(owner);
}

// Checks that nested modal calls block their caller and that queued scripts are taken in order,
// the outer dialog's first and the inner one's second.
TEST_F(Dialogs, NestedDialogsAndMessageBoxesTakeTheirTurn) {
  // The push button opens a message box and a second dialog of its own.
  std::vector<std::string> order;
  // Takes over just the push button's command and passes the rest on with -1. The inner dialog has
  // a procedure of its own, so its messages do not come through here.
  extra = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
    if (message != WM_COMMAND || LOWORD(wParam) != kPush) return -1;
    int answer = MessageBox(dialog, "Really?", "Question", MB_OKCANCEL);
    order.push_back(answer == IDCANCEL ? "box cancelled" : "box ok");
    DialogTemplate inner{"Inner", "MS Shell Dlg", 8, WS_POPUP | WS_CAPTION, 100, 40,
                         {{IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON, 10, 10, 40, 14}}};
    INT_PTR result = DialogBoxIndirectParam(nullptr, &inner, dialog,
                                            [](HWND d, UINT m, WPARAM w, LPARAM) -> INT_PTR {
                                              // Ends with 7 rather than IDOK, so "inner 7" proves
                                              // that the value given to EndDialog comes back, not
                                              // the id of the button pressed.
                                              if (m == WM_COMMAND && LOWORD(w) == IDOK) EndDialog(d, 7);
                                              return m == WM_INITDIALOG;
                                            },
                                            0);
    order.push_back("inner " + std::to_string(result));
    return TRUE;
  };
  // Answers the message box in place of a person. IDCANCEL is what turns into "box cancelled" in
  // the order.
  platform::setMessageBoxHook([](const platform::MessageBoxCall&) { return IDCANCEL; });
  platform::queueModalScript([&](HWND dialog) {
    order.push_back("outer");
    // Does not return until the message box has been answered and the inner dialog has ended, so
    // "outer again" comes last in the expected order.
    CDialogUser(dialog).click(kPush);
    order.push_back("outer again");
    CDialogUser(dialog).click(IDOK);
  });
  // Queued before the outer dialog starts, because the inner dialog is opened from within the
  // outer script and takes the next script in the queue.
  platform::queueModalScript([&](HWND dialog) {
    order.push_back("inner script");
    CDialogUser(dialog).pressEnter();
  });
  DialogTemplate t = everyControl();
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &t, nullptr, CALLBACK_procedure, 0), IDOK);
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "box cancelled", "inner script", "inner 7", "outer again"}));
  ASSERT_EQ(platform::messageBoxCalls().size(), 1u);
  EXPECT_EQ(platform::messageBoxCalls()[0].text, "Really?");
  EXPECT_EQ(platform::messageBoxCalls()[0].type, static_cast<UINT>(MB_OKCANCEL));
}

// A dialog ended during WM_INITDIALOG returns its value at once. Its script is not used up and
// stays in the queue, where a later modal dialog would find it, hence the count of 1.
TEST_F(Dialogs, EndingInInitialisationSkipsTheScript) {
  onInit = [](HWND dialog) { EndDialog(dialog, 42); };
  platform::queueModalScript([](HWND) { FAIL() << "the script ran"; });
  DialogTemplate t = everyControl();
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &t, nullptr, CALLBACK_procedure, 0), 42);
  EXPECT_EQ(platform::queuedModalScripts(), 1u);
}

TEST_F(Dialogs, ChoosersAreAnsweredByTheirHooks) {
  CHOOSECOLOR choose{};
  choose.rgbResult = RGB(1, 2, 3);
  EXPECT_FALSE(ChooseColor(&choose));  // no hook: cancelled
  // Returning no value stands for a cancelled chooser. The hook picks a colour just when the
  // initial one arrives unchanged, so IDOK below also proves that the constructor's colour was
  // passed on.
  platform::setColorChooserHook([](const platform::ColorChooserCall& call) -> std::optional<COLORREF> {
    return call.initial == RGB(1, 2, 3) ? std::optional<COLORREF>(RGB(9, 8, 7)) : std::nullopt;
  });
  CColorDialog colors(RGB(1, 2, 3), CC_FULLOPEN);
  EXPECT_EQ(colors.DoModal(), IDOK);
  EXPECT_EQ(colors.GetColor(), RGB(9, 8, 7));
  // The first call, cancelled for want of a hook, is recorded too, so the class library's call is
  // at index 1.
  ASSERT_EQ(platform::colorChooserCalls().size(), 2u);
  EXPECT_TRUE(platform::colorChooserCalls()[1].flags & CC_FULLOPEN);

  // One hook answers both kinds of file dialog: it gives a path for opening and cancels saving. It
  // stays in force for the short buffer test below.
  platform::setFileChooserHook([](const platform::FileChooserCall& call) -> std::optional<std::string> {
    if (call.save) return std::nullopt;
    return std::string("Z:\\work\\theme.mcx");
  });
  CFileDialog open(TRUE, "mcx", nullptr, OFN_FILEMUSTEXIST, "Themes (*.mcx)|*.mcx|All|*.*||");
  EXPECT_EQ(open.DoModal(), IDOK);
  EXPECT_EQ(open.GetPathName(), "Z:\\work\\theme.mcx");
  EXPECT_EQ(open.GetFileName(), "theme.mcx");
  // The class takes its filter with a closing "||", and the recorded filter comes without it.
  EXPECT_EQ(platform::fileChooserCalls()[0].filter, "Themes (*.mcx)|*.mcx|All|*.*");
  CFileDialog save(FALSE);
  EXPECT_EQ(save.DoModal(), IDCANCEL);
  // A path longer than the caller's buffer is refused rather than cut.
  char small[8] = {};
  OPENFILENAME tight{};
  tight.lpstrFile = small;
  // The hook's path is 17 characters long and needs 18 bytes with its terminator, but the buffer
  // has 8.
  tight.nMaxFile = sizeof small;
  EXPECT_FALSE(GetOpenFileName(&tight));

  platform::setFolderBrowserHook([](const platform::FolderBrowserCall&) -> std::optional<std::string> {
    return std::string("Z:\\projects\\demo");
  });
  char name[MAX_PATH] = {};
  BROWSEINFO browse{};
  browse.pszDisplayName = name;
  browse.lpszTitle = "Pick a folder";
  // The returned item list belongs to the caller and has to be freed with CoTaskMemFree once the
  // path is taken from it. pszDisplayName receives the last part of the path, not the whole.
  LPITEMIDLIST list = SHBrowseForFolder(&browse);
  ASSERT_NE(list, nullptr);
  char path[MAX_PATH] = {};
  EXPECT_TRUE(SHGetPathFromIDList(list, path));
  CoTaskMemFree(list);
  EXPECT_STREQ(path, "Z:\\projects\\demo");
  EXPECT_STREQ(name, "demo");
  EXPECT_EQ(platform::folderBrowserCalls()[0].title, "Pick a folder");
  EXPECT_EQ(platform::folderBrowserCalls()[0].initialFolder, "");

  // The callback opens the browser at a folder of its choice.
  browse.lpfn = [](HWND browser, UINT message, LPARAM, LPARAM data) {
    // TRUE in wParam says that the data is a path string and not an item list. The string itself
    // arrives by way of lParam, since a lambda used as a plain function pointer cannot capture.
    if (message == BFFM_INITIALIZED) SendMessage(browser, BFFM_SETSELECTION, TRUE, data);
    return 0;
  };
  browse.lParam = reinterpret_cast<LPARAM>("Z:\\projects");
  // Runs the browser once more for the sake of the recorded initial folder; the list it returns is
  // freed unused.
  CoTaskMemFree(SHBrowseForFolder(&browse));
  EXPECT_EQ(platform::folderBrowserCalls()[1].initialFolder, "Z:\\projects");
}

// ---- The class library ----

// An owner-drawn combo box that paints each item as a block of its data.
class CBlockCombo : public CComboBox {
 public:
  // Counts DrawItem calls, so a test can tell that painting reached this object and not just the
  // window.
  int drawn = 0;
  UINT lastItem = 0;
  // Runs while the object is being bound to the existing control, so the item and its colour are
  // there before the first paint. The data is set on index 0, which relies on the list being empty
  // at that point.
  void PreSubclassWindow() override {
    AddString("red");
    SetItemData(0, RGB(255, 0, 0));
    SetCurSel(0);
  }
  void DrawItem(LPDRAWITEMSTRUCT item) override {
    ++drawn;
    lastItem = item->itemID;
    // The colour comes from the item's data, not its text. The brush is made per call and has to
    // be deleted after the fill, or each paint would leak one.
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(item->itemData));
    FillRect(item->hDC, &item->rcItem, brush);
    DeleteObject(brush);
  }
};

// A small dialog that binds a control and a string to its template and handles two commands, for
// the class library tests below.
class CSampleDialog : public CDialog {
 public:
  explicit CSampleDialog(CWnd* parent = nullptr) : CDialog(sampleTemplate(), parent) {
    // The handlers capture `this`, so the object has to stay at its address while its window can
    // still send commands.
    onCommand(20, BN_CLICKED, [this] { ++clicks; });
    onCommand(21, CBN_SELENDOK, [this] { picked = combo.GetCurSel(); });
  }
  // Static because the constructor calls it to build the argument for the base class, before this
  // object's own members exist.
  static DialogTemplate sampleTemplate() {
    return DialogTemplate{"Sample", "MS Shell Dlg", 8, WS_POPUP | WS_CAPTION, 160, 80,
                          {{20, "BUTTON", "Count", BS_PUSHBUTTON, 8, 8, 50, 14},
                           {21, "COMBOBOX", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 8, 28, 80, 60},
                           {22, "EDIT", "", WS_BORDER, 8, 48, 80, 14},
                           {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON, 100, 60, 50, 14},
                           {IDCANCEL, "BUTTON", "Cancel", BS_PUSHBUTTON, 100, 40, 50, 14}}};
  }
  // Called in both directions: when the dialog opens it binds `combo` and writes `name` to the
  // edit, and on OK it reads the edit back into `name`.
  void DoDataExchange(CDataExchange* exchange) override {
    DDX_Control(exchange, 21, combo);
    DDX_Text(exchange, 22, name);
  }
  CBlockCombo combo;
  std::string name = "start";
  int clicks = 0;
  // Starts at -1, so picking item 0 makes a visible difference.
  int picked = -1;
};

TEST_F(Dialogs, ClassLibraryDialogsBindAndDispatch) {
  CSampleDialog dialog;
  platform::queueModalScript([&](HWND window) {
    CDialogUser user(window);
    // The handle leads to the very object on the stack, so messages for the window reach its
    // handlers and members.
    EXPECT_EQ(CWnd::FromHandlePermanent(window), &dialog);
    EXPECT_EQ(user.text(22), "start");  // DDX wrote the member
    EXPECT_GT(dialog.combo.drawn, 0);   // the field was painted through reflection
    EXPECT_EQ(dialog.combo.lastItem, 0u);
    user.click(20);
    user.click(20);
    user.select(21, 0);
    user.type(22, "typed");
    user.click(IDOK);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.clicks, 2);
  EXPECT_EQ(dialog.picked, 0);
  EXPECT_EQ(dialog.name, "typed");  // OnOK read the controls back
  // Both objects outlive their windows, and their handles have to be null by then, or they would
  // point at destroyed windows.
  EXPECT_EQ(dialog.m_hWnd, nullptr);
  EXPECT_EQ(dialog.combo.m_hWnd, nullptr);

  // Cancel leaves the member as it was.
  CSampleDialog second;
  platform::queueModalScript([](HWND window) {
    CDialogUser(window).type(22, "lost");
    CDialogUser(window).click(IDCANCEL);
  });
  EXPECT_EQ(second.DoModal(), IDCANCEL);
  EXPECT_EQ(second.name, "start");
}

// Cancel on a modeless dialog hides the window but does not destroy it. Whoever created it has to
// call DestroyWindow, as the end of the test does.
TEST_F(Dialogs, ModelessDialogsHideOnEnd) {
  CSampleDialog dialog;
  ASSERT_TRUE(dialog.Create());
  EXPECT_FALSE(dialog.IsWindowVisible());  // the template has no WS_VISIBLE
  dialog.ShowWindow(SW_SHOW);
  CDialogUser(dialog.m_hWnd).click(IDCANCEL);
  EXPECT_TRUE(IsWindow(dialog.m_hWnd));
  EXPECT_FALSE(dialog.IsWindowVisible());
  dialog.DestroyWindow();
  EXPECT_EQ(dialog.m_hWnd, nullptr);
}

// A window object that ends itself with its window, closed from the queue.
class CSelfDeletingWnd : public CWnd {
 public:
  // The flag belongs to the caller and has to outlive the window, since it is written during
  // destruction.
  explicit CSelfDeletingWnd(bool* gone) : gone_(gone) {}
  // The last call made for a window, and so the place where the object may delete itself. The flag
  // is set first, as no member may be touched after the delete. Objects of this class must come
  // from new.
  void PostNcDestroy() override {
    *gone_ = true;
    delete this;
  }

 private:
  bool* gone_;
};

TEST_F(Dialogs, AnObjectThatEndsWithItsWindowMayBeClosedFromItsOwnMessage) {
  bool gone = false;
  // Not deleted by the test: the object frees itself when its window goes, and a second delete
  // would free it twice.
  auto* window = new CSelfDeletingWnd(&gone);
  ASSERT_TRUE(window->CreateEx(0, nullptr, "", WS_POPUP, RECT{0, 0, 1, 1}, nullptr, 0));
  // Kept apart because `window` dangles once the messages are pumped, and the last check still
  // needs the handle.
  const HWND handle = window->m_hWnd;
  window->PostMessage(WM_CLOSE);  // the default close destroys the window inside the message
  platform::pumpMessages();
  EXPECT_TRUE(gone);
  EXPECT_FALSE(IsWindow(handle));
}

class CGridView : public CScrollView {
 public:
  POINT origin{0, 0};
  void OnDraw(HDC dc) override {
    // Keeps the shift that the view had set on the device context before drawing, which is how
    // document coordinates land in the right place.
    GetViewportOrgEx(dc, &origin);
    ++paints;
  }
  int paints = 0;
};

TEST_F(Dialogs, ScrollViewsDrawInDocumentCoordinates) {
  // The frame lives on the stack and is destroyed by hand below, whereas the view and document
  // come from new and go with it. Deleting them here would free them twice.
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_VISIBLE, RECT{0, 0, 300, 200}, nullptr, 0));
  auto* document = new CDocument;
  auto* view = new CGridView;
  ASSERT_TRUE(view->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{10, 10, 110, 110}, &frame, 0xE900, document));
  // The document is 400 by 300 pixels in a view of 100 by 100, so it has to scroll both ways.
  view->SetScrollSizes(MM_TEXT, SIZE{400, 300});
  view->ScrollToPosition(POINT{50, 20});
  EXPECT_EQ(view->GetScrollPosition().x, 50);
  // Paints what is pending. The resize and the scroll before it have gathered into a single paint,
  // hence the count of 1. The origin is the negated scroll position: 50 across becomes -50.
  platform::updateWindowTree(frame.m_hWnd);
  EXPECT_EQ(view->paints, 1);
  EXPECT_EQ(view->origin.x, -50);
  EXPECT_EQ(view->origin.y, -20);
  // Both bars show, each taking its width from the client area within the
  // border; beyond the end the position stops at the last page.
  RECT client;
  view->GetClientRect(&client);
  const int bar = GetSystemMetrics(SM_CXVSCROLL);
  // The view is 100 wide, its border takes one pixel on each side and the scroll bar takes the
  // rest. With a bar of 16, for example, the client width would be 82 and the scroll position
  // would end at 400 - 82 = 318.
  EXPECT_EQ(client.right, 100 - 2 - bar);
  EXPECT_EQ(client.bottom, 100 - 2 - bar);
  view->ScrollToPosition(POINT{1000, 1000});
  EXPECT_EQ(view->GetScrollPosition().x, 400 - client.right);
  EXPECT_EQ(view->GetScrollPosition().y, 300 - client.bottom);
  // Destroying the frame deletes the view, and with its last view the document.
  frame.DestroyWindow();
  EXPECT_EQ(frame.m_hWnd, nullptr);
}

TEST_F(Dialogs, AnEightPointShellDialogMeasuresSixByThirteenAndItsFrameGoesRoundTheTemplate) {
  DialogTemplate t{"Processing", "MS Shell Dlg", 8, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 186, 66,
                   {{1130, "msctls_progress32", "", WS_BORDER, 7, 23, 172, 14}}};
  HWND dialog = CreateDialogIndirectParam(nullptr, &t, nullptr, CALLBACK_procedure, 0);
  ASSERT_NE(dialog, nullptr);
  // Four units across and eight down make up one average character, so this rectangle gives the
  // base size directly. Pixels are then x * 6 / 4 and y * 13 / 8: 66 units down give 107.25,
  // rounded to 107.
  RECT units{0, 0, 4, 8};
  MapDialogRect(dialog, &units);
  EXPECT_EQ(units.right, 6);
  EXPECT_EQ(units.bottom, 13);
  // The template's size is the client area's: 186 x 66 units are 279 x 107
  // pixels; the dialog frame (3) and the caption (23) go round them.
  RECT client, outer, bar;
  GetClientRect(dialog, &client);
  GetWindowRect(dialog, &outer);
  EXPECT_EQ(client.right, 279);
  EXPECT_EQ(client.bottom, 107);
  EXPECT_EQ(outer.right - outer.left, 279 + 2 * 3);
  EXPECT_EQ(outer.bottom - outer.top, 107 + 23 + 2 * 3);
  GetWindowRect(GetDlgItem(dialog, 1130), &bar);
  // (7, 23) to (179, 37) units: 10.5 rounds to 11, 37.4 to 37, 60.1 to 60.
  EXPECT_EQ(bar.left - outer.left, 3 + 11);
  // The 26 is the frame of 3 and the caption of 23 above the client area.
  EXPECT_EQ(bar.top - outer.top, 26 + 37);
  EXPECT_EQ(bar.bottom - bar.top, 60 - 37);
  DestroyWindow(dialog);
}

TEST_F(Dialogs, TheLayoutCheckFindsControlsOutOfPlaceAndTextsThatDoNotFit) {
  // Builds a hidden dialog from a group box and the given items, gathers its layout faults and
  // destroys it again. The box spans 4 to 96 across and 4 to 54 down, in units, and the cases are
  // placed against those edges. The parameter hides the global `extra`.
  auto faultsOf = [](std::vector<platform::DialogItem> extra) {
    DialogTemplate t{"Check", "MS Shell Dlg", 8, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 100, 80,
                     {{-1, "BUTTON", "Box", BS_GROUPBOX, 4, 4, 92, 50}}};
    t.items.insert(t.items.end(), extra.begin(), extra.end());
    HWND dialog = CreateDialogIndirectParam(nullptr, &t, nullptr, CALLBACK_procedure, 0);
    std::vector<std::string> faults = plotra_test::dialogLayoutFaults(dialog);
    DestroyWindow(dialog);
    return faults;
  };
  const DWORD push = BS_PUSHBUTTON;
  // The counter-example: a button well within the box and a label starting at 60, below the box's
  // end at 54, must give no fault at all.
  EXPECT_EQ(faultsOf({{1, "BUTTON", "In", push, 10, 16, 40, 14}, {2, "STATIC", "Label", SS_LEFT, 10, 60, 40, 8}}),
            std::vector<std::string>{});
  // One fault per entry, in dialog units. "Far" ends at 70 + 40 = 110 in a dialog 100 wide; "One"
  // ends at 50 while "Two" starts at 40; "Low" runs from 46 to 60 across the box's lower edge at
  // 54; "High" starts at 5, on the box's caption; "Name" ends at 40, just where the edit begins.
  const struct {
    const char* fault;
    std::vector<platform::DialogItem> items;
  } cases[] = {
      {"runs out of its parent", {{1, "BUTTON", "Far", push, 70, 60, 40, 14}}},
      {"overlaps", {{1, "BUTTON", "One", push, 10, 16, 40, 14}, {2, "BUTTON", "Two", push, 40, 20, 40, 14}}},
      {"crosses the frame", {{1, "BUTTON", "Low", push, 10, 46, 40, 14}}},
      {"covers the caption", {{1, "BUTTON", "High", push, 10, 5, 40, 10}}},
      {"for its text", {{1, "STATIC", "A label longer than its box", SS_LEFT, 10, 60, 30, 8}}},
      {"for its text", {{1, "BUTTON", "A check box with a long text", BS_AUTOCHECKBOX, 10, 16, 60, 10}}},
      {"touches", {{1, "STATIC", "Name", SS_RIGHT, 10, 18, 30, 8}, {2, "EDIT", "", WS_BORDER, 40, 16, 40, 12}}},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> faults = faultsOf(c.items);
    // It is enough that one fault contains the expected words, since a bad layout may be reported
    // in more than one way. On failure the first fault found is printed.
    EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                            [&](const std::string& f) { return f.find(c.fault) != std::string::npos; }))
        << c.fault << ": " << (faults.empty() ? std::string("nothing found") : faults.front());
  }
}

// A shown dialog with a drop-down list of `count` items above an OK button,
// its field `y` units down; the last item is selected.
HWND dropDialog(int y, int count) {
  // Without CBS_SORT the items keep the order they are added in; sorted, "item 10" would come
  // before "item 2" and the last index would not be the last number. The caller has to destroy the
  // dialog.
  DialogTemplate t{"Drop", "MS Shell Dlg", 8, WS_POPUP | WS_CAPTION | WS_VISIBLE, 120, 120,
                   {{kCombo, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL, 10, y, 70, 80},
                    {IDOK, "BUTTON", "OK", BS_DEFPUSHBUTTON, 10, y + 20, 50, 14}}};
  HWND dialog = CreateDialogIndirectParam(nullptr, &t, nullptr, CALLBACK_procedure, 0);
  HWND combo = GetDlgItem(dialog, kCombo);
  // The dialog procedure has put its own three strings into kCombo during initialisation; they
  // have to go for `count` to hold.
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i)
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(("item " + std::to_string(i)).c_str()));
  SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(count - 1), 0);
  return dialog;
}

// The shown popups a window owns.
std::vector<HWND> ownedPopups(HWND owner) {
  // The owner travels as the first element, so the single LPARAM can carry both what to look for
  // and where to put the results. It is removed again before the list is returned.
  std::vector<HWND> found{owner};
  EnumWindows(
      [](HWND window, LPARAM list) {
        auto* popups = reinterpret_cast<std::vector<HWND>*>(list);
        if (GetWindow(window, GW_OWNER) == popups->front() && IsWindowVisible(window)) popups->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  found.erase(found.begin());
  return found;
}

TEST_F(Dialogs, AComboBoxDropsItsListAsAWindowOfItsOwnOverTheDialog) {
  const struct {
    const char* name;
    // Top of the field in units, in a dialog 120 high: 8 leaves room for the list below the field,
    // 100 does not.
    int y;
    int count;
    bool above;
    bool scrolls;
  } cases[] = {
      {"many items below the field", 8, 40, false, true},
      {"no room below: above the field", 100, 40, true, true},
      {"few items: as tall as they are", 8, 3, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HWND dialog = dropDialog(c.y, c.count);
    HWND combo = GetDlgItem(dialog, kCombo);
    RECT field, window, dropped;
    GetWindowRect(combo, &field);
    GetWindowRect(dialog, &window);
    // Asked for while the list is still closed. It covers the field and the space for the list
    // together, so the field's height is taken off where it is compared below.
    SendMessage(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    seen.clear();
    SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    std::vector<HWND> popups = ownedPopups(combo);
    ASSERT_EQ(popups.size(), 1u);
    HWND list = popups[0];
    char name[32] = {};
    GetClassName(list, name, sizeof name);
    EXPECT_STREQ(name, "ComboLBox");
    EXPECT_EQ(GetParent(list), nullptr);  // not clipped by the dialog
    RECT now, rect;
    GetWindowRect(combo, &now);
    EXPECT_EQ(now.bottom, field.bottom);  // the field keeps its height
    GetWindowRect(list, &rect);
    EXPECT_EQ(rect.left, field.left);
    EXPECT_EQ(rect.right, field.right);
    // The list meets the field without a gap: its bottom at the field's top when it opens upwards,
    // otherwise its top at the field's bottom.
    EXPECT_EQ(c.above ? rect.bottom : rect.top, c.above ? field.top : field.bottom);
    EXPECT_TRUE(rect.top >= window.top && rect.bottom <= window.bottom);
    // Whole items, no more than the height the combo box was made with.
    const int item = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
    // Without the one-pixel border above and below, what remains must divide evenly by the item
    // height.
    const int inner = rect.bottom - rect.top - 2;
    EXPECT_EQ(inner % item, 0);
    EXPECT_LE(inner, (dropped.bottom - dropped.top) - (field.bottom - field.top));
    if (!c.scrolls) {
      EXPECT_EQ(inner, c.count * item);
    }
    EXPECT_EQ((GetWindowLong(list, GWL_STYLE) & WS_VSCROLL) != 0, c.scrolls);
    SCROLLINFO bar{sizeof bar, SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(list, SB_VERT, &bar);
    if (c.scrolls) {
      // The bar counts in items: the range ends at the last index, 39 for 40 items, and the page
      // is the number of rows shown. If 5 rows showed, the position would be 35, and 35 + 5 = 40
      // puts the last item in view.
      EXPECT_EQ(bar.nMax, c.count - 1);
      EXPECT_EQ(static_cast<int>(bar.nPage), inner / item);
      EXPECT_EQ(bar.nPos + static_cast<int>(bar.nPage), c.count);  // the selected last item shows
    }

    // In the dialog's picture the list lies over the controls: the selected
    // row shows highlighted, and where it covers the OK button the list is seen.
    platform::updateWindowTree(dialog);
    platform::CSurface picture, alone;
    ASSERT_TRUE(platform::composeWindowSurface(dialog, picture));
    ASSERT_TRUE(platform::composeWindowSurface(list, alone));
    // Looks up one screen point in both pictures, taking off the origin of each window. The second
    // value means something only for points within the list.
    auto seenAt = [&](POINT screen) {
      return std::pair(picture.pixel(screen.x - window.left, screen.y - window.top),
                       alone.pixel(screen.x - rect.left, screen.y - rect.top));
    };
    // Half an item above the lower border lies in the last row shown, and dropDialog selected the
    // last item.
    POINT selected{rect.left + 4, rect.bottom - 1 - item / 2};
    EXPECT_EQ(seenAt(selected).first, GetSysColor(COLOR_HIGHLIGHT));
    RECT ok;
    GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
    POINT button{(ok.left + ok.right) / 2, ok.top + 2};
    // Only a list that opens downwards reaches the button, which starts 20 units below the top of
    // the field. The point is first shown to lie within the list, as the comparison would
    // otherwise read outside its picture.
    if (!c.above) {
      ASSERT_TRUE(button.x >= rect.left && button.x < rect.right && button.y >= rect.top && button.y < rect.bottom);
      EXPECT_EQ(seenAt(button).first, seenAt(button).second);
    }
    // Closing destroys the list window instead of hiding it, so a handle to it must not be kept
    // from one drop to the next.
    SendMessage(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(IsWindow(list));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().code, CBN_DROPDOWN);
    EXPECT_EQ(seen.back().code, CBN_CLOSEUP);
    DestroyWindow(dialog);
  }
}

TEST_F(Dialogs, AClickInTheDroppedListPicksTheItemAndClosesIt) {
  HWND dialog = dropDialog(8, 40);
  HWND combo = GetDlgItem(dialog, kCombo);
  SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
  HWND list = ownedPopups(combo).at(0);
  // The first row shown is not item 0, because the last of the 40 items is selected. The position
  // is read now, as the list is gone after the click.
  SCROLLINFO bar{sizeof bar, SIF_POS, 0, 0, 0, 0, 0};
  GetScrollInfo(list, SB_VERT, &bar);
  const int item = static_cast<int>(SendMessage(combo, CB_GETITEMHEIGHT, 0, 0));
  seen.clear();
  // One and a half items down is the middle of the second row shown, so the click picks item nPos
  // + 1. The message is only posted and takes effect when the queue is pumped.
  platform::postMouseMessage(list, WM_LBUTTONDOWN, 5, item + item / 2, MK_LBUTTON);
  platform::pumpMessages();
  EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), bar.nPos + 1);
  EXPECT_FALSE(IsWindow(list));
  EXPECT_FALSE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0));
  ASSERT_FALSE(seen.empty());
  // The clearing above removed the drop-down notice, so the change comes first. Its state already
  // holds the new selection, and the closing comes last.
  EXPECT_EQ(seen.front().code, CBN_SELCHANGE);
  EXPECT_EQ(seen.front().state, bar.nPos + 1);
  EXPECT_EQ(seen.back().code, CBN_CLOSEUP);
  DestroyWindow(dialog);
}

TEST_F(Dialogs, ADialogPaintsEveryControl) {
  plotra_test::TempDir folder;
  bool written = false;
  RECT client{};
  // Puts the controls into varied states, so the picture shows checks, selections and typed text
  // and not just empty fields.
  run([&](CDialogUser& user) {
    user.click(kCheck);
    user.click(kRadio2);
    user.select(kCombo, 0);
    user.type(kEditCombo, "12");
    user.type(kEdit, "Some text");
    user.select(kList, 1);
    user.select(kMultiList, 0);
    user.toggleSelection(kMultiList, 2);
    user.select(kView, 1);
    GetClientRect(user.dialog(), &client);
    // Has to happen within the script, while the window still exists. The result is kept and
    // asserted after the run, so that a failure ends the test and not just the script.
    written = platform::writeDialogPng(user.dialog(), folder.win("every_control.png"));
    plotra_test::expectSoundDialog(user.dialog(), "every_control.png");
    user.pressEscape();
  });
  ASSERT_TRUE(written);
  auto bytes = platform::readFileBytes(folder.win("every_control.png"));
  ASSERT_TRUE(bytes.has_value());
  // The frame adds a caption bar and a border round the client area.
  EXPECT_GT(client.right, 300);
}

}  // namespace
