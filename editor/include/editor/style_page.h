// What the "Flow View" and "NSD View" pages of the style editor share: they
// start behind the "Processing" dialog, list the installed faces in their
// font controls, keep named themes (the Color folder's files of one
// extension) under "Current", which brings back the style as it was when the
// page opened, write their default style file on "Save changes", and host a
// sample preview that draws nothing while the style changes and is repainted
// after every edit.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "macroviews/font_controls.h"
#include "platform/afx/controls.h"
#include "platform/afx/dialog.h"

class CSamplePreviewView;

class CStylePage : public CDialog {
 public:
  enum { IDC_THEME = 1126, IDC_SAVE_AS = 1128 };

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  void OnClose() override;
  // Enter presses "Save changes" through its handler; Escape does nothing.
  void OnOK() override {}
  void OnCancel() override {}

  // Sets every control from the working style.
  virtual void updateControls() = 0;
  // Lists the page's themes under "Current" and keeps the working style.
  void fillThemeList();
  // The preview draws again, laid out anew.
  virtual void repaintPreview() = 0;
  void OnSelendokTheme();
  void OnSaveAs();
  void OnRemove();
  // Writes the default style file of the Color folder.
  bool saveDefault();
  void OnSaveChanges();

 protected:
  struct SThemeFiles {
    const char* extension;    // of the named themes, compared as written
    const char* defaultName;  // the file "Save changes" writes
    int loadFailedText;       // the message of a theme that cannot be read
    int removeId;             // the "Remove" button
  };
  CStylePage(const platform::DialogTemplate& dialogTemplate, CWnd* parent, const SThemeFiles& files,
             const RECT& previewPlace);

  // The working style and the one "Current" restores.
  virtual bool readStyle(const std::string& path) = 0;
  virtual bool writeStyle(const std::string& path) const = 0;
  virtual void keepStyle() = 0;
  virtual void restoreStyle() = 0;
  // The fixed items of the lists, before the controls are bound.
  virtual void fillLists() = 0;
  void addListItem(int id, const std::string& text);
  virtual std::span<CFontControls> fontControls() = 0;
  // A new preview of the page's kind (not yet a window), and the working
  // style handed to it before it is first shown.
  virtual CSamplePreviewView* newPreview() = 0;
  virtual void attachPreview() = 0;
  // What a page does once its controls and preview are up, and after a theme
  // has replaced the style and the controls show it.
  virtual void started() {}
  virtual void themeShown() {}

  // The frame of every edit: the preview draws nothing while the style
  // changes and is repainted afterwards.
  void edit(const std::function<void()>& change);
  CFontControls::EditFrame editFrame() {
    return [this](const std::function<void()>& change) { edit(change); };
  }
  // A number typed into a field: 1 to 1000 is stored, anything else puts
  // the stored value back (not checked again) after message 302. Nothing
  // before the page is up.
  void takeNumber(CWnd& field, int& number);
  std::string colorFolder() const;

  CSamplePreviewView* preview_ = nullptr;  // owned by its window
  bool ready_ = false;

 private:
  std::string themePath(const std::string& name) const;

  SThemeFiles files_;
  RECT previewPlace_;
  bool restoringNumber_ = false;
  CComboBox themes_;
};
