/*
 * Builds the panel's dialog and carries four add-in switches between the registry and pairs of
 * On/Off boxes. Opening the dialog binds the controls, then reads the keys into their rows; a
 * click changes the boxes alone, and OK writes the rows back. No separate record is kept of which
 * keys could be read: the enabled state of a row's On box carries that from the reading pass to
 * the writing pass. One table of keys supplies the labels, the registry places and the box ids, so
 * its entries and the template must stay in step.
 */
#include "panel/kelvor_dlg.h"

#include <string>

#include "host/registry_key.h"
#include "platform/engine_error.h"
#include "platform/icons.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
// Shared by all rows: On ends at 185 + 23 = 208, which leaves a gap of 9 before Off at 217.
constexpr int kLabelX = 26, kLabelWidth = 147, kOnX = 185, kOffX = 217, kBoxWidth = 23, kBoxHeight = 16;

platform::DialogItem label(const char* text, int y) {
  // The text is 8 high and a box 16, so an offset of 4 centres the label on its row: the row at 22
  // has its label at 26.
  return {-1, WC_STATIC, text, SS_LEFT, kLabelX, y + 4, kLabelWidth, 8};
}

platform::DialogItem box(int id, const char* text, int x, int y) {
  return {id, WC_BUTTON, text, BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP, x, y, kBoxWidth, kBoxHeight};
}

platform::DialogTemplate makeTemplate() {
  platform::DialogTemplate t;
  t.caption = "Corvexa Control Panel";
  t.fontName = "MS Shell Dlg";
  t.pointSize = 8;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_CENTER;
  t.cx = 270;
  t.cy = 193;
  // Row n, counted from 0, has On at 1000 + 2n and Off at 1001 + 2n, and these ids must agree with
  // onBox in kAddinKeys. The last pair, 1008 and 1009, has no entry there, so no reading pass
  // enables it.
  t.items = {
      {CKelvorDlg::kGroupBox, WC_BUTTON, "Corvexa startup execution", BS_GROUPBOX, 7, 7, 256, 147},
      label(CKelvorDlg::kAddinKeys[0].name, 22),
      box(1000, "On", kOnX, 22),
      box(1001, "Off", kOffX, 22),
      label(CKelvorDlg::kAddinKeys[1].name, 48),
      box(1002, "On", kOnX, 48),
      box(1003, "Off", kOffX, 48),
      label(CKelvorDlg::kAddinKeys[2].name, 73),
      box(1004, "On", kOnX, 73),
      box(1005, "Off", kOffX, 73),
      label(CKelvorDlg::kAddinKeys[3].name, 100),
      box(1006, "On", kOnX, 100),
      box(1007, "Off", kOffX, 100),
      {-1, WC_STATIC, "Visual Studio 2005 and 2008 addin \r\n(These add-ins cannot control on this panel)",
       SS_LEFT | WS_DISABLED, kLabelX, 127, kLabelWidth, 16},
      box(1008, "On", kOnX, 127),
      box(1009, "Off", kOffX, 127),
      {IDOK, WC_BUTTON, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 63, 166, 50, 16},
      {IDCANCEL, WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 155, 166, 50, 16},
  };
  return t;
}

// The switch of one add-in as stored: 1 on, 0 off, -1 when the key cannot be
// opened for switching or its value is not of the key's form.
int readSwitch(const CKelvorDlg::SAddinKey& key) {
  CRegistryKey registryKey(key.subKey);
  try {
    if (!registryKey.open(key.root)) return -1;
    // Stays -1 when the type is right but the value is not a known one, such as the text "2" or a
    // LoadBehavior of 9.
    int state = -1;
    // A value of another type than the key's form is not this switch: its
    // row stays disabled and is never written over.
    if (key.developerStudio) {
      // The empty name stands for the key's default value.
      if (registryKey.valueType("") != REG_SZ) return -1;
      std::string text;
      registryKey.readString("", text);
      if (text == "0") state = 0;
      if (text == "1") state = 1;
    } else {
      if (registryKey.valueType("LoadBehavior") != REG_DWORD) return -1;
      int loadBehavior = -1;
      registryKey.readDword("LoadBehavior", loadBehavior);
      if (loadBehavior == 0) state = 0;
      if (loadBehavior >= 1 && loadBehavior <= 3) state = 1;
    }
    registryKey.close();
    return state;
  } catch (const CEngineError&) {
    return -1;
  }
}

// Writes one add-in's switch; what went wrong, or an empty text when the
// switch was written.
std::string writeSwitch(const CKelvorDlg::SAddinKey& key, bool on) {
  CRegistryKey registryKey(key.subKey);
  try {
    if (!registryKey.open(key.root)) return "its registry key cannot be opened for writing";
    // On is stored as 3 whichever of 1 to 3 was read, so a row that held 2 and is left on becomes
    // 3.
    if (key.developerStudio)
      registryKey.writeString("", on ? "1" : "0");
    else
      registryKey.writeDword("LoadBehavior", on ? 3 : 0);
    registryKey.close();
    return "";
  } catch (const CEngineError& error) {
    // The text is copied into the returned string before the caught error is gone.
    return error.prefix().empty() ? "the registry refused the value" : error.what();
  }
}

}  // namespace

