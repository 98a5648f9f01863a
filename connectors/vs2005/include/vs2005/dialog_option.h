// The package's options dialog: its check boxes and lists change the
// engine's options at once; the drag-scroll step waits for OK; Cancel puts
// back what the dialog read when it opened, except the open delay; Default
// sets the defaults and leaves the dialog open.
#pragma once

#include "connectors/connector_engine.h"
#include "platform/afx/dialog.h"

class CDialogOption : public CDialog {
 public:
  enum : int {
    IDC_FIXED_SIZE = 220,
    IDC_SORT = 221,
    IDC_COMMON_WORDS = 222,
    IDC_PAUSE_ON_BUILD = 224,
    IDC_PROJECT_WORDS = 226,
    IDC_OPEN_DELAY = 229,
    IDC_DRAG_STEP = 1001,
    IDC_DEFAULT = 3,
  };

  // On the satellite's template; its owner is the active window.
  CDialogOption(IConnectorEngine& engine, HINSTANCE resources);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void onDefault();
  void onDelayChange();
  void runDefineDialog(bool common);

  IConnectorEngine& engine_;
  HINSTANCE resources_;
  bool pauseOnBuild_ = true;
  bool fixedSize_ = false;
  int sortType_ = 1;
};
