// The Macro View settings dialog.
#include "macroviews/dialog_macro_setting.h"

#include "host/dialog_get_string.h"
#include "host/dialog_progress.h"
#include "host/engine_options.h"
#include "host/painter.h"
#include "host/xml_element.h"
#include "macroviews/macro_preview.h"
#include "macroviews/macro_theme_file.h"
#include "macroviews/settings_page.h"
#include "platform/files.h"
#include "platform/paths.h"

namespace {

// The file kind of a listed theme, kept as the entry's item data.
constexpr DWORD_PTR kTextTheme = 0;  // .cif
// The kind settles both the extension in themePath and the loader in OnSelendokTheme, so each row
// added to the theme list needs it set.
constexpr DWORD_PTR kXmlTheme = 1;   // .mcx

const char* const kMarkingLabels[4] = {"Function With Content", "public Method(Function)", "protected Method",
                                       "private Method"};
const char* const kGroupings[] = {"None", "Grouping", "Border Grouping"};
const char* const kMarkTypes[] = {"Nothing", "Font", "Border", "Background", "Symbol"};

// Each element row's controls: font name, bold, font size, font colour,
// border colour and background colour; a row for each theme entry in the
// entries' order, then the "Unknown" row. A new entry needs its row here.
constexpr int kRowControls[][6] = {
    {1068, 1076, 1069, 1070, 1078, 1071}, {1072, 1077, 1073, 1074, 1110, 1075}, {1080, 1079, 1081, 1082, 1111, 1083},
    {1084, 1092, 1085, 1086, 1112, 1087}, {1088, 1093, 1089, 1090, 1113, 1091}, {1096, 1095, 1097, 1098, 1114, 1099},
    {1100, 1108, 1101, 1102, 1115, 1103}, {1104, 1109, 1105, 1106, 1116, 1107}};
static_assert(std::size(kRowControls) == CDialogMacroSetting::kRowCount,
              "a row of control ids for each theme entry and for Unknown");

// Whether every row's ids are numbers of their own, apart from each other
// and from the dialog's other controls.
constexpr bool rowIdsStandApart() {
  using D = CDialogMacroSetting;
  const int others[] = {D::IDC_SHADING,       D::IDC_UNIT_SPACE,      D::IDC_GROUPING,    D::IDC_BACKGROUND,
                        D::IDC_CONTENT_TYPE,  D::IDC_CONTENT_COLOR,   D::IDC_PUBLIC_TYPE, D::IDC_PUBLIC_COLOR,
                        D::IDC_PROTECTED_TYPE, D::IDC_PROTECTED_COLOR, D::IDC_PRIVATE_TYPE, D::IDC_PRIVATE_COLOR,
                        D::IDC_THEME,         D::IDC_SAVE_AS,         D::IDC_REMOVE,      D::IDC_PREVIEW,
                        IDOK,                 IDCANCEL};
  // Numbers the table's cells row by row: n = 13 is row 13 / 6 = 2, column 13 % 6 = 1, which holds
  // 1079.
  const auto id = [](size_t n) { return kRowControls[n / 6][n % 6]; };
  const size_t count = std::size(kRowControls) * 6;
  for (size_t a = 0; a < count; ++a) {
    // The dialog's labels and group boxes use -1, so a control that has to be found by its id
    // needs a positive one.
    if (id(a) <= 0) return false;
    // Comparing with the earlier cells alone is enough, since each pair then meets once.
    for (size_t b = 0; b < a; ++b)
      if (id(a) == id(b)) return false;
    for (int other : others)
      if (id(a) == other) return false;
  }
  return true;
}
static_assert(rowIdsStandApart(), "each element row's controls have ids of their own");

}  // namespace

// Joins each row of control ids to the theme entry at the same position. The last row has no entry
// and gets kind -1, which rowFont and rowColors take as the sign to use the default font and
// colours.
const std::array<CDialogMacroSetting::SRow, CDialogMacroSetting::kRowCount> CDialogMacroSetting::kRows = [] {
  std::array<SRow, kRowCount> rows{};
  for (int r = 0; r < kRowCount; ++r) {
    const int* ids = kRowControls[r];
    const bool unknown = r == kRowCount - 1;
    const SElementKind* entry = unknown ? nullptr : kThemeEntries[static_cast<size_t>(r)];
    rows[static_cast<size_t>(r)] = {unknown ? "Unknown" : entry->entry, unknown ? -1 : entry->kind, ids[0], ids[1],
                                    ids[2], ids[3], ids[4], ids[5]};
  }
  return rows;
}();