// The order matters: makeTemplate picks the labels by index, while onBox ties an entry to its
// boxes.
const CKelvorDlg::SAddinKey CKelvorDlg::kAddinKeys[4] = {
    {HKEY_CURRENT_USER, "Software\\Microsoft\\DevStudio\\5.0\\Addins\\CorvexaVC6.DSAddin.1", true, 1000,
     "Visual Studio 5 addin"},
    {HKEY_CURRENT_USER, "Software\\Microsoft\\DevStudio\\6.0\\Addins\\CorvexaVC6.DSAddin.1", true, 1002,
     "Visual Studio 6 addin"},
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\VisualStudio\\7.0\\Addins\\Corvexa.Connect", false, 1004,
     "Visual Studio .NET addin"},
    {HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\VisualStudio\\7.1\\Addins\\Corvexa.Connect", false, 1006,
     "Visual Studio .NET 2003 addin"},
};

const platform::DialogTemplate& CKelvorDlg::panelTemplate() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // for every dialog.
  static const platform::DialogTemplate t = makeTemplate();
  return t;
}

CKelvorDlg::CKelvorDlg(CWnd* parent) : CDialog(panelTemplate(), parent) {
  icon_ = LoadIcon(plotraThisModule(), MAKEINTRESOURCE(kIconId));
  if (icon_ == nullptr) icon_ = LoadIcon(nullptr, IDI_APPLICATION);
  // Steps over the On ids 1000 to 1008. The handlers capture the id by value, because the loop
  // variable is gone by the time a click arrives.
  for (int on = kFirstBox; on <= kLastBox; on += 2) {
    onCommand(on, BN_CLICKED, [this, on] { onOn(on); });
    onCommand(on + 1, BN_CLICKED, [this, on] { onOff(on + 1); });
  }
  onMessage(WM_QUERYDRAGICON, [this](WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(icon_); });
}

CKelvorDlg::~CKelvorDlg() {
  // Null when the dialog was never opened, since OnInitDialog makes the brush.
  if (whiteBrush_ != nullptr) DeleteObject(whiteBrush_);
  if (icon_ != nullptr) DestroyIcon(icon_);
}

void CKelvorDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  // The index is the id less kFirstBox, so 1009 lands in boxes_[9], the last element.
  for (int id = kFirstBox; id <= kLastBox; ++id) DDX_Control(exchange, id, boxes_[id - kFirstBox]);
  DDX_Control(exchange, kGroupBox, groupBox_);
}

BOOL CKelvorDlg::OnInitDialog() {
  // Must come first: it runs the data exchange that binds boxes_ and groupBox_, which the lines
  // below use.
  CDialog::OnInitDialog();
  whiteBrush_ = CreateSolidBrush(kWhite);
  SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
  groupBox_.SetStyle(0);
  groupBox_.SetBodyColor(kWhite);
  readRegistration();
  return TRUE;
}

void CKelvorDlg::readRegistration() {
  // Clearing everything first lets the loop below simply skip a row that does not read, and leaves
  // nothing over from an earlier reading.
  for (CButton& button : boxes_) {
    button.EnableWindow(FALSE);
    button.SetCheck(BST_UNCHECKED);
  }
  for (const SAddinKey& key : kAddinKeys) {
    int state = readSwitch(key);
    if (state < 0) continue;
    CButton& on = boxes_[key.onBox - kFirstBox];
    CButton& off = boxes_[key.onBox + 1 - kFirstBox];
    on.EnableWindow(TRUE);
    off.EnableWindow(TRUE);
    on.SetCheck(state == 1 ? BST_CHECKED : BST_UNCHECKED);
    off.SetCheck(state == 0 ? BST_CHECKED : BST_UNCHECKED);
  }
}

void CKelvorDlg::onOn(int onBox) {
  // An auto check box has already toggled itself when the click arrives, so pressing an On that
  // was checked would clear it. Setting both boxes here keeps exactly one of the pair checked.
  boxes_[onBox - kFirstBox].SetCheck(BST_CHECKED);
  boxes_[onBox + 1 - kFirstBox].SetCheck(BST_UNCHECKED);
}

void CKelvorDlg::onOff(int offBox) {
  boxes_[offBox - kFirstBox].SetCheck(BST_CHECKED);
  boxes_[offBox - 1 - kFirstBox].SetCheck(BST_UNCHECKED);
}

void CKelvorDlg::OnOK() {
  std::string failures;
  for (const SAddinKey& key : kAddinKeys) {
    const CButton& on = boxes_[key.onBox - kFirstBox];
    if (!on.IsWindowEnabled()) continue;
    // On's state alone decides the value, as the click handlers keep Off its opposite.
    std::string failure = writeSwitch(key, on.GetCheck() == BST_CHECKED);
    if (!failure.empty()) failures += std::string("\r\n") + key.name + ": " + failure;
  }
  // A switch that could not be written is said, and the panel stays open so
  // that the user sees which rows hold and can try again or cancel; the
  // other rows are written all the same.
  if (!failures.empty()) {
    MessageBox(("These add-in switches could not be written:" + failures).c_str(), "Corvexa Control Panel",
               MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  EndDialog(IDOK);
}

HBRUSH CKelvorDlg::OnCtlColor(HDC dc, HWND control, UINT message) {
  if (message == WM_CTLCOLORSTATIC) {
    // Without this the text would be drawn on a background block of its own instead of letting the
    // white brush show. The brush still belongs to the dialog, which frees it in its destructor.
    SetBkMode(dc, TRANSPARENT);
    return whiteBrush_;
  }
  return CDialog::OnCtlColor(dc, control, message);
}

void CKelvorDlg::OnPaint() { paintOrIcon(icon_); }
