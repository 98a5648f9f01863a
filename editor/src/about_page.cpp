/*
 * Builds and runs the "About" page: a static template with one picture and two lines of text,
 * whose bitmap is loaded when the dialog starts.
 */
#include "editor/about_page.h"

#include "platform/afx/controls.h"

const platform::DialogTemplate& CAboutPage::dialogTemplate() {
  static const platform::DialogTemplate made{
      "", "MS Shell Dlg", 8, WS_CHILD | DS_CONTROL, 260, 150,
      {{-1, "BUTTON", "", BS_GROUPBOX, 7, 4, 246, 139},
       {IDC_PICTURE, "STATIC", "", SS_BITMAP | SS_CENTERIMAGE, 14, 14, 232, 80},
       {-1, "STATIC", "Corvexa Stylvane Version 1.1", SS_CENTER, 14, 102, 232, 10},
       {-1, "STATIC", "Flow chart, NSD and Macro View styles", SS_CENTER, 14, 118,
        232, 10}}};
  return made;
}

CAboutPage::CAboutPage(CWnd* parent) : CDialog(dialogTemplate(), parent) {}

CAboutPage::~CAboutPage() {
  // STM_SETIMAGE leaves the bitmap with the page, so it is freed here; LoadBitmap gives null on
  // failure, hence the test.
  if (picture_ != nullptr) DeleteObject(picture_);
}

BOOL CAboutPage::OnInitDialog() {
  CDialog::OnInitDialog();
  // The picture of the page's template.
  picture_ = LoadBitmap(plotraThisModule(), MAKEINTRESOURCE(kPictureId));
  SendDlgItemMessage(m_hWnd, IDC_PICTURE, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(picture_));
  return TRUE;
}