// The template is built on the first call and shared by later ones. Positions are in dialog units,
// and the items' order is also the order in which Tab visits them, so moving an add call changes
// the keyboard order.
const platform::DialogTemplate& CDialogMacroSetting::dialogTemplate() {
  static const platform::DialogTemplate made = [] {
    using D = CDialogMacroSetting;
    const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    // Owner drawing brings the rows to CColorComboBox::DrawItem, and CBS_HASSTRINGS makes the
    // control keep the names that DrawItem reads back. CBS_SORT has to stay out of this style:
    // sorting would part the row numbers from the colour table's indexes.
    const DWORD colors = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
    platform::DialogTemplate t;
    t.caption = "Macro View Visual Setting";
    t.fontName = "MS Shell Dlg";
    t.pointSize = 8;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // The element rows, 15 units apart, set the height of their box; the
    // global features and the dialog's foot sit below it.
    const int featureBottom = 25 + 15 * kRowCount + 2;
    const int global = featureBottom + 4;
    t.cx = 596;
    // With the eight rows of kRowControls, featureBottom is 25 + 120 + 2 = 147, global is 151 and
    // the dialog is 257 units high. Another row pushes everything below it down by 15.
    t.cy = global + 106;
    auto add = [&t](int id, const char* kind, const char* text, DWORD style, int x, int y, int cx, int cy) {
      t.items.push_back({id, kind, text, style, x, y, cx, cy});
    };
    add(-1, "BUTTON", "Preview", BS_GROUPBOX, 7, 4, 150, t.cy - 8);
    add(-1, "BUTTON", "Element Feature", BS_GROUPBOX, 164, 4, 366, featureBottom - 4);
    const char* headers[] = {"Type", "Font Name", "Bold", "Font Size", "Font Color", "Border Color", "Background Color"};
    // Each column title ends before the next one begins.
    const int headerX[] = {170, 212, 281, 300, 336, 400, 464, 526};
    // headerX has eight edges for seven titles, the last being the right end of the final column.
    // "Type" gets 212 - 170 - 2 = 40 units.
    for (int i = 0; i < 7; ++i) add(-1, "STATIC", headers[i], SS_LEFT, headerX[i], 14, headerX[i + 1] - headerX[i] - 2, 8);
    for (int r = 0; r < kRowCount; ++r) {
      const SRow& row = kRows[r];
      int y = 25 + 15 * r;
      add(-1, "STATIC", row.label, SS_LEFT, 170, y + 2, 40, 8);
      // A combo box's height in a template covers its dropped list, so 120 here is not the height
      // of the closed box.
      add(row.fontName, "COMBOBOX", "", list | CBS_SORT, 212, y, 66, 120);
      add(row.bold, "BUTTON", "B", BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP, 282, y, 14, 12);
      add(row.fontSize, "COMBOBOX", "", list, 300, y, 32, 120);
      add(row.fontColor, "COMBOBOX", "", colors, 336, y, 60, 150);
      add(row.borderColor, "COMBOBOX", "", colors, 400, y, 60, 150);
      add(row.backgroundColor, "COMBOBOX", "", colors, 464, y, 60, 150);
    }
    add(IDOK, "BUTTON", "&OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 542, 8, 48, 14);
    add(IDCANCEL, "BUTTON", "&Cancel", BS_PUSHBUTTON | WS_TABSTOP, 542, 26, 48, 14);
    add(-1, "BUTTON", "Theme", BS_GROUPBOX, 537, 46, 57, featureBottom - 46);
    add(D::IDC_THEME, "COMBOBOX", "", list, 542, 58, 48, 120);
    add(D::IDC_SAVE_AS, "BUTTON", "&Save As...", BS_PUSHBUTTON | WS_TABSTOP, 542, 78, 48, 14);
    add(D::IDC_REMOVE, "BUTTON", "&Remove", BS_PUSHBUTTON | WS_TABSTOP, 542, 96, 48, 14);
    add(-1, "BUTTON", "Global Fearure", BS_GROUPBOX, 164, global, 430, 102);
    add(-1, "STATIC", "Shading ", SS_LEFT, 170, global + 14, 50, 8);
    add(D::IDC_SHADING, "COMBOBOX", "", list, 222, global + 12, 80, 80);
    add(-1, "STATIC", "Unit Space", SS_LEFT, 170, global + 32, 50, 8);
    add(D::IDC_UNIT_SPACE, "COMBOBOX", "", list, 222, global + 30, 40, 120);
    add(-1, "STATIC", "Grouping", SS_LEFT, 170, global + 50, 50, 8);
    add(D::IDC_GROUPING, "COMBOBOX", "", list, 222, global + 48, 80, 60);
    add(-1, "STATIC", "Background", SS_LEFT, 170, global + 68, 50, 8);
    add(D::IDC_BACKGROUND, "COMBOBOX", "", colors, 222, global + 66, 80, 150);
    const int typeIds[4] = {D::IDC_CONTENT_TYPE, D::IDC_PUBLIC_TYPE, D::IDC_PROTECTED_TYPE, D::IDC_PRIVATE_TYPE};
    const int colorIds[4] = {D::IDC_CONTENT_COLOR, D::IDC_PUBLIC_COLOR, D::IDC_PROTECTED_COLOR, D::IDC_PRIVATE_COLOR};
    for (int m = 0; m < 4; ++m) {
      int y = global + 12 + 18 * m;
      add(-1, "STATIC", kMarkingLabels[m], SS_LEFT, 316, y + 2, 96, 8);
      add(typeIds[m], "COMBOBOX", "", list, 414, y, 70, 80);
      add(-1, "STATIC", "to", SS_LEFT, 488, y + 2, 12, 8);
      add(colorIds[m], "COMBOBOX", "", colors, 502, y, 86, 150);
    }
    return t;
  }();
  return made;
}

CDialogMacroSetting::CDialogMacroSetting(CWnd* parent, CEngineOptions* options)
    : CDialogMacroSetting(dialogTemplate(), parent, options) {}

// The handlers are registered before the window exists. They capture this and a row number, and
// read the control and the theme only when a notification arrives. Each change to the theme or a
// font goes through edit, which refreshes the preview afterwards.
CDialogMacroSetting::CDialogMacroSetting(const platform::DialogTemplate& dialogTemplate, CWnd* parent,
                                         CEngineOptions* options)
    : CDialog(dialogTemplate, parent), options_(options) {
  for (int r = 0; r < kRowCount; ++r) {
    const SRow& row = kRows[r];
    // The font is fetched through a callback at each use, so no reference into the font set is
    // kept between events.
    fontControls_[r].connect(*this, {row.fontName, row.bold, row.fontSize}, [this, r]() -> CFontSpec& { return rowFont(r); },
                             [this](const std::function<void()>& change) { edit(change); });
    onCommand(row.fontColor, CBN_SELENDOK, [this, r] { edit([this, r] { rowColors(r).Text = fontColors_[r].getSelectedColor(); }); });
    onCommand(row.borderColor, CBN_SELENDOK,
              [this, r] { edit([this, r] { rowColors(r).Border = borderColors_[r].getSelectedColor(); }); });
    onCommand(row.backgroundColor, CBN_SELENDOK,
              [this, r] { edit([this, r] { rowColors(r).Background = backgroundColors_[r].getSelectedColor(); }); });
  }
  onCommand(IDC_BACKGROUND, CBN_SELENDOK, [this] { edit([this] { theme.BackGroundColor = background_.getSelectedColor(); }); });
  // Pointers into theme stay good for the dialog's life: picking another theme assigns to the same
  // member object and doesn't replace it.
  int* types[4] = {&theme.ContentType, &theme.PublicType, &theme.ProtectedType, &theme.PrivateType};
  COLORREF* markColors[4] = {&theme.ContentColor, &theme.PublicColor, &theme.ProtectedColor, &theme.PrivateColor};
  const int typeIds[4] = {IDC_CONTENT_TYPE, IDC_PUBLIC_TYPE, IDC_PROTECTED_TYPE, IDC_PRIVATE_TYPE};
  const int colorIds[4] = {IDC_CONTENT_COLOR, IDC_PUBLIC_COLOR, IDC_PROTECTED_COLOR, IDC_PRIVATE_COLOR};
  for (int m = 0; m < 4; ++m) {
    // Copied out of the arrays because the handlers outlive this constructor and its local arrays;
    // the lambdas then hold the pointers by value.
    int* type = types[m];
    COLORREF* color = markColors[m];
    onCommand(typeIds[m], CBN_SELENDOK, [this, m, type] { edit([this, m, type] { *type = markTypes_[m].GetCurSel(); }); });
    onCommand(colorIds[m], CBN_SELENDOK,
              [this, m, color] { edit([this, m, color] { *color = markColors_[m].getSelectedColor(); }); });
  }
  // Here and in the other plain lists the row number itself is stored, so the order in which
  // fillLists adds the texts decides what a saved value means.
  onCommand(IDC_SHADING, CBN_SELENDOK, [this] { edit([this] { theme.HighColorShading = shading_.GetCurSel(); }); });
  onCommand(IDC_UNIT_SPACE, CBN_SELENDOK, [this] { edit([this] { theme.UnitSpace = unitSpace_.GetCurSel(); }); });
  onCommand(IDC_GROUPING, CBN_SELENDOK, [this] { edit([this] { theme.Grouping = grouping_.GetCurSel(); }); });
  onCommand(IDC_THEME, CBN_SELENDOK, [this] { OnSelendokTheme(); });
  onCommand(IDC_SAVE_AS, BN_CLICKED, [this] { OnSaveAs(); });
  onCommand(IDC_REMOVE, BN_CLICKED, [this] { OnRemove(); });
  onCommand(IDOK, BN_CLICKED, [this] { OnOK(); });
  // A parent gets WM_DESTROY before its children are destroyed, so from here on edit and
  // repaintPreview find null and leave the view alone.
  onMessage(WM_DESTROY, [this](WPARAM, LPARAM) {
    // The preview goes with the dialog's children.
    preview_ = nullptr;
    return Default();
  });
}

CDialogMacroSetting::~CDialogMacroSetting() = default;

// ---- Theme files ----

bool CDialogMacroSetting::loadThemeXml(const std::string& path) { return ::loadThemeXml(path, theme, fonts); }

bool CDialogMacroSetting::readThemeItem(const CXmlElement& root, const std::string& itemName, SColorSet& colors,
                                        CFontSpec& font) {
  // The leading :: picks the free function. Without it the call would resolve to this method, with
  // the same arguments, and recurse without end; writeThemeItem needs it for the same reason.
  return ::readThemeItem(root, itemName, colors, font);
}

bool CDialogMacroSetting::saveThemeXml(const std::string& path) { return ::saveThemeXml(path, theme, fonts); }

CXmlElement CDialogMacroSetting::writeThemeItem(const std::string& itemName, const SColorSet& colors,
                                                const CFontSpec& font) {
  return ::writeThemeItem(itemName, colors, font);
}

// A file that can't be read gets its own message here, while other failures only return false. The
// caller still sees false in both cases and reports the failed load itself.
bool CDialogMacroSetting::loadThemeText(const std::string& path) {
  bool readFailed = false;
  if (::loadThemeText(path, theme, fonts, &readFailed)) return true;
  if (readFailed) showMessage(messages_.readFailed);
  return false;
}

// ---- The window ----

void CDialogMacroSetting::DoDataExchange(CDataExchange* exchange) {
  // Ties the member objects to the windows made from the template, and has to happen before
  // updateControls or fillThemeList use them. Attaching a colour box also runs its
  // PreSubclassWindow, which adds the colour names; that is why fillLists has no colours to add.
  for (int r = 0; r < kRowCount; ++r) {
    const SRow& row = kRows[r];
    fontControls_[r].exchange(exchange, {row.fontName, row.bold, row.fontSize});
    DDX_Control(exchange, row.fontColor, fontColors_[r]);
    DDX_Control(exchange, row.borderColor, borderColors_[r]);
    DDX_Control(exchange, row.backgroundColor, backgroundColors_[r]);
  }
  DDX_Control(exchange, IDC_BACKGROUND, background_);
  const int typeIds[4] = {IDC_CONTENT_TYPE, IDC_PUBLIC_TYPE, IDC_PROTECTED_TYPE, IDC_PRIVATE_TYPE};
  const int colorIds[4] = {IDC_CONTENT_COLOR, IDC_PUBLIC_COLOR, IDC_PROTECTED_COLOR, IDC_PRIVATE_COLOR};
  for (int m = 0; m < 4; ++m) {
    DDX_Control(exchange, typeIds[m], markTypes_[m]);
    DDX_Control(exchange, colorIds[m], markColors_[m]);
  }
  DDX_Control(exchange, IDC_UNIT_SPACE, unitSpace_);
  DDX_Control(exchange, IDC_THEME, themes_);
  DDX_Control(exchange, IDC_SHADING, shading_);
  DDX_Control(exchange, IDC_GROUPING, grouping_);
}

// The fixed items of the list combos (what the dialog's initialisation data
// holds).
void CDialogMacroSetting::fillLists() {
  auto fill = [this](int id, const char* const* texts, int count) {
    for (int i = 0; i < count; ++i) SendDlgItemMessage(m_hWnd, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i]));
  };
  for (const SRow& row : kRows) CFontControls::addSizes(m_hWnd, row.fontSize);
  // Adds 33 rows, 0 to 32, so the row number equals the space it stands for and UnitSpace can be
  // stored straight from GetCurSel.
  for (int space = 0; space <= 32; ++space)
    SendDlgItemMessage(m_hWnd, IDC_UNIT_SPACE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(space).c_str()));
  fill(IDC_SHADING, kShadingModeNames, 5);
  fill(IDC_GROUPING, kGroupings, 3);
  fill(IDC_CONTENT_TYPE, kMarkTypes, 5);
  // These lists stop after "Background"; only the content list has the fifth choice, "Symbol".
  for (int id : {IDC_PUBLIC_TYPE, IDC_PROTECTED_TYPE, IDC_PRIVATE_TYPE}) fill(id, kMarkTypes, 4);
}

