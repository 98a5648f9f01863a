/*
 * Edits an NSD style in a page of fonts, colours, measures and switches. Nine rows share one
 * layout, and the constructor joins the control ids of a row to the style's members by row number;
 * two single colours and the table of measures come on top. The index of a binding is also the
 * index of its control object, so handlers, data exchange and updateControls loop over the tables.
 * Changes reach style through edit() or takeNumber(), and the preview reads that object by
 * pointer.
 */
#include "editor/dialog_nsd_visual.h"

#include "editor/language.h"
#include "editor/nsd_preview_view.h"
#include "editor/style_files.h"
#include "frontend/unit_text.h"
#include "functionviews/flow_style.h"
#include "host/painter.h"

namespace {

// Left, top, right and bottom in pixels: the preview spans 18 to 240 across and 28 to 420 down.
constexpr RECT kPreviewPlace{18, 28, 18 + 222, 28 + 392};

}  // namespace

// The row number ties this table to rowFonts and rowColors in the constructor and to rowY in the
// template, so a row can only be moved in all four together. The ids do not run on evenly in the
// last two rows, so they are looked up, not computed.
const CDialogNSDVisual::SRow CDialogNSDVisual::kRows[9] = {
    {"Title", 1198, 1199, 1200, 1201, 1202, 1203},      {"General", 1204, 1205, 1206, 1207, 1208, 1209},
    {"If", 1210, 1211, 1212, 1213, 1214, 1215},         {"If - Yes", 1216, 1217, 1218, 1219, 1220, 1221},
    {"If - No", 1222, 1223, 1224, 1225, 1226, 1227},    {"Switch", 1228, 1229, 1230, 1231, 1232, 1233},
    {"Case", 1234, 1235, 1236, 1237, 1238, 1239},       {"Loop", 1240, 1241, 1242, 1087, 1169, 1088},
    {"Try-Catch", 1125, 1129, 1130, 1131, 1132, 1133},
};

// A measure's position here is also its index in metrics_. The fields are pointers to members, so
// one pair of handlers serves the whole table.
const CDialogNSDVisual::SMetric CDialogNSDVisual::kMetrics[kMetricCount] = {
    {IDC_START_X, &SNSDStyle::StartX},
    {IDC_START_Y, &SNSDStyle::StartY},
    {IDC_LOOP_WIDTH, &SNSDStyle::LoopWidth},
    {IDC_TRY_CATCH_WIDTH, &SNSDStyle::TryCatchWidth},
    {IDC_TRY_CATCH_HEIGHT, &SNSDStyle::TryCatchHeight},
    {IDC_STATEMENT_DISTANCE, &SNSDStyle::StatementDistance},
    {IDC_TEXT_MARGIN_WIDTH, &SNSDStyle::TextMarginWidth},
    {IDC_TEXT_MARGIN_HEIGHT, &SNSDStyle::TextMarginHeight},
};

