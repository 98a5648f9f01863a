// The "Macro View" page of the style editor: the Macro View settings dialog
// as a page, editing the theme and fonts of the Macro views with a live
// preview of "preview.dat". It starts from the editor's own default theme,
// over which it reads "Color\defaultMacro"; "Save changes" writes that file
// back, and the theme list keeps named themes in the Color folder. What
// fails is reported with the editor's numbered message texts.
#pragma once

#include "macroviews/dialog_macro_setting.h"

class CDialogMacroVisual : public CDialogMacroSetting {
 public:
  enum { IDD = 160 };
  static const platform::DialogTemplate& dialogTemplate();

  // Reads "Color\defaultMacro" of the program's folder over the editor's
  // defaults.
  explicit CDialogMacroVisual(CWnd* parent = nullptr);

  // Writes "Color\defaultMacro" and says whether it was saved.
  void OnSaveChanges();
  // A page is not ended by Enter or Escape: Enter presses "Save changes"
  // through its own handler, and Escape leaves the page as it is.
  void OnOK() override {}
  void OnCancel() override {}

  // The readers and the writer report failure with the editor's texts 210,
  // and 3 and 209.
  bool loadThemeXml(const std::string& path) override;
  bool saveThemeXml(const std::string& path) override;

 protected:
  std::unique_ptr<CDialogGetString> makeNameDialog() override;
  std::unique_ptr<CDialogProgress> makeProgressDialog() override;
};

// The editor's default Macro View theme: every element kind with an entry
// has its colours and font (so that the theme readers always find the
// kind's entry).
extern const SMacroThemeDefaults kEditorMacroTheme;
