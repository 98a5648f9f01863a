// The control panel program's application object: its start shows the panel
// modally and then lets the program end. A settings store that cannot be
// used (a FIFO, a device, another program's database) is said, with its
// path and the reason, and the program ends with exit code 1 without
// showing the panel: every switch would read as absent and none could be
// written. A registry that is not there is said too, and not made: the
// panel shows every switch disabled.
#pragma once

#include "platform/afx/app.h"

class CKelvorApp : public CWinApp {
 public:
  CKelvorApp() : CWinApp("Kelvor") {}
  BOOL InitInstance() override;
  int ExitInstance() override { return storeUnusable_ ? 1 : CWinApp::ExitInstance(); }

 private:
  bool storeUnusable_ = false;
};
