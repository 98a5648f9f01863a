// The "Loading Progress" dialog: one progress bar (1130). The caller creates
// it modeless over its own window, sets the range and the positions of the
// bar, and destroys it; it has no handlers of its own.
#pragma once

#include "platform/afx/controls.h"
#include "platform/afx/dialog.h"

class CDialogProgress : public CDialog {
 public:
  enum { IDD = 157, IDC_PROGRESS = 1130 };
  explicit CDialogProgress(CWnd* parent = nullptr);
  // The same dialog on another template with the bar 1130 (a program's own).
  CDialogProgress(const platform::DialogTemplate& dialogTemplate, CWnd* parent);

  static const platform::DialogTemplate& dialogTemplate();

  void DoDataExchange(CDataExchange* exchange) override;

  CProgressCtrl m_progress;
};
