#include "editor/dialog_nsd_visual.h"

#include "editor/editor_dialogs.h"
#include "editor/editor_globals.h"
#include "editor/language.h"
#include "editor/nsd_preview_view.h"
#include "editor/style_files.h"
#include "editor/theme_names.h"
#include "frontend/unit_text.h"
#include "functionviews/flow_style.h"
#include "host/engine_options.h"
#include "platform/files.h"

namespace {

const char* const kShadings[] = {"None", "Down Darken", "Right Darken", "Down Brighten", "Right Brighten"};
constexpr RECT kPreviewPlace{18, 28, 18 + 222, 28 + 392};

}  // namespace

const CDialogNSDVisual::SRow CDialogNSDVisual::kRows[9] = {
    {"Title", 1198, 1199, 1200, 1201, 1202, 1203},      {"General", 1204, 1205, 1206, 1207, 1208, 1209},
    {"If", 1210, 1211, 1212, 1213, 1214, 1215},         {"If - Yes", 1216, 1217, 1218, 1219, 1220, 1221},
    {"If - No", 1222, 1223, 1224, 1225, 1226, 1227},    {"Switch", 1228, 1229, 1230, 1231, 1232, 1233},
    {"Case", 1234, 1235, 1236, 1237, 1238, 1239},       {"Loop", 1240, 1241, 1242, 1087, 1169, 1088},
    {"Try-Catch", 1125, 1129, 1130, 1131, 1132, 1133},
};

const int CDialogNSDVisual::kMetricIds[8] = {IDC_START_X,          IDC_START_Y,         IDC_LOOP_WIDTH,
                                             IDC_TRY_CATCH_WIDTH,  IDC_TRY_CATCH_HEIGHT, IDC_STATEMENT_DISTANCE,
                                             IDC_TEXT_MARGIN_WIDTH, IDC_TEXT_MARGIN_HEIGHT};