std::unique_ptr<CDialogGetString> CDialogMacroSetting::makeNameDialog() {
  return std::make_unique<CDialogGetString>(this);
}

std::unique_ptr<CDialogProgress> CDialogMacroSetting::makeProgressDialog() {
  return std::make_unique<CDialogProgress>(this);
}

int CDialogMacroSetting::showMessage(const std::string& text, UINT type) {
  return MessageBox(text.c_str(), nullptr, type);
}

// Only describes the steps; openSettingsPage runs them, so their order is settled there and not by
// the order of the assignments here. The callbacks work on this dialog's members.
BOOL CDialogMacroSetting::OnInitDialog() {
  std::unique_ptr<CDialogProgress> progress = makeProgressDialog();
  SSettingsPageSteps steps;
  steps.fillLists = [this] { fillLists(); };
  steps.updateControls = [this] { updateControls(); };
  steps.fillThemeList = [this] { fillThemeList(); };
  steps.makePreview = [this] {
    // Without options there is no preview and the step answers false. The other methods test
    // preview_ for null, so the dialog's controls work without it.
    if (options_ == nullptr) return false;
    auto* document = new CMacroPreviewDocument;
    document->OnNewDocument();
    preview_ = new CMacroPreviewView(*options_);
    // When the window can't be created, the view and the document are freed here and the pointer
    // is cleared, so the dialog carries on as if no preview had been asked for.
    if (!preview_->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, RECT{20, 25, 225, 400}, this, IDC_PREVIEW, document)) {
      delete preview_;
      delete document;
      preview_ = nullptr;
    }
    return preview_ != nullptr;
  };
  // Uses preview_ without a test, so it may run only after makePreview has returned true.
  steps.startPreview = [this] {
    preview_->OnInitialUpdate();
    preview_->analyseSample();
    // The view gets pointers to the dialog's own fonts and theme, not copies. That is how an edit
    // shows at the next repaint, and why both have to outlive the view's use of them.
    preview_->fonts = &fonts;
    preview_->theme = &theme;
    // The same bounds as the RECT given to Create, 225 - 20 = 205 wide and 400 - 25 = 375 high, so
    // the two have to be changed together. They are pixels, unlike the template's dialog units.
    preview_->MoveWindow(20, 25, 205, 375);
  };
  openSettingsPage(*this, *progress, options_, fontControls_, steps);
  return TRUE;
}

