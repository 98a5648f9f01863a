/*
 * Keeps one pointer to the application object, set by attach and cleared by the destructor, and
 * drives that object from AfxWinMain: InitInstance, then the message loop in Run, with
 * ExitInstance called on both ways out.
 */
#include "platform/afx/app.h"

namespace {
CWinApp* theApplication = nullptr;
}

void CWinApp::attach(LPCSTR appName, HINSTANCE module) {
  m_hInstance = module;
  if (appName != nullptr) {
    m_pszAppName = appName;
    AfxSetAppName(m_pszAppName);
  }
  theApplication = this;
}

CWinApp::~CWinApp() {
  if (theApplication == this) theApplication = nullptr;
}

int CWinApp::Run() {
  MSG message;
  BOOL got;
  while ((got = GetMessage(&message, nullptr, 0, 0)) != 0) {
    if (got == -1) break;
    TranslateMessage(&message);
    DispatchMessage(&message);
  }
  // WM_QUIT carries the exit code in wParam; a GetMessage failure ends with 1.
  exitCode_ = got == 0 ? static_cast<int>(message.wParam) : 1;
  return ExitInstance();
}

CWinApp* AfxGetApp() { return theApplication; }

int AfxWinMain() {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return 1;
  if (!app->InitInstance()) return app->ExitInstance();
  return app->Run();
}