const platform::DialogTemplate& CDialogNSDVisual::dialogTemplate() {
  static const platform::DialogTemplate made = [] {
    platform::DialogTemplate t;
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = 598;
    t.cy = 273;
    const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    const DWORD colors = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
    const DWORD metricBox = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
    auto add = [&t](int id, const char* kind, const char* text, DWORD style, int x, int y, int cx, int cy) {
      t.items.push_back({id, kind, text, style, x, y, cx, cy});
    };
    auto label = [&add](const char* text, int x, int y, int cx, int cy = 8, DWORD align = SS_LEFT) {
      add(-1, "STATIC", text, align, x, y, cx, cy);
    };
    add(-1, "BUTTON", "Preview", BS_GROUPBOX, 7, 7, 158, 257);
    add(-1, "BUTTON", "Fearure", BS_GROUPBOX, 170, 7, 322, 66);
    add(-1, "BUTTON", "Theme", BS_GROUPBOX, 499, 24, 88, 50);
    add(-1, "BUTTON", "Font and Color", BS_GROUPBOX, 170, 77, 420, 187);

    label("Shading ", 176, 20, 38);
    add(IDC_SHADING, "COMBOBOX", "", list, 216, 18, 55, 80);
    label("Background", 176, 38, 38);
    add(IDC_BACKGROUND, "COMBOBOX", "", colors, 216, 36, 55, 150);
    label("Start Position", 280, 20, 44);
    add(IDC_START_X, "COMBOBOX", "", metricBox, 326, 18, 31, 120);
    add(IDC_START_Y, "COMBOBOX", "", metricBox, 362, 18, 31, 120);
    label("Text Margin", 280, 37, 44);
    add(IDC_TEXT_MARGIN_WIDTH, "COMBOBOX", "", metricBox, 326, 35, 31, 120);
    add(IDC_TEXT_MARGIN_HEIGHT, "COMBOBOX", "", metricBox, 362, 35, 31, 120);
    label("Statement Distance", 316, 51, 44, 18);
    add(IDC_STATEMENT_DISTANCE, "COMBOBOX", "", metricBox, 362, 53, 31, 120);
    label("Loop Width", 408, 20, 46);
    add(IDC_LOOP_WIDTH, "COMBOBOX", "", metricBox, 457, 18, 31, 120);
    label("Try-Catch Width", 399, 37, 56);
    add(IDC_TRY_CATCH_WIDTH, "COMBOBOX", "", metricBox, 457, 35, 31, 120);
    label("Try-Catch Height", 398, 55, 58);
    add(IDC_TRY_CATCH_HEIGHT, "COMBOBOX", "", metricBox, 458, 53, 31, 120);
    add(IDC_SHOW_TITLE, "BUTTON", "Show Title", BS_AUTOCHECKBOX | WS_TABSTOP, 176, 54, 50, 10);
    add(IDC_MARK_SIMPLE_IF, "BUTTON", "Mark Simple if Style", BS_AUTOCHECKBOX | WS_TABSTOP, 231, 54, 80, 10);

    add(IDOK, "BUTTON", "Save &changes", BS_DEFPUSHBUTTON | WS_TABSTOP, 505, 7, 77, 16);
    add(IDC_THEME, "COMBOBOX", "", list, 505, 35, 77, 120);
    add(IDC_SAVE_AS, "BUTTON", "&Save As...", BS_PUSHBUTTON | WS_TABSTOP, 505, 54, 40, 14);
    add(IDC_REMOVE, "BUTTON", "&Remove", BS_PUSHBUTTON | WS_TABSTOP, 550, 54, 31, 14);

    label("Type", 179, 85, 28);
    label("Font Name", 252, 85, 40);
    label("Bold", 333, 85, 18);
    label("Font Size", 353, 85, 32);
    label("Font Color", 402, 85, 40);
    label("Border Color", 465, 86, 46);
    label("Background Color", 523, 85, 64);
    const int rowY[] = {98, 115, 147, 164, 180, 197, 214, 230, 247};
    for (int r = 0; r < 9; ++r) {
      const SRow& row = kRows[r];
      const bool tryCatch = r == 8;
      const int y = rowY[r];
      label(row.label, 174, y + 2, 34, 8, SS_CENTER);
      add(row.name, "COMBOBOX", "", list | CBS_SORT, 211, y, 115, 120);
      add(row.bold, "BUTTON", "B", BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP, tryCatch ? 329 : 330, y, 20, 12);
      add(row.size, "COMBOBOX", "", list, tryCatch ? 355 : 356, y, 25, 120);
      add(row.text, "COMBOBOX", "", colors, 387, y, 64, 150);
      add(row.border, "COMBOBOX", "", colors, tryCatch ? 453 : 454, y, 64, 150);
      add(row.background, "COMBOBOX", "", colors, 521, y, 64, 150);
    }
    label("Exception", 174, 133, 34, 8, SS_CENTER);
    add(IDC_EXCEPTION, "COMBOBOX", "", colors, 521, 131, 64, 150);
    return t;
  }();
  return made;
}