void CDialogMacroSetting::OnClose() {
  // The preview goes first, and its pointer with it, so nothing run by the base class's close can
  // reach a destroyed view through preview_.
  if (preview_ != nullptr) {
    preview_->DestroyWindow();
    preview_ = nullptr;
  }
  CDialog::OnClose();
}

CFontSpec& CDialogMacroSetting::rowFont(int row) {
  // Returns the live font, not a copy, so what a handler writes is what the preview draws with and
  // what gets saved. A negative kind marks the "Unknown" row.
  return kRows[row].kind < 0 ? fonts.defaultFont : fonts.fontFor(kRows[row].kind);
}

SColorSet& CDialogMacroSetting::rowColors(int row) {
  return kRows[row].kind < 0 ? theme.DefaultColor : theme.getColor(kRows[row].kind);
}

// The one path for a user's change: busy is set while the values are being altered, then
// repaintPreview clears it and redraws. A handler that skipped this would leave the preview
// showing the old look.
void CDialogMacroSetting::edit(const std::function<void()>& change) {
  if (preview_ != nullptr) preview_->busy = true;
  change();
  repaintPreview();
}

void CDialogMacroSetting::repaintPreview() {
  if (preview_ == nullptr) return;
  // Both flags have to be set before the redraw, because RDW_UPDATENOW makes the view paint before
  // RedrawWindow returns.
  preview_->busy = false;
  preview_->rearrange = true;
  preview_->RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
}

