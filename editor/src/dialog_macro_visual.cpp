/*
 * Turns the macro settings dialog into a page of the style editor. The base class
 * CDialogMacroSetting brings the control ids, the element rows and the reading and writing of a
 * theme; added here are a template, start values, message texts and helper dialogs, and the button
 * that writes the default file. The constructor sets the texts and the start theme, then loads
 * defaultMacro over it. Loading and saving go to the base class first and add the report of a
 * failure.
 */
#include "editor/dialog_macro_visual.h"

#include "editor/editor_dialogs.h"
#include "editor/editor_globals.h"
#include "editor/language.h"
#include "editor/style_files.h"

const platform::DialogTemplate& CDialogMacroVisual::dialogTemplate() {
  static const platform::DialogTemplate made = [] {
    // The settings dialog's controls, ids and labels as a page: no caption,
    // no Cancel, and OK becomes "Save changes" at the top right, beside the
    // method markings; the element rows sit below the global features.
    using D = CDialogMacroSetting;
    const DWORD list = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
    const DWORD colors = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
    platform::DialogTemplate t;
    // The element rows, 18 units apart, set the height of their box and of
    // the page.
    const int featureBottom = 114 + 18 * D::kRowCount + 2;
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = 603;
    t.cy = featureBottom + 6;
    auto add = [&t](int id, const char* kind, const char* text, DWORD style, int x, int y, int cx, int cy) {
      t.items.push_back({id, kind, text, style, x, y, cx, cy});
    };
    auto label = [&add](const char* text, int x, int y, int cx) { add(-1, "STATIC", text, SS_LEFT, x, y, cx, 8); };
    add(-1, "BUTTON", "Preview", BS_GROUPBOX, 7, 4, 150, featureBottom - 4);

    add(-1, "BUTTON", "Global Fearure", BS_GROUPBOX, 164, 4, 332, 84);
    label("Shading ", 170, 20, 40);
    add(D::IDC_SHADING, "COMBOBOX", "", list, 212, 18, 66, 80);
    label("Unit Space", 170, 37, 40);
    add(D::IDC_UNIT_SPACE, "COMBOBOX", "", list, 212, 35, 40, 120);
    label("Grouping", 170, 54, 40);
    add(D::IDC_GROUPING, "COMBOBOX", "", list, 212, 52, 68, 60);
    label("Background", 170, 72, 40);
    add(D::IDC_BACKGROUND, "COMBOBOX", "", colors, 212, 70, 66, 150);
    const char* const markings[4] = {"Function With Content", "public Method(Function)", "protected Method",
                                     "private Method"};
    const int typeIds[4] = {D::IDC_CONTENT_TYPE, D::IDC_PUBLIC_TYPE, D::IDC_PROTECTED_TYPE, D::IDC_PRIVATE_TYPE};
    const int colorIds[4] = {D::IDC_CONTENT_COLOR, D::IDC_PUBLIC_COLOR, D::IDC_PROTECTED_COLOR, D::IDC_PRIVATE_COLOR};
    const int markingY[4] = {18, 35, 52, 70};
    // The four arrays above are read in step, so "protected Method", entry 2, gets its type list,
    // its colour list and y 52.
    for (int m = 0; m < 4; ++m) {
      label(markings[m], 283, markingY[m] + 2, 88);
      add(typeIds[m], "COMBOBOX", "", list, 372, markingY[m], 44, 80);
      label("to", 419, markingY[m] + 2, 9);
      add(colorIds[m], "COMBOBOX", "", colors, 430, markingY[m], 62, 150);
    }

    add(IDOK, "BUTTON", "Save &changes", BS_DEFPUSHBUTTON | WS_TABSTOP, 505, 15, 77, 16);
    add(-1, "BUTTON", "Theme", BS_GROUPBOX, 499, 36, 97, 52);
    add(D::IDC_THEME, "COMBOBOX", "", list, 505, 48, 85, 120);
    add(D::IDC_SAVE_AS, "BUTTON", "&Save As...", BS_PUSHBUTTON | WS_TABSTOP, 505, 67, 40, 14);
    add(D::IDC_REMOVE, "BUTTON", "&Remove", BS_PUSHBUTTON | WS_TABSTOP, 550, 67, 40, 14);

    add(-1, "BUTTON", "Element Feature", BS_GROUPBOX, 164, 92, 432, featureBottom - 92);
    const char* const headers[] = {"Type", "Font Name", "Bold", "Font Size", "Font Color", "Border Color",
                                   "Background Color"};
    // Each column title ends before the next one begins.
    const int headerX[] = {170, 212, 310, 330, 366, 444, 522, 592};
    // The eighth position, 592, is not a title but the right edge for the seventh. A width is the
    // distance to the next position less 2: "Bold" gets 330 - 310 - 2 = 18 and "Background Color"
    // 592 - 522 - 2 = 68.
    for (int i = 0; i < 7; ++i) label(headers[i], headerX[i], 103, headerX[i + 1] - headerX[i] - 2);
    // Rows and ids come from the settings dialog's own table, so the page uses the ids its base
    // class knows. A row added there appears here too, and the page grows by 18 units.
    for (int r = 0; r < D::kRowCount; ++r) {
      const D::SRow& row = D::kRows[r];
      const int y = 114 + 18 * r;
      label(row.label, 170, y + 2, 40);
      add(row.fontName, "COMBOBOX", "", list | CBS_SORT, 212, y, 96, 120);
      add(row.bold, "BUTTON", "B", BS_AUTOCHECKBOX | BS_PUSHLIKE | WS_TABSTOP, 312, y, 14, 12);
      add(row.fontSize, "COMBOBOX", "", list, 330, y, 32, 120);
      add(row.fontColor, "COMBOBOX", "", colors, 366, y, 74, 150);
      add(row.borderColor, "COMBOBOX", "", colors, 444, y, 74, 150);
      add(row.backgroundColor, "COMBOBOX", "", colors, 522, y, 68, 150);
    }
    return t;
  }();
  return made;
}

