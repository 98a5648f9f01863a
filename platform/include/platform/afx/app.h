// CWinApp: a program's one application object, constructed as a global before
// main runs. main hands over to AfxWinMain, which runs InitInstance; a dialog
// program shows its dialog there and returns FALSE, so that the program ends
// when the dialog closes; any other program returns TRUE and its messages
// are pumped until WM_QUIT.
//
//   class CPanelApp : public CWinApp {
//     BOOL InitInstance() override { CPanelDlg dlg; m_pMainWnd = &dlg; dlg.DoModal(); return FALSE; }
//   };
//   CPanelApp theApp;
//   int main() { return AfxWinMain(); }
#pragma once

#include "platform/afx/wnd.h"
#include "platform/icons.h"
#include "platform/resources.h"

#define ID_HELP 0xE146

struct INITCOMMONCONTROLSEX {
  DWORD dwSize;
  DWORD dwICC;
};
#define ICC_WIN95_CLASSES 0x000000FF
// The standard controls are always there; nothing to set up.
inline BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX*) { return TRUE; }
inline void AfxEnableControlContainer() {}

class CWinApp {
 public:
  // Becomes the program's application; its module is the caller's.
  explicit CWinApp(LPCSTR appName = nullptr) { attach(appName, plotraThisModule()); }
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return exitCode_; }
  // Pumps messages until WM_QUIT; its code is the program's exit code.
  virtual int Run();

  // Settings stay in the program's own stores: the key name is kept only.
  void SetRegistryKey(LPCSTR key) { m_pszRegistryKey = key != nullptr ? key : ""; }
  // An icon of the program's resources.
  HICON LoadIcon(UINT id) const { return ::LoadIcon(m_hInstance, MAKEINTRESOURCE(id)); }
  // The help command: there is no help viewer here.
  void OnHelp() {}

  CWnd* m_pMainWnd = nullptr;
  HINSTANCE m_hInstance = nullptr;
  std::string m_pszAppName;
  std::string m_pszRegistryKey;

 private:
  void attach(LPCSTR appName, HINSTANCE module);
  int exitCode_ = 0;
};

// The program's application object, or null.
CWinApp* AfxGetApp();
// Runs the application: InitInstance, then Run when it returned TRUE, else
// ExitInstance. 1 when there is no application object.
int AfxWinMain();
