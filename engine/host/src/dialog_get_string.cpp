// The name and progress dialogs of the engine library.
#include "host/dialog_get_string.h"

#include "host/dialog_progress.h"

// The template is built on the first call and lives until the program ends, so the dialogs can
// share the returned reference.
const platform::DialogTemplate& CDialogGetString::dialogTemplate() {
  static const platform::DialogTemplate made{
      "Input Name", "MS Shell Dlg", 8, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 186, 70,
      {{IDC_NAME, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 32, 20, 121, 14},
       {IDOK, "BUTTON", "OK(&O)", BS_DEFPUSHBUTTON | WS_TABSTOP, 32, 49, 50, 14},
       {IDCANCEL, "BUTTON", "Cancel(&C)", BS_PUSHBUTTON | WS_TABSTOP, 104, 49, 50, 14}}};
  return made;
}

CDialogGetString::CDialogGetString(CWnd* parent) : CDialogGetString(dialogTemplate(), "Input Name", parent) {}

// Lets a caller supply another template and message. The template needs an edit control with the
// id IDC_NAME, since DoDataExchange and OnOK look it up.
CDialogGetString::CDialogGetString(const platform::DialogTemplate& dialogTemplate, std::string emptyMessage,
                                   CWnd* parent)
    : CDialog(dialogTemplate, parent), emptyMessage_(std::move(emptyMessage)) {}

void CDialogGetString::DoDataExchange(CDataExchange* exchange) { DDX_Text(exchange, IDC_NAME, m_strName); }

// An empty name shows the message and keeps the dialog open. m_strName is set here only after that
// check, and blanks alone pass as a name.
void CDialogGetString::OnOK() {
  std::string entered = GetDlgItem(IDC_NAME)->GetWindowText();
  if (entered.empty()) {
    MessageBox(emptyMessage_.c_str(), nullptr, MB_OK);
    return;
  }
  m_strName = entered;
  EndDialog(IDOK);
}

// Has neither buttons nor a system menu, so it offers the user no control to close it with.
const platform::DialogTemplate& CDialogProgress::dialogTemplate() {
  static const platform::DialogTemplate made{
      "Loading Progress", "MS Shell Dlg", 8, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 186, 55,
      {{IDC_PROGRESS, PROGRESS_CLASS, "", WS_BORDER, 7, 21, 172, 14}}};
  return made;
}

CDialogProgress::CDialogProgress(CWnd* parent) : CDialog(dialogTemplate(), parent) {}

// Another template must hold a progress control with the id IDC_PROGRESS for DoDataExchange to
// bind.
CDialogProgress::CDialogProgress(const platform::DialogTemplate& dialogTemplate, CWnd* parent)
    : CDialog(dialogTemplate, parent) {}

void CDialogProgress::DoDataExchange(CDataExchange* exchange) { DDX_Control(exchange, IDC_PROGRESS, m_progress); }
