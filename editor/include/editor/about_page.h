// The About page of the style editor: a picture and the program's name and
// version in a frame.
#pragma once

#include "platform/afx/dialog.h"

class CAboutPage : public CDialog {
 public:
  enum { IDD = 100, IDC_PICTURE = 1000 };
  static constexpr int kPictureId = 129;
  static const platform::DialogTemplate& dialogTemplate();

  explicit CAboutPage(CWnd* parent = nullptr);
  ~CAboutPage() override;
  BOOL OnInitDialog() override;

 private:
  HBITMAP picture_ = nullptr;
};