// Applied by the constructor before the default file is read. The look entry is a pointer to
// member: it says which member of SElementKind to use without naming an element.
const SMacroThemeDefaults kEditorMacroTheme = {
    .unknownColors = {0x8B008B, 0xD7B3B3, 0xF5D1D1}, .background = 0xFFFFFF,
    .marks = {{MARK_SYMBOL, 0x000000}, {MARK_FONT, 0x006400}, {MARK_FONT, 0xCD0000}, {MARK_FONT, 0x0000FF}},
    .shading = 4, .unitSpace = 2, .grouping = GROUPING_BORDER, .look = &SElementKind::editor};

CDialogMacroVisual::CDialogMacroVisual(CWnd* parent)
    : CDialogMacroSetting(dialogTemplate(), parent, &editorOptions()) {
  // The texts come by number from the messages that the application object loads at its
  // construction, so the page must be built after it.
  messages_.loadFailed = getLanguageText(208);
  messages_.readFailed = getLanguageText(210);
  messages_.nameExists = getLanguageText(207);
  // The writer has said why already.
  messages_.saveFailed.reset();
  messages_.confirmRemove = getLanguageText(205);
  messages_.cannotRemove = getLanguageText(206);
  onCommand(IDOK, BN_CLICKED, [this] { OnSaveChanges(); });
  // Defaults come first and the file second, as the other order would overwrite what was loaded.
  // Inside the constructor the call reaches this class's loadThemeXml, so a failed read is already
  // reported here.
  setMacroThemeDefaults(kEditorMacroTheme, theme, fonts);
  loadThemeXml(getExeFolder() + "\\Color\\defaultMacro");
}

bool CDialogMacroVisual::loadThemeXml(const std::string& path) {
  if (CDialogMacroSetting::loadThemeXml(path)) return true;
  showReadFailure();
  return false;
}

bool CDialogMacroVisual::saveThemeXml(const std::string& path) {
  if (CDialogMacroSetting::saveThemeXml(path)) return true;
  showWriteFailure();
  return false;
}

// On failure saveThemeXml has run showWriteFailure before this box gives the result; the box
// appears in both cases.
void CDialogMacroVisual::OnSaveChanges() {
  bool saved = saveThemeXml(getExeFolder() + "\\Color\\defaultMacro");
  MessageBox(saved ? kSavedText : kSavingErrorText, nullptr, MB_OK);
}

// This override and the next supply the dialogs for entering a name and showing progress; the
// caller owns what they return.
std::unique_ptr<CDialogGetString> CDialogMacroVisual::makeNameDialog() { return makeEditorNameDialog(this); }

std::unique_ptr<CDialogProgress> CDialogMacroVisual::makeProgressDialog() {
  return std::make_unique<stylvane::CDialogProgress>(this);
}