CDialogNSDVisual::CDialogNSDVisual(CWnd* parent) : CDialog(dialogTemplate(), parent) {
  for (int r = 0; r < 9; ++r) {
    const SRow& row = kRows[r];
    onCommand(row.name, CBN_SELENDOK, [this, r] {
      edit([this, r] {
        int selected = fontNames_[r].GetCurSel();
        if (selected < 0) return;
        CFontSpec& font = rowFont(r);
        font.create(fontNames_[r].GetLBText(selected), font.pointSize(), font.bold());
      });
    });
    onCommand(row.bold, BN_CLICKED, [this, r] {
      edit([this, r] {
        CFontSpec& font = rowFont(r);
        font.create(font.faceName(), font.pointSize(), bold_[r].GetCheck() == BST_CHECKED);
      });
    });
    onCommand(row.size, CBN_SELENDOK, [this, r] {
      edit([this, r] {
        int selected = fontSizes_[r].GetCurSel();
        if (selected < 0) return;
        CFontSpec& font = rowFont(r);
        font.create(font.faceName(), selected + 6, font.bold());
      });
    });
    onCommand(row.text, CBN_SELENDOK, [this, r] { edit([this, r] { rowColors(r).Text = colors_[3 * r].getSelectedColor(); }); });
    onCommand(row.border, CBN_SELENDOK,
              [this, r] { edit([this, r] { rowColors(r).Border = colors_[3 * r + 1].getSelectedColor(); }); });
    onCommand(row.background, CBN_SELENDOK,
              [this, r] { edit([this, r] { rowColors(r).Background = colors_[3 * r + 2].getSelectedColor(); }); });
  }
  onCommand(IDC_EXCEPTION, CBN_SELENDOK, [this] { edit([this] { style.ExceptionColor = colors_[27].getSelectedColor(); }); });
  onCommand(IDC_BACKGROUND, CBN_SELENDOK, [this] { edit([this] { style.BackGroundColor = colors_[28].getSelectedColor(); }); });
  onCommand(IDC_SHADING, CBN_SELENDOK, [this] { edit([this] { style.HighColorShading = shading_.GetCurSel(); }); });
  onCommand(IDC_SHOW_TITLE, BN_CLICKED, [this] { edit([this] { style.ShowTitle = showTitle_.GetCheck() == BST_CHECKED; }); });
  onCommand(IDC_MARK_SIMPLE_IF, BN_CLICKED,
            [this] { edit([this] { style.MarkSimpleIf = markSimpleIf_.GetCheck() == BST_CHECKED; }); });
  for (int m = 0; m < 8; ++m) {
    onCommand(kMetricIds[m], CBN_SELENDOK, [this, m] { setNumberFromList(m); });
    onCommand(kMetricIds[m], CBN_EDITCHANGE, [this, m] { setNumberFromEdit(m); });
  }
  onCommand(IDC_THEME, CBN_SELENDOK, [this] { OnSelendokTheme(); });
  onCommand(IDC_SAVE_AS, BN_CLICKED, [this] { OnSaveAs(); });
  onCommand(IDC_REMOVE, BN_CLICKED, [this] { OnRemove(); });
  onCommand(IDOK, BN_CLICKED, [this] { OnSaveChanges(); });
  onMessage(WM_DESTROY, [this](WPARAM, LPARAM) {
    preview_ = nullptr;
    return Default();
  });

  readEditorNSDStyle(getExeFolder() + "\\Color\\defaultNSD", style);
}

CDialogNSDVisual::~CDialogNSDVisual() = default;

void CDialogNSDVisual::DoDataExchange(CDataExchange* exchange) {
  for (int r = 0; r < 9; ++r) {
    const SRow& row = kRows[r];
    DDX_Control(exchange, row.name, fontNames_[r]);
    DDX_Control(exchange, row.bold, bold_[r]);
    DDX_Control(exchange, row.size, fontSizes_[r]);
    DDX_Control(exchange, row.text, colors_[3 * r]);
    DDX_Control(exchange, row.border, colors_[3 * r + 1]);
    DDX_Control(exchange, row.background, colors_[3 * r + 2]);
  }
  DDX_Control(exchange, IDC_EXCEPTION, colors_[27]);
  DDX_Control(exchange, IDC_BACKGROUND, colors_[28]);
  DDX_Control(exchange, IDC_SHADING, shading_);
  for (int m = 0; m < 8; ++m) DDX_Control(exchange, kMetricIds[m], metrics_[m]);
  DDX_Control(exchange, IDC_SHOW_TITLE, showTitle_);
  DDX_Control(exchange, IDC_THEME, themes_);
  DDX_Control(exchange, IDC_MARK_SIMPLE_IF, markSimpleIf_);
}

