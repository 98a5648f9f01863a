// The style editor's main dialog: a column of four page buttons ("About",
// "Macro View", "Flow View", "NSD View") in one frame, and the selected page
// in a second frame beside it. The buttons act as one group of radio
// buttons. A page is made on its first selection and then lives, with its
// edits, until the dialog goes; the dialog's size follows the page shown.
#pragma once

#include <memory>

#include "platform/afx/controls.h"
#include "platform/afx/dialog.h"

class CStylvaneDlg : public CDialog {
 public:
  enum {
    IDD = 102,
    IDC_BUTTON_FRAME = 1001,
    IDC_PAGE_FRAME = 1002,
    IDC_ABOUT = 1003,
    IDC_MACRO_VIEW = 1004,
    IDC_NSD_VIEW = 1005,
    IDC_FLOW_VIEW = 1006,
  };
  enum Page { kAboutPage = 0, kMacroPage = 1, kFlowPage = 2, kNSDPage = 3, kPageCount = 4 };
  static constexpr int kIconId = 128;
  // The page buttons by page number.
  static constexpr int kPageButtons[kPageCount] = {IDC_ABOUT, IDC_MACRO_VIEW, IDC_FLOW_VIEW, IDC_NSD_VIEW};

  static const platform::DialogTemplate& dialogTemplate();

  explicit CStylvaneDlg(CWnd* parent = nullptr);
  ~CStylvaneDlg() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* exchange) override;
  void OnPaint() override;

  // Checks the page's button, makes the page when it does not exist yet,
  // lays the frames out around it and shows it alone.
  void selectPage(int page);
  int selectedPage() const { return selected_; }
  // The page, or null before its first selection.
  CDialog* page(int page) const { return pages_[page].get(); }

 private:
  void createPage(int page);
  void layoutFrame();

  HICON icon_ = nullptr;
  int selected_ = kAboutPage;
  std::unique_ptr<CDialog> pages_[kPageCount];
  CButton buttonFrame_;
  CButton pageFrame_;
  CButton buttons_[kPageCount];
};
