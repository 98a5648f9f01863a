// The package's predefined-word dialog for the common or the project
// words: rows of word and value, checked as they are added; the engine's
// list changes only on OK.
#pragma once

#include "connectors/connector_engine.h"
#include "platform/afx/controls.h"
#include "platform/afx/dialog.h"

class CDialogDefine2008 : public CDialog {
 public:
  enum : int {
    IDC_WORDS = 208,
    IDC_WORD = 210,
    IDC_VALUE = 211,
    IDC_ADD = 212,
    IDC_DELETE = 1025,
    IDC_CLEAR = 3,
  };

  CDialogDefine2008(IConnectorEngine& engine, bool common, HINSTANCE resources);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  void OnOK() override;

 private:
  void onAdd();
  void onDelete();
  std::string itemText(int id) const;
  void tell(const char* text);

  IConnectorEngine& engine_;
  bool common_;
  CListCtrl list_;
};
