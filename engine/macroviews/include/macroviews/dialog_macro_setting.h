// The "Macro View Visual Setting" dialog: edits a working copy of a Macro
// View theme and its fonts row by row for the element kinds, with the global
// settings and the method markings, shows the result live in a preview of a
// sample source, and picks, saves and removes named themes of the install
// folder's Color folder.
//
// The owner assigns its theme and fonts to the working copy before showing
// the dialog and takes them back after IDOK; "Current" in the theme list
// puts back the copy kept when the dialog opened. Constructed without a
// window, the object serves only its theme file operations (the engine reads
// "defaultMacro" through it at start).
//
// Showing it needs the options (install folder, font names, include folders,
// predefined words and the arrangement options of the preview).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/font_set.h"
#include "macroviews/color_combo.h"
#include "macroviews/font_controls.h"
#include "macroviews/macro_theme.h"
#include "platform/afx/controls.h"
#include "platform/afx/dialog.h"

class CDialogGetString;
class CDialogProgress;
class CEngineOptions;
class CMacroPreviewView;
class CXmlElement;

class CDialogMacroSetting : public CDialog {
 public:
  enum {
    IDD = 154,
    IDC_SHADING = 1137, IDC_UNIT_SPACE = 1127, IDC_GROUPING = 1154, IDC_BACKGROUND = 1094,
    IDC_CONTENT_TYPE = 1117, IDC_CONTENT_COLOR = 1118, IDC_PUBLIC_TYPE = 1119, IDC_PUBLIC_COLOR = 1120,
    IDC_PROTECTED_TYPE = 1121, IDC_PROTECTED_COLOR = 1122, IDC_PRIVATE_TYPE = 1123, IDC_PRIVATE_COLOR = 1124,
    IDC_THEME = 1126, IDC_SAVE_AS = 1128, IDC_REMOVE = 1025, IDC_PREVIEW = 0xE900
  };
  // One row of the element features: the kind it edits (-1: the default
  // font and colours, "Unknown") and its six controls. The rows are the
  // theme's entries in their order, then "Unknown".
  struct SRow {
    const char* label;
    int kind;
    int fontName, bold, fontSize, fontColor, borderColor, backgroundColor;
  };
  static constexpr int kRowCount = static_cast<int>(kThemeEntryCount) + 1;
  static const std::array<SRow, kRowCount> kRows;

  explicit CDialogMacroSetting(CWnd* parent = nullptr, CEngineOptions* options = nullptr);
  ~CDialogMacroSetting() override;

  static const platform::DialogTemplate& dialogTemplate();

  // The theme files, on the working theme and fonts (macro_theme_file.h).
  // A program that shows the dialog as a page of its own may report what
  // fails; the dialog itself reports only a text theme that opened but could
  // not be read.
  virtual bool loadThemeXml(const std::string& path);
  bool readThemeItem(const CXmlElement& root, const std::string& itemName, SColorSet& colors, CFontSpec& font);
  // False when the file could not be written.
  virtual bool saveThemeXml(const std::string& path);
  CXmlElement writeThemeItem(const std::string& itemName, const SColorSet& colors, const CFontSpec& font);
  virtual bool loadThemeText(const std::string& path);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  void OnClose() override;
  // Sets every control from the working copy (silently).
  void updateControls();
  // Lists the themes of the Color folder under "Current" and keeps the
  // working copy.
  void fillThemeList();
  void OnSelendokTheme();
  void OnSaveAs();
  void OnRemove();

  CMacroPreviewView* preview() const { return preview_; }

  // The working copy, and the copy "Current" restores.
  CFontSet fonts;
  CMacroTheme theme;
  CFontSet keptFonts;
  CMacroTheme keptTheme;

 protected:
  // The same dialog on another template with the same controls (a page of
  // another program, which brings its own texts and small dialogs).
  CDialogMacroSetting(const platform::DialogTemplate& dialogTemplate, CWnd* parent, CEngineOptions* options);

  // The texts the dialog shows.
  struct SMessages {
    std::string loadFailed = "Loading Color File Error";
    // A text theme whose file opened but could not be read.
    std::string readFailed = "theme load fail.";
    std::string badName = "A theme name cannot hold \\ / : * ? \" < > | or control characters.";
    std::string nameExists = "already exist same name or not enough space.";
    // None when the writer reports its own failure.
    std::optional<std::string> saveFailed = std::string("Saving error.");
    std::string confirmRemove = "Really Remove?";
    std::string cannotRemove = "Cannot Remove Theme";
  };
  SMessages messages_;
  // The name dialog of "Save As" and the progress dialog shown while the
  // dialog initialises.
  virtual std::unique_ptr<CDialogGetString> makeNameDialog();
  virtual std::unique_ptr<CDialogProgress> makeProgressDialog();
  // A message box of one of the texts above.
  int showMessage(const std::string& text, UINT type = MB_OK);

  CEngineOptions* options_;
  CMacroPreviewView* preview_ = nullptr;  // owned by its window
  CFontControls fontControls_[kRowCount];
  CColorComboBox fontColors_[kRowCount];
  CColorComboBox borderColors_[kRowCount];
  CColorComboBox backgroundColors_[kRowCount];
  CColorComboBox background_;
  CComboBox markTypes_[4];
  CColorComboBox markColors_[4];
  CComboBox unitSpace_;
  CComboBox themes_;
  CComboBox shading_;
  CComboBox grouping_;

 private:
  // The frame of every edit: the preview draws nothing while the copy
  // changes, then arranges again and is redrawn at once.
  void edit(const std::function<void()>& change);
  // The preview arranges again and is redrawn at once.
  void repaintPreview();
  CFontSpec& rowFont(int row);
  SColorSet& rowColors(int row);
  // The Color folder's file of a listed theme (its extension kept in the
  // entry's item data).
  std::string themePath(int entry) const;
  std::string colorFolder() const;
  void fillLists();
};