void CDialogNSDVisual::fillLists() {
  auto add = [this](int id, const std::string& text) {
    SendDlgItemMessage(m_hWnd, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  };
  for (const char* text : kShadings) add(IDC_SHADING, text);
  for (const SRow& row : kRows)
    for (int size = 6; size <= 32; ++size) add(row.size, std::to_string(size));
  for (int id : kMetricIds)
    for (int value = 1; value <= 50; ++value) add(id, std::to_string(value));
}

BOOL CDialogNSDVisual::OnInitDialog() {
  stylvane::CDialogProgress progress(this);
  progress.Create(this);
  progress.m_progress.SetRange(0, 100);
  progress.ShowWindow(SW_SHOW);
  progress.m_progress.SetPos(10);

  fillLists();
  CDialog::OnInitDialog();
  progress.m_progress.SetPos(20);
  HDC dc = GetDC();
  editorOptions().collectFontNames(dc);
  ReleaseDC(dc);
  progress.m_progress.SetPos(30);
  for (CComboBox& names : fontNames_)
    for (const std::string& face : editorOptions().fontNames) names.AddString(face.c_str());
  progress.m_progress.SetPos(40);
  updateControls();
  progress.m_progress.SetPos(50);
  fillThemeList();
  progress.m_progress.SetPos(60);

  auto* view = new CNSDPreviewView;
  RECT place = kPreviewPlace;
  if (view->Create(WS_CHILD | WS_BORDER, place, this, CNSDPreviewView::kViewId, nullptr)) {
    preview_ = view;
  } else {
    delete view;
  }
  progress.m_progress.SetPos(80);
  if (preview_ != nullptr) {
    preview_->OnInitialUpdate();
    preview_->analyseSample();
    // The style is in place before the view is first shown and painted.
    preview_->style = &style;
    preview_->MoveWindow(kPreviewPlace);
    preview_->ShowWindow(SW_SHOW);
  }
  progress.m_progress.SetPos(100);
  ready_ = true;
  progress.DestroyWindow();
  return TRUE;
}

void CDialogNSDVisual::OnClose() {
  if (preview_ != nullptr) {
    preview_->DestroyWindow();
    preview_ = nullptr;
  }
  CDialog::OnClose();
}

CFontSpec& CDialogNSDVisual::rowFont(int row) {
  CFontSpec* fonts[9] = {&style.TitleFont, &style.ProcessFont, &style.IfFont,   &style.IfYesFont,  &style.IfNoFont,
                         &style.SwitchFont, &style.CaseFont,   &style.LoopFont, &style.TryCatchFont};
  return *fonts[row];
}

SColorSet& CDialogNSDVisual::rowColors(int row) {
  SColorSet* sets[9] = {&style.TitleColor,  &style.ProcessColor, &style.IfColor,   &style.IfYesColor,   &style.IfNoColor,
                        &style.SwitchColor, &style.CaseColor,    &style.LoopColor, &style.TryCatchColor};
  return *sets[row];
}

int& CDialogNSDVisual::metric(int index) {
  int* metrics[8] = {&style.StartX,        &style.StartY,           &style.LoopWidth,       &style.TryCatchWidth,
                     &style.TryCatchHeight, &style.StatementDistance, &style.TextMarginWidth, &style.TextMarginHeight};
  return *metrics[index];
}

void CDialogNSDVisual::edit(const std::function<void()>& change) {
  if (preview_ != nullptr) preview_->busy = true;
  change();
  repaintPreview();
}

void CDialogNSDVisual::repaintPreview() {
  if (preview_ == nullptr) return;
  preview_->busy = false;
  preview_->relayout = true;
  preview_->RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
}

void CDialogNSDVisual::updateControls() {
  for (int r = 0; r < 9; ++r) {
    const CFontSpec& font = rowFont(r);
    fontNames_[r].SetCurSel(fontNames_[r].FindString(-1, font.faceName().c_str()));
    bold_[r].SetCheck(font.bold() ? BST_CHECKED : BST_UNCHECKED);
    fontSizes_[r].SetCurSel(font.pointSize() - 6);
    const SColorSet& colors = rowColors(r);
    colors_[3 * r].selectColor(colors.Text);
    colors_[3 * r + 1].selectColor(colors.Border);
    colors_[3 * r + 2].selectColor(colors.Background);
  }
  colors_[27].selectColor(style.ExceptionColor);
  colors_[28].selectColor(style.BackGroundColor);
  shading_.SetCurSel(style.HighColorShading);
  for (int m = 0; m < 8; ++m) metrics_[m].SetWindowText(intToString(metric(m)));
  showTitle_.SetCheck(style.ShowTitle ? BST_CHECKED : BST_UNCHECKED);
  markSimpleIf_.SetCheck(style.MarkSimpleIf ? BST_CHECKED : BST_UNCHECKED);
}

void CDialogNSDVisual::setNumberFromList(int index) {
  if (!ready_) return;
  int selected = metrics_[index].GetCurSel();
  if (selected < 0) return;
  int value = styleDecimal(metrics_[index].GetLBText(selected));
  edit([&] { metric(index) = value; });
}

void CDialogNSDVisual::setNumberFromEdit(int index) {
  if (!ready_) return;
  int value = styleDecimal(metrics_[index].GetWindowText());
  if (value < 1 || value > 1000) {
    MessageBox(getLanguageText(302), nullptr, MB_OK);
    // Setting a combo box's text reports nothing, so the value put back is
    // not checked again.
    metrics_[index].SetWindowText(intToString(metric(index)));
    return;
  }
  edit([&] { metric(index) = value; });
}

std::string CDialogNSDVisual::colorFolder() const { return getExeFolder() + "\\Color"; }

void CDialogNSDVisual::fillThemeList() {
  for (const std::string& name : listThemeNames(colorFolder(), ".ncx")) themes_.InsertString(0, name.c_str());
  themes_.InsertString(0, "Current");
  themes_.SetCurSel(0);
  keptStyle = style;
}

void CDialogNSDVisual::OnSelendokTheme() {
  int selected = themes_.GetCurSel();
  if (selected < 0) return;
  if (preview_ != nullptr) preview_->busy = true;
  if (selected == 0) {
    style = keptStyle;
  } else if (!readEditorNSDStyle(colorFolder() + "\\" + themes_.GetLBText(selected) + ".ncx", style)) {
    MessageBox(getLanguageText(210), nullptr, MB_OK);
  }
  updateControls();
  repaintPreview();
}

void CDialogNSDVisual::OnRemove() {
  int selected = themes_.GetCurSel();
  if (selected <= 0) return;
  if (MessageBox(getLanguageText(205), nullptr, MB_OKCANCEL) != IDOK) return;
  if (!platform::removeFile(colorFolder() + "\\" + themes_.GetLBText(selected) + ".ncx")) {
    MessageBox(getLanguageText(206), nullptr, MB_OK);
    return;
  }
  themes_.DeleteString(static_cast<UINT>(selected));
  themes_.SetCurSel(selected - 1);
}

void CDialogNSDVisual::OnSaveAs() {
  std::unique_ptr<CDialogGetString> ask = makeEditorNameDialog(this);
  if (ask->DoModal() != IDOK) return;
  const std::string name = ask->m_strName;
  if (!usableThemeName(name)) {
    MessageBox(kBadThemeNameText, nullptr, MB_OK);
    return;
  }
  std::string path = colorFolder() + "\\" + name + ".ncx";
  if (platform::ReadFile(path).isOpen()) {
    MessageBox(getLanguageText(207), nullptr, MB_OK);
    return;
  }
  // A theme whose file could not be written is not listed.
  if (!writeEditorNSDStyle(path, style)) return;
  themes_.InsertString(1, name.c_str());
  themes_.SetCurSel(1);
}

bool CDialogNSDVisual::saveDefault() { return writeEditorNSDStyle(colorFolder() + "\\defaultNSD", style); }

void CDialogNSDVisual::OnSaveChanges() {
  bool saved = saveDefault();
  MessageBox(saved ? kSavedText : kSavingErrorText, nullptr, MB_OK);
}
