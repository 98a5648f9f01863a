// The package's predefined-word dialog.
#include "vs2005/dialog_define2008.h"

#include <cctype>
#include <vector>

#include "host/setting_lines.h"
#include "platform/product.h"
#include "vs2005/corvexa_ids.h"

namespace {

// Lets the user edit one set of predefined words, common or project, in a two-column list. The
// list is a working copy: OnInitDialog fills it from the engine, adding and deleting change only
// the rows, and OnOK replaces the engine's whole set with them.
constexpr int kMaxText = 1024;

}  // namespace

CDialogDefine2008::CDialogDefine2008(IConnectorEngine& engine, bool common, HINSTANCE resources)
    : CDialog(IDD_DEFINE, nullptr, resources), engine_(engine), common_(common) {
  onCommand(IDC_ADD, BN_CLICKED, [this] { onAdd(); });
  onCommand(IDC_DELETE, BN_CLICKED, [this] { onDelete(); });
  onCommand(IDC_CLEAR, BN_CLICKED, [this] { list_.DeleteAllItems(); });
}

void CDialogDefine2008::DoDataExchange(CDataExchange* exchange) { DDX_Control(exchange, IDC_WORDS, list_); }

BOOL CDialogDefine2008::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(common_ ? "Predefined Word - Common" : "Predefined Word - Project");
  list_.InsertColumn(0, "Predefined Word", LVCFMT_LEFT, 240);
  list_.InsertColumn(1, "Value", LVCFMT_LEFT, 135);
  list_.SetExtendedStyle(list_.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  const int count = engine_.getDefineSize(common_);
  for (int i = 0; i < count; ++i) {
    const int row = list_.InsertItem(list_.GetItemCount(), engine_.getNthDefineName(common_, i).c_str());
    list_.SetItemText(row, 1, engine_.getNthDefineText(common_, i).c_str());
  }
  return TRUE;
}

// Returns at most 1024 characters, as the buffer's last place is for the terminator. The buffer
// starts empty, so a failed read gives an empty string.
std::string CDialogDefine2008::itemText(int id) const {
  char text[kMaxText + 1] = "";
  GetDlgItemText(m_hWnd, id, text, sizeof text);
  return text;
}

void CDialogDefine2008::tell(const char* text) { ::MessageBox(m_hWnd, text, kProductName, MB_OK); }

void CDialogDefine2008::onAdd() {
  const std::string word = itemText(IDC_WORD);
  std::string value = itemText(IDC_VALUE);
  if (word.empty()) {
    tell("Defined Word must have at least one charater.");
    return;
  }
  // isalpha is undefined for negative values, which a plain char above 127 can have, hence the
  // cast.
  const auto first = static_cast<unsigned char>(word[0]);
  if (!std::isalpha(first) && first != '_') {
    tell("Defined Word must string.");
    return;
  }
  // The value is the word's replacement text, a number or any other, without
  // the blanks around it.
  const size_t start = value.find_first_not_of(" \t");
  value = start == std::string::npos ? std::string() : value.substr(start, value.find_last_not_of(" \t") - start + 1);
  // Both stay in their boxes for the user to mend.
  if (const std::string problem = plotra_settings::wordProblem(word, value); !problem.empty()) {
    tell((problem + ".").c_str());
    return;
  }
  // The text goes into the row InsertItem returns, which need not be the index that was asked for.
  const int row = list_.InsertItem(list_.GetItemCount(), word.c_str());
  list_.SetItemText(row, 1, value.c_str());
  SetDlgItemText(m_hWnd, IDC_WORD, "");
  SetDlgItemText(m_hWnd, IDC_VALUE, "0");
}

void CDialogDefine2008::onDelete() {
  std::vector<int> selected;
  for (int row = list_.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = list_.GetNextItem(row, LVNI_SELECTED))
    selected.push_back(row);
  // Deleted from the bottom up, because a deletion shifts the rows beneath it: with rows 1 and 3
  // selected, removing 1 first would turn row 3 into row 2.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) list_.DeleteItem(*it);
}

void CDialogDefine2008::OnOK() {
  // The old set must go first, or words deleted from the list would remain in the engine.
  engine_.clearDefined(common_);
  const int count = list_.GetItemCount();
  for (int row = 0; row < count; ++row) {
    const std::string word = list_.GetItemText(row, 0).substr(0, kMaxText);
    const std::string value = list_.GetItemText(row, 1).substr(0, kMaxText);
    // The flag tells the engine whether the word has a value: it is false for an empty one.
    engine_.addDefinedText(common_, word.c_str(), !value.empty(), value.c_str());
  }
  EndDialog(IDOK);
}
