// The "Input Name" dialog: one edit field for a name. OK with an empty field
// shows a message box and leaves the dialog open; OK with a text keeps it as
// the entered name and ends the dialog with IDOK; Cancel ends it with
// IDCANCEL.
#pragma once

#include <string>

#include "platform/afx/dialog.h"

class CDialogGetString : public CDialog {
 public:
  enum { IDD = 155, IDC_NAME = 1049 };
  // The engine's dialog (template 155, message "Input Name").
  explicit CDialogGetString(CWnd* parent = nullptr);
  // Another template with an edit 1049 and buttons 1 and 2, and the message
  // shown for an empty name (the style editor's own).
  CDialogGetString(const platform::DialogTemplate& dialogTemplate, std::string emptyMessage, CWnd* parent = nullptr);

  static const platform::DialogTemplate& dialogTemplate();

  void DoDataExchange(CDataExchange* exchange) override;
  void OnOK() override;

  // The entered name after OK.
  std::string m_strName;

 private:
  std::string emptyMessage_;
};
