/*
 * Sets each default in the dialog's control and in the engine together, so the two agree without
 * the dialog being confirmed.
 */
#include "connectors/option_defaults.h"

#include "connectors/open_delay_list.h"

void restoreDefaultOptions(HWND dialog, const SOptionControls& controls, IConnectorEngine& engine) {
  CheckDlgButton(dialog, controls.fixedSize, BST_UNCHECKED);
  engine.setOptionFixedSize(false);
  CheckDlgButton(dialog, controls.pauseOnBuild, BST_CHECKED);
  engine.setPauseOnBuild(true);
  SendDlgItemMessage(dialog, controls.sortType, CB_SETCURSEL, 1, 0);
  engine.setOptionSortType(1);
  // With no delay control in the dialog, the engine's delay stays untouched.
  if (controls.openDelay == 0) return;
  SendDlgItemMessage(dialog, controls.openDelay, CB_SETCURSEL, kDefaultOpenDelayEntry, 0);
  engine.setOpenDelay(openDelayOfEntry(kDefaultOpenDelayEntry));
}
