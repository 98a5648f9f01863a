/*
 * Brings up a settings page in a fixed order, lists first and preview last, while a progress
 * window shows how far it has come.
 */
#include "macroviews/settings_page.h"

#include "host/dialog_progress.h"
#include "host/engine_options.h"
#include "platform/afx/dialog.h"

void openSettingsPage(CDialog& page, CDialogProgress& progress, CEngineOptions* options,
                      std::span<CFontControls> fontControls, const SSettingsPageSteps& steps) {
  progress.Create(&page);
  progress.m_progress.SetRange(0, 100);
  progress.ShowWindow(SW_SHOW);
  progress.m_progress.SetPos(10);

  steps.fillLists();
  // The qualified call runs the base version even if the page overrides it.
  page.CDialog::OnInitDialog();
  progress.m_progress.SetPos(20);
  if (options != nullptr) {
    HDC dc = page.GetDC();
    options->collectFontNames(dc);
    page.ReleaseDC(dc);
  }
  progress.m_progress.SetPos(30);
  // The names collected above must be there before the font controls take them.
  if (options != nullptr)
    for (CFontControls& controls : fontControls) controls.addFaces(options->fontNames);
  progress.m_progress.SetPos(40);
  steps.updateControls();
  progress.m_progress.SetPos(50);
  steps.fillThemeList();
  progress.m_progress.SetPos(60);

  const bool previewMade = steps.makePreview();
  progress.m_progress.SetPos(80);
  // A preview that could not be made is not started, but the optional last step still runs.
  if (previewMade) steps.startPreview();
  if (steps.started) steps.started();
  progress.m_progress.SetPos(100);
  progress.DestroyWindow();
}
