// The package's options dialog.
#include "vs2005/dialog_option.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "connectors/open_delay_list.h"
#include "connectors/option_defaults.h"
#include "text_numbers.h"
#include "vs2005/corvexa_ids.h"
#include "vs2005/corvexa_package.h"
#include "vs2005/dialog_define2008.h"

namespace {

// Shows the engine's options and applies them in two ways. The check boxes and lists write to the
// engine as soon as they change, while the drag step is read from its box only in OnOK.
// OnInitDialog remembers the starting values so that OnCancel can put them back.
constexpr int kMaxText = 1024;

}  // namespace

CDialogOption::CDialogOption(IConnectorEngine& engine, HINSTANCE resources)
    : CDialog(IDD_OPTION, nullptr, resources), engine_(engine), resources_(resources) {
  onCommand(IDC_FIXED_SIZE, BN_CLICKED,
            [this] { engine_.setOptionFixedSize(IsDlgButtonChecked(m_hWnd, IDC_FIXED_SIZE) == BST_CHECKED); });
  onCommand(IDC_PAUSE_ON_BUILD, BN_CLICKED,
            [this] { engine_.setPauseOnBuild(IsDlgButtonChecked(m_hWnd, IDC_PAUSE_ON_BUILD) == BST_CHECKED); });
  // The entry's index is itself the sort type: 0 for Size and 1 for Name, in the order
  // OnInitDialog adds them.
  onCommand(IDC_SORT, CBN_SELCHANGE, [this] {
    engine_.setOptionSortType(static_cast<int>(SendDlgItemMessage(m_hWnd, IDC_SORT, CB_GETCURSEL, 0, 0)));
  });
  onCommand(IDC_OPEN_DELAY, CBN_SELCHANGE, [this] { onDelayChange(); });
  onCommand(IDC_COMMON_WORDS, BN_CLICKED, [this] { runDefineDialog(true); });
  onCommand(IDC_PROJECT_WORDS, BN_CLICKED, [this] { runDefineDialog(false); });
  onCommand(IDC_DEFAULT, BN_CLICKED, [this] { onDefault(); });
}

BOOL CDialogOption::OnInitDialog() {
  CDialog::OnInitDialog();
  // Taken before the user can change anything; OnCancel relies on these copies.
  fixedSize_ = engine_.isOptionFixedSize();
  CheckDlgButton(m_hWnd, IDC_FIXED_SIZE, fixedSize_ ? BST_CHECKED : BST_UNCHECKED);
  pauseOnBuild_ = engine_.isPauseOnBuild();
  CheckDlgButton(m_hWnd, IDC_PAUSE_ON_BUILD, pauseOnBuild_ ? BST_CHECKED : BST_UNCHECKED);

  fillOpenDelayList(m_hWnd, IDC_OPEN_DELAY, engine_.getOpenDelay());

  for (const char* sort : {"Size", "Name"}) SendDlgItemMessage(m_hWnd, IDC_SORT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(sort));
  // Any type other than 0 selects the second entry.
  sortType_ = engine_.getOptionSortType() == 0 ? 0 : 1;
  SendDlgItemMessage(m_hWnd, IDC_SORT, CB_SETCURSEL, static_cast<WPARAM>(sortType_), 0);

  char step[32];
  std::snprintf(step, sizeof step, "%d", CCorvexaPackage::dragStep());
  SetDlgItemText(m_hWnd, IDC_DRAG_STEP, step);
  return TRUE;
}

void CDialogOption::onDelayChange() {
  engine_.setOpenDelay(openDelayOfEntry(SendDlgItemMessage(m_hWnd, IDC_OPEN_DELAY, CB_GETCURSEL, 0, 0)));
}

// The word dialog writes to the engine on its own OK, so cancelling the options afterwards does
// not take those words back.
void CDialogOption::runDefineDialog(bool common) {
  CDialogDefine2008 dialog(engine_, common, resources_);
  dialog.DoModal();
}

// The number is clamped before it is narrowed to int: a long of 3000000000 is stored as
// 2147483647.
void CDialogOption::OnOK() {
  char text[kMaxText + 1] = "";
  GetDlgItemText(m_hWnd, IDC_DRAG_STEP, text, sizeof text);
  // Not a number: the step is 0 and drag-scrolling stands still.
  CCorvexaPackage::dragStep() = static_cast<int>(std::clamp<long>(vs2005::leadingInteger(text), INT_MIN, INT_MAX));
  EndDialog(IDOK);
}

void CDialogOption::OnCancel() {
  // The open delay chosen here stays.
  engine_.setPauseOnBuild(pauseOnBuild_);
  // Needed because the click handlers have already changed the engine.
  engine_.setOptionFixedSize(fixedSize_);
  engine_.setOptionSortType(sortType_);
  EndDialog(IDCANCEL);
}

// The remembered values are left alone, so Cancel still returns to the settings the dialog opened
// with. The drag step box is not among the controls handed over.
void CDialogOption::onDefault() {
  restoreDefaultOptions(m_hWnd, {IDC_FIXED_SIZE, IDC_PAUSE_ON_BUILD, IDC_SORT, IDC_OPEN_DELAY}, engine_);
}
