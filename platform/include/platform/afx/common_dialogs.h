// The colour and file choosers as objects. Nothing is shown: the hooks of
// platform/dialog.h answer them (without a hook they are cancelled).
#pragma once

#include <string>

#include "platform/afx/wnd.h"

class CColorDialog {
 public:
  explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
  // IDOK with the chosen colour, IDCANCEL.
  INT_PTR DoModal();
  COLORREF GetColor() const { return m_cc.rgbResult; }
  CHOOSECOLOR m_cc{};

 private:
  COLORREF custom_[16] = {};
};

class CFileDialog {
 public:
  // filter: MFC's form, "Text files (*.txt)|*.txt|All files|*.*||".
  CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension = nullptr, LPCSTR fileName = nullptr,
              DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
              CWnd* parent = nullptr);
  INT_PTR DoModal();
  std::string GetPathName() const { return path_; }
  std::string GetFileName() const;
  std::string GetFileExt() const;
  OPENFILENAME m_ofn{};

 private:
  BOOL open_;
  std::string filter_;
  std::string defaultExtension_;
  char file_[MAX_PATH] = {};
  std::string path_;
};
