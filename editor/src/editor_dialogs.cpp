/*
 * Sets up two dialogs on engine classes. The progress box hands its own template to its base
 * class, binds the Cancel button during data exchange and sets the button's visibility once the
 * base initialisation has run.
 */
#include "editor/editor_dialogs.h"

#include "editor/language.h"

namespace stylvane {

const platform::DialogTemplate& CDialogProgress::dialogTemplate() {
  static const platform::DialogTemplate made{
      "Processing", "MS Shell Dlg", 8, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_CENTER, 186, 66,
      {{IDC_PROGRESS, PROGRESS_CLASS, "", WS_BORDER, 7, 23, 172, 14},
       {IDC_CANCEL_BUTTON, "BUTTON", "&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 65, 45, 50, 14}}};
  return made;
}

CDialogProgress::CDialogProgress(CWnd* parent) : ::CDialogProgress(dialogTemplate(), parent) {
  // The handler is empty: a click on Cancel neither closes the box nor sets a flag here.
  onCommand(IDC_CANCEL_BUTTON, BN_CLICKED, [] {});
}

void CDialogProgress::DoDataExchange(CDataExchange* exchange) {
  ::CDialogProgress::DoDataExchange(exchange);
  DDX_Control(exchange, IDC_CANCEL_BUTTON, m_cancel);
}

BOOL CDialogProgress::OnInitDialog() {
  ::CDialogProgress::OnInitDialog();
  // showCancel is read once, at this point, so it has to be set before the dialog is initialised.
  m_cancel.ShowWindow(showCancel ? SW_SHOW : SW_HIDE);
  return TRUE;
}

}  // namespace stylvane

std::unique_ptr<CDialogGetString> makeEditorNameDialog(CWnd* parent) {
  // The editor's template 157 is the engine's name dialog as it stands.
  return std::make_unique<CDialogGetString>(CDialogGetString::dialogTemplate(), getLanguageText(211), parent);
}
