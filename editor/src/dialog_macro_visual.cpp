#include "editor/dialog_macro_visual.h"

#include "editor/editor_dialogs.h"
#include "editor/editor_globals.h"
#include "editor/language.h"
#include "editor/style_files.h"

const platform::DialogTemplate& CDialogMacroVisual::dialogTemplate() {
  static const platform::DialogTemplate made = [] {
    // The settings dialog's controls, ids and places, as a page: no
    // caption, no Cancel, and OK becomes "Save changes".
    platform::DialogTemplate t = CDialogMacroSetting::dialogTemplate();
    t.caption.clear();
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = 603;
    t.cy = 266;
    std::vector<platform::DialogItem> items;
    for (platform::DialogItem item : t.items) {
      if (item.id == IDCANCEL) continue;
      if (item.id == IDOK) {
        item.text = "Save &changes";
        item.style = BS_DEFPUSHBUTTON | WS_TABSTOP;
        item.x = 537;
        item.y = 8;
        item.cx = 57;
        item.cy = 16;
      }
      items.push_back(item);
    }
    t.items = items;
    return t;
  }();
  return made;
}

void setEditorDefaultTheme(CMacroTheme& theme, CFontSet& fonts) {
  theme.DefaultColor = {0x8B008B, 0xD7B3B3, 0xF5D1D1};
  theme.BackGroundColor = 0xFFFFFF;
  theme.ContentType = MARK_SYMBOL;
  theme.ContentColor = 0x000000;
  theme.PublicType = MARK_FONT;
  theme.PublicColor = 0x006400;
  theme.PrivateType = MARK_FONT;
  theme.PrivateColor = 0x0000FF;
  theme.ProtectedType = MARK_FONT;
  theme.ProtectedColor = 0xCD0000;
  theme.HighColorShading = 4;
  theme.UnitSpace = 2;
  theme.Grouping = GROUPING_BORDER;
  struct SKind {
    int kind;
    SColorSet colors;
    const char* face;
    int size;
    bool bold;
  };
  const SKind kinds[] = {
      {8, {0x000000, 0xDAF5F6, 0xB6FFE1}, "Arial", 10, true},
      {4, {0xCD0000, 0xE1C398, 0xFCE1B6}, "Arial", 10, true},
      {5, {0x000080, 0xC398DE, 0xE1B6FC}, "Arial", 10, true},
      {6, {0x000000, 0x969696, 0xFFE4FF}, "Arial", 10, true},
      {12, {0x000000, 0xC0C0C0, 0xC8FAFF}, "Verdana", 8, false},
      {18, {0x000000, 0xC0C0C0, 0xDDFFDD}, "Verdana", 8, false},
      {7, {0x000000, 0xFFFFF0, 0xFFFFE0}, "Verdana", 8, false},
  };
  theme.KindColors.clear();
  for (const SKind& kind : kinds) {
    theme.setColor(kind.kind, kind.colors);
    CFontSpec font;
    font.create(kind.face, kind.size, kind.bold);
    fonts.setFont(kind.kind, font);
  }
  fonts.defaultFont.create("Arial", 10, false);
  // The section headers' font, as the engine has it.
  fonts.secondFont.create("Arial", 11, true);
}

CDialogMacroVisual::CDialogMacroVisual(CWnd* parent)
    : CDialogMacroSetting(dialogTemplate(), parent, &editorOptions()) {
  messages_.loadFailed = getLanguageText(208);
  messages_.nameExists = getLanguageText(207);
  // The writer has said why already.
  messages_.saveFailed.reset();
  messages_.confirmRemove = getLanguageText(205);
  messages_.cannotRemove = getLanguageText(206);
  onCommand(IDOK, BN_CLICKED, [this] { OnSaveChanges(); });
  setEditorDefaultTheme(theme, fonts);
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

void CDialogMacroVisual::OnSaveChanges() {
  bool saved = saveThemeXml(getExeFolder() + "\\Color\\defaultMacro");
  MessageBox(saved ? kSavedText : kSavingErrorText, nullptr, MB_OK);
}

std::unique_ptr<CDialogGetString> CDialogMacroVisual::makeNameDialog() { return makeEditorNameDialog(this); }

std::unique_ptr<CDialogProgress> CDialogMacroVisual::makeProgressDialog() {
  return std::make_unique<stylvane::CDialogProgress>(this);
}
