/*
 * Shared base of the style pages: it keeps a theme list, a set of controls and a live preview in
 * step with one style. Opening the page fills the lists, creates the preview and analyses its
 * sample through steps handed to openSettingsPage(). After that, edits and theme choices mark the
 * preview busy, change the style and repaint. Themes are files in the Color folder, while entry 0
 * of the list stands for the current style and has no file.
 */
#include "editor/style_page.h"

#include <memory>

#include "editor/editor_dialogs.h"
#include "editor/editor_globals.h"
#include "editor/language.h"
#include "editor/sample_preview_view.h"
#include "editor/style_files.h"
#include "editor/theme_names.h"
#include "frontend/unit_text.h"
#include "functionviews/flow_style.h"
#include "host/engine_options.h"
#include "macroviews/settings_page.h"
#include "platform/files.h"
#include "platform/paths.h"

CStylePage::CStylePage(const platform::DialogTemplate& dialogTemplate, CWnd* parent, const SThemeFiles& files,
                       const RECT& previewPlace)
    : CDialog(dialogTemplate, parent), files_(files), previewPlace_(previewPlace) {
  onCommand(IDC_THEME, CBN_SELENDOK, [this] { OnSelendokTheme(); });
  onCommand(IDC_SAVE_AS, BN_CLICKED, [this] { OnSaveAs(); });
  // The Remove button's id comes from files_, which is set in the initialiser list and so is ready
  // here.
  onCommand(files_.removeId, BN_CLICKED, [this] { OnRemove(); });
  onCommand(IDOK, BN_CLICKED, [this] { OnSaveChanges(); });
  onMessage(WM_DESTROY, [this](WPARAM, LPARAM) {
    // The preview goes with the page's children.
    preview_ = nullptr;
    return Default();
  });
}

void CStylePage::DoDataExchange(CDataExchange* exchange) { DDX_Control(exchange, IDC_THEME, themes_); }

BOOL CStylePage::OnInitDialog() {
  stylvane::CDialogProgress progress(this);
  SSettingsPageSteps steps;
  steps.fillLists = [this] { fillLists(); };
  steps.updateControls = [this] { updateControls(); };
  steps.fillThemeList = [this] { fillThemeList(); };
  steps.makePreview = [this] {
    CSamplePreviewView* view = newPreview();
    RECT place = previewPlace_;
    // preview_ is set only when the window exists. A view whose creation failed has no window to
    // go with, so it is deleted here.
    if (view->Create(WS_CHILD | WS_BORDER, place, this, CSamplePreviewView::kViewId, nullptr))
      preview_ = view;
    else
      delete view;
    return preview_ != nullptr;
  };
  steps.startPreview = [this] {
    preview_->OnInitialUpdate();
    preview_->analyseSample();
    // The style is in place before the view is first shown and painted.
    attachPreview();
    preview_->MoveWindow(previewPlace_);
    preview_->ShowWindow(SW_SHOW);
  };
  steps.started = [this] {
    started();
    // Set last, so that takeNumber() ignores changes made to the number fields while the page is
    // being filled.
    ready_ = true;
  };
  openSettingsPage(*this, progress, &editorOptions(), fontControls(), steps);
  return TRUE;
}

void CStylePage::OnClose() {
  if (preview_ != nullptr) {
    preview_->DestroyWindow();
    preview_ = nullptr;
  }
  CDialog::OnClose();
}

void CStylePage::edit(const std::function<void()>& change) {
  // Keeps the preview from drawing while change() has the style half altered.
  if (preview_ != nullptr) preview_->busy = true;
  change();
  repaintPreview();
}

// Takes a typed number from 1 to 1000 into the style. With number at 12, typing 1500 shows the
// message, puts 12 back in the field and leaves the style as it was.
void CStylePage::takeNumber(CWnd& field, int& number) {
  if (!ready_ || restoringNumber_) return;
  int value = styleDecimal(field.GetWindowText());
  if (value < 1 || value > 1000) {
    MessageBox(getLanguageText(302), nullptr, MB_OK);
    // The value put back is not checked again (it may be one a file held).
    restoringNumber_ = true;
    // Setting the text can bring the field's change notification back into takeNumber();
    // restoringNumber_ makes that inner call return at once.
    field.SetWindowText(intToString(number));
    restoringNumber_ = false;
    return;
  }
  edit([&] { number = value; });
}

void CStylePage::addListItem(int id, const std::string& text) {
  SendDlgItemMessage(m_hWnd, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string CStylePage::colorFolder() const { return getExeFolder() + "\\Color"; }

std::string CStylePage::themePath(const std::string& name) const {
  return colorFolder() + "\\" + name + files_.extension;
}

void CStylePage::fillThemeList() {
  // Each theme goes to the top: the list ends up in the reverse of the
  // folder's order.
  for (const std::string& name : listThemeNames(colorFolder(), files_.extension)) themes_.InsertString(0, name.c_str());
  themes_.InsertString(0, "Current");
  themes_.SetCurSel(0);
  keepStyle();
}

void CStylePage::OnSelendokTheme() {
  int selected = themes_.GetCurSel();
  // GetCurSel() gives -1 when nothing is selected.
  if (selected < 0) return;
  if (preview_ != nullptr) preview_->busy = true;
  if (selected == 0) {
    restoreStyle();
  } else if (!readStyle(themePath(themes_.GetLBText(selected)))) {
    MessageBox(getLanguageText(files_.loadFailedText), nullptr, MB_OK);
  }
  // Runs after a failed read too, so the controls show whatever the style now holds.
  updateControls();
  themeShown();
  repaintPreview();
}

void CStylePage::OnSaveAs() {
  std::unique_ptr<CDialogGetString> ask = makeEditorNameDialog(this);
  if (ask->DoModal() != IDOK) return;
  const std::string name = ask->m_strName;
  // The name becomes part of a path, so it is checked before themePath() uses it.
  if (!platform::isPlainFileName(name)) {
    MessageBox(kBadThemeNameText, nullptr, MB_OK);
    return;
  }
  std::string path = themePath(name);
  // A file that opens means the theme exists already; it is not overwritten.
  if (platform::ReadFile(path).isOpen()) {
    MessageBox(getLanguageText(207), nullptr, MB_OK);
    return;
  }
  // A theme whose file could not be written is not listed.
  if (!writeStyle(path)) return;
  // Position 1 is just below "Current", which must stay at 0. SetCurSel() sends no notification,
  // so the theme just saved is not read back.
  themes_.InsertString(1, name.c_str());
  themes_.SetCurSel(1);
}

void CStylePage::OnRemove() {
  int selected = themes_.GetCurSel();
  // Covers both no selection (-1) and "Current" (0), which has no file to remove.
  if (selected <= 0) return;
  if (MessageBox(getLanguageText(205), nullptr, MB_OKCANCEL) != IDOK) return;
  if (!platform::removeFile(themePath(themes_.GetLBText(selected)))) {
    MessageBox(getLanguageText(206), nullptr, MB_OK);
    return;
  }
  themes_.DeleteString(static_cast<UINT>(selected));
  // The entry above takes over: removing entry 3 selects 2, and removing entry 1 selects
  // "Current".
  themes_.SetCurSel(selected - 1);
}

// defaultName is used as it stands; unlike in themePath(), no extension is added.
bool CStylePage::saveDefault() { return writeStyle(colorFolder() + "\\" + files_.defaultName); }

// Handles IDOK without ending the dialog, so the page stays open after saving.
void CStylePage::OnSaveChanges() {
  bool saved = saveDefault();
  MessageBox(saved ? kSavedText : kSavingErrorText, nullptr, MB_OK);
}
