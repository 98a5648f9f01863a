#include "editor/stylvane_app.h"

#include "editor/language.h"
#include "editor/stylvane_dlg.h"

CStylvaneApp::CStylvaneApp() : CWinApp("Stylvane") { loadLanguageTable(getExeFolder()); }

CStylvaneApp::~CStylvaneApp() { releaseLanguageTable(); }

BOOL CStylvaneApp::InitInstance() {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  CWinApp::InitInstance();
  AfxEnableControlContainer();
  // Nothing is ever stored under this key; the editor keeps its styles in
  // files beside the program.
  SetRegistryKey("Local AppWizard-Generated Applications");
  CStylvaneDlg dialog;
  m_pMainWnd = &dialog;
  dialog.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