const platform::DialogTemplate& CDialogNSDVisual::dialogTemplate() {
  static const platform::DialogTemplate made = [] {
    platform::DialogTemplate t;
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = 598;
    t.cy = 273;
    const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    const DWORD colors = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
    // CBS_DROPDOWN has an edit field, unlike the CBS_DROPDOWNLIST of the other lists, so a measure
    // beyond the listed 1 to 50 can be typed.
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

    label("Shading ", 174, 20, 40);
    add(IDC_SHADING, "COMBOBOX", "", list, 216, 18, 63, 80);
    label("Background", 174, 38, 40);
    add(IDC_BACKGROUND, "COMBOBOX", "", colors, 216, 36, 55, 150);
    label("Start Position", 281, 20, 44);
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
    // The step from 115 to 147 leaves room for the "Exception" colour at 131, which has no font
    // controls and so stands outside the rows.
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

CDialogNSDVisual::CDialogNSDVisual(CWnd* parent)
    : CStylePage(dialogTemplate(), parent, {".ncx", "defaultNSD", 210, IDC_REMOVE}, kPreviewPlace) {
  // The rows' block kinds, in the order of kRows.
  CFontSpec SNSDStyle::*const rowFonts[9] = {&SNSDStyle::TitleFont,  &SNSDStyle::ProcessFont, &SNSDStyle::IfFont,
                                             &SNSDStyle::IfYesFont,  &SNSDStyle::IfNoFont,    &SNSDStyle::SwitchFont,
                                             &SNSDStyle::CaseFont,   &SNSDStyle::LoopFont,    &SNSDStyle::TryCatchFont};
  SColorSet SNSDStyle::*const rowColors[9] = {&SNSDStyle::TitleColor,  &SNSDStyle::ProcessColor, &SNSDStyle::IfColor,
                                              &SNSDStyle::IfYesColor,  &SNSDStyle::IfNoColor,    &SNSDStyle::SwitchColor,
                                              &SNSDStyle::CaseColor,   &SNSDStyle::LoopColor,    &SNSDStyle::TryCatchColor};
  COLORREF SColorSet::*const parts[3] = {&SColorSet::Text, &SColorSet::Border, &SColorSet::Background};
  // Row r gets font index r and colour indices 3r to 3r + 2, in the order text, border,
  // background; the "Loop" background in row 7 is 21 + 2 = 23. The exception and page background
  // colours follow as 27 and 28.
  for (int r = 0; r < 9; ++r) {
    const SRow& row = kRows[r];
    fontBindings_.push_back({{row.name, row.bold, row.size}, rowFonts[r]});
    const int ids[3] = {row.text, row.border, row.background};
    for (int c = 0; c < 3; ++c)
      colorBindings_.push_back({ids[c], [set = rowColors[r], part = parts[c]](SNSDStyle& s) -> COLORREF& {
                                  return (s.*set).*part;
                                }});
  }
  colorBindings_.push_back({IDC_EXCEPTION, [](SNSDStyle& s) -> COLORREF& { return s.ExceptionColor; }});
  colorBindings_.push_back({IDC_BACKGROUND, [](SNSDStyle& s) -> COLORREF& { return s.BackGroundColor; }});

  for (size_t i = 0; i < colorBindings_.size(); ++i)
    onCommand(colorBindings_[i].id, CBN_SELENDOK,
              [this, i] { edit([this, i] { colorBindings_[i].field(style) = colors_[i].getSelectedColor(); }); });
  // The font controls get a function that returns the font, so they work on the style itself, and
  // the edit frame, so their changes repaint the preview as well.
  for (size_t i = 0; i < fontBindings_.size(); ++i)
    fonts_[i].connect(*this, fontBindings_[i].ids, [this, i]() -> CFontSpec& { return style.*fontBindings_[i].font; },
                      editFrame());
  onCommand(IDC_SHADING, CBN_SELENDOK, [this] { edit([this] { style.HighColorShading = shading_.GetCurSel(); }); });
  onCommand(IDC_SHOW_TITLE, BN_CLICKED, [this] { edit([this] { style.ShowTitle = showTitle_.GetCheck() == BST_CHECKED; }); });
  onCommand(IDC_MARK_SIMPLE_IF, BN_CLICKED,
            [this] { edit([this] { style.MarkSimpleIf = markSimpleIf_.GetCheck() == BST_CHECKED; }); });
  for (int m = 0; m < kMetricCount; ++m) {
    // Picking a line and typing arrive as different messages: CBN_EDITCHANGE is not sent for a
    // pick, so both handlers are needed.
    onCommand(kMetrics[m].id, CBN_SELENDOK, [this, m] { setNumberFromList(m); });
    onCommand(kMetrics[m].id, CBN_EDITCHANGE, [this, m] { setNumberFromEdit(m); });
  }

  readEditorNSDStyle(getExeFolder() + "\\Color\\defaultNSD", style);
}

CDialogNSDVisual::~CDialogNSDVisual() = default;

void CDialogNSDVisual::DoDataExchange(CDataExchange* exchange) {
  CStylePage::DoDataExchange(exchange);
  for (size_t i = 0; i < fontBindings_.size(); ++i) fonts_[i].exchange(exchange, fontBindings_[i].ids);
  for (size_t i = 0; i < colorBindings_.size(); ++i) DDX_Control(exchange, colorBindings_[i].id, colors_[i]);
  DDX_Control(exchange, IDC_SHADING, shading_);
  for (int m = 0; m < kMetricCount; ++m) DDX_Control(exchange, kMetrics[m].id, metrics_[m]);
  DDX_Control(exchange, IDC_SHOW_TITLE, showTitle_);
  DDX_Control(exchange, IDC_MARK_SIMPLE_IF, markSimpleIf_);
}

void CDialogNSDVisual::fillLists() {
  for (const char* text : kShadingModeNames) addListItem(IDC_SHADING, text);
  for (const SRow& row : kRows) CFontControls::addSizes(m_hWnd, row.size);
  // Values start at 1, so line i holds i + 1 and an index must not be used as the value.
  for (const SMetric& metric : kMetrics)
    for (int value = 1; value <= 50; ++value) addListItem(metric.id, std::to_string(value));
}

CSamplePreviewView* CDialogNSDVisual::newPreview() { return new CNSDPreviewView; }

// The preview keeps pointing at this one object; loading a theme fills it in place, so the pointer
// stays right.
void CDialogNSDVisual::attachPreview() { preview()->style = &style; }

CNSDPreviewView* CDialogNSDVisual::preview() const { return static_cast<CNSDPreviewView*>(preview_); }

bool CDialogNSDVisual::readStyle(const std::string& path) { return readEditorNSDStyle(path, style); }

bool CDialogNSDVisual::writeStyle(const std::string& path) const { return writeEditorNSDStyle(path, style); }

// Returns a reference into style, which updateControls reads through and the two number handlers
// write through.
int& CDialogNSDVisual::metric(int index) { return style.*kMetrics[index].field; }

// Both flags must be set before RedrawWindow: with RDW_UPDATENOW the paint happens inside the
// call, and a preview still busy would draw nothing.
void CDialogNSDVisual::repaintPreview() {
  if (preview_ == nullptr) return;
  preview_->busy = false;
  preview_->relayout = true;
  preview_->RedrawWindow(nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
}

void CDialogNSDVisual::updateControls() {
  for (size_t i = 0; i < fontBindings_.size(); ++i) fonts_[i].show(style.*fontBindings_[i].font);
  for (size_t i = 0; i < colorBindings_.size(); ++i) colors_[i].selectColor(colorBindings_[i].field(style));
  shading_.SetCurSel(style.HighColorShading);
  // The text is set directly instead of selecting a line, as a stored value such as 120 has no
  // line in a list that ends at 50.
  for (int m = 0; m < kMetricCount; ++m) metrics_[m].SetWindowText(intToString(metric(m)));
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

// Passes the style's own number by reference, so takeNumber stores into it directly; typing 1500
// leaves it unchanged, and the field gets the stored value back.
void CDialogNSDVisual::setNumberFromEdit(int index) { takeNumber(metrics_[index], metric(index)); }