// Copies theme and fonts into the controls and never the other way. Selecting rows from code sends
// no CBN_SELENDOK, so these calls don't come back as edits. It doesn't touch the preview; a caller
// that changed the values repaints it.
void CDialogMacroSetting::updateControls() {
  for (int r = 0; r < kRowCount; ++r) {
    SColorSet& colors = rowColors(r);
    fontControls_[r].show(rowFont(r));
    fontColors_[r].selectColor(colors.Text);
    borderColors_[r].selectColor(colors.Border);
    backgroundColors_[r].selectColor(colors.Background);
  }
  background_.selectColor(theme.BackGroundColor);
  const int types[4] = {theme.ContentType, theme.PublicType, theme.ProtectedType, theme.PrivateType};
  const COLORREF colors[4] = {theme.ContentColor, theme.PublicColor, theme.ProtectedColor, theme.PrivateColor};
  for (int m = 0; m < 4; ++m) {
    // A value past the end of a list clears the selection: a stored 4 is the fifth row for
    // content, but the other three lists end at 3 and would show nothing.
    markTypes_[m].SetCurSel(types[m]);
    markColors_[m].selectColor(colors[m]);
  }
  shading_.SetCurSel(theme.HighColorShading);
  unitSpace_.SetCurSel(theme.UnitSpace);
  grouping_.SetCurSel(theme.Grouping);
}

