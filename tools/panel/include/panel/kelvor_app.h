// The control panel program's application object: its start shows the panel
// modally and then lets the program end.
#pragma once

#include "platform/afx/app.h"

class CKelvorApp : public CWinApp {
 public:
  CKelvorApp() : CWinApp("Kelvor") {}
  BOOL InitInstance() override;
};
