/*
 * Builds the class dialog's template in code, fills the dialog from the chosen class type and
 * turns its fields into a request for a header and a source file. The caller hands over the
 * project folder and the class types before the dialog runs, and OnInitDialog shows them. While it
 * is open, the handlers registered in the constructor keep ticks, file names and folder in step
 * with the user's input. OnOK closes it once CClassGenerator has written the request, so both
 * paths are set when the dialog ends with IDOK.
 */
#include "host/class_builder_dialog.h"

#include <cctype>
#include <mutex>

#include "platform/com.h"
#include "platform/dialog.h"

namespace {

constexpr DWORD kCheckBox = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kLabel = SS_LEFT;
constexpr int kCheckHeight = 10;

const char kFolderTitle[] = "Please select a folder ";

// A row of check boxes (id, caption) from x at y, each step dialog units on.
void addChecks(platform::DialogTemplate& t, int x, int y, int step, int width,
               std::initializer_list<std::pair<int, const char*>> boxes) {
  for (const auto& [id, caption] : boxes) {
    t.items.push_back({id, "BUTTON", caption, kCheckBox, x, y, width, kCheckHeight});
    x += step;
  }
}

// The id -1 marks a control that no handler looks up. The frame starts at 7 and is 361 wide, so it
// ends at 368 and leaves the same margin of 7 before the dialog's width of 375.
void addGroup(platform::DialogTemplate& t, const char* caption, int y, int height) {
  t.items.push_back({-1, "BUTTON", caption, BS_GROUPBOX, 7, y, 361, height});
}

platform::DialogTemplate makeTemplate() {
  platform::DialogTemplate t;
  t.caption = "Class Dodir Ivarezu";
  t.fontName = "MS Shell Dlg";
  t.pointSize = 9;
  t.cx = 375;
  t.cy = 393;
  using Item = platform::DialogItem;

  t.items.push_back(Item{-1, "STATIC", "Class Type", kLabel, 7, 10, 46, 8});
  t.items.push_back(Item{CClassBuilderDialog::kClassTypeList, "COMBOBOX", "",
                         CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 56, 8, 160, 120});

  addGroup(t, "Generation Information", 26, 52);
  t.items.push_back(Item{-1, "STATIC", "Class Name", kLabel, 14, 40, 44, 8});
  t.items.push_back(Item{CClassBuilderDialog::kClassNameEdit, "EDIT", "", kEdit, 62, 38, 120, 12});
  t.items.push_back(Item{-1, "STATIC", "CPP File", kLabel, 194, 40, 34, 8});
  t.items.push_back(Item{CClassBuilderDialog::kSourceFileEdit, "EDIT", "", kEdit, 232, 38, 128, 12});
  t.items.push_back(Item{-1, "STATIC", "Path of Files", kLabel, 14, 58, 46, 8});
  t.items.push_back(Item{CClassBuilderDialog::kFolderEdit, "EDIT", "", kEdit, 62, 56, 100, 12});
  t.items.push_back(Item{CClassBuilderDialog::kBrowseButton, "BUTTON", "...", BS_PUSHBUTTON | WS_TABSTOP, 164, 56,
                         18, 12});
  t.items.push_back(Item{-1, "STATIC", "H File", kLabel, 194, 58, 34, 8});
  t.items.push_back(Item{CClassBuilderDialog::kHeaderFileEdit, "EDIT", "", kEdit, 232, 56, 128, 12});

  addGroup(t, "Constructor / Destructor", 82, 28);
  // These ids must agree with the box field of the options CClassGenerator lists, because ticks
  // are set and read through that field. A caption could not serve as the key: "+" stands for
  // three different operators here.
  addChecks(t, 14, 95, 88, 84,
            {{1003, "Default Constructor"}, {1005, "Copy Constructor"}, {1004, "Default Destructor"},
             {1027, "Virtual Destructor"}});

  addGroup(t, "Unary Operator", 114, 28);
  // A button caption takes a single & as the mark of its access key, so "&&" draws one & and
  // "&&&&" draws the two of the logical operator.
  addChecks(t, 14, 127, 34, 30, {{1028, "+"}, {1029, "-"}, {1034, "!"}, {1022, "~"}, {1023, "*"}, {1035, "&&"}});

  addGroup(t, "Binary Operator (Single Argument)", 146, 42);
  addChecks(t, 14, 159, 34, 30,
            {{1007, "+"}, {1014, "*"}, {1024, "%"}, {1021, "&&"}, {1026, "^"}, {1010, "<"}, {1045, "<="},
             {1039, "=="}, {1047, "&&&&"}, {1057, ","}});
  addChecks(t, 14, 173, 34, 30,
            {{1009, "-"}, {1018, "/"}, {1025, "|"}, {1011, ">"}, {1046, ">="}, {1040, "!="}, {1048, "||"}});

  addGroup(t, "Binary Operator (Double Argument, Friend)", 192, 42);
  // Eleven boxes at a step of 31 put the last one at 14 + 10 * 31 = 324; with its width of 29 it
  // ends at 353, still inside the frame's 368.
  addChecks(t, 14, 205, 31, 29,
            {{1075, "+"}, {1079, "*"}, {1082, "%"}, {1081, "&&"}, {1084, "^"}, {1077, "<"}, {1058, "<="},
             {1085, "=="}, {1089, "&&&&"}, {1087, "<<"}, {1091, ","}});
  addChecks(t, 14, 219, 31, 29,
            {{1076, "-"}, {1080, "/"}, {1083, "|"}, {1078, ">"}, {1059, ">="}, {1086, "!="}, {1090, "||"},
             {1088, ">>"}});

  addGroup(t, "Assignment Operator", 238, 42);
  addChecks(t, 14, 251, 38, 34,
            {{1008, "="}, {1012, "+="}, {1019, "*="}, {1092, "%="}, {1049, "&&="}, {1051, "^="}, {1052, "<<="}});
  addChecks(t, 14, 265, 38, 34, {{1013, "-="}, {1020, "/="}, {1050, "|="}, {1053, ">>="}});

  addGroup(t, "Etc. Operator", 284, 42);
  addChecks(t, 14, 297, 70, 66,
            {{1006, "()"}, {1041, "->"}, {1030, "++(prefix)"}, {1054, "++(postfix)"}, {1037, "new"}});
  addChecks(t, 14, 311, 70, 66, {{1036, "[] (2)"}, {1033, "--(prefix)"}, {1055, "--(postfix)"}, {1038, "delete"}});

  addGroup(t, "I/O Stream (Friend)", 330, 28);
  addChecks(t, 14, 343, 70, 66, {{1031, "<< Stream"}, {1032, ">> Stream"}});

  t.items.push_back(Item{IDOK, "BUTTON", "&OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 254, 370, 54, 15});
  t.items.push_back(Item{IDCANCEL, "BUTTON", "&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 314, 370, 54, 15});
  return t;
}

// The folder browser opens at the folder "Path of Files" names.
int browseCallback(HWND browser, UINT message, LPARAM /*lParam*/, LPARAM data) {
  // TRUE says that data points to a path string and not to an item list. The message has to wait
  // for BFFM_INITIALIZED, when the browser is ready to take a selection.
  if (message == BFFM_INITIALIZED) SendMessage(browser, BFFM_SETSELECTION, TRUE, data);
  return 0;
}

}  // namespace

// The constructor calls this to feed its CDialog base, before the dialog's own members exist, so
// it must not touch them. The template is a function static, which keeps the returned reference
// valid.
const platform::DialogTemplate& CClassBuilderDialog::classBuilderTemplate() {
  static const platform::DialogTemplate dialogTemplate = makeTemplate();
  static std::once_flag registered;
  // Registration runs once however many dialogs are opened.
  std::call_once(registered,
                 [] { platform::registerDialogTemplate(plotraThisModule(), kTemplateId, dialogTemplate); });
  return dialogTemplate;
}

CClassBuilderDialog::CClassBuilderDialog(CWnd* parent)
    : CDialog(classBuilderTemplate(), parent) {
  // CB_SETCURSEL sends no notification, so this runs for the user's own choice, and OnInitDialog
  // has to call applyDefaults itself.
  onCommand(kClassTypeList, CBN_SELENDOK, [this] {
    selectedType_ = static_cast<int>(SendDlgItemMessage(m_hWnd, kClassTypeList, CB_GETCURSEL, 0, 0));
    applyDefaults(selectedType_);
  });
  onCommand(kClassNameEdit, EN_CHANGE, [this] { classNameChanged(); });
  onCommand(1004, BN_CLICKED, [this] { destructorClicked(1004, 1027); });
  onCommand(1027, BN_CLICKED, [this] { destructorClicked(1027, 1004); });
  onCommand(kBrowseButton, BN_CLICKED, [this] { browseFolder(); });
}

// Must run before the dialog opens, since OnInitDialog fills the list from classTypes_. The order
// of the items is kept, because the list's selection is used as an index into classTypes_.
void CClassBuilderDialog::setBuilderSelection(const std::vector<SBuilderItem>& items, int index) {
  classTypes_.clear();
  for (const SBuilderItem& item : items) classTypes_.push_back({item.name, item.method});
  selectedType_ = index;
}

CClassBuilderDialog::~CClassBuilderDialog() {
  // WM_SETFONT does not hand the font over to the check boxes, so the dialog keeps it until they
  // are gone and deletes it here.
  if (signFont_ != nullptr) DeleteObject(signFont_);
}

void CClassBuilderDialog::enlargeOperatorSigns() {
  auto dialogFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  LOGFONT face{};
  if (dialogFont == nullptr || GetObject(dialogFont, sizeof face, &face) == 0) return;
  // lfHeight is usually negative, and the scaling keeps its sign: -12 becomes -48 / 3 = -16.
  face.lfHeight = face.lfHeight * 4 / 3;
  face.lfWeight = FW_BOLD;
  signFont_ = CreateFontIndirect(&face);
  if (signFont_ == nullptr) return;
  for (const SClassOption& option : CClassGenerator::options()) {
    HWND box = ::GetDlgItem(m_hWnd, option.box);
    char caption[32] = {};
    ::GetWindowText(box, caption, sizeof caption);
    // Signs only: "++(prefix)", "new" and "<< Stream" read well as they are.
    bool signs = caption[0] != '\0';
    // One letter or digit is enough to keep the normal font, so "[] (2)" stays small because of
    // its 2, while "->" and "()" are enlarged.
    for (const char* c = caption; *c != '\0'; ++c)
      if (std::isalnum(static_cast<unsigned char>(*c))) signs = false;
    if (signs) ::SendMessage(box, WM_SETFONT, reinterpret_cast<WPARAM>(signFont_), TRUE);
  }
}

BOOL CClassBuilderDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  enlargeOperatorSigns();
  SetDlgItemText(m_hWnd, kFolderEdit, projectFolder_.c_str());
  // The combo box has no CBS_SORT style, so the names stay in the order of classTypes_.
  for (const SClassType& type : classTypes_)
    SendDlgItemMessage(m_hWnd, kClassTypeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type.name.c_str()));
  SendDlgItemMessage(m_hWnd, kClassTypeList, CB_SETCURSEL, static_cast<WPARAM>(selectedType_), 0);
  applyDefaults(selectedType_);
  return TRUE;
}

// Clears the boxes before it looks at the index, so a missing selection (CB_ERR, -1) leaves
// nothing ticked. CheckDlgButton sends no BN_CLICKED, so destructorClicked does not step in and a
// class type may tick both destructors.
void CClassBuilderDialog::applyDefaults(int typeIndex) {
  for (const SClassOption& option : CClassGenerator::options()) CheckDlgButton(m_hWnd, option.box, BST_UNCHECKED);
  if (typeIndex < 0 || static_cast<size_t>(typeIndex) >= classTypes_.size()) return;
  // Bit i of the ticks belongs to entry i of CClassGenerator::options(); tickedOptions reads the
  // boxes back by the same rule.
  const ClassOptionTicks ticks = CClassGenerator::ticksFor(classTypes_[static_cast<size_t>(typeIndex)].method);
  for (size_t i = 0; i < CClassGenerator::options().size(); ++i)
    if (ticks.test(i)) CheckDlgButton(m_hWnd, CClassGenerator::options()[i].box, BST_CHECKED);
}

// Replaces both file names at each change of the class name, including names the user has edited
// by hand.
void CClassBuilderDialog::classNameChanged() {
  const std::string className = itemText(kClassNameEdit);
  SetDlgItemText(m_hWnd, kSourceFileEdit, CClassGenerator::sourceFileName(className).c_str());
  SetDlgItemText(m_hWnd, kHeaderFileEdit, CClassGenerator::headerFileName(className).c_str());
}

// An automatic check box has already changed state when BN_CLICKED arrives, so this sees the new
// state. Unticking one destructor therefore leaves the other as it is, and a class may have
// neither.
void CClassBuilderDialog::destructorClicked(int clicked, int other) {
  if (IsDlgButtonChecked(m_hWnd, clicked) == BST_CHECKED) CheckDlgButton(m_hWnd, other, BST_UNCHECKED);
}

void CClassBuilderDialog::browseFolder() {
  const std::string current = itemText(kFolderEdit);
  char name[MAX_PATH] = {};
  BROWSEINFO browse{};
  browse.hwndOwner = m_hWnd;
  browse.pszDisplayName = name;
  browse.lpszTitle = kFolderTitle;
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  browse.lpfn = browseCallback;
  // The callback gets this pointer as its data; current lives until SHBrowseForFolder returns,
  // which covers the use.
  browse.lParam = reinterpret_cast<LPARAM>(current.c_str());
  LPITEMIDLIST chosen = SHBrowseForFolder(&browse);
  if (chosen == nullptr) return;
  char path[MAX_PATH] = {};
  // A choice without a file system path leaves the edit's text unchanged, as cancelling does.
  if (SHGetPathFromIDList(chosen, path)) SetDlgItemText(m_hWnd, kFolderEdit, path);
  // The shell allocates the item list and leaves it to the caller to free, whether or not a path
  // came out of it.
  CoTaskMemFree(chosen);
}

std::string CClassBuilderDialog::itemText(int id) const {
  HWND item = ::GetDlgItem(m_hWnd, id);
  // The extra character is room for the terminating null. The text is then cut to the count
  // GetWindowText reports, which drops the null and turns an empty field into an empty string.
  std::string text(static_cast<size_t>(::GetWindowTextLength(item)) + 1, '\0');
  text.resize(static_cast<size_t>(::GetWindowText(item, text.data(), static_cast<int>(text.size()))));
  return text;
}

ClassOptionTicks CClassBuilderDialog::tickedOptions() const {
  ClassOptionTicks ticks;
  for (size_t i = 0; i < CClassGenerator::options().size(); ++i)
    if (IsDlgButtonChecked(m_hWnd, CClassGenerator::options()[i].box) == BST_CHECKED) ticks.set(i);
  return ticks;
}

void CClassBuilderDialog::OnOK() {
  SClassRequest request;
  request.className = itemText(kClassNameEdit);
  request.sourceFileName = itemText(kSourceFileEdit);
  request.headerFileName = itemText(kHeaderFileEdit);
  request.folder = itemText(kFolderEdit);
  request.ticks = tickedOptions();
  // An empty problem means no objection. The second test for empty comes after write, which may
  // have put its own reason there; the general message fills in when it gave none.
  std::string problem = CClassGenerator::refusal(request);
  // A file that cannot be written keeps the dialog open as well: the
  // connector must not add a file that is not there.
  if (problem.empty() && !CClassGenerator::write(request, &problem) && problem.empty())
    problem = "The class files could not be written.";
  if (!problem.empty()) {
    ::MessageBox(m_hWnd, problem.c_str(), kMessageCaption, MB_OK);
    return;
  }
  // Set on success alone, so after a refusal or a cancel the dialog has no new paths to offer.
  sourcePath_ = CClassGenerator::sourcePath(request);
  headerPath_ = CClassGenerator::headerPath(request);
  EndDialog(IDOK);
}
