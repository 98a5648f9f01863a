// The control panel: one row per IDE with an "On" and an "Off" button that
// switch the system's add-in on or off in that IDE. The panel reads each
// add-in's switch from the registry key where the IDE keeps its add-ins when
// it opens and writes every row it could read when the user presses OK. A
// row whose key is missing, may not be changed, or holds a value of another
// form stays disabled and is never written. The Visual Studio 2005/2008
// package cannot be switched here: its row is always disabled.
#pragma once

#include "panel/xp_group_box.h"
#include "platform/afx/dialog.h"
#include "platform/registry.h"

class CKelvorDlg : public CDialog {
 public:
  static constexpr int kTemplateId = 102;
  static constexpr int kIconId = 128;
  // The push-like boxes: "On" and "Off" of each row, top to bottom.
  static constexpr int kFirstBox = 1000;
  static constexpr int kLastBox = 1009;
  static constexpr int kGroupBox = 1010;

  // One switchable add-in: where its IDE keeps it and how the switch reads.
  struct SAddinKey {
    HKEY root;
    const char* subKey;
    bool developerStudio;  // the key's default text "0"/"1"; else "LoadBehavior" 0 or 1-3
    int onBox;             // the row's "On"; its "Off" is the next id
    const char* name;      // the row's label, which also names it when its switch cannot be written
  };
  static const SAddinKey kAddinKeys[4];

  // The panel's dialog template (the control panel program registers it as
  // its dialog resource).
  static const platform::DialogTemplate& panelTemplate();

  explicit CKelvorDlg(CWnd* parent = nullptr);
  ~CKelvorDlg() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* exchange) override;
  void OnPaint() override;
  HBRUSH OnCtlColor(HDC dc, HWND control, UINT message) override;

  // Disables every box, then enables and checks the rows whose keys read.
  void readRegistration();
  const CXPGroupBox& groupBox() const { return groupBox_; }

 private:
  void onOn(int onBox);
  void onOff(int offBox);

  HICON icon_ = nullptr;
  HBRUSH whiteBrush_ = nullptr;
  CButton boxes_[kLastBox - kFirstBox + 1];
  CXPGroupBox groupBox_;
};
