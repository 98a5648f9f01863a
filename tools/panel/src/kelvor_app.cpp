#include "panel/kelvor_app.h"

#include "panel/kelvor_dlg.h"

BOOL CKelvorApp::InitInstance() {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  CWinApp::InitInstance();
  // Nothing is stored under this key; the panel touches only the add-in keys.
  SetRegistryKey("Local AppWizard-Generated Applications");
  CKelvorDlg panel;
  m_pMainWnd = &panel;
  panel.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