// Without options there is no install folder and the result is empty; fillThemeList then lists no
// files.
std::string CDialogMacroSetting::colorFolder() const {
  return options_ != nullptr ? options_->installFolder() + "\\Color" : std::string();
}

std::string CDialogMacroSetting::themePath(int entry) const {
  // A row named "Dark" of the XML kind gives the folder, a backslash and "Dark.mcx". Row 0,
  // "Current", has no file, so callers deal with it before coming here.
  return colorFolder() + "\\" + themes_.GetLBText(entry) + (themes_.GetItemData(entry) == kXmlTheme ? ".mcx" : ".cif");
}

void CDialogMacroSetting::fillThemeList() {
  if (options_ != nullptr) {
    // Each theme goes to the top: the list ends up in the reverse of the
    // folder's order. Extensions are compared as written (".MCX" is not one).
    for (const platform::DirectoryEntry& entry : platform::listDirectory(colorFolder())) {
      const std::string& name = entry.name;
      // Keeps substr from starting before the name's first character, and drops a file called just
      // ".cif", whose four characters would leave an empty title.
      if (entry.isFolder || name.size() <= 4) continue;
      std::string extension = name.substr(name.size() - 4);
      if (extension != ".cif" && extension != ".mcx") continue;
      themes_.InsertString(0, name.substr(0, name.size() - 4).c_str());
      // Index 0 is the row just inserted, so the kind has to be set before the next insertion
      // pushes that row down.
      themes_.SetItemData(0, extension == ".mcx" ? kXmlTheme : kTextTheme);
    }
  }
  // Goes in last to end up as row 0. OnSelendokTheme and OnRemove both know "Current" by that
  // position.
  themes_.InsertString(0, "Current");
  themes_.SetCurSel(0);
  // Picking "Current" brings these copies back. They hold the look from the moment the list was
  // filled, so edits made later are not part of it.
  keptFonts = fonts;
  keptTheme = theme;
}

