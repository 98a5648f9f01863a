/*
 * Runs the add-in's options dialog as a live editor of the engine's settings: a control's handler
 * writes to the engine at once, so OK merely closes. OnInitDialog fills the controls and keeps a
 * copy of four settings, which OnCancel writes back. The open delay is not among them, so a
 * changed delay outlives Cancel.
 */
#include "vc6/studio_option_dialog.h"

#include "connectors/open_delay_list.h"
#include "connectors/option_defaults.h"
#include "vc6/addin_tool_window.h"
#include "vc6/vc6_resources.h"

namespace {

// These must equal the ids that vc6::optionsTemplate() spells as plain numbers, or a handler loses
// its control.
enum : int {
  kDefaultRoll = 1001,
  kPauseOnBuild = 1002,
  kOpenDelay = 1006,
  kResetWindow = 1007,
  kFixedSize = 206,
  kSortType = 207,
  kCommonWords = 208,
  kProjectWords = 210,
  kDefault = 3,
};

}  // namespace

// The handlers capture this, so they are valid only while the dialog object lives. IDCANCEL has no
// entry because OnCancel deals with it.
CDialogStudioOption::CDialogStudioOption(IConnectorEngine& engine) : CDialog(vc6::optionsTemplate()), engine_(engine) {
  onCommand(kOpenDelay, CBN_SELCHANGE, [this] { onDelayChanged(); });
  onCommand(kPauseOnBuild, BN_CLICKED, [this] { engine_.setPauseOnBuild(checked(kPauseOnBuild)); });
  onCommand(kDefaultRoll, BN_CLICKED, [this] { engine_.setDefaultRoll(checked(kDefaultRoll)); });
  onCommand(kFixedSize, BN_CLICKED, [this] { engine_.setOptionFixedSize(checked(kFixedSize)); });
  onCommand(kSortType, CBN_SELCHANGE, [this] { onSortChanged(); });
  onCommand(kCommonWords, BN_CLICKED, [this] { engine_.runGlobalDefineDialog(); });
  onCommand(kProjectWords, BN_CLICKED, [this] { engine_.runProjectDefineDialog(); });
  onCommand(kResetWindow, BN_CLICKED, [this] { onResetWindow(); });
  onCommand(kDefault, BN_CLICKED, [this] { onDefault(); });
  onCommand(IDOK, BN_CLICKED, [this] { EndDialog(IDOK); });
}

bool CDialogStudioOption::checked(int id) const { return IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED; }

void CDialogStudioOption::check(int id, bool on) { CheckDlgButton(m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED); }

BOOL CDialogStudioOption::OnInitDialog() {
  CDialog::OnInitDialog();
  fixedSize_ = engine_.isOptionFixedSize();
  pauseOnBuild_ = engine_.isPauseOnBuild();
  defaultRoll_ = engine_.isDefaultRoll();
  check(kFixedSize, fixedSize_);
  check(kPauseOnBuild, pauseOnBuild_);
  check(kDefaultRoll, defaultRoll_);

  fillOpenDelayList(m_hWnd, kOpenDelay, engine_.getOpenDelay());

  SendDlgItemMessage(m_hWnd, kSortType, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Size"));
  SendDlgItemMessage(m_hWnd, kSortType, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Name"));
  // Any non-zero type becomes entry 1, "Name". A stored 2 thus shows as 1, and Cancel writes back
  // 1.
  sortType_ = engine_.getOptionSortType() == 0 ? 0 : 1;
  SendDlgItemMessage(m_hWnd, kSortType, CB_SETCURSEL, static_cast<WPARAM>(sortType_), 0);

  CenterWindow();
  return TRUE;
}

void CDialogStudioOption::onDelayChanged() {
  const LRESULT index = SendDlgItemMessage(m_hWnd, kOpenDelay, CB_GETCURSEL, 0, 0);
  engine_.setOpenDelay(openDelayOfEntry(index));
}

void CDialogStudioOption::onSortChanged() {
  const LRESULT index = SendDlgItemMessage(m_hWnd, kSortType, CB_GETCURSEL, 0, 0);
  // CB_ERR means no entry is selected; the engine then keeps its type.
  if (index != CB_ERR) engine_.setOptionSortType(static_cast<int>(index));
}

// The copies taken at opening stay untouched, so Cancel also undoes Default. The roll setting is
// not in the list passed on and is reset separately.
void CDialogStudioOption::onDefault() {
  restoreDefaultOptions(m_hWnd, {kFixedSize, kPauseOnBuild, kSortType}, engine_);
  check(kDefaultRoll, false);
  engine_.setDefaultRoll(false);
}

void CDialogStudioOption::onResetWindow() {
  // A window moved off screen comes back to the top-left corner.
  CAddInToolWindow* window = CAddInToolWindow::current();
  // This sets the size to 200 by 200 as well, and Cancel does not undo it.
  if (window != nullptr && window->handle() != nullptr) ::MoveWindow(window->handle(), 0, 0, 200, 200, TRUE);
}

void CDialogStudioOption::OnCancel() {
  engine_.setPauseOnBuild(pauseOnBuild_);
  engine_.setOptionFixedSize(fixedSize_);
  engine_.setOptionSortType(sortType_);
  engine_.setDefaultRoll(defaultRoll_);
  EndDialog(IDCANCEL);
}
