// The style editor's two small dialogs: the "Processing" progress dialog
// that the pages show while they initialise, and the "Input Name" dialog of
// "Save As".
#pragma once

#include <memory>

#include "host/dialog_get_string.h"
#include "host/dialog_progress.h"

namespace stylvane {

// A pop-up with the progress bar 1130 and a "&Cancel" button 1101 that is
// shown only when asked for (no page asks) and does nothing.
class CDialogProgress : public ::CDialogProgress {
 public:
  enum { IDD = 149, IDC_CANCEL_BUTTON = 1101 };
  static const platform::DialogTemplate& dialogTemplate();

  explicit CDialogProgress(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;

  CButton m_cancel;
  bool showCancel = false;
};

}  // namespace stylvane

// The editor's name dialog (template 157): OK with an empty name shows
// message text 211 and keeps the dialog open.
std::unique_ptr<CDialogGetString> makeEditorNameDialog(CWnd* parent);
