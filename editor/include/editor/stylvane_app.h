// The style editor's application object: its construction loads the message
// texts, and its start shows the main dialog modally and then lets the
// program end.
#pragma once

#include "platform/afx/app.h"

class CStylvaneApp : public CWinApp {
 public:
  CStylvaneApp();
  ~CStylvaneApp() override;
  BOOL InitInstance() override;
};
