// The add-in's options dialog: the open delay, pause on build, default roll,
// fixed-size arrangement and sort order act on the engine as the user
// clicks; two buttons open the engine's predefined-word dialogs and one puts
// the diagram window back in the top-left corner. Cancel puts back the four
// options it found (not the open delay); Default sets them to the defaults.
#pragma once

#include "connectors/connector_engine.h"
#include "platform/afx/dialog.h"

class CDialogStudioOption : public CDialog {
 public:
  // The owner is the active window.
  explicit CDialogStudioOption(IConnectorEngine& engine);

  BOOL OnInitDialog() override;
  void OnCancel() override;

 private:
  void onDelayChanged();
  void onSortChanged();
  void onDefault();
  void onResetWindow();
  bool checked(int id) const;
  void check(int id, bool on);

  IConnectorEngine& engine_;
  // What the dialog found when it opened, for Cancel.
  bool fixedSize_ = false;
  bool pauseOnBuild_ = false;
  bool defaultRoll_ = false;
  int sortType_ = 1;
};
