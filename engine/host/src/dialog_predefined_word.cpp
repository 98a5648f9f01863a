// The "Predefined Word" dialog.
#include "host/dialog_predefined_word.h"

#include <cctype>

#include "host/setting_lines.h"

namespace {

// The longest text taken from an edit box; editText adds one byte for the NUL and cuts anything
// longer.
constexpr int kMaxText = 1024;

}  // namespace

const platform::DialogTemplate& CDialogPredefinedWord::dialogTemplate() {
  using W = CDialogPredefinedWord;
  static const platform::DialogTemplate made{
      "Predefined Word", "MS Shell Dlg", 9, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 247, 183,
      {{-1, "BUTTON", "", BS_GROUPBOX, 7, 3, 233, 149},
       {W::IDC_WORDS, "SysListView32", "", LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 14, 13, 218, 115},
       {-1, "STATIC", "Define &Word", SS_LEFT, 17, 131, 23, 17},
       {W::IDC_WORD, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 41, 132, 40, 14},
       {-1, "STATIC", "&Value", SS_LEFT, 90, 135, 18, 8},
       {W::IDC_VALUE, "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 111, 132, 40, 14},
       {W::IDC_ADD, "BUTTON", "&Add", BS_PUSHBUTTON | WS_TABSTOP, 163, 132, 32, 14},
       {W::IDC_REMOVE, "BUTTON", "&Remove", BS_PUSHBUTTON | WS_TABSTOP, 200, 132, 32, 14},
       {IDOK, "BUTTON", "&OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 25, 159, 42, 16},
       {IDCANCEL, "BUTTON", "&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 102, 159, 42, 16},
       {W::IDC_DEFAULT, "BUTTON", "&Default", BS_PUSHBUTTON | WS_TABSTOP, 177, 159, 42, 16}}};
  return made;
}

CDialogPredefinedWord::CDialogPredefinedWord(PredefinedWordSet& words, bool common, CWnd* parent)
    : CDialog(dialogTemplate(), parent), words_(words), common_(common) {
  // The handlers capture this, so they may run only while the dialog object lives.
  onCommand(IDC_ADD, BN_CLICKED, [this] { OnAdd(); });
  onCommand(IDC_REMOVE, BN_CLICKED, [this] { OnRemove(); });
  onCommand(IDC_DEFAULT, BN_CLICKED, [this] { OnDefault(); });
}

void CDialogPredefinedWord::DoDataExchange(CDataExchange* exchange) { DDX_Control(exchange, IDC_WORDS, list_); }

BOOL CDialogPredefinedWord::OnInitDialog() {
  // The base class runs first because its data exchange binds list_ to the control, and the calls
  // below need that window.
  CDialog::OnInitDialog();
  SetWindowText(common_ ? "Predefined Word - Common" : "Predefined Word - Project");
  list_.InsertColumn(0, "Predefined Word", LVCFMT_LEFT, 240);
  list_.InsertColumn(1, "Value", LVCFMT_LEFT, 135);
  list_.SetExtendedStyle(list_.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  fillList();
  return TRUE;
}

// Appends to the rows already there, so the list has to be empty before the call, as it is for a
// new dialog and after DeleteAllItems in OnDefault.
void CDialogPredefinedWord::fillList() {
  for (const SPredefinedWord& word : words_) {
    int row = list_.InsertItem(list_.GetItemCount(), word.name.c_str());
    // A word without a value shows an empty cell, which OnOK turns back into hasValue = false.
    list_.SetItemText(row, 1, word.hasValue ? word.value.c_str() : "");
  }
}

std::string CDialogPredefinedWord::editText(int id) const {
  char text[kMaxText + 1] = "";
  ::GetWindowText(::GetDlgItem(m_hWnd, id), text, sizeof text);
  return text;
}

// Adds a row to the list only; words_ stays as it was until OnOK. A name that is already listed
// gets a second row, and since OnOK keeps the first, changing a value means removing the old row
// before adding the new one.
void CDialogPredefinedWord::OnAdd() {
  std::string word = editText(IDC_WORD);
  std::string value = editText(IDC_VALUE);
  if (word.empty()) {
    MessageBox("Defined Word must have at least one charater.", nullptr, MB_OK);
    return;
  }
  // isalpha is undefined for negative values, which a plain char above 127 can have, hence the
  // cast.
  auto first = static_cast<unsigned char>(word[0]);
  // Only the first character is checked: "A1" and "F(x)" pass, "1A" does not.
  if (!std::isalpha(first) && first != '_') {
    MessageBox("Defined Word must string.", nullptr, MB_OK);
    return;
  }
  // The value is the word's replacement text, a number or any other
  // ("mylib", "__declspec(dllexport)"), without the blanks around it.
  const size_t start = value.find_first_not_of(" \t");
  // "  42 " starts at 2 and ends at 3, which leaves "42"; a value of blanks alone becomes empty.
  value = start == std::string::npos ? std::string() : value.substr(start, value.find_last_not_of(" \t") - start + 1);
  // Both stay in their boxes for the user to mend.
  if (const std::string problem = plotra_settings::wordProblem(word, value); !problem.empty()) {
    MessageBox((problem + ".").c_str(), nullptr, MB_OK);
    return;
  }
  int row = list_.InsertItem(list_.GetItemCount(), word.c_str());
  list_.SetItemText(row, 1, value.c_str());
  SetDlgItemText(m_hWnd, IDC_WORD, "");
  SetDlgItemText(m_hWnd, IDC_VALUE, "0");
}

void CDialogPredefinedWord::OnRemove() {
  // The selection is collected before any row goes, because the walk continues from an index and a
  // deletion would shift the rows beneath it.
  std::vector<int> selected;
  for (int i = list_.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list_.GetNextItem(i, LVNI_SELECTED))
    selected.push_back(i);
  // From the last to the first, so that the collected indices stay valid.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) list_.DeleteItem(*it);
}

// Refills the list from words_, which the dialog does not change before OnOK. The button therefore
// brings back the words the dialog was opened with and drops the rows added or removed since.
void CDialogPredefinedWord::OnDefault() {
  list_.DeleteAllItems();
  fillList();
}

// Rebuilds the set from the rows. Clearing it first is what makes removed words disappear, and
// since no other method here writes words_, leaving by Cancel keeps the old set.
void CDialogPredefinedWord::OnOK() {
  words_.clear();
  for (int i = 0; i < list_.GetItemCount(); ++i) {
    SPredefinedWord word;
    word.name = list_.GetItemText(i, 0);
    std::string value = list_.GetItemText(i, 1);
    word.hasValue = !value.empty();
    word.value = value;
    words_.insert(word);  // a name already inserted keeps its first row
  }
  EndDialog(IDOK);
}