void CDialogMacroSetting::OnSelendokTheme() {
  int selected = themes_.GetCurSel();
  if (selected < 0) return;
  // repaintPreview at the end clears this, so a new early return after this line would leave the
  // preview marked busy.
  if (preview_ != nullptr) preview_->busy = true;
  if (selected == 0) {
    fonts = keptFonts;
    theme = keptTheme;
  } else {
    // Each entry loads its own file: a name listed both as a text and as an
    // XML theme loads the one that was picked.
    std::string path = themePath(selected);
    // The loaders write straight into theme and fonts. The controls are refreshed even after a
    // failure, so they show whatever those two hold by then.
    bool loaded = themes_.GetItemData(selected) == kXmlTheme ? loadThemeXml(path) : loadThemeText(path);
    if (!loaded) showMessage(messages_.loadFailed);
  }
  updateControls();
  repaintPreview();
}

// Saves the look on screen under a new name. Each check returns before anything is written, and
// the list gets its row only once the file is saved, so a failed save leaves no entry behind.
void CDialogMacroSetting::OnSaveAs() {
  std::unique_ptr<CDialogGetString> ask = makeNameDialog();
  if (ask->DoModal() != IDOK) return;
  const std::string name = ask->m_strName;
  // The name becomes a file name in the Color folder.
  if (!platform::isPlainFileName(name)) {
    showMessage(messages_.badName);
    return;
  }
  std::string path = colorFolder() + "\\" + name + ".mcx";
  // Only the .mcx file is looked for, so "Dark" can be saved beside an existing "Dark.cif"; the
  // list then shows the name twice and the item data tells the two apart.
  if (platform::ReadFile(path).isOpen()) {
    showMessage(messages_.nameExists);
    return;
  }
  if (!saveThemeXml(path)) {
    // This message is optional: when it isn't set, a failed save ends without one.
    if (messages_.saveFailed) showMessage(*messages_.saveFailed);
    return;
  }
  // Row 1 is just below "Current". The theme isn't loaded again, since theme and fonts already
  // hold what was saved.
  themes_.InsertString(1, name.c_str());
  themes_.SetItemData(1, kXmlTheme);
  themes_.SetCurSel(1);
}

void CDialogMacroSetting::OnRemove() {
  int selected = themes_.GetCurSel();
  // Covers no selection, which is negative, as well as row 0, "Current", which has no file to
  // remove.
  if (selected <= 0) return;
  if (showMessage(messages_.confirmRemove, MB_OKCANCEL) != IDOK) return;
  // The entry's own file goes, and nothing else.
  if (!platform::removeFile(themePath(selected))) {
    showMessage(messages_.cannotRemove);
    return;
  }
  // The row goes only after the file has, so a failed removal leaves the entry in place.
  themes_.DeleteString(static_cast<UINT>(selected));
  // The row above takes over; removing row 1 selects "Current". Selecting it from code loads
  // nothing, so the controls and the preview keep the removed theme's look.
  themes_.SetCurSel(selected - 1);
}
