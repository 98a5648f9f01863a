#include "panel/kelvor_app.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "panel/kelvor_dlg.h"
#include "platform/registry.h"

BOOL CKelvorApp::InitInstance() {
  INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  CWinApp::InitInstance();
  // Nothing is stored under this key; the panel touches only the add-in keys.
  SetRegistryKey("Local AppWizard-Generated Applications");
  // A registry that is not there holds no add-in: the panel shows every
  // switch disabled, and makes no registry for that.
  if (std::error_code ignored; !std::filesystem::exists(platform::registryFile(), ignored)) {
    std::fprintf(stderr, "Kelvor: there is no registry at %s, so no add-in is registered to switch\n",
                 platform::registryFile().c_str());
    platform::useEmptyRegistry();
  }
  if (const std::string problem = platform::registryProblem(); !problem.empty()) {
    const std::string text = platform::registryFile() + " is not a settings store the panel can use (" + problem + ")";
    std::fprintf(stderr, "Kelvor: %s\n", text.c_str());
    MessageBox(nullptr, text.c_str(), "Corvexa Control Panel", MB_OK | MB_ICONERROR);
    storeUnusable_ = true;
    return FALSE;
  }
  CKelvorDlg panel;
  m_pMainWnd = &panel;
  panel.DoModal();
  m_pMainWnd = nullptr;
  return FALSE;
}
